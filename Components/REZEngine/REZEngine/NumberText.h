// Numbers to text and back for values and archives, the same under every locale: the texts
// are those of printf "%0.6g" and "%d" and of atoi and atof in the "C" locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace REZEngine {

// atoi: leading white space, an optional sign, decimal digits; 0 when none. Results beyond
// the 32-bit range clamp to its limits.
int32_t TextToInt32(std::string_view text);

// atof for decimal numbers: 0.0 when none; overflow gives an infinity, underflow zero.
double TextToDouble(std::string_view text);

// "%0.6g": six significant digits, no trailing zeros, exponent form below 1e-4 and from 1e6.
std::string DoubleToText(double value);

std::string Int64ToText(int64_t value);

}  // namespace REZEngine
