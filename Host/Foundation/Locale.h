// Locales for the formatters: separators, date and time patterns, month and weekday names and
// byte-count units of the languages the app formats for, as a constant table. The formatters
// never read the C library's locale, so a comma-decimal process locale changes nothing they
// write or read unless they are given that locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

struct LocaleData;

class Locale {
 public:
  // "de_DE", "de-DE", "de_DE.UTF-8", "fr"; "C" and "POSIX" are the fixed "en_US_POSIX". A
  // language the table lacks formats as English.
  explicit Locale(std::string_view identifier);
  // From LC_ALL, else LC_TIME, else LANG; "en_US_POSIX" when none is set.
  static Locale Current();

  const std::string& Identifier() const { return identifier_; }
  const std::string& Language() const { return language_; }
  const LocaleData& Data() const { return *data_; }

  const char* DecimalSeparator() const;
  const char* GroupingSeparator() const;

 private:
  std::string identifier_;
  std::string language_;
  const LocaleData* data_;
};

struct LocaleData {
  const char* language;
  const char* decimal;
  const char* grouping;
  const char* dateShort;
  const char* dateMedium;
  const char* dateLong;
  const char* timeShort;
  const char* timeMedium;
  const char* dateAndTime;  // a format of the date text (%1$@) and the time text (%2$@)
  const char* months[12];
  const char* monthsShort[12];
  const char* weekdays[7];  // Sunday first
  const char* weekdaysShort[7];
  const char* am;
  const char* pm;
  const char* zeroBytes;
  const char* oneByte;
  const char* bytes;        // after a count other than 1
  const char* units[6];     // kilo to exa
};

// A number in decimal style: grouped thousands, between `minFractionDigits` and
// `maxFractionDigits` decimals (trailing zeros dropped down to the minimum), rounded half to even.
std::string FormatDecimal(double value, const Locale& locale, int minFractionDigits = 0, int maxFractionDigits = 3);
// Reads a number written in decimal style of `locale` (grouping optional); nothing when the
// whole text is not one.
std::optional<double> ParseDecimal(std::string_view text, const Locale& locale);

// A byte count in file style with decimal units (1 KB = 1000 bytes): "Zero KB", "1 byte",
// "999 bytes", "1 KB", "1.5 MB", "1.23 GB"; kilobytes show no decimals, megabytes one, larger
// units two.
std::string ByteCountString(int64_t bytes, const Locale& locale);
std::string ByteCountString(int64_t bytes);

}  // namespace Foundation
