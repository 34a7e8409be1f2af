// The app-wide log: areas, levels, the system log and "DebugLog.txt".
#include "Platform/Log/PI_Log.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Host/Foundation/Folders.h"

namespace {

// Indexed by PI_LogArea, so the order has to follow that enum; an area added without a name here
// would have a null one.
constexpr const char* kAreaNames[PI_LogAreaCount] = {
    "AREA_PI_LIBRARY",    "AREA_ORSA",         "AREA_REZ",          "AREA_ASSETLIBRARY",
    "AREA_TIMELINE",      "AREA_RMPLAYER",     "AREA_RMRENDER",     "AREA_RMSOURCE",
    "AREA_UIAPP",         "AREA_UIPROJECTS",   "AREA_UIEXPORT",     "AREA_UIALBUM",
    "AREA_UICOMPOSITION", "AREA_UISTORYBOARD", "AREA_UITIMELINE",   "AREA_UIPICONMANAGER",
    "AREA_UIGLOBALS",     "AREA_ARCHIVE",      "AREA_PUBLISHING",   "AREA_VOICEOVER",
    "AREA_WEBENGINE",     "AREA_UIMEMORY",     "AREA_RESERVED",     "AREA_PI_MEDIA",
    "AREA_UIPLAYER",      "AREA_UICLIPVIEW",   "AREA_EXPORTSESSION",
};

// Indexed by the level's number, from 0 for LOG_NONE up to 5 for LOG_VERBOSE.
constexpr const char* kLevelNames[] = {"LOG_NONE",  "LOG_ERROR",  "LOG_WARNING",
                                       "LOG_INFO",  "LOG_DETAIL", "LOG_VERBOSE"};

// Fixed when the app is built: only LOG_NONE and LOG_ERROR pass them (the debug log file lets
// more through, PI_Log_FileLevel).
constexpr int8_t kThresholds[PI_LogAreaCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Atomic because PI_Log_IsWritten and PI_Log_WriteLine read it without taking the sinks' mutex.
std::atomic<bool> gFileLogging{false};

// The mutex guards both the file and the system sink.
struct Sinks {
  std::mutex mutex;
  FILE* file = nullptr;
  PI_SystemLogSink systemSink;
};

Sinks& GetSinks() {
  static Sinks* sinks = new Sinks();  // outlives static destructors that may still log
  return *sinks;
}

std::string SystemLogPrefix() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Taken from the same instant as the seconds, so the two parts agree; 7 milliseconds print as
  // ".007".
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return Foundation::Format("%s.%03d tarnwick[%d] ", stamp, static_cast<int>(millis), static_cast<int>(getpid()));
}

}  // namespace

int8_t PI_Log_GetThreshold(PI_LogArea area) { return kThresholds[area]; }
const char* PI_Log_AreaName(PI_LogArea area) { return kAreaNames[area]; }
const char* PI_Log_LevelName(PI_LogLevel level) { return kLevelNames[level]; }

void PI_Log_SetFileLogging(bool on) { gFileLogging = on; }
bool PI_Log_IsFileLogging() { return gFileLogging; }

// With a threshold of 1, level 1 passes at once, while level 2 needs file logging on and a
// PI_Log_FileLevel of at least 2.
bool PI_Log_IsWritten(PI_LogArea area, PI_LogLevel level) {
  return kThresholds[area] >= level || (level <= PI_Log_FileLevel && gFileLogging);
}

// Applies no threshold itself; PI_Log_IsWritten is the separate test for that. A line goes to the
// file or to the system log, not to both.
void PI_Log_WriteLine(PI_LogArea area, PI_LogLevel level, std::string_view message) {
  std::string line = Foundation::Format("[%s,%s] %s", kAreaNames[area], kLevelNames[level], message);
  if (!gFileLogging) {
    PI_SystemLog_Write(line);
    return;
  }
  Sinks& sinks = GetSinks();
  std::unique_lock<std::mutex> lock(sinks.mutex);
  if (!sinks.file) {
    // "w": a file left by an earlier run is emptied by this run's first message. The folder may
    // not be there yet at the very start of a first run.
    std::error_code error;
    // The error code keeps a failure from throwing; it shows up as a failed open, which the next
    // line tries again.
    std::filesystem::create_directories(Foundation::CachesFolder(), error);
    std::string path = Foundation::CachesFolder() + "/DebugLog.txt";
    sinks.file = std::fopen(path.c_str(), "w");
  }
  if (!sinks.file) {
    // PI_SystemLog_Write locks the same mutex, which is not recursive, so holding it here would
    // deadlock.
    lock.unlock();
    PI_SystemLog_Write(line);
    return;
  }
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), sinks.file);
  // Flushed per line, so what was logged has left the process's buffer if it then crashes.
  std::fflush(sinks.file);
}

void PI_SystemLog_Write(std::string_view message) {
  Sinks& sinks = GetSinks();
  std::unique_lock<std::mutex> lock(sinks.mutex);
  if (sinks.systemSink) {
    // The sink is copied and called unlocked, so it may log or set another sink itself. A replaced
    // sink can thus still receive a message already under way.
    PI_SystemLogSink sink = sinks.systemSink;
    lock.unlock();
    sink(message);
    return;
  }
  std::string line = SystemLogPrefix();
  line.append(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// An empty sink brings back the writing to standard error.
void PI_SystemLog_SetSink(PI_SystemLogSink sink) {
  Sinks& sinks = GetSinks();
  std::lock_guard<std::mutex> lock(sinks.mutex);
  sinks.systemSink = std::move(sink);
}

// Clearing the pointer makes the next file line open the file afresh, which empties it.
void PI_Log_CloseFileForTesting() {
  Sinks& sinks = GetSinks();
  std::lock_guard<std::mutex> lock(sinks.mutex);
  if (sinks.file) std::fclose(sinks.file);
  sinks.file = nullptr;
}
