// The app-wide log: levels, areas, sinks and the debug log file.
#include "Platform/Log/PI_Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "Host/Foundation/Folders.h"
#include "Platform/Log/PI_UnsetHook.h"

namespace {

// Follows messages from PI_Log to one of two destinations: the system log, whose sink the fixture
// points at `lines`, or DebugLog.txt in the caches folder while file logging is on. The level is
// checked before any formatting, and turning the file on lets more levels through. Sink, file
// switch and open file belong to the log and not to the fixture, so TearDown resets all three;
// otherwise the next test's messages would go to the wrong place. Tests read `lines` or
// ReadDebugLog, and often assert that the other destination got nothing.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PI_SystemLog_SetSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    // The sink captures this fixture and must not outlive it.
    PI_SystemLog_SetSink({});
    PI_Log_SetFileLogging(false);
    PI_Log_CloseFileForTesting();
  }
  static std::string ReadDebugLog() {
    // Binary mode keeps "\r\n" as it was written. A file that cannot be opened reads as an empty
    // string, so "no file" and "nothing logged" compare equal.
    std::ifstream in(Foundation::CachesFolder() + "/DebugLog.txt", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::vector<std::string> lines;
};

// An argument that reveals whether it was formatted: streaming it for %@ raises the counter. The
// counter sits behind a pointer, so it is still the test's own if the argument gets copied on the
// way.
struct Counted {
  int* count;
};
std::ostream& operator<<(std::ostream& os, const Counted& c) {
  ++*c.count;
  return os << "counted";
}

TEST_F(LogTest, EveryAreaWritesOnlyNoneAndError) {
  for (int area = 0; area < PI_LogAreaCount; ++area) {
    for (int level = LOG_NONE; level <= LOG_VERBOSE; ++level) {
      lines.clear();
      int formatted = 0;
      PI_Log(static_cast<PI_LogArea>(area), static_cast<PI_LogLevel>(level), "m %@", Counted{&formatted});
      // LOG_NONE lies below LOG_ERROR, so a message given that level is written; it does not mean
      // silence.
      bool written = level <= LOG_ERROR;
      EXPECT_EQ(lines.size(), written ? 1u : 0u) << area << "," << level;
      // A dropped message never formats its arguments.
      EXPECT_EQ(formatted, written ? 1 : 0);
    }
  }
}

TEST_F(LogTest, LineNamesAreaAndLevel) {
  PI_Log(AREA_TIMELINE, LOG_ERROR, "clip %d of %@", 3, std::string("Trip"));
  PI_Log(AREA_EXPORTSESSION, LOG_NONE, "done");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[AREA_TIMELINE,LOG_ERROR] clip 3 of Trip");
  EXPECT_EQ(lines[1], "[AREA_EXPORTSESSION,LOG_NONE] done");
}

TEST_F(LogTest, FileSinkWritesCrLfLinesAndEmptiesTheFileOfAnEarlierRun) {
  std::filesystem::create_directories(Foundation::CachesFolder());
  {
    std::ofstream old(Foundation::CachesFolder() + "/DebugLog.txt");
    old << "left by an earlier run\n";
  }
  PI_Log_SetFileLogging(true);
  PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "first %@", std::string("a"));
  PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "dropped");
  PI_Log(AREA_ORSA, LOG_ERROR, "second %d", 2);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(ReadDebugLog(), "[AREA_PI_LIBRARY,LOG_ERROR] first a\r\n[AREA_ORSA,LOG_ERROR] second 2\r\n");

  // File logging stays on, so the next message opens the file again and empties it, leaving only
  // "next run".
  PI_Log_CloseFileForTesting();  // a new run
  PI_Log(AREA_ORSA, LOG_ERROR, "next run");
  EXPECT_EQ(ReadDebugLog(), "[AREA_ORSA,LOG_ERROR] next run\r\n");
}

TEST_F(LogTest, ConcurrentThreadsWriteWholeLines) {
  std::filesystem::create_directories(Foundation::CachesFolder());
  PI_Log_SetFileLogging(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      // The fixed tail of x marks the end of a message, so a line cut short or mixed with another
      // can be recognised.
      for (int i = 0; i < 200; ++i) PI_Log(AREA_UIAPP, LOG_ERROR, "thread %d line %d xxxxxxxxxxxxxxxxxxxx", t, i);
    });
  }
  for (auto& thread : threads) thread.join();
  std::istringstream in(ReadDebugLog());
  std::string line;
  int count = 0;
  // getline removes only the "\n", so an intact line still ends in "\r". Interleaved writes would
  // break the prefix, the tail or the total of 1600 lines.
  while (std::getline(in, line)) {
    ++count;
    ASSERT_EQ(line.rfind("[AREA_UIAPP,LOG_ERROR] thread ", 0), 0u) << line;
    ASSERT_EQ(line.back(), '\r');
    ASSERT_NE(line.find("xxxxxxxxxxxxxxxxxxxx\r"), std::string::npos) << line;
  }
  EXPECT_EQ(count, 8 * 200);
}

// With the debug log on, the session's informational lines and warnings are written too, in every
// area; the finer levels stay out and cost no formatting. The thresholds themselves stay.
TEST_F(LogTest, WithTheDebugLogOnInformationAndWarningsAreWrittenToo) {
  PI_Log_SetFileLogging(true);
  for (int area = 0; area < PI_LogAreaCount; ++area) {
    for (int level = LOG_NONE; level <= LOG_VERBOSE; ++level) {
      // Closing and removing the file makes each message start with none, so an empty read for the
      // finer levels proves that nothing was written for them.
      PI_Log_CloseFileForTesting();
      std::filesystem::remove(Foundation::CachesFolder() + "/DebugLog.txt");
      int formatted = 0;
      PI_Log(static_cast<PI_LogArea>(area), static_cast<PI_LogLevel>(level), "m %@", Counted{&formatted});
      const bool written = level <= LOG_INFO;
      EXPECT_EQ(formatted, written ? 1 : 0) << area << "," << level;
      const std::string expected = written ? std::string("[") + PI_Log_AreaName(static_cast<PI_LogArea>(area)) + "," +
                                                 PI_Log_LevelName(static_cast<PI_LogLevel>(level)) + "] m counted\r\n"
                                           : std::string();
      EXPECT_EQ(ReadDebugLog(), expected);
      // The threshold still reads 1 while LOG_INFO gets through, so the wider filter of the debug
      // log is applied apart from the stored value.
      EXPECT_EQ(PI_Log_GetThreshold(static_cast<PI_LogArea>(area)), 1);
    }
  }
  EXPECT_TRUE(lines.empty()) << "nothing went to the system log";
  // Off again: errors only, to the system log.
  PI_Log_SetFileLogging(false);
  PI_Log(AREA_UIAPP, LOG_INFO, "not written");
  PI_Log(AREA_UIAPP, LOG_ERROR, "written");
  EXPECT_EQ(lines, std::vector<std::string>{"[AREA_UIAPP,LOG_ERROR] written"});
}

TEST_F(LogTest, AMissingCachesFolderIsMadeForTheFile) {
  // The caches folder does not exist yet in a fresh home: the first line makes it.
  std::filesystem::remove_all(Foundation::CachesFolder());
  PI_Log_SetFileLogging(true);
  PI_Log(AREA_UIAPP, LOG_INFO, "the start");
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(ReadDebugLog(), "[AREA_UIAPP,LOG_INFO] the start\r\n");
}

TEST_F(LogTest, UnopenableFileFallsBackToTheSystemLog) {
  // A folder where the file would go: the message still reaches a sink.
  std::filesystem::create_directories(Foundation::CachesFolder() + "/DebugLog.txt");
  PI_Log_SetFileLogging(true);
  PI_Log(AREA_UIAPP, LOG_ERROR, "kept");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "[AREA_UIAPP,LOG_ERROR] kept");
}

TEST_F(LogTest, UnsetHookIsReportedOncePerHook) {
  // Reported hooks are remembered beyond a single test, so an earlier report under the same name
  // would otherwise suppress the line expected here.
  PI_Log_ResetUnsetHooksForTesting();
  for (int i = 0; i < 3; ++i) {
    PI_Log_UnsetHook(AREA_TIMELINE, "first hook");
    PI_Log_UnsetHook(AREA_PI_MEDIA, "second hook");
  }
  // Six calls leave two lines, in the order in which the hooks were first called.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[AREA_TIMELINE,LOG_ERROR] first hook called while unset: nothing registered it at start");
  EXPECT_EQ(lines[1].rfind("[AREA_PI_MEDIA,LOG_ERROR] second hook", 0), 0u);
  PI_Log_ResetUnsetHooksForTesting();
  PI_Log_UnsetHook(AREA_TIMELINE, "first hook");
  EXPECT_EQ(lines.size(), 3u);
}

}  // namespace
