// The project model's one time value (ticks over a timescale) and its frame and timecode helpers.
#pragma once

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "Components/ObjectModels/TimelineModel/Timecode.h"

namespace TimelineModel {

// A time does not normalise itself. Comparisons and sums bring the right operand to the left
// operand's timescale, so they are asymmetric: 1 at 600 is not less than 1 at 2997 (the right
// side rounds to 0 ticks of 600), while 1 at 2997 is less than 1 at 600.
struct Time {
  // Full length of media without a natural end (photos and scenes).
  static constexpr int64_t kInfiniteValue = std::numeric_limits<int64_t>::max();

  int64_t value = 0;
  int32_t timescale = 600;

  constexpr Time() = default;
  constexpr Time(int64_t value, int32_t timescale) : value(value), timescale(timescale) {}

  // target x (value / timescale) + 0.5, truncated toward zero and saturated to the 64-bit range.
  // A timescale of 0, or the target timescale itself, leaves the time as it is.
  static Time Rescale(const Time& time, int32_t targetTimescale);

  bool operator<(const Time& other) const;
  bool operator<=(const Time& other) const;
  bool operator>(const Time& other) const;
  bool operator>=(const Time& other) const;
  bool operator==(const Time& other) const;
  bool operator!=(const Time& other) const;

  // Sums wrap around on overflow, as plain 64-bit additions do; they never saturate.
  Time operator+(const Time& other) const;
  Time operator-(const Time& other) const;
  Time& operator+=(const Time& other);
  Time& operator-=(const Time& other);

  static int32_t GetTimeScale(Timecode mode);
  static int32_t GetTimeStep(Timecode mode);
  static double GetFrameRate(Timecode mode);

  // Both keep the timescale; a step of 0 leaves the time unchanged.
  static Time TruncateToStep(const Time& time, int32_t step);
  static Time RoundToStep(const Time& time, int32_t step);  // (value + step / 2) / step x step

  static Time FromSeconds(Timecode mode, double seconds);  // truncated, not rounded
  static double ToSeconds(const Time& time);
  static int64_t ToFrames(const Time& time, Timecode mode);  // time taken as ticks of the mode

  // The frame at a share of a duration, kept within 0 and the duration (0.5: the middle).
  static Time FractionOf(const Time& time, Timecode mode, double fraction);
  // Durations through a speed factor, rounded to the nearest frame. Factor 0 leaves the time as it
  // is; divisor 0 gives one frame step.
  static Time Multiply(const Time& time, Timecode mode, double factor);
  static Time Divide(const Time& time, Timecode mode, double divisor);

  // " 0:00:01.05" (compact false: sign or blank, hours, minutes, seconds, frames) or "1.05"
  // (compact true: no sign, leading zero fields left out). The value is read as ticks of the mode;
  // frames are counted at the mode's displayed rate, which is 23, 29 or 59 for the fractional modes.
  static std::string ToTimecodeString(const Time& time, Timecode mode, bool compact);
};

std::ostream& operator<<(std::ostream& os, const Time& time);  // "value/timescale"

}  // namespace TimelineModel
