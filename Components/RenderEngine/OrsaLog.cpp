// The render engine's category trace and diagnostic clock.
#include "Components/RenderEngine/OrsaLog.h"

#include <time.h>

#include <atomic>
#include <cstdio>

#include "Platform/Log/PI_CategoryLog.h"

namespace Orsa {

namespace {

// Categories 0, 1, 30 and 31 are on; the table is fixed when the program is built.
constexpr PI_CategoryLog kTrace(kLogCategoryCount, {0, 1, 30, 31}, PI_CategoryLog::Stamp::kPlainMilliseconds);

// Engines and renderers start and stop the clock from whichever thread makes them.
constexpr uint32_t timebaseNumerator = 1;  // our ticks are nanoseconds
constexpr uint32_t timebaseDenominator = 1;
std::atomic<uint64_t> clockOrigin{0};
std::atomic<int32_t> clockUseMark{0};
std::atomic<AbsoluteTimeSource> timeSource{nullptr};

uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t NanosecondsSinceOrigin() { return TicksToNanoseconds(AbsoluteTime() - clockOrigin); }

}  // namespace

bool IsLogEnabled(uint32_t category) { return kTrace.IsEnabled(category); }

uint64_t AbsoluteTime() {
  const AbsoluteTimeSource source = timeSource;
  return source ? source() : MonotonicNanoseconds();
}

uint64_t TicksToNanoseconds(uint64_t ticks) { return ticks * timebaseNumerator / timebaseDenominator; }

void SetAbsoluteTimeSource(AbsoluteTimeSource source) { timeSource = source; }

void StartLogClock() {
  int32_t unused = 0;
  if (!clockUseMark.compare_exchange_strong(unused, 1)) return;
  clockOrigin = AbsoluteTime();
}

void StopLogClock() {
  int32_t mark = clockUseMark;
  while (mark > 0 && !clockUseMark.compare_exchange_weak(mark, mark - 1)) {
  }
}

void LogTimestamp() { std::fputs(kTrace.FormatStamp(NanosecondsSinceOrigin()).c_str(), stderr); }

void WriteLogMessage(std::string_view message) { kTrace.Write(NanosecondsSinceOrigin(), message); }

}  // namespace Orsa
