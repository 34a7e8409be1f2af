#include "Components/REZEngine/REZEngine/TraceLog.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace REZEngine {
namespace {

constexpr std::array<bool, kLogCategoryCount> MakeSwitches() {
  std::array<bool, kLogCategoryCount> on{};
  for (int category : {0, 1, 4, 5, 36, 37, 56, 57, 66, 67, 86, 87, 94, 95}) on[category] = true;
  return on;
}

constexpr std::array<bool, kLogCategoryCount> kSwitches = MakeSwitches();

}  // namespace

bool IsLogEnabled(int32_t category) {
  return category >= 0 && category < kLogCategoryCount && kSwitches[category];
}

std::string FormatLogTimestamp(int64_t nanosecondsSinceStart) {
  long long seconds = nanosecondsSinceStart / 1000000000;
  long long milliseconds = (nanosecondsSinceStart / 1000000) % 1000;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%lld.%03lld  ", seconds, milliseconds);
  return buffer;
}

namespace {

// The log clock starts at the first time stamp.
int64_t NanosecondsSinceFirstStamp() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

}  // namespace

void LogTimestamp() { std::fputs(FormatLogTimestamp(NanosecondsSinceFirstStamp()).c_str(), stderr); }

void WriteLogMessage(std::string_view message) {
  // One write per message, so lines of two threads do not interleave.
  std::string line = FormatLogTimestamp(NanosecondsSinceFirstStamp());
  line.append(message);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace REZEngine
