// The scrub and mark bar by synthetic tracking calls: its layout, touch areas, the dead zone,
// snapping, the marks' bounds and corrections, hidden marks and the double tap's events.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Tools/UIKivTrimmer.h"
#include "tests/App/Tools/ToolsFixture.h"

namespace ToolsTest {
namespace {

using Tools::UIKivTrimmer;

// A 400 x 60 bar over 0 to 6000 at step 20: the inner bar runs from x 21, 358 points wide.
class TrimmerBarTest : public ToolsFixture {
 protected:
  // Drives the bar mostly by calling its tracking methods directly, so each step of a drag can be
  // checked without a gesture recognizer in between; one test sends real window touches instead.
  // The constructor sets up the span, the marks and the playhead that the tests start from, and
  // the event log records what the control sends. Layout maps times onto the inner bar from x 21,
  // but drags map x onto the track from x 20 with width 360, so the expected numbers use both.
  TrimmerBarTest() {
    bar = std::make_shared<UIKivTrimmer>(UI::Rect(0, 0, 400, 60));
    harness->show(bar);
    // Step and span come before the marks, because the mark setters correct their value against
    // them.
    bar->setTimeStep(20);
    bar->setStartTime(Time(0, 600));
    bar->setEndTime(Time(6000, 600));
    bar->setMarkInTime(Time(1500, 600));
    bar->setMarkOutTime(Time(4500, 600));
    bar->setCurrentTime(Time(3000, 600));
    bar->layoutIfNeeded();
    // Attached last, so that a test starts with an empty log whatever the setters sent.
    log.attach(*bar);
  }
  bool begin(double x, double y) { return bar->beginTrackingWithTouch(*touchAt(*bar, {x, y}), nullptr); }
  bool move(double x, double y) { return bar->continueTrackingWithTouch(*touchAt(*bar, {x, y}), nullptr); }
  // The temporary touch lives until the call returns, which is as long as the raw pointer is
  // needed here.
  void end(double x, double y) { bar->endTrackingWithTouch(touchAt(*bar, {x, y}).get(), nullptr); }
  // The x of the inner bar at a time.
  static double xAt(double t) { return 21 + std::floor(358 * t / 6000); }

  std::shared_ptr<UIKivTrimmer> bar;
  EventLog log;
};

TEST_F(TrimmerBarTest, LaysOutTheBarTheMarksAndTheirTouchAreas) {
  EXPECT_EQ(bar->track()->frame(), UI::Rect(20, 48, 360, 8));
  // The floor matters: 358 * 1500 / 6000 is 89.5, so the mark-in lies at x 110 and the mark-out at
  // 289, which makes the fill 179 wide.
  EXPECT_EQ(bar->fill()->frame(), UI::Rect(xAt(1500), 49, xAt(4500) - xAt(1500), 6));
  EXPECT_EQ(bar->current()->frame(), UI::Rect(xAt(3000) - 2, 49, 5, 6));
  EXPECT_EQ(bar->markIn()->frame(), UI::Rect(xAt(1500) - 20, 21, 20, 35));
  EXPECT_EQ(bar->markOut()->frame(), UI::Rect(xAt(4500), 21, 20, 35));
  // The touch area is the 20 by 35 handle widened by 20 points on both sides and by 4 above and
  // below: x 70 to 130, y 17 to 60.
  EXPECT_EQ(bar->markInRect(), UI::Rect(xAt(1500) - 40, 17, 60, 43));
  EXPECT_EQ(bar->markOutRect(), UI::Rect(xAt(4500) - 20, 17, 60, 43));
}

TEST_F(TrimmerBarTest, AReversedSpanOrAZeroSizeLaysNothingOut) {
  const UI::Rect before = bar->fill()->frame();
  // The end now equals the start, so the span has no length to divide by; the fill must keep its
  // last frame.
  bar->setEndTime(Time(0, 600));
  bar->setCurrentTime(Time(100, 600));
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->fill()->frame(), before);
  bar->setEndTime(Time(6000, 600));
  bar->setFrame(UI::Rect(0, 0, 0, 60));
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->fill()->frame(), before);
}

TEST_F(TrimmerBarTest, GrabsAHandleWithinItsWiderTouchAreaAndMovesThePlayheadThere) {
  struct Case {
    const char* name;
    double x, y;
    int touchType;
    int64_t playhead;
  };
  const double in = xAt(1500), out = xAt(4500);
  // Touch type 0 is the mark-in, 1 the mark-out and 2 neither. A grab takes the playhead to the
  // mark and sends both events at once, before any movement; a miss changes nothing.
  for (const Case& c : {Case{"3 pt beyond the in handle's left edge", in - 23, 40, 0, 1500},
                        Case{"20 pt right of the in mark", in + 19, 40, 0, 1500},
                        Case{"2 pt above the in handle", in - 10, 19, 0, 1500},
                        Case{"the out handle", out + 10, 40, 1, 4500},
                        Case{"3 pt beyond the out handle's right edge", out + 39, 40, 1, 4500},
                        Case{"between the handles", 200, 40, 2, 3000},
                        Case{"5 pt above the handles", in - 10, 16, 2, 3000}}) {
    bar->setCurrentTime(Time(3000, 600));
    log.clear();
    const bool grabbed = begin(c.x, c.y);
    EXPECT_EQ(grabbed, c.touchType != 2) << c.name;
    EXPECT_EQ(bar->touchType(), c.touchType) << c.name;
    EXPECT_EQ(bar->currentTime().value, c.playhead) << c.name;
    const std::vector<std::string> grabEvents = {"down", "value"};
    EXPECT_EQ(log.events, c.touchType == 2 ? std::vector<std::string>() : grabEvents) << c.name;
  }
}

TEST_F(TrimmerBarTest, WhereBothTouchAreasMeetTheMarkInHandleWins) {
  bar->setMarkInTime(Time(3000, 600));
  bar->setMarkOutTime(Time(3100, 600));
  bar->layoutIfNeeded();
  // The marks lie at x 200 and 205, so the touch at 205 falls in both areas (160 to 220 and 185 to
  // 245). Without this check the test could pass with no overlap.
  ASSERT_TRUE(bar->markOutRect().Contains({xAt(3000) + 5, 40}));
  EXPECT_TRUE(begin(xAt(3000) + 5, 40));
  EXPECT_EQ(bar->touchType(), 0);
}

TEST_F(TrimmerBarTest, ADragCountsOnlyBeyondFourPointsAndSnapsToTheStep) {
  const double in = xAt(1500);
  ASSERT_TRUE(begin(in - 10, 40));
  log.clear();
  EXPECT_TRUE(move(in - 6, 40));  // 4 points: still the dead zone
  // Four points to the left and one down is still no drag. The straight distance would be about
  // 4.12, so only the horizontal part counts.
  EXPECT_TRUE(move(in - 14, 41));
  EXPECT_EQ(bar->markInTime().value, 1500);
  EXPECT_TRUE(log.events.empty());
  // The middle of the track: exactly half the span.
  EXPECT_TRUE(move(200, 40));
  // The playhead follows the dragged mark.
  EXPECT_EQ(bar->markInTime().value, 3000);
  EXPECT_EQ(bar->currentTime().value, 3000);
  // Onto the mark-out: out of the mark-in's bounds, the mark stays.
  EXPECT_TRUE(move(20 + 360.0 * 4500 / 6000, 40));
  EXPECT_EQ(bar->markInTime().value, 3000);
  // 20 + 360 * 1001 / 6000 = 80.06: 1001 ticks snap to 1000; halves round up (1010 -> 1020).
  EXPECT_TRUE(move(20 + 360.0 * 1001.5 / 6000, 40));
  // The extra half tick in the touch keeps floating-point error from turning 1001 into 1000 before
  // the snap is tested.
  EXPECT_EQ(bar->markInTime().value, 1000);
  EXPECT_TRUE(move(20 + 360.0 * 1010.5 / 6000, 40));
  EXPECT_EQ(bar->markInTime().value, 1020);
  EXPECT_TRUE(move(5, 40));  // before the start
  EXPECT_EQ(bar->markInTime().value, 1020);
  // The two refused moves, onto the mark-out and before the start, send nothing; only the three
  // that changed the mark do.
  EXPECT_EQ(log.events, (std::vector<std::string>{"value", "value", "value"}));
  end(100, 40);
  EXPECT_EQ(log.events.back(), "up-inside");
  ASSERT_TRUE(begin(xAt(1020) - 10, 40));
  // Y 300 is far below the 60-point bar, so the release counts as outside.
  end(100, 300);
  EXPECT_EQ(log.events.back(), "up-outside");
}

TEST_F(TrimmerBarTest, TheMarkOutStaysAfterTheMarkInAndWithinTheEnd) {
  ASSERT_TRUE(begin(xAt(4500) + 10, 40));
  EXPECT_TRUE(move(380, 40));  // the end itself is allowed
  EXPECT_EQ(bar->markOutTime().value, 6000);
  EXPECT_TRUE(move(20 + 360.0 * 1500 / 6000, 40));  // onto the mark-in: refused
  EXPECT_EQ(bar->markOutTime().value, 6000);
  // One step after the mark-in is the closest the mark-out may come.
  EXPECT_TRUE(move(20 + 360.0 * 1520 / 6000, 40));
  EXPECT_EQ(bar->markOutTime().value, 1520);
}

TEST_F(TrimmerBarTest, TheSettersCorrectAMarkAtEitherEnd) {
  bar->setMarkInTime(Time(6000, 600));
  // A mark-in at the end goes one step back, 6000 - 20. It is held to the span's end and not to
  // the mark-out, which was set to 4500.
  EXPECT_EQ(bar->markInTime().value, 5980);
  bar->setMarkOutTime(Time(0, 600));
  EXPECT_EQ(bar->markOutTime().value, 20);
  bar->setMarkInTime(Time(5990, 600));
  // Inside the span the setter takes the value as given: 5990 is no multiple of 20 and is not
  // snapped, unlike a drag.
  EXPECT_EQ(bar->markInTime().value, 5990);
}

TEST_F(TrimmerBarTest, HiddenMarksRefuseDragsButADoubleTapStillResetsThem) {
  bar->setHideMarks(true);
  EXPECT_TRUE(bar->markIn()->isHidden());
  EXPECT_TRUE(bar->markOut()->isHidden());
  EXPECT_TRUE(bar->fill()->isHidden());
  EXPECT_FALSE(bar->track()->isHidden());
  EXPECT_FALSE(bar->current()->isHidden());
  EXPECT_FALSE(begin(xAt(1500) - 10, 40));
  EXPECT_FALSE(move(200, 40));
  end(200, 40);
  EXPECT_TRUE(log.events.empty());
  bar->handleDoubleTap();
  // The double tap sends the events of a whole touch by itself, so listeners see a normal edit
  // with a beginning and an end.
  EXPECT_EQ(log.events, (std::vector<std::string>{"down", "value", "up-inside"}));
  EXPECT_EQ(bar->markInTime().value, 0);
  EXPECT_EQ(bar->markOutTime().value, 6000);
  // Unlike a grab, the reset leaves the playhead where it is.
  EXPECT_EQ(bar->currentTime().value, 3000);
}

TEST_F(TrimmerBarTest, AStepOfZeroDoesNotSnap) {
  bar->setTimeStep(0);
  ASSERT_TRUE(begin(xAt(1500) - 10, 40));
  EXPECT_TRUE(move(20 + 360.0 * 1001.5 / 6000, 40));
  // Without a step the position is only cut to a whole tick, 1001.5 to 1001.
  EXPECT_EQ(bar->markInTime().value, 1001);
}

TEST_F(TrimmerBarTest, ATouchDraggedOnTheScreenMovesTheMark) {
  // The double tap holds the touch back until it has gone too far for a tap.
  harness->touchDown({xAt(4500) + 10, 40});
  harness->touchMove({xAt(4500) + 30, 40});
  harness->touchMove({20 + 360.0 * 5500 / 6000, 40});
  harness->touchMove({20 + 360.0 * 5000 / 6000, 40});
  harness->touchUp({20 + 360.0 * 5000 / 6000, 40});
  EXPECT_EQ(bar->markOutTime().value, 5000) << ::testing::PrintToString(log.events);
  // Only the first and last events are checked, so the number of value events between them stays
  // open.
  EXPECT_EQ(log.events.front(), "down");
  EXPECT_EQ(log.events.back(), "up-inside");
}

TEST_F(TrimmerBarTest, Picture) {
  bar->setFrame(UI::Rect(0, 0, 400, 60));
  harness->runUntilIdle();
  EXPECT_TRUE(matchesGolden(*bar, "trimmer-bar.png"));
}

}  // namespace
}  // namespace ToolsTest
