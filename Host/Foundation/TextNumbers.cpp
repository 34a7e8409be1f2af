// Leading-number parsing for settings and version texts.
#include "Host/Foundation/TextNumbers.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <system_error>

namespace Foundation {
namespace {

// Numbers, switches and their checks are read here with std::from_chars, which ignores the locale,
// so a decimal point is '.' everywhere. The reading functions take what starts the text and fall
// back to 0 or false. IsNumberText and IsSwitchText instead trim both ends and judge the whole
// text, so a caller can ask them first whether a reading function would ignore something.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

std::string_view Trimmed(std::string_view text) {
  text = SkipBlanks(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// `word` must be given in lower case: only the letters of `text` are lowered before comparing.
bool SameLetters(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

}  // namespace

int64_t IntegerFromText(std::string_view text) {
  text = SkipBlanks(text);
  // from_chars accepts a leading '-' but not a '+', so the plus has to go first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves `value` untouched here, so the sign picks the limit: "-99999999999999999999"
  // gives the int64 minimum.
  if (error == std::errc::result_out_of_range) {
    return !text.empty() && text.front() == '-' ? std::numeric_limits<int64_t>::min()
                                                : std::numeric_limits<int64_t>::max();
  }
  return error == std::errc() ? value : 0;
}

double DoubleFromText(std::string_view text) {
  text = SkipBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too small to tell from 0, or too large for a double.
    std::string_view number(text.data(), end - text.data());
    // The sign of the exponent tells the cases apart: "1e-400" gives 0, "-1e400" gives minus
    // infinity.
    size_t exponent = number.find_first_of("eE");
    bool tiny = exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
    bool negative = !text.empty() && text.front() == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return error == std::errc() ? value : 0.0;
}

bool BoolFromText(std::string_view text) {
  text = SkipBlanks(text);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  while (!text.empty() && text.front() == '0') text.remove_prefix(1);
  // Zeros alone leave nothing, so "000" is false, while "-007" leaves "7" and is true.
  if (text.empty()) return false;
  char c = text.front();
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool IsNumberText(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Digits, not the words "inf" or "nan" that the number reader also takes.
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
    return false;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The reader must have used up the text: "1.5s" stops at the 's' and fails. A number out of
  // range, such as "1e999", still counts as one.
  return end == text.data() + text.size() && (error == std::errc() || error == std::errc::result_out_of_range);
}

bool IsSwitchText(std::string_view text) {
  if (IsNumberText(text)) return true;
  text = Trimmed(text);
  for (std::string_view word : {"yes", "no", "true", "false"})
    if (SameLetters(text, word)) return true;
  return false;
}

}  // namespace Foundation
