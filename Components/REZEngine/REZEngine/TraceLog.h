// The title engine's diagnostic output: messages to standard error, each gated by one of 120
// numbered categories whose switches are fixed when the program is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Host/Foundation/Format.h"

namespace REZEngine {

constexpr int32_t kLogCategoryCount = 120;

// What each category traces.
constexpr int32_t kLogException = 4;       // an exception caught while the factory clears its objects
constexpr int32_t kLogError = 5;           // failed set-up, unreadable archives, refused input
constexpr int32_t kLogWarning = 6;         // parameters missing from a list
constexpr int32_t kLogFactorySetup = 7;    // the factory's initialisation and its tables
constexpr int32_t kLogFactory = 8;         // factories made, destroyed and switched
constexpr int32_t kLogFactoryObjects = 9;  // objects created and destroyed through the factory
constexpr int32_t kLogArchiveXML = 10;     // archives written and read as XML
constexpr int32_t kLogBounds = 11;         // bounds marked for recalculation
constexpr int32_t kLogTransaction = 13;    // transactions begun and ended
constexpr int32_t kLogObjectType = 14;     // object types made and destroyed
constexpr int32_t kLogObject = 16;         // objects' life and their dependents
constexpr int32_t kLogConnection = 18;     // connections and connection lists
constexpr int32_t kLogTraverser = 19;      // traversers made, run and destroyed
constexpr int32_t kLogTraversal = 20;      // process lists and the steps of reading an archive
constexpr int32_t kLogArchive = 21;        // archives made, written and read
constexpr int32_t kLogParameters = 25;     // parameter lookups
constexpr int32_t kLogDumpTree = 34;       // the object tree dump
constexpr int32_t kLogDumpList = 35;       // the object list dump
constexpr int32_t kLogSceneDuration = 54;  // the title adapter's scene duration changes
constexpr int32_t kLogAdapterProcessingError = 86;  // exceptions while a title instance sets up its render scene
constexpr int32_t kLogAdapterProcessing = 91;       // a title instance's render scene and render phases
constexpr int32_t kLogAdapterException = 94;     // exceptions caught by the title adapter's entries
constexpr int32_t kLogAdapterInstance = 98;      // title instances made, set up, shut down, mode changes
constexpr int32_t kLogAdapterTransaction = 99;   // the title adapter's transactions
constexpr int32_t kLogAdapterScene = 100;        // the title adapter's scene writing and reading
constexpr int32_t kLogAdapterMouseFeedback = 104; // the title adapter's hit tests
constexpr int32_t kLogAdapterGeometry = 105;     // the title adapter's outlines, drags and arrangement
constexpr int32_t kLogAdapterSelection = 106;    // the title adapter's selection
constexpr int32_t kLogAdapterTitler = 108;       // the title adapter's clean-up, fonts and looks
constexpr int32_t kLogAdapterNotification = 109; // the title adapter's notifications
constexpr int32_t kLogAdapterTextLayer = 115;    // the title adapter's text edits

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
