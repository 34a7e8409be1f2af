// Tick-count arithmetic that stays defined for the infinite duration and other extreme values.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace TimelineModel {

// Double to ticks, truncated toward zero; outside the 64-bit range the nearest limit, NaN 0.
inline int64_t SaturatingTicks(double ticks) {
  if (std::isnan(ticks)) return 0;
  if (ticks >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();  // 2^63
  if (ticks < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(ticks);
}

// |a - b| exactly, for any two tick counts.
inline __int128 TickDistance(int64_t a, int64_t b) {
  const __int128 difference = static_cast<__int128>(a) - b;
  return difference < 0 ? -difference : difference;
}

}  // namespace TimelineModel
