// The render engine's category trace and diagnostic clock.
#include "Components/RenderEngine/OrsaLog.h"

#include <time.h>

#include <atomic>
#include <cstdio>

namespace Orsa {

namespace {

// Categories 0, 1, 30 and 31 are on; the table is fixed when the program is built.
constexpr bool kCategorySwitches[kLogCategoryCount] = {
    true, true, false, false, false, false, false, false, false, false, false, false, false, false, false,
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    true, true,
};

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

}  // namespace

bool IsLogEnabled(uint32_t category) { return category < kLogCategoryCount && kCategorySwitches[category]; }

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

void LogTimestamp() {
  const uint64_t nanoseconds = TicksToNanoseconds(AbsoluteTime() - clockOrigin);
  std::fprintf(stderr, "%lld.%lld  ", static_cast<long long>(nanoseconds / 1000000000ull),
               static_cast<long long>((nanoseconds / 1000000ull) % 1000ull));
}

void LogWrite(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace Orsa
