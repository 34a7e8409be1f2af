// The level meter: which segments light for a level pair, their colours, their placement at two
// widths, and that repeating a level draws nothing new.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Tools/LevelMeterView.h"
#include "Host/Graphics/Context.h"

namespace {

using Tools::LevelMeterView;

// The meter's drawing at its size: per segment, its alpha (0 to 255) and its colour channels.
struct Segment {
  int alpha, r, g, b;
};
// Draws the meter into an image of its own and samples one pixel at the middle of each segment, so
// gaps and edges don't enter the result.
std::vector<Segment> Drawn(LevelMeterView& meter) {
  const UI::Rect bounds = meter.bounds();
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{bounds.size.width, bounds.size.height});
  meter.drawRect(context, bounds);
  const Graphics::Image image = context.MakeImage();
  std::vector<Segment> segments;
  for (int i = 0; i < LevelMeterView::kDivisions; ++i) {
    const UI::Rect r = meter.segmentRect(i);
    // The pixel holds alpha in its top byte, then red, green and blue, as the shifts below read
    // it.
    const uint32_t pixel = image.PixelAt(int(r.origin.x + r.size.width / 2), int(bounds.size.height / 2));
    const int alpha = int(pixel >> 24);
    // Back from premultiplied.
    auto channel = [&](int shift) { return alpha ? int(((pixel >> shift) & 0xFF) * 255 / alpha) : 0; };
    segments.push_back({alpha, channel(16), channel(8), channel(0)});
  }
  return segments;
}

// Turns the segments into a string that can be compared at a glance: '#' for lit, '.' for dim. An
// alpha in neither range gives '?', which no expected string contains, so a wrong opacity fails
// the test too.
std::string Lit(const std::vector<Segment>& segments) {
  std::string text;
  for (const Segment& s : segments) text += s.alpha > 200 ? '#' : (s.alpha > 60 && s.alpha < 90 ? '.' : '?');
  return text;
}

struct LevelCase {
  const char* name;
  // False leaves the meter without any update, which differs from an update with silence: the
  // fresh meter lights its first and last segments, a silent one none.
  bool update;
  float average, peak;
  const char* lit;  // segment 0 first
};

class LevelMeterLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelMeterLevels, LightsTheSegmentsUpToTheAverageAndThePeak) {
  const LevelCase& c = GetParam();
  LevelMeterView meter(UI::Rect(0, 0, 160, 10));
  if (c.update) meter.updateLevelsWithAverage(c.average, c.peak);
  EXPECT_EQ(Lit(Drawn(meter)), c.lit);
}

// The average lights a run from segment 0 and the peak a single segment: -20 and -10 light
// segments 0 to 9 and segment 12. Levels beyond the top are held at segment 15, so an average of
// 10 lights all sixteen and a peak of 20 just the last.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelMeterLevels,
    ::testing::Values(LevelCase{"BeforeAnyLevel", false, 0, 0, "#..............#"},
                      LevelCase{"Silence", true, -160, -160, "................"},
                      LevelCase{"AverageAndPeak", true, -20, -10, "##########..#..."},
                      LevelCase{"AboveTheTop", true, 10, -160, "################"},
                      LevelCase{"JustBelowTheScale", true, -56, -160, "#..............."},
                      LevelCase{"PeakAboveTheTop", true, -160, 20, "...............#"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelMeterTest, SegmentsAreGreenThenYellowFromNineThenRedFromFourteen) {
  LevelMeterView meter(UI::Rect(0, 0, 160, 10));
  // Levels above the top light the whole row, so that every segment shows its full colour.
  meter.updateLevelsWithAverage(10, 10);
  const std::vector<Segment> segments = Drawn(meter);
  for (int i = 0; i < LevelMeterView::kDivisions; ++i) {
    const Segment& s = segments[size_t(i)];
    SCOPED_TRACE(i);
    if (i < 9) {
      EXPECT_EQ(s.r, 0);
      EXPECT_EQ(s.g, 255);
    } else if (i < 14) {
      EXPECT_EQ(s.r, 255);
      // The tolerance covers what is lost when the channel is premultiplied, stored in a byte and
      // divided back.
      EXPECT_NEAR(s.g, 178, 2);
    } else {
      EXPECT_EQ(s.r, 255);
      EXPECT_EQ(s.g, 0);
    }
    EXPECT_EQ(s.b, 0);
  }
  // A background that was never set reads as white here and fails, so the clear colour must have
  // been set explicitly.
  EXPECT_EQ(meter.backgroundColor().value_or(UI::Color::White()).alpha, 0);
}

struct WidthCase {
  double width;
  // The distance from one segment's left edge to the next, and the width that is filled. Both are
  // whole points: 100 over 16 segments is 6.25, taken up to 7 with 6 filled; 20 over 16 is 1.25,
  // taken up to 2 with no gap.
  double cell, segment;
};

class LevelMeterWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(LevelMeterWidths, PlacesSegmentsOnWholeCells) {
  const WidthCase& c = GetParam();
  LevelMeterView meter(UI::Rect(0, 0, c.width, 12));
  for (int i = 0; i < LevelMeterView::kDivisions; ++i) EXPECT_EQ(meter.segmentRect(i), UI::Rect(i * c.cell, 0, c.segment, 12));
  // What is drawn between two segments of the wide meter is the gap, left clear.
  meter.updateLevelsWithAverage(10, 10);
  const UI::Rect bounds = meter.bounds();
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{bounds.size.width, bounds.size.height});
  meter.drawRect(context, bounds);
  const Graphics::Image image = context.MakeImage();
  // At width 100 this is pixel 6, the gap between segments 0 and 1. At width 20 it is pixel 2,
  // already the first of segment 1, and must be opaque.
  const int gapX = int(c.segment);  // first pixel after segment 0
  EXPECT_EQ(image.PixelAt(gapX, 6) >> 24, c.segment < c.cell ? 0u : 255u);
}

INSTANTIATE_TEST_SUITE_P(Widths, LevelMeterWidths,
                         ::testing::Values(WidthCase{100, 7, 6}, WidthCase{20, 2, 2}));

TEST(LevelMeterTest, TheSameLevelsTwiceDrawOnce) {
  LevelMeterView meter(UI::Rect(0, 0, 160, 10));
  meter.updateLevelsWithAverage(-30, -12);
  EXPECT_TRUE(meter.needsDisplay());
  // Nothing is drawn in this test, so the count is of redraws asked for. Repeating both levels
  // adds none, while a change of the peak alone is enough for another.
  EXPECT_EQ(meter.redrawCount(), 1);
  meter.updateLevelsWithAverage(-30, -12);
  EXPECT_EQ(meter.redrawCount(), 1);
  meter.updateLevelsWithAverage(-30, -11);
  EXPECT_EQ(meter.redrawCount(), 2);
}

}  // namespace
