// The locale table and the number and byte-count formatters. Digits are made by std::to_chars,
// which no process locale touches.
#include "Host/Foundation/Locale.h"

#include <charconv>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Host/Foundation/Format.h"

namespace Foundation {
namespace {

// Holds the per-language formatting data and converts numbers and byte counts to and from text
// with it. A Locale reduces its identifier to a lower-case language code and keeps a pointer to
// the matching row, which stays valid because the table is constant and static. FormatDecimal and
// ByteCountString both round through Fixed, and ByteCountString then has FormatDecimal write the
// scaled number. Rows are filled by position, so their values must follow the field order of
// LocaleData, and English must stay first as the fallback row.
const LocaleData kLocales[] = {
    {"en", ".", ",", "M/d/yy", "MMM d, y", "MMMM d, y", "h:mm a", "h:mm:ss a", "%1$@, %2$@",
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
      "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
     "AM", "PM", "Zero KB", "byte", "bytes", {"KB", "MB", "GB", "TB", "PB", "EB"}},
    {"de", ",", ".", "dd.MM.yy", "dd.MM.y", "d. MMMM y", "HH:mm", "HH:mm:ss", "%1$@, %2$@",
     {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
      "Dezember"},
     {"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni", "Juli", "Aug.", "Sept.", "Okt.", "Nov.", "Dez."},
     {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
     {"So.", "Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa."},
     "AM", "PM", "Null KB", "Byte", "Bytes", {"KB", "MB", "GB", "TB", "PB", "EB"}},
    {"fr", ",", "\u202F", "dd/MM/y", "d MMM y", "d MMMM y", "HH:mm", "HH:mm:ss", "%1$@ %2$@",
     {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre",
      "décembre"},
     {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."},
     {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
     {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."},
     "AM", "PM", "Zéro Ko", "octet", "octets", {"Ko", "Mo", "Go", "To", "Po", "Eo"}},
};

// The comparison is exact, so callers pass a lower-case code. The result is never null.
const LocaleData* DataFor(const std::string& language) {
  for (const auto& data : kLocales) {
    if (language == data.language) return &data;
  }
  return &kLocales[0];
}

// `value` with exactly `digits` decimals, "." as the separator, no grouping.
std::string Fixed(double value, int digits) {
  // The largest double has 309 digits before the point, so 400 bytes hold it with the 20 decimals
  // FormatDecimal allows at most.
  char text[400];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

}  // namespace

Locale::Locale(std::string_view identifier) {
  // Cuts the encoding and modifier: "de_DE.UTF-8" becomes "de_DE".
  identifier = identifier.substr(0, identifier.find_first_of(".@"));
  if (identifier.empty() || identifier == "C" || identifier == "POSIX" || identifier == "en_US_POSIX") {
    identifier_ = "en_US_POSIX";
    language_ = "en";
  } else {
    identifier_ = std::string(identifier);
    for (char& c : identifier_) {
      // Both spellings end up with one identifier, and the language split below needs to look for
      // "_" only.
      if (c == '-') c = '_';
    }
    language_ = identifier_.substr(0, identifier_.find('_'));
    // Only the language is lower-cased, for the table lookup; the identifier keeps its case.
    for (char& c : language_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  data_ = DataFor(language_);
}

Locale Locale::Current() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to an empty text counts as unset, so the next one is tried.
    if (value && *value) return Locale(value);
  }
  return Locale("C");
}

const char* Locale::DecimalSeparator() const { return data_->decimal; }
const char* Locale::GroupingSeparator() const { return data_->grouping; }

std::string FormatDecimal(double value, const Locale& locale, int minFractionDigits, int maxFractionDigits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
  maxFractionDigits = std::max(0, std::min(maxFractionDigits, 20));
  // The minimum is clamped after the maximum, so it can never exceed it.
  minFractionDigits = std::max(0, std::min(minFractionDigits, maxFractionDigits));
  // Rounding works on the absolute value, and the sign is decided later from the rounded digits.
  std::string digits = Fixed(std::fabs(value), maxFractionDigits);
  std::string whole = digits, fraction;
  if (size_t dot = digits.find('.'); dot != std::string::npos) {
    whole = digits.substr(0, dot);
    fraction = digits.substr(dot + 1);
  }
  while (fraction.size() > static_cast<size_t>(minFractionDigits) && fraction.back() == '0') fraction.pop_back();
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A separator goes wherever a multiple of three digits remains: "1234567" gets one before
    // index 1 and index 4, giving "1,234,567".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += locale.GroupingSeparator();
    grouped += whole[i];
  }
  // A value that rounds to zero loses its sign: -0.0004 with three decimals gives "0", not "-0".
  const bool negative = std::signbit(value) && (whole != "0" || fraction.find_first_not_of('0') != std::string::npos);
  std::string out = negative ? "-" : "";
  out += grouped;
  if (!fraction.empty()) out += locale.DecimalSeparator() + fraction;
  return out;
}

// Rewrites the text into the plain form from_chars reads, so German "1.234,5" becomes "1234.5".
// Any other character, including a space or an exponent, rejects the whole text.
std::optional<double> ParseDecimal(std::string_view text, const Locale& locale) {
  const std::string_view decimal = locale.DecimalSeparator();
  const std::string_view grouping = locale.GroupingSeparator();
  std::string plain;
  size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) plain += text[at++];
  bool digits = false, fraction = false;
  while (at < text.size()) {
    if (std::isdigit(static_cast<unsigned char>(text[at]))) {
      plain += text[at++];
      digits = true;
    } else if (!fraction && text.substr(at, decimal.size()) == decimal) {
      plain += '.';
      at += decimal.size();
      // Grouping marks count only after a digit and before the decimal separator.
      fraction = true;
    } else if (!fraction && digits && text.substr(at, grouping.size()) == grouping) {
      at += grouping.size();
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  double value = 0;
  // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
  const char* begin = plain.data() + (plain[0] == '+' ? 1 : 0);
  auto result = std::from_chars(begin, plain.data() + plain.size(), value);
  if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) return std::nullopt;
  return value;
}

std::string ByteCountString(int64_t bytes, const Locale& locale) {
  const LocaleData& data = locale.Data();
  if (bytes == 0) return data.zeroBytes;
  const std::string sign = bytes < 0 ? "-" : "";
  // Taking the absolute value as a double avoids the overflow that negating the smallest int64_t
  // would cause.
  const double count = std::fabs(static_cast<double>(bytes));
  if (count < 1000) {
    return sign + Format("%lld %s", static_cast<long long>(count), count == 1 ? data.oneByte : data.bytes);
  }
  int unit = 0;
  double scaled = count / 1000;
  // Index 5 is the last unit, so scaling stops there however large the count is.
  while (unit < 5 && scaled >= 1000) {
    scaled /= 1000;
    ++unit;
  }
  auto digitsOf = [](int u) { return u == 0 ? 0 : u == 1 ? 1 : 2; };
  // Rounding may carry into the next unit: 999,999 bytes is "1 MB", not "1000 KB".
  const std::string rounded = Fixed(scaled, digitsOf(unit));
  double roundedValue = 0;
  std::from_chars(rounded.data(), rounded.data() + rounded.size(), roundedValue);
  // The check uses the rounded value at the current unit's precision: 999,960,000 bytes scale to
  // 999.96, round to 1000.0 MB and so become "1 GB".
  if (unit < 5 && roundedValue >= 1000) {
    scaled /= 1000;
    ++unit;
  }
  // A minimum of 0 decimals drops trailing zeros, so 2,000,000 bytes read "2 MB".
  return sign + FormatDecimal(scaled, locale, 0, digitsOf(unit)) + " " + data.units[unit];
}

std::string ByteCountString(int64_t bytes) { return ByteCountString(bytes, Locale::Current()); }

}  // namespace Foundation
