// The title engine's category trace: its switch table and its clock.
#include "Components/REZEngine/REZEngine/TraceLog.h"

#include <chrono>
#include <cstdio>

#include "Platform/Log/PI_CategoryLog.h"

namespace REZEngine {
namespace {

constexpr PI_CategoryLog kTrace(kLogCategoryCount, {0, 1, 4, 5, 36, 37, 56, 57, 66, 67, 86, 87, 94, 95},
                                PI_CategoryLog::Stamp::kPaddedMilliseconds);

}  // namespace

bool IsLogEnabled(int32_t category) { return kTrace.IsEnabled(category); }

std::string FormatLogTimestamp(int64_t nanosecondsSinceStart) {
  return kTrace.FormatStamp(static_cast<uint64_t>(nanosecondsSinceStart < 0 ? 0 : nanosecondsSinceStart));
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
  kTrace.Write(static_cast<uint64_t>(NanosecondsSinceFirstStamp()), message);
}

}  // namespace REZEngine
