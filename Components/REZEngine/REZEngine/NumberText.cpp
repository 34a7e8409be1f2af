// Locale-free number texts for values and archives.
#include "Components/REZEngine/REZEngine/NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "Host/Foundation/TextNumbers.h"

namespace REZEngine {

// Reads numbers through Foundation and writes them with std::to_chars, which ignores the locale.
int32_t TextToInt32(std::string_view text) {
  // Read in 64 bits first, so that 3000000000 becomes 2147483647 instead of wrapping.
  int64_t value = Foundation::IntegerFromText(text);
  value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(value);
}

double TextToDouble(std::string_view text) { return Foundation::DoubleFromText(text); }

std::string DoubleToText(double value) {
  char buffer[64];
  // No terminator is written, so result.ptr marks the end; 1234567.0 gives "1.23457e+06".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::string Int64ToText(int64_t value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace REZEngine
