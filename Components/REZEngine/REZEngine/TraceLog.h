// The title engine's diagnostic output: messages to standard error, each gated by one of 120
// numbered categories whose switches are fixed when the program is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Host/Foundation/Format.h"

namespace REZEngine {

constexpr int32_t kLogCategoryCount = 120;

// Whether messages of `category` are written; false for a number outside 0 to 119.
bool IsLogEnabled(int32_t category);

// Writes the time since the first time stamp as seconds and milliseconds ("2.007  ").
void LogTimestamp();
std::string FormatLogTimestamp(int64_t nanosecondsSinceStart);

// The time stamp, then the message, to standard error. Messages carry their own line end.
void WriteLogMessage(std::string_view message);

template <class... Args>
void Log(int32_t category, Foundation::FormatLiteral format, const Args&... args) {
  if (!IsLogEnabled(category)) return;
  WriteLogMessage(Foundation::Format(format, args...));
}

}  // namespace REZEngine
