// The date formatter: a pattern is cut into fields and literals, then written from or read into
// calendar fields of the proleptic Gregorian calendar in one zone.
#include "Host/Foundation/DateFormatter.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "Host/Foundation/Format.h"

namespace Foundation {
namespace {

struct Token {
  char letter = 0;  // 0 for a literal
  int count = 0;
  std::string literal;
};

bool IsPatternLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  auto addLiteral = [&](std::string_view text) {
    if (tokens.empty() || tokens.back().letter != 0) tokens.push_back(Token{});
    tokens.back().literal += text;
  };
  for (size_t at = 0; at < pattern.size();) {
    char c = pattern[at];
    if (c == '\'') {
      if (at + 1 < pattern.size() && pattern[at + 1] == '\'') {
        addLiteral("'");
        at += 2;
        continue;
      }
      size_t end = at + 1;
      std::string text;
      while (end < pattern.size()) {
        if (pattern[end] == '\'') {
          if (end + 1 < pattern.size() && pattern[end + 1] == '\'') {
            text += '\'';
            end += 2;
            continue;
          }
          break;
        }
        text += pattern[end++];
      }
      addLiteral(text);
      at = end + 1;
    } else if (IsPatternLetter(c)) {
      size_t end = at;
      while (end < pattern.size() && pattern[end] == c) ++end;
      tokens.push_back(Token{c, static_cast<int>(end - at), {}});
      at = end;
    } else {
      addLiteral(std::string_view(&pattern[at], 1));
      ++at;
    }
  }
  return tokens;
}

bool IsNumericField(const Token& token) {
  switch (token.letter) {
    case 'y': case 'd': case 'H': case 'h': case 'm': case 's': case 'S': return true;
    case 'M': case 'L': return token.count <= 2;
    default: return false;
  }
}

int LocalOffset(time_t t) {
  struct tm local;
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

struct Fields {
  int64_t year = 1970;
  int month = 1, day = 1, hour = 0, minute = 0, second = 0, weekday = 4;
  double fraction = 0;
  int offset = 0;
};

std::string Pad(int64_t value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
  return (value < 0 ? "-" : "") + digits;
}

std::string ZoneText(int offset, int style) {
  // style 1: +hhmm; 4: GMT+hh:mm (GMT for 0); 5: +hh:mm (Z for 0)
  if (offset == 0 && style == 4) return "GMT";
  if (offset == 0 && style == 5) return "Z";
  const char sign = offset < 0 ? '-' : '+';
  const int magnitude = std::abs(offset) / 60;
  const std::string hh = Pad(magnitude / 60, 2), mm = Pad(magnitude % 60, 2);
  if (style == 4) return std::string("GMT") + sign + hh + ":" + mm;
  if (style == 5) return std::string(1, sign) + hh + ":" + mm;
  return std::string(1, sign) + hh + mm;
}

int ZoneStyle(const Token& token) {
  if (token.letter == 'z') return 4;
  if (token.letter == 'X' || token.letter == 'x') return 5;
  return token.count == 4 ? 4 : token.count == 5 ? 5 : 1;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (prefix.empty() || text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

// The index of the longest name that starts `text`, and its length; -1 when none.
int MatchName(std::string_view text, const char* const* names, int count, size_t& length) {
  int best = -1;
  length = 0;
  for (int i = 0; i < count; ++i) {
    std::string_view name = names[i];
    if (name.size() > length && StartsWithNoCase(text, name)) {
      best = i;
      length = name.size();
    }
  }
  return best;
}

class Reader {
 public:
  Reader(std::string_view text, const LocaleData& data) : text_(text), data_(data) {}

  bool Digits(int minDigits, int maxDigits, int64_t& value, int* taken = nullptr) {
    size_t start = at_;
    value = 0;
    while (at_ < text_.size() && static_cast<int>(at_ - start) < maxDigits && text_[at_] >= '0' && text_[at_] <= '9') {
      value = value * 10 + (text_[at_++] - '0');
    }
    if (taken) *taken = static_cast<int>(at_ - start);
    return static_cast<int>(at_ - start) >= minDigits;
  }

  bool Literal(std::string_view literal) {
    if (text_.substr(at_, literal.size()) != literal) return false;
    at_ += literal.size();
    return true;
  }

  bool Name(const char* const* names, int count, int& index) {
    size_t length;
    index = MatchName(text_.substr(at_), names, count, length);
    if (index < 0) return false;
    at_ += length;
    return true;
  }

  bool Zone(int& offset) {
    std::string_view rest = text_.substr(at_);
    if (rest.substr(0, 1) == "Z") {
      ++at_;
      offset = 0;
      return true;
    }
    if (StartsWithNoCase(rest, "GMT") || StartsWithNoCase(rest, "UTC")) {
      at_ += 3;
      if (at_ >= text_.size() || (text_[at_] != '+' && text_[at_] != '-')) {
        offset = 0;
        return true;
      }
    }
    if (at_ >= text_.size() || (text_[at_] != '+' && text_[at_] != '-')) return false;
    const int sign = text_[at_++] == '-' ? -1 : 1;
    int64_t hours = 0, minutes = 0;
    int taken = 0;
    if (!Digits(1, 2, hours, &taken)) return false;
    if (taken == 2) {
      Literal(":");
      int minuteDigits = 0;
      Digits(0, 2, minutes, &minuteDigits);
      if (minuteDigits == 1) return false;
    }
    if (hours > 23 || minutes > 59) return false;
    offset = sign * static_cast<int>(hours * 3600 + minutes * 60);
    return true;
  }

  bool AtEnd() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  const LocaleData& data_;
  size_t at_ = 0;
};

const char* StylePattern(const LocaleData& data, DateFormatter::Style style, bool date) {
  switch (style) {
    case DateFormatter::Style::None: return "";
    case DateFormatter::Style::Short: return date ? data.dateShort : data.timeShort;
    case DateFormatter::Style::Medium: return date ? data.dateMedium : data.timeMedium;
    case DateFormatter::Style::Long: return date ? data.dateLong : data.timeMedium;
  }
  return "";
}

std::string QuoteLiteral(std::string_view text) {
  if (text.empty()) return "";
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace

Date Date::Now() {
  using namespace std::chrono;
  return Date{duration<double>(system_clock::now().time_since_epoch()).count()};
}

DateFormatter::DateFormatter() : locale_(Locale::Current()) {}

DateFormatter::DateFormatter(std::string pattern, Locale locale) : pattern_(std::move(pattern)), locale_(std::move(locale)) {}

void DateFormatter::SetDateFormat(std::string pattern) {
  pattern_ = std::move(pattern);
  dateStyle_ = timeStyle_ = Style::None;
}

void DateFormatter::SetDateStyle(Style style) { dateStyle_ = style; }
void DateFormatter::SetTimeStyle(Style style) { timeStyle_ = style; }

std::string DateFormatter::Pattern() const {
  if (dateStyle_ == Style::None && timeStyle_ == Style::None) return pattern_;
  const LocaleData& data = locale_.Data();
  const std::string date = StylePattern(data, dateStyle_, true);
  const std::string time = StylePattern(data, timeStyle_, false);
  if (date.empty()) return time;
  if (time.empty()) return date;
  // The locale's joining format, with its literal text quoted around the two patterns.
  std::string_view join = data.dateAndTime;
  std::string pattern;
  for (size_t at = 0; at < join.size();) {
    size_t next = join.find("%", at);
    if (next == std::string_view::npos || next + 4 > join.size()) {
      pattern += QuoteLiteral(join.substr(at));
      break;
    }
    pattern += QuoteLiteral(join.substr(at, next - at));
    std::string_view placeholder = join.substr(next, 4);
    pattern += placeholder == "%1$@" ? date : placeholder == "%2$@" ? time : QuoteLiteral(placeholder);
    at = next + 4;
  }
  return pattern;
}

std::string DateFormatter::StringFromDate(Date date) const {
  const LocaleData& data = locale_.Data();
  const double whole = std::floor(date.secondsSince1970);
  const time_t t = static_cast<time_t>(whole);
  Fields f;
  f.fraction = date.secondsSince1970 - whole;
  f.offset = zone_ ? *zone_ : LocalOffset(t);
  const time_t shifted = t + f.offset;
  struct tm broken;
  if (!gmtime_r(&shifted, &broken)) return "";
  f.year = broken.tm_year + 1900LL;
  f.month = broken.tm_mon + 1;
  f.day = broken.tm_mday;
  f.hour = broken.tm_hour;
  f.minute = broken.tm_min;
  f.second = broken.tm_sec;
  f.weekday = broken.tm_wday;

  std::string out;
  for (const Token& token : Tokenize(Pattern())) {
    const int n = token.count;
    switch (token.letter) {
      case 0: out += token.literal; break;
      case 'y': out += n == 2 ? Pad(f.year % 100, 2) : Pad(f.year, n); break;
      case 'M':
      case 'L':
        out += n >= 4 ? data.months[f.month - 1] : n == 3 ? data.monthsShort[f.month - 1] : Pad(f.month, n);
        break;
      case 'd': out += Pad(f.day, n); break;
      case 'H': out += Pad(f.hour, n); break;
      case 'h': out += Pad(f.hour % 12 == 0 ? 12 : f.hour % 12, n); break;
      case 'm': out += Pad(f.minute, n); break;
      case 's': out += Pad(f.second, n); break;
      case 'S': out += Pad(static_cast<int64_t>(std::floor(f.fraction * std::pow(10.0, n))), n); break;
      case 'a': out += f.hour < 12 ? data.am : data.pm; break;
      case 'E': out += n >= 4 ? data.weekdays[f.weekday] : data.weekdaysShort[f.weekday]; break;
      case 'Z': case 'z': case 'X': case 'x': out += ZoneText(f.offset, ZoneStyle(token)); break;
      default: out += std::string(static_cast<size_t>(n), token.letter); break;
    }
  }
  return out;
}

std::optional<Date> DateFormatter::DateFromString(std::string_view text) const {
  const LocaleData& data = locale_.Data();
  const std::vector<Token> tokens = Tokenize(Pattern());
  if (tokens.empty()) return std::nullopt;
  Reader reader(text, data);
  Fields f;
  std::optional<int> zone;
  bool pm = false, hasMeridiem = false, twelveHour = false, twoDigitYear = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    const bool nextIsNumber = i + 1 < tokens.size() && IsNumericField(tokens[i + 1]);
    const int widest = nextIsNumber ? std::max(token.count, 2) : 10;
    int64_t value = 0;
    int index = 0;
    switch (token.letter) {
      case 0:
        if (!reader.Literal(token.literal)) return std::nullopt;
        break;
      case 'y':
        if (token.count == 2) {
          if (!reader.Digits(2, 2, value)) return std::nullopt;
          twoDigitYear = true;
        } else if (!reader.Digits(1, nextIsNumber ? std::max(token.count, 4) : 10, value)) {
          return std::nullopt;
        }
        f.year = value;
        break;
      case 'M':
      case 'L':
        if (token.count >= 3) {
          if (!reader.Name(data.months, 12, index) && !reader.Name(data.monthsShort, 12, index)) return std::nullopt;
          f.month = index + 1;
        } else {
          if (!reader.Digits(1, widest, value)) return std::nullopt;
          f.month = static_cast<int>(value);
        }
        break;
      case 'd': if (!reader.Digits(1, widest, value)) return std::nullopt; f.day = static_cast<int>(value); break;
      case 'H': if (!reader.Digits(1, widest, value)) return std::nullopt; f.hour = static_cast<int>(value); break;
      case 'h':
        if (!reader.Digits(1, widest, value)) return std::nullopt;
        f.hour = static_cast<int>(value);
        twelveHour = true;
        break;
      case 'm': if (!reader.Digits(1, widest, value)) return std::nullopt; f.minute = static_cast<int>(value); break;
      case 's': if (!reader.Digits(1, widest, value)) return std::nullopt; f.second = static_cast<int>(value); break;
      case 'S': {
        int taken = 0;
        if (!reader.Digits(1, nextIsNumber ? token.count : 9, value, &taken)) return std::nullopt;
        f.fraction = static_cast<double>(value) / std::pow(10.0, taken);
        break;
      }
      case 'a': {
        const char* names[] = {data.am, data.pm};
        if (!reader.Name(names, 2, index)) return std::nullopt;
        pm = index == 1;
        hasMeridiem = true;
        break;
      }
      case 'E':
        if (!reader.Name(data.weekdays, 7, index) && !reader.Name(data.weekdaysShort, 7, index)) return std::nullopt;
        break;  // the weekday follows from the date
      case 'Z': case 'z': case 'X': case 'x': {
        int offset = 0;
        if (!reader.Zone(offset)) return std::nullopt;
        zone = offset;
        break;
      }
      default:
        if (!reader.Literal(std::string(static_cast<size_t>(token.count), token.letter))) return std::nullopt;
        break;
    }
  }
  if (!reader.AtEnd()) return std::nullopt;

  if (twoDigitYear) {
    // Within 80 years before and 20 after this year.
    const time_t now = std::time(nullptr);
    struct tm today;
    gmtime_r(&now, &today);
    const int64_t thisYear = today.tm_year + 1900LL;
    int64_t year = thisYear - thisYear % 100 + f.year;
    if (year > thisYear + 20) year -= 100;
    if (year <= thisYear - 80) year += 100;
    f.year = year;
  }
  if (twelveHour) {
    if (f.hour < 1 || f.hour > 12) return std::nullopt;
    f.hour = f.hour % 12 + (hasMeridiem && pm ? 12 : 0);
  } else if (hasMeridiem && pm && f.hour < 12) {
    f.hour += 12;
  }
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 || f.minute > 59 || f.second > 60) {
    return std::nullopt;
  }
  struct tm broken = {};
  broken.tm_year = static_cast<int>(f.year - 1900);
  broken.tm_mon = f.month - 1;
  broken.tm_mday = f.day;
  broken.tm_hour = f.hour;
  broken.tm_min = f.minute;
  broken.tm_sec = f.second;
  const time_t asUTC = timegm(&broken);
  if (broken.tm_mday != f.day || broken.tm_mon != f.month - 1) return std::nullopt;  // 30 February
  time_t t;
  if (zone) {
    t = asUTC - *zone;
  } else if (zone_) {
    t = asUTC - *zone_;
  } else {
    t = asUTC - LocalOffset(asUTC);
    const int settled = LocalOffset(t);
    t = asUTC - settled;
  }
  return Date{static_cast<double>(t) + f.fraction};
}

}  // namespace Foundation
