// The render engine's own trace on standard error: numbered categories switched by a fixed table,
// each line stamped with the time since the diagnostic clock's origin.
#pragma once

#include <cstdint>
#include <string_view>

#include "Host/Foundation/Format.h"

namespace Orsa {

constexpr uint32_t kLogCategoryCount = 72;

bool IsLogEnabled(uint32_t category);

// Writes "<seconds>.<milliseconds>  " since the clock origin.
void LogTimestamp();
void LogWrite(std::string_view text);

template <class... Args>
void Log(uint32_t category, Foundation::FormatLiteral format, const Args&... args) {
  if (!IsLogEnabled(category)) return;
  LogTimestamp();
  LogWrite(Foundation::Format(format, args...));
}

// The diagnostic clock: the first user takes the origin, the last one's stop lets the next start anew.
void StartLogClock();
void StopLogClock();

// The absolute time in clock ticks, and how ticks convert to nanoseconds.
uint64_t AbsoluteTime();
uint64_t TicksToNanoseconds(uint64_t ticks);

// Tests replace the monotonic clock by a virtual one; null restores it.
using AbsoluteTimeSource = uint64_t (*)();
void SetAbsoluteTimeSource(AbsoluteTimeSource source);

}  // namespace Orsa
