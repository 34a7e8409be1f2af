#include "Components/REZEngine/REZEngine/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace REZEngine {
namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view SkipSpace(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  return text.substr(i);
}

bool IsDigitOf(char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Whether an out-of-range number text is too large (rather than too small): its magnitude
// is the position of the first non-zero digit relative to the point, plus its exponent.
bool IsOverflow(std::string_view number, bool hex) {
  bool seenPoint = false, seenNonZero = false;
  long long integerDigits = 0, leadingFractionZeros = 0;
  size_t i = 0;
  for (; i < number.size(); ++i) {
    char c = number[i];
    if (c == '.') {
      seenPoint = true;
      continue;
    }
    if (!IsDigitOf(c, hex)) break;
    if (!seenPoint) {
      if (seenNonZero || c != '0') ++integerDigits;
    } else if (!seenNonZero && c == '0' && integerDigits == 0) {
      ++leadingFractionZeros;
    }
    if (c != '0') seenNonZero = true;
  }
  long long magnitude = integerDigits > 0 ? integerDigits : -leadingFractionZeros;
  if (hex) magnitude *= 4;
  long long exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E' || number[i] == 'p' || number[i] == 'P')) {
    ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
      if (exponent < 1000000000) exponent = exponent * 10 + (number[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent > 0;
}

}  // namespace

int32_t TextToInt32(std::string_view text) {
  text = SkipSpace(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > int64_t{1} << 32) break;  // already beyond every 32-bit result
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double TextToDouble(std::string_view text) {
  text = SkipSpace(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
             (IsDigitOf(text[2], true) || (text[2] == '.' && text.size() > 3 && IsDigitOf(text[3], true)));
  if (hex) text.remove_prefix(2);
  if (text.empty() || text[0] == '+' || text[0] == '-') return 0.0;
  double value = 0.0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                      hex ? std::chars_format::hex : std::chars_format::general);
  if (error == std::errc::invalid_argument) return 0.0;
  if (error == std::errc::result_out_of_range) {
    value = IsOverflow(text.substr(0, end - text.data()), hex) ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

std::string DoubleToText(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::string Int64ToText(int64_t value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace REZEngine
