// Time values and timecodes.
#include "Components/ObjectModels/TimelineModel/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using TimelineModel::Time;
using TimelineModel::Timecode;
using namespace TimelineModel;  // the tc... mode names

// Pins down the arithmetic of time values (a tick count over a timescale) and the timecode text
// made from them. Most checks turn a result into text and compare it with the expected text, row
// by row from a table, so a new case is one more row. The three tests share the Text overloads and
// the Mode cast and keep no state between them. They cover ordinary values, then the numbers
// behind each timecode mode, then values at the ends of the 64-bit range.
constexpr int64_t kInfinite = Time::kInfiniteValue;

// Shows value and timescale as "600/600". Comparing texts is stricter than comparing times,
// because == holds between 600/600 and 2997/2997.
std::string Text(const Time& t) {
  std::ostringstream out;
  out << t;
  return out.str();
}
std::string Text(bool b) { return b ? "true" : "false"; }
// A plain 32-bit integer would be ambiguous between the bool, int64_t and double overloads, which
// is why callers write int64_t{...}.
std::string Text(int64_t v) { return std::to_string(v); }
// The stream's default six significant digits apply: 30.0 gives "30", and differences beyond the
// sixth digit do not show.
std::string Text(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
// The quotes make the leading blank of a full timecode visible. Callers must pass a std::string,
// since a bare literal would convert to bool and come out as "true".
std::string Text(const std::string& s) { return "\"" + s + "\""; }

// Also makes numbers that name no mode, such as 9 and -1, to exercise the fallback.
Timecode Mode(int32_t number) { return static_cast<Timecode>(number); }

struct Case {
  const char* what;
  std::string got;
  std::string want;
};

TEST(Time, WorkedExamples) {
  // Rounding adds half a unit and then cuts toward zero, so negative values are not mirrored: -1.7
  // + 0.5 = -1.2 gives -1, and -30 by step 20 gives (-30 + 10) / 20 = -1 step, or -20. Comparisons
  // and sums first bring the right side to the left timescale: 1/2997 at 600 is 0.2 ticks, hence
  // 0. In the mode 7 row, 2997 ticks at step 100 are 29.97 frames, counted as 30; at 29 frames a
  // second that leaves 1.01.
  const Case cases[] = {
      {"default is 0 at 600", Text(Time()), "0/600"},
      {"default equals 0 at 2997", Text(Time() == Time(0, 2997)), "true"},
      {"one second at 600 equals one at 2997", Text(Time(600, 600) == Time(2997, 2997)), "true"},
      {"1 at 600 < 1 at 2997: right side rounds to 0", Text(Time(1, 600) < Time(1, 2997)), "false"},
      {"1 at 2997 < 1 at 600: right side becomes 5", Text(Time(1, 2997) < Time(1, 600)), "true"},
      {"timescale 0 is never rescaled", Text(Time(5, 600) == Time(5, 0)), "true"},
      {"rescale to timescale 0 side", Text(Time::Rescale(Time(5, 0), 600)), "5/0"},
      {"infinite 600 -> 2997 stays infinite", Text(Time::Rescale(Time(kInfinite, 600), 2997)),
       Text(Time(kInfinite, 2997))},
      {"infinite 2997 -> 600 becomes finite",
       Text(Time::Rescale(Time(kInfinite, 2997), 600).value < kInfinite), "true"},
      {"positive half rounds up", Text(Time::Rescale(Time(1, 1200), 600)), "1/600"},
      {"-1.2 ticks move toward zero", Text(Time::Rescale(Time(-12, 6000), 600)), "0/600"},
      {"-1.7 ticks become -1", Text(Time::Rescale(Time(-17, 6000), 600)), "-1/600"},
      {"sum keeps the left timescale", Text(Time(1, 2997) + Time(1, 600)), "6/2997"},
      {"sum rounds the right operand", Text(Time(1, 600) + Time(1, 2997)), "1/600"},
      {"difference", Text(Time(600, 600) - Time(2997, 2997)), "0/600"},
      {"in-place sum", Text(Time(10, 600) += Time(2997, 2997)), "610/600"},
      {"in-place difference", Text(Time(10, 600) -= Time(20, 600)), "-10/600"},
      {"RoundToStep 30 by 20", Text(Time::RoundToStep(Time(30, 600), 20)), "40/600"},
      {"TruncateToStep 39 by 20", Text(Time::TruncateToStep(Time(39, 600), 20)), "20/600"},
      {"RoundToStep -30 by 20", Text(Time::RoundToStep(Time(-30, 600), 20)), "-20/600"},
      {"FromSeconds truncates", Text(Time::FromSeconds(tc2997, 1.9999)), "5993/2997"},
      {"ToSeconds", Text(Time::ToSeconds(Time(900, 600))), "1.5"},
      {"ToFrames truncates", Text(Time::ToFrames(Time(39, 600), tc30)), "1"},
      {"FractionOf 100 by 0.5 is cut to the step", Text(Time::FractionOf(Time(100, 600), tc30, 0.5)), "40/600"},
      {"FractionOf above 1 gives the time", Text(Time::FractionOf(Time(100, 600), tc30, 1.5)), "100/600"},
      {"FractionOf a negative time gives 0", Text(Time::FractionOf(Time(-100, 600), tc30, 0.5)), "0/600"},
      {"Multiply by 0 leaves the time", Text(Time::Multiply(Time(37, 600), tc30, 0.0)), "37/600"},
      {"Multiply rounds to the step", Text(Time::Multiply(Time(100, 600), tc30, 1.5)), "160/600"},
      {"Divide by 0 is one step at mode 3", Text(Time::Divide(Time(600, 600), tc30, 0.0)), "20/600"},
      {"Divide by 0 is one step at mode 6", Text(Time::Divide(Time(2997, 2997), tc2398, 0.0)), "125/2997"},
      {"Divide rounds to the step", Text(Time::Divide(Time(100, 600), tc30, 3.0)), "40/600"},
      {"step of mode 9", Text(int64_t{Time::GetTimeStep(Mode(9))}), "20"},
      {"step of mode -1", Text(int64_t{Time::GetTimeStep(Mode(-1))}), "20"},
      {"timescale of mode 5", Text(int64_t{Time::GetTimeScale(tc60)}), "600"},
      {"frame rate of mode 9", Text(Time::GetFrameRate(Mode(9))), "30"},
      {"one second five frames, full", Text(Time::ToTimecodeString(Time(700, 600), tc30, false)),
       Text(std::string(" 0:00:01.05"))},
      {"-650 at mode 3, full", Text(Time::ToTimecodeString(Time(-650, 600), tc30, false)),
       Text(std::string("-0:00:01.02"))},
      {"-650 at mode 3, compact has no sign", Text(Time::ToTimecodeString(Time(-650, 600), tc30, true)),
       Text(std::string("1.02"))},
      {"mode 7 counts 29 frames a second", Text(Time::ToTimecodeString(Time(2997, 2997), tc2997, true)),
       Text(std::string("1.01"))},
      {"hours wrap at 24", Text(Time::ToTimecodeString(Time(25 * 3600 * 600, 600), tc30, false)),
       Text(std::string(" 1:00:00.00"))},
      {"compact with hours", Text(Time::ToTimecodeString(Time(3723 * 600 + 80, 600), tc30, true)),
       Text(std::string("1:02:03.04"))},
      {"compact with minutes", Text(Time::ToTimecodeString(Time(123 * 600 + 80, 600), tc30, true)),
       Text(std::string("2:03.04"))},
      {"compact seconds only", Text(Time::ToTimecodeString(Time(3 * 600 + 80, 600), tc30, true)),
       Text(std::string("3.04"))},
  };
  // EXPECT rather than ASSERT lets the remaining rows report after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Time, ModeTable) {
  struct Row {
    int32_t mode, timescale, step;
    double rate;
    const char* oneSecondAndOneFrame;  // full text of (rate + 1) frames, at the displayed rate
  };
  // Modes 9 and -1 lie outside the table and must give the same numbers as mode 3.
  const Row rows[] = {
      {0, 600, 25, 24.0, " 0:00:01.01"},          {1, 600, 24, 25.0, " 0:00:01.01"},
      {2, 600, 20, 30.0, " 0:00:01.01"},          {3, 600, 20, 30.0, " 0:00:01.01"},
      {4, 600, 12, 50.0, " 0:00:01.01"},          {5, 600, 10, 60.0, " 0:00:01.01"},
      {6, 2997, 125, 2997.0 / 125, " 0:00:01.01"}, {7, 2997, 100, 29.97, " 0:00:01.01"},
      {8, 5994, 100, 59.94, " 0:00:01.01"},       {9, 600, 20, 30.0, " 0:00:01.01"},
      {-1, 600, 20, 30.0, " 0:00:01.01"},
  };
  for (const Row& row : rows) {
    const Timecode mode = Mode(row.mode);
    EXPECT_EQ(Time::GetTimeScale(mode), row.timescale) << row.mode;
    EXPECT_EQ(Time::GetTimeStep(mode), row.step) << row.mode;
    // Compared as doubles, not through Text, whose six digits would hide a small error in the
    // rate.
    EXPECT_DOUBLE_EQ(Time::GetFrameRate(mode), row.rate) << row.mode;
    // The displayed rate is the frame rate cut to an integer (23, 29 and 59 for the fractional modes).
    const int64_t displayed = row.timescale / row.step;
    // For mode 7, 2997 / 100 is 29, so the time is 30 * 100 = 3000 ticks: 30 frames, which is one
    // displayed second and one frame.
    EXPECT_EQ(Time::ToTimecodeString(Time((displayed + 1) * row.step, row.timescale), mode, false),
              row.oneSecondAndOneFrame)
        << row.mode;
  }
  // Callers that rely on the default get mode 3, the same mode unknown numbers fall back to.
  EXPECT_EQ(TimelineModel::kDefaultTimecode, tc30);
}

// The infinite duration through a speed or a share must saturate, never overflow.
TEST(Time, InfiniteDurationSaturates) {
  const Time infinite(kInfinite, 600);
  // kInfinite is the largest int64_t, ending in 807. Results clamp to the 64-bit range before
  // being cut to a step, so they end on a multiple of it: 807 plus half of 20 stays at 807 and is
  // cut to 800. On the negative side the product clamps to -...808, adding 10 gives -...798, and
  // cutting toward zero gives -...780. Plain addition is the exception and wraps.
  const Case cases[] = {
      {"multiplied by a speed above 1", Text(Time::Multiply(infinite, tc30, 2.0)), "9223372036854775800/600"},
      {"divided by a speed below 1", Text(Time::Divide(infinite, tc30, 0.5)), "9223372036854775800/600"},
      {"share above 1", Text(Time::FractionOf(infinite, tc30, 4.0)), "9223372036854775800/600"},
      {"negative infinite multiplied", Text(Time::Multiply(Time(-kInfinite, 600), tc30, 3.0)),
       "-9223372036854775780/600"},
      {"rounded to step 20", Text(Time::RoundToStep(infinite, 20)), "9223372036854775800/600"},
      {"rounded to step 125", Text(Time::RoundToStep(Time(kInfinite, 2997), 125)), "9223372036854775750/2997"},
      {"huge seconds", Text(Time::FromSeconds(tc30, 1e300)), Text(infinite)},
      {"minus huge seconds", Text(Time::FromSeconds(tc30, -1e300)), "-9223372036854775808/600"},
      {"not a number", Text(Time::FromSeconds(tc30, std::nan(""))), "0/600"},
      {"rescaled far up", Text(Time::Rescale(Time(-kInfinite, 1), 600)), "-9223372036854775808/600"},
      {"sum wraps like a 64-bit addition", Text(infinite + Time(1, 600)), "-9223372036854775808/600"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // Only a non-empty text is required here; the digits for such times are not fixed by the test.
  EXPECT_FALSE(Time::ToTimecodeString(infinite, tc30, false).empty());
  // -kInfinite - 1 is the smallest int64_t and has no positive counterpart, so the text cannot be
  // made by simply negating the value. The time's timescale, 600, also differs from the 5994 of
  // the mode.
  EXPECT_FALSE(Time::ToTimecodeString(Time(-kInfinite - 1, 600), tc5994, true).empty());
}

}  // namespace
