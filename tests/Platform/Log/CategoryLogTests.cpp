// The engines' category trace: its switch table, both stamp styles and the line it writes.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Log/PI_CategoryLog.h"

namespace {

// Checks the category trace piece by piece: which category numbers its switch table lets through,
// how a time in nanoseconds becomes a stamp, and what a write puts on standard error. Each test
// builds its own log object from a table size, a list of enabled categories and a stamp style, so
// the tests share no state.
TEST(CategoryLogTest, OnlyListedCategoriesInsideTheTableAreOn) {
  constexpr PI_CategoryLog log(10, {0, 3, 9, 10, -1, 500}, PI_CategoryLog::Stamp::kPaddedMilliseconds);
  static_assert(log.Count() == 10);
  struct Case {
    int64_t category;
    bool on;
  };
  // Listing 10, -1 or 500 for a table of 10 has no effect. The last case would become 0, which is
  // on, if the category were cut to 32 bits.
  for (const Case& c : {Case{0, true}, Case{3, true}, Case{9, true}, Case{1, false}, Case{10, false},
                        Case{-1, false}, Case{500, false}, Case{int64_t{1} << 40, false}}) {
    EXPECT_EQ(log.IsEnabled(c.category), c.on) << c.category;
  }
  // A table larger than the largest one is cut to it.
  constexpr PI_CategoryLog big(1000, {127, 128}, PI_CategoryLog::Stamp::kPlainMilliseconds);
  EXPECT_EQ(big.Count(), PI_CategoryLog::kMaxCategories);
  EXPECT_TRUE(big.IsEnabled(127));
  EXPECT_FALSE(big.IsEnabled(128));
}

TEST(CategoryLogTest, StampsShowSecondsAndMillisecondsInEitherStyle) {
  const PI_CategoryLog padded(1, {}, PI_CategoryLog::Stamp::kPaddedMilliseconds);
  const PI_CategoryLog plain(1, {}, PI_CategoryLog::Stamp::kPlainMilliseconds);
  struct Case {
    uint64_t nanoseconds;
    const char* padded;
    const char* plain;
  };
  // 12005000000 ns is 12 s and 5 ms: padded gives 12.005, plain 12.5, so the plain form is not a
  // decimal fraction. 999999999 ns stays at 0.999 because the rest is cut off, not rounded.
  for (const Case& c : {Case{0, "0.000  ", "0.0  "}, Case{12005000000, "12.005  ", "12.5  "},
                        Case{999999999, "0.999  ", "0.999  "}, Case{61250000000, "61.250  ", "61.250  "}}) {
    EXPECT_EQ(padded.FormatStamp(c.nanoseconds), c.padded);
    EXPECT_EQ(plain.FormatStamp(c.nanoseconds), c.plain);
  }
}

TEST(CategoryLogTest, AMessageIsWrittenAfterItsStampAsItStands) {
  const PI_CategoryLog log(1, {0}, PI_CategoryLog::Stamp::kPaddedMilliseconds);
  ::testing::internal::CaptureStderr();
  log.Write(2007000000, "first\n");
  log.Write(3000000000, "no line end");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "2.007  first\n3.000  no line end");
}

}  // namespace
