// The render engine's own trace on standard error: numbered categories switched by a fixed table,
// each line stamped with the time since the diagnostic clock's origin.
#pragma once

#include <cstdint>
#include <string_view>

#include "Host/Foundation/Format.h"

namespace Orsa {

constexpr uint32_t kLogCategoryCount = 72;

// What each category traces.
constexpr uint32_t kLogError = 0;        // failed buffer and resource requests, a buffer outliving its instance
constexpr uint32_t kLogWarning = 1;      // errors and warnings while rendering
constexpr uint32_t kLogNotice = 2;       // re-initialisation, memory release without a renderer
constexpr uint32_t kLogEngine = 3;       // the engine's life and what it creates
constexpr uint32_t kLogRegistry = 4;     // each renderer and node class registered
constexpr uint32_t kLogInstance = 6;     // an instance's life, settings, samples, display and readback
constexpr uint32_t kLogNodeRender = 7;   // the rendering of each node
constexpr uint32_t kLogResources = 8;    // scenes, samples, buffers and pooled textures handed out and returned
constexpr uint32_t kLogMemory = 9;       // the instance's memory report
constexpr uint32_t kLogBuffer = 10;      // image-buffer operations
constexpr uint32_t kLogSceneGraph = 11;  // the scene graph dump
constexpr uint32_t kLogSample = 12;      // samples made and destroyed
constexpr uint32_t kLogScene = 13;       // scene operations
constexpr uint32_t kLogParameters = 20;  // node parameter dumps
constexpr uint32_t kLogTimers = 26;      // the instance's and a scene's frame timer tables
constexpr uint32_t kLogNodeTimers = 27;  // a scene's per-node timer table
constexpr uint32_t kLogSurfaces = 29;    // buffers and their device surfaces at display and readback
// The texture debug dump runs for its own category when 54 is off and 51 or 53 is on.
constexpr uint32_t kLogDumpEnable = 51;
constexpr uint32_t kLogDumpEnableToo = 53;
constexpr uint32_t kLogDumpSuppress = 54;
// The texture debug dump's own categories.
constexpr uint32_t kLogDumpCopyFrom = 68;
constexpr uint32_t kLogDumpCopyTo = 69;

bool IsLogEnabled(uint32_t category);

// Writes "<seconds>.<milliseconds>  " since the clock origin.
void LogTimestamp();
// The time stamp, then the message, to standard error. Messages carry their own line end.
void WriteLogMessage(std::string_view message);

template <class... Args>
void Log(uint32_t category, Foundation::FormatLiteral format, const Args&... args) {
  if (!IsLogEnabled(category)) return;
  WriteLogMessage(Foundation::Format(format, args...));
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
