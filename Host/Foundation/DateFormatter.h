// Dates, and their texts in fixed patterns ("yyyy'-'MM'-'dd' 'HH':'mm':'ss' 'Z") or in a locale's
// short, medium and long styles. Pattern letters: y M d H h m s S a E Z (and z, X as zones);
// text in single quotes is literal, '' is a quote. Reading requires the whole text to match.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "Host/Foundation/Locale.h"

namespace Foundation {

// A point in time: seconds since 1970-01-01 00:00:00 UTC.
struct Date {
  double secondsSince1970 = 0;
  static Date Now();
  auto operator<=>(const Date&) const = default;
};

class DateFormatter {
 public:
  enum class Style { None, Short, Medium, Long };

  // The current locale and the local time zone; no pattern and no styles yet.
  DateFormatter();
  // A fixed pattern, read and written the same in every locale.
  explicit DateFormatter(std::string pattern, Locale locale = Locale("C"));

  void SetDateFormat(std::string pattern);
  // Styles replace a fixed pattern: the locale's date pattern, time pattern, or both joined.
  void SetDateStyle(Style style);
  void SetTimeStyle(Style style);
  void SetLocale(Locale locale) { locale_ = std::move(locale); }
  // Seconds east of UTC of the zone dates are shown in (and texts without a zone are read in);
  // std::nullopt is the process's local zone (TZ).
  void SetTimeZoneOffset(std::optional<int> secondsEastOfUTC) { zone_ = secondsEastOfUTC; }

  // The pattern in use (the styles' pattern when styles are set).
  std::string Pattern() const;
  std::string StringFromDate(Date date) const;
  std::optional<Date> DateFromString(std::string_view text) const;

 private:
  std::string pattern_;
  Style dateStyle_ = Style::None;
  Style timeStyle_ = Style::None;
  Locale locale_;
  std::optional<int> zone_;
};

}  // namespace Foundation
