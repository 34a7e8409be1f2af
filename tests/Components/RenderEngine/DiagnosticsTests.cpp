// The render engine's category trace, its clock and the profiling timer tables.
#include <gtest/gtest.h>

#include <string>

#include "Components/RenderEngine/LogTimer.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/OrsaLog.h"

namespace Orsa {
namespace {

// Fake time in nanoseconds. It lives at namespace scope because the clock source is installed as a
// plain function pointer, which cannot carry state of its own.
uint64_t virtualNow = 0;
uint64_t VirtualClock() { return virtualNow; }

constexpr uint64_t kMillisecond = 1000000;

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source goes in before the clock starts, so the origin is 1000 virtual milliseconds. A
    // non-zero origin shows whether it is subtracted: without that, the 12.005 s case would print
    // 13.5 instead of 12.5.
    virtualNow = 1000 * kMillisecond;
    SetAbsoluteTimeSource(&VirtualClock);
    StartLogClock();
  }
  void TearDown() override {
    // Without this stop the next test's start would find the clock running and keep this test's
    // origin.
    StopLogClock();
    SetAbsoluteTimeSource(nullptr);
  }
};

TEST_F(DiagnosticsTest, OnlySwitchedOnCategoriesWrite) {
  EXPECT_TRUE(IsLogEnabled(0));
  EXPECT_TRUE(IsLogEnabled(1));
  EXPECT_TRUE(IsLogEnabled(30));
  EXPECT_FALSE(IsLogEnabled(2));
  EXPECT_FALSE(IsLogEnabled(71));
  EXPECT_FALSE(IsLogEnabled(500));
  ::testing::internal::CaptureStderr();
  Log(13, "OrsaScene(%X)::SetParameterValue(%s)\n", static_cast<const void*>(this), "CameraFar");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Seconds and milliseconds are two plain integers joined by a dot, not a decimal fraction: 12 s
// and 5 ms print as 12.5, with no zero padding.
TEST_F(DiagnosticsTest, LinesCarrySecondsAndMillisecondsSinceTheOrigin) {
  virtualNow += 12 * 1000 * kMillisecond + 5 * kMillisecond;
  ::testing::internal::CaptureStderr();
  Log(1, "node %s failed\n", "Plane");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "12.5  node Plane failed\n");
}

TEST_F(DiagnosticsTest, TheLastStopLetsTheNextStartTakeANewOrigin) {
  virtualNow += 3000 * kMillisecond;
  StartLogClock();  // already running: the origin stays
  // Starts are not counted. Two starts came before this single stop, yet the next start takes a
  // new origin; with counting, the line below would read 3.0 instead of 0.0.
  StopLogClock();
  StartLogClock();
  ::testing::internal::CaptureStderr();
  Log(0, "x");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "0.0  x");
}

TEST_F(DiagnosticsTest, StatisticsLeaveTheFirstIntervalOutOfMinAndMax) {
  LogTimer table(0, '\0');
  table.SetTimerName(0, "Samples");
  // A sample is a slot with its start and end in nanoseconds. The three intervals are 10, 2 and 4
  // ms: the first is left out of max (4, not 10) but still counts in sum (16) and avg (16 / 3).
  table.AddSample(0, 0, 10 * kMillisecond);
  table.AddSample(0, 100 * kMillisecond, 102 * kMillisecond);
  table.AddSample(0, 200 * kMillisecond, 204 * kMillisecond);
  const LogTimer::Statistics s = table.GetStatistics(0);
  EXPECT_EQ(s.count, 3);
  EXPECT_DOUBLE_EQ(s.first, 10);
  EXPECT_DOUBLE_EQ(s.min, 2);
  EXPECT_DOUBLE_EQ(s.max, 4);
  EXPECT_DOUBLE_EQ(s.sum, 16);
  EXPECT_DOUBLE_EQ(s.avg, 16.0 / 3.0);

  // With one sample there is no later interval to take min and max from, so both fall back to the
  // first one.
  LogTimer single(0, '\0');
  single.SetTimerName(0, "One");
  single.AddSample(0, 0, 7 * kMillisecond);
  const LogTimer::Statistics one = single.GetStatistics(0);
  EXPECT_EQ(one.count, 1);
  EXPECT_DOUBLE_EQ(one.first, 7);
  EXPECT_DOUBLE_EQ(one.min, 7);
  EXPECT_DOUBLE_EQ(one.max, 7);
  EXPECT_DOUBLE_EQ(one.avg, 7);
  EXPECT_DOUBLE_EQ(one.sum, 7);

  // Reset clears the samples but keeps the names, so a table can be filled again without being set
  // up again.
  table.Reset();
  EXPECT_EQ(table.GetStatistics(0).count, 0);
  EXPECT_EQ(table.GetTimerName(0), "Samples");
}

TEST_F(DiagnosticsTest, PrintShowsEmptySlotsOnlyInASingleSlotTable) {
  LogTimer empty(0, '\0');
  ::testing::internal::CaptureStderr();
  empty.Print();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  LogTimer single(0, '\0');
  single.SetTitle("Scene");
  single.SetTimerName(0, "Samples");
  ::testing::internal::CaptureStderr();
  single.Print();
  const std::string alone = ::testing::internal::GetCapturedStderr();
  // The one named slot is printed although its count is 0, with zeros in the five statistics
  // columns. The title takes the place of a name in the heading row.
  EXPECT_NE(alone.find("|             Samples|     0 |      0.00 |      0.00 |      0.00 |      0.00 |      0.00 |"),
            std::string::npos)
      << alone;
  EXPECT_NE(alone.find("|               Scene| count |"), std::string::npos);

  LogTimer several(0, '\0');
  several.SetTimerName(0, "Samples");
  several.SetTimerName(1, "SingleNodes");
  several.AddSample(1, 0, 3 * kMillisecond);
  ::testing::internal::CaptureStderr();
  several.Print();
  const std::string rows = ::testing::internal::GetCapturedStderr();
  // Once a second slot is named, the empty slot 0 is left out and only the slot with a sample gets
  // a row.
  EXPECT_EQ(rows.find("Samples|"), std::string::npos) << rows;
  EXPECT_NE(rows.find("SingleNodes|     1 |      3.00 |"), std::string::npos) << rows;
}

TEST_F(DiagnosticsTest, ATableOfASwitchedOffCategoryRecordsNothing) {
  LogTimer table(26, '\0');
  table.SetTimerName(0, "Samples");
  {
    // The timer reads the clock when it is made and records when its scope ends, so the inner
    // braces decide the interval. Category 26 is off, so nothing is stored; the same code on
    // category 1 stores one 5 ms sample.
    LogTimer::ScopedTimer timer(table, 0);
    virtualNow += 5 * kMillisecond;
  }
  EXPECT_EQ(table.GetStatistics(0).count, 0);

  LogTimer on(1, '\0');
  on.SetTimerName(0, "Samples");
  {
    LogTimer::ScopedTimer timer(on, 0);
    virtualNow += 5 * kMillisecond;
  }
  EXPECT_EQ(on.GetStatistics(0).count, 1);
  EXPECT_DOUBLE_EQ(on.GetStatistics(0).first, 5);
}

TEST(OrsaExceptionTest, CarriesCodeAndDetail) {
  try {
    throw OrsaException{ecIncompleteFramebuffer, 0x8CD6};
  } catch (const OrsaException& e) {
    EXPECT_EQ(e.code, 7);
    EXPECT_EQ(e.detail, 0x8CD6);
  }
  // These numbers are pinned so that reordering or inserting enumerators, which would change the
  // codes callers see, fails here.
  EXPECT_EQ(ecInvalidArgument, 0);
  EXPECT_EQ(ecNotSupported, 5);
  EXPECT_EQ(ecWrongState, 6);
}

}  // namespace
}  // namespace Orsa
