// The render engine's category trace and diagnostic clock.
#include "Components/RenderEngine/OrsaLog.h"

#include <time.h>

#include <cstdio>

namespace Orsa {

namespace {

// Categories 0, 1, 30 and 31 are on; the table is fixed when the program is built.
constexpr bool kCategorySwitches[kLogCategoryCount] = {
    true, true, false, false, false, false, false, false, false, false, false, false, false, false, false,
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    true, true,
};

uint32_t timebaseNumerator = 1;
uint32_t timebaseDenominator = 1;
uint64_t clockOrigin = 0;
int32_t clockUseMark = 0;
AbsoluteTimeSource timeSource = nullptr;

uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

bool IsLogEnabled(uint32_t category) { return category < kLogCategoryCount && kCategorySwitches[category]; }

uint64_t AbsoluteTime() { return timeSource ? timeSource() : MonotonicNanoseconds(); }

uint64_t TicksToNanoseconds(uint64_t ticks) { return ticks * timebaseNumerator / timebaseDenominator; }

void SetAbsoluteTimeSource(AbsoluteTimeSource source) { timeSource = source; }

void StartLogClock() {
  if (clockUseMark != 0) return;
  timebaseNumerator = 1;  // our ticks are nanoseconds
  timebaseDenominator = 1;
  clockOrigin = AbsoluteTime();
  clockUseMark = 1;
}

void StopLogClock() {
  if (clockUseMark > 0) --clockUseMark;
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
