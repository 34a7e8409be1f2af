// Media time of the host media framework: ticks over a timescale, as the container stores it.
#pragma once

#include <cstdint>
#include <ostream>

namespace AV {

struct Time {
  int64_t value = 0;
  int32_t timescale = 0;  // 0: invalid (no time)

  constexpr Time() = default;
  constexpr Time(int64_t value, int32_t timescale) : value(value), timescale(timescale) {}

  static constexpr Time Invalid() { return Time(); }
  static constexpr Time Zero(int32_t timescale = 600) { return Time(0, timescale); }
  static Time FromSeconds(double seconds, int32_t timescale);  // rounded to the nearest tick

  constexpr bool IsValid() const { return timescale > 0; }
  double Seconds() const;
  // The same instant in another timescale, rounded half away from zero.
  Time ConvertScale(int32_t targetTimescale) const;

  // Exact comparisons across timescales (invalid times compare as equal to each other only).
  friend bool operator==(const Time& a, const Time& b);
  friend bool operator<(const Time& a, const Time& b);
  friend bool operator!=(const Time& a, const Time& b) { return !(a == b); }
  friend bool operator>(const Time& a, const Time& b) { return b < a; }
  friend bool operator<=(const Time& a, const Time& b) { return !(b < a); }
  friend bool operator>=(const Time& a, const Time& b) { return !(a < b); }
};

struct TimeRange {
  Time start;
  Time duration;  // invalid: to the end of the media

  Time End() const;  // in a timescale common to both parts; invalid when the duration is
  bool Contains(const Time& time) const;
  bool IsValid() const { return start.IsValid() && duration.IsValid(); }
  bool IsEmpty() const { return !IsValid() || duration.value <= 0; }
};

// Sums and differences are exact in the two timescales' least common multiple where it fits in 32
// bits, else in the larger timescale. Any invalid operand gives an invalid time.
Time Add(const Time& a, const Time& b);
Time Subtract(const Time& a, const Time& b);
// `time` times `factor`, rounded to the nearest tick of `time`'s timescale.
Time Multiply(const Time& time, double factor);
Time Min(const Time& a, const Time& b);
Time Max(const Time& a, const Time& b);
// The part both ranges cover; when they do not meet, an empty range at the later start.
TimeRange Intersection(const TimeRange& a, const TimeRange& b);

std::ostream& operator<<(std::ostream& os, const Time& time);  // "value/timescale"

}  // namespace AV
