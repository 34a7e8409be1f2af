// The trace log's switch table and its time stamps.
#include <gtest/gtest.h>

#include <regex>

#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {
namespace {

// Pins down which categories log, how a nanosecond count is printed, and that Log writes a stamped
// line only for an enabled category.
TEST(TraceLogTest, SwitchTable) {
  const int on[] = {0, 1, 4, 5, 36, 37, 56, 57, 66, 67, 86, 87, 94, 95};
  int count = 0;
  for (int category = 0; category < kLogCategoryCount; ++category) count += IsLogEnabled(category) ? 1 : 0;
  // The count and the list work together: fourteen are on and the fourteen listed are on, so no
  // other category can be.
  EXPECT_EQ(count, 14);
  for (int category : on) EXPECT_TRUE(IsLogEnabled(category)) << category;
  EXPECT_FALSE(IsLogEnabled(21));
  EXPECT_FALSE(IsLogEnabled(-1));
  EXPECT_FALSE(IsLogEnabled(120));
}

TEST(TraceLogTest, TimestampShowsSecondsAndMilliseconds) {
  EXPECT_EQ(FormatLogTimestamp(2007000000), "2.007  ");
  EXPECT_EQ(FormatLogTimestamp(61250000000), "61.250  ");
  EXPECT_EQ(FormatLogTimestamp(0), "0.000  ");
  // The rest is cut off, not rounded, or this would read 1.000.
  EXPECT_EQ(FormatLogTimestamp(999999999), "0.999  ");
}

TEST(TraceLogTest, OnlyEnabledCategoriesWrite) {
  testing::internal::CaptureStderr();
  Log(5, "archive %s %d\n", "error", 7);
  Log(21, "hidden %s\n", "line");
  // regex_match must cover the whole text, so output from category 21 would fail it too.
  std::string written = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_match(written, std::regex(R"(\d+\.\d{3}  archive error 7\n)"))) << written;
}

}  // namespace
}  // namespace REZEngine
