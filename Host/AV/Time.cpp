// Media time arithmetic with exact cross-timescale comparisons.
#include "Host/AV/Time.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <limits>

namespace AV {

namespace {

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

double Time::Seconds() const {
  if (!IsValid()) return 0.0;
  return static_cast<double>(value) / timescale;
}

Time Time::ConvertScale(int32_t targetTimescale) const {
  if (!IsValid() || targetTimescale <= 0) return Invalid();
  if (targetTimescale == timescale) return *this;
  __int128 num = static_cast<__int128>(value) * targetTimescale;
  __int128 half = timescale / 2;
  __int128 q = num >= 0 ? (num + half) / timescale : -((-num + half) / timescale);
  return Time(Saturate(q), targetTimescale);
}

bool operator==(const Time& a, const Time& b) {
  if (!a.IsValid() || !b.IsValid()) return a.IsValid() == b.IsValid();
  return static_cast<__int128>(a.value) * b.timescale == static_cast<__int128>(b.value) * a.timescale;
}

bool operator<(const Time& a, const Time& b) {
  if (!a.IsValid() || !b.IsValid()) return false;
  return static_cast<__int128>(a.value) * b.timescale < static_cast<__int128>(b.value) * a.timescale;
}

Time TimeRange::End() const {
  if (!start.IsValid() || !duration.IsValid()) return Time::Invalid();
  // A common timescale keeps both parts exact where it fits in 32 bits.
  int64_t common = std::lcm(static_cast<int64_t>(start.timescale), static_cast<int64_t>(duration.timescale));
  int32_t timescale = common <= std::numeric_limits<int32_t>::max()
                          ? static_cast<int32_t>(common)
                          : std::max(start.timescale, duration.timescale);
  return Time(start.ConvertScale(timescale).value + duration.ConvertScale(timescale).value, timescale);
}

bool TimeRange::Contains(const Time& time) const {
  if (!start.IsValid() || time < start) return false;
  Time end = End();
  return !end.IsValid() || time < end;
}

std::ostream& operator<<(std::ostream& os, const Time& time) {
  return os << time.value << "/" << time.timescale;
}

}  // namespace AV
