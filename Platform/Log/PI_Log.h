// The app-wide log facility: one call, an area, a level and a format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Host/Foundation/Format.h"

enum PI_LogArea : int32_t {
  AREA_PI_LIBRARY = 0,
  AREA_ORSA = 1,
  AREA_REZ = 2,
  AREA_ASSETLIBRARY = 3,
  AREA_TIMELINE = 4,
  AREA_RMPLAYER = 5,
  AREA_RMRENDER = 6,
  AREA_RMSOURCE = 7,
  AREA_UIAPP = 8,
  AREA_UIPROJECTS = 9,
  AREA_UIEXPORT = 10,
  AREA_UIALBUM = 11,
  AREA_UICOMPOSITION = 12,
  AREA_UISTORYBOARD = 13,
  AREA_UITIMELINE = 14,
  AREA_UIPICONMANAGER = 15,
  AREA_UIGLOBALS = 16,
  AREA_ARCHIVE = 17,
  AREA_PUBLISHING = 18,
  AREA_VOICEOVER = 19,
  AREA_WEBENGINE = 20,
  AREA_UIMEMORY = 21,
  AREA_RESERVED = 22,
  AREA_PI_MEDIA = 23,
  AREA_UIPLAYER = 24,
  AREA_UICLIPVIEW = 25,
  AREA_EXPORTSESSION = 26,
};
constexpr int PI_LogAreaCount = 27;

enum PI_LogLevel : int32_t {
  LOG_NONE = 0,
  LOG_ERROR = 1,
  LOG_WARNING = 2,
  LOG_INFO = 3,
  LOG_DETAIL = 4,
  LOG_VERBOSE = 5,
};

// The fixed per-area thresholds: a message is written when its level is at or below its area's.
int8_t PI_Log_GetThreshold(PI_LogArea area);
const char* PI_Log_AreaName(PI_LogArea area);
const char* PI_Log_LevelName(PI_LogLevel level);

// The process-wide file switch: off at start; on, messages go to "DebugLog.txt" in the caches folder
// (made when missing), and the informational ones and warnings of every area are written too, so
// the file tells what the session did.
void PI_Log_SetFileLogging(bool on);
bool PI_Log_IsFileLogging();
// The level the debug log file lets through whatever the thresholds.
constexpr PI_LogLevel PI_Log_FileLevel = LOG_INFO;

// Whether a message of that area and level is written: at or below the area's threshold, or at
// or below PI_Log_FileLevel while the file switch is on.
bool PI_Log_IsWritten(PI_LogArea area, PI_LogLevel level);

// Writes one formatted line ("[area,level] message") to the active sink.
void PI_Log_WriteLine(PI_LogArea area, PI_LogLevel level, std::string_view message);

// The system log: standard error, with date and process prefix. Tests can redirect it.
void PI_SystemLog_Write(std::string_view message);
using PI_SystemLogSink = std::function<void(std::string_view line)>;
void PI_SystemLog_SetSink(PI_SystemLogSink sink);  // empty restores standard error

// Closes the log file so the next message starts a new one, as a new run would.
void PI_Log_CloseFileForTesting();

template <class... Args>
void PI_Log(PI_LogArea area, PI_LogLevel level, Foundation::FormatLiteral format, const Args&... args) {
  // The threshold test comes first: suppressed messages cost no formatting.
  if (!PI_Log_IsWritten(area, level)) return;
  PI_Log_WriteLine(area, level, Foundation::Format(format, args...));
}

// Writes straight to the system log, bypassing the area thresholds.
template <class... Args>
void PI_SystemLog(Foundation::FormatLiteral format, const Args&... args) {
  PI_SystemLog_Write(Foundation::Format(format, args...));
}
