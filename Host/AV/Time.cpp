// Media time arithmetic with exact cross-timescale comparisons.
#include "Host/AV/Time.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <limits>

namespace AV {

namespace {

// Clamps a 128-bit result into 64 bits, so a time too large to hold sticks at the limit instead of
// wrapping round to the other sign.
int64_t Saturate(__int128 v) {
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

Time Time::FromSeconds(double seconds, int32_t timescale) {
  if (timescale <= 0 || !std::isfinite(seconds)) return Invalid();
  return Time(static_cast<int64_t>(std::llround(seconds * timescale)), timescale);
}

// An invalid time also gives 0.0, so a caller that must tell it from a real zero checks IsValid()
// first.
double Time::Seconds() const {
  if (!IsValid()) return 0.0;
  return static_cast<double>(value) / timescale;
}

Time Time::ConvertScale(int32_t targetTimescale) const {
  if (!IsValid() || targetTimescale <= 0) return Invalid();
  if (targetTimescale == timescale) return *this;
  // A 64-bit value times a 32-bit timescale can overflow 64 bits, so the product is kept in 128.
  __int128 num = static_cast<__int128>(value) * targetTimescale;
  __int128 half = timescale / 2;
  // Integer division drops the fraction towards zero, so half is added to the magnitude and the
  // sign put back: -3/2 in timescale 1 gives -((3 + 1) / 2) = -2.
  __int128 q = num >= 0 ? (num + half) / timescale : -((-num + half) / timescale);
  return Time(Saturate(q), targetTimescale);
}

bool operator==(const Time& a, const Time& b) {
  if (!a.IsValid() || !b.IsValid()) return a.IsValid() == b.IsValid();
  // Cross-multiplying avoids rounding: 1/2 equals 300/600 because 1 * 600 == 300 * 2.
  return static_cast<__int128>(a.value) * b.timescale == static_cast<__int128>(b.value) * a.timescale;
}

// False whenever either side is invalid, so <= and >=, which negate it, are then true.
bool operator<(const Time& a, const Time& b) {
  if (!a.IsValid() || !b.IsValid()) return false;
  return static_cast<__int128>(a.value) * b.timescale < static_cast<__int128>(b.value) * a.timescale;
}

namespace {

// A common timescale keeps both parts exact where it fits in 32 bits.
int32_t CommonScale(int32_t a, int32_t b) {
  // The product of two 32-bit timescales fits in 64 bits, so the multiple cannot overflow before
  // the range check.
  int64_t common = std::lcm(static_cast<int64_t>(a), static_cast<int64_t>(b));
  return common <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(common) : std::max(a, b);
}

}  // namespace

Time TimeRange::End() const { return Add(start, duration); }

// 1/2 + 1/3 becomes 3/6 + 2/6 = 5/6.
Time Add(const Time& a, const Time& b) {
  if (!a.IsValid() || !b.IsValid()) return Time::Invalid();
  int32_t scale = CommonScale(a.timescale, b.timescale);
  return Time(Saturate(static_cast<__int128>(a.ConvertScale(scale).value) + b.ConvertScale(scale).value), scale);
}

Time Subtract(const Time& a, const Time& b) {
  if (!a.IsValid() || !b.IsValid()) return Time::Invalid();
  int32_t scale = CommonScale(a.timescale, b.timescale);
  return Time(Saturate(static_cast<__int128>(a.ConvertScale(scale).value) - b.ConvertScale(scale).value), scale);
}

Time Multiply(const Time& time, double factor) {
  if (!time.IsValid() || !std::isfinite(factor)) return Time::Invalid();
  long double v = static_cast<long double>(time.value) * factor;
  // Clamped before rounding, since llround has no defined result beyond 64 bits.
  if (v > static_cast<long double>(std::numeric_limits<int64_t>::max())) v = std::numeric_limits<int64_t>::max();
  if (v < static_cast<long double>(std::numeric_limits<int64_t>::min())) v = std::numeric_limits<int64_t>::min();
  return Time(static_cast<int64_t>(std::llround(v)), time.timescale);
}

// On a tie, or when either time is invalid, Min and Max return `a`.
Time Min(const Time& a, const Time& b) { return b < a ? b : a; }
Time Max(const Time& a, const Time& b) { return a < b ? b : a; }

// A range with an open end counts as invalid here and gives an invalid result.
TimeRange Intersection(const TimeRange& a, const TimeRange& b) {
  if (!a.IsValid() || !b.IsValid()) return TimeRange{};
  Time start = Max(a.start, b.start);
  Time end = Min(a.End(), b.End());
  if (end < start) return TimeRange{start, Time(0, start.timescale)};
  return TimeRange{start, Subtract(end, start)};
}

// The start is inside and the end is not; with an invalid duration nothing bounds the range above.
bool TimeRange::Contains(const Time& time) const {
  if (!start.IsValid() || time < start) return false;
  Time end = End();
  return !end.IsValid() || time < end;
}

std::ostream& operator<<(std::ostream& os, const Time& time) {
  return os << time.value << "/" << time.timescale;
}

}  // namespace AV
