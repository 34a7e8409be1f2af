// Numbers and switches read from the start of a text, the way stored settings and version texts
// are read: leading blanks skipped, trailing text ignored, 0 (or false) when no number starts it.
#pragma once

#include <cstdint>
#include <string_view>

namespace Foundation {

// "3" -> 3, " -12px" -> -12, "8.0.2" -> 8, "abc" -> 0; out of range clamps to the int64 limits.
int64_t IntegerFromText(std::string_view text);

// "4.5" -> 4.5, "1e3" -> 1000, "x" -> 0.
double DoubleFromText(std::string_view text);

// True when the text starts (after blanks, a sign and zeros) with Y, y, T, t or a digit 1 to 9:
// "YES", "true", "1", "007" are true; "NO", "false", "0", "" are false.
bool BoolFromText(std::string_view text);

// Whether the whole text, blanks around it aside, is one number: "3", " -2.5 ", "1e3" are;
// "1.5s", "3 4", "" and "abc" are not.
bool IsNumberText(std::string_view text);

// Whether the text reads as a switch as a whole: a number, or "YES", "NO", "true" or "false" in
// any case (blanks around it aside).
bool IsSwitchText(std::string_view text);

}  // namespace Foundation
