// The jog strip by synthetic tracking on the virtual clock: the time a drag covers, snapping,
// the release that starts a deceleration, the slowing down, stops and the strip's offset.
#include <gtest/gtest.h>

#include "App/Tools/UIKivJogWheel.h"
#include "tests/App/Tools/ToolsFixture.h"

namespace ToolsTest {
namespace {

using Tools::UIKivJogWheel;

// A 320-point wheel over 0 to 60000 at step 20, standing at 20000.
class JogWheelTest : public ToolsFixture {
 protected:
  // The log is attached last, so that showing the wheel, setting its times and laying it out leave
  // no events for a test to find.
  JogWheelTest() {
    wheel = std::make_shared<UIKivJogWheel>(UI::Rect(0, 0, 320, 40));
    harness->show(wheel);
    wheel->setStartTime(Time(0, 600));
    wheel->setEndTime(Time(60000, 600));
    wheel->setCurrentTime(Time(20000, 600));
    wheel->layoutIfNeeded();
    log.attach(*wheel);
  }
  void begin(double x) { EXPECT_TRUE(wheel->beginTrackingWithTouch(*touchAt(*wheel, {x, 20}), nullptr)); }
  void move(double x) { EXPECT_TRUE(wheel->continueTrackingWithTouch(*touchAt(*wheel, {x, 20}), nullptr)); }
  // Takes y as well, so that a release can lie off the strip; by default it stays at mid-height
  // like the other touches.
  void end(double x, double y = 20) { wheel->endTrackingWithTouch(touchAt(*wheel, {x, y}).get(), nullptr); }
  // The times of the deceleration's ticks until it ends.
  std::vector<int64_t> ticks(int most = 100) {
    // Advances the clock 0.1 s at a time and records how far the time moved in each step, not
    // where it stands. The limit keeps a deceleration that never ends from hanging the test.
    std::vector<int64_t> times;
    int64_t last = wheel->currentTime().value;
    for (int i = 0; i < most && wheel->decelerating(); ++i) {
      advance(0.1);
      times.push_back(wheel->currentTime().value - last);
      last = wheel->currentTime().value;
    }
    return times;
  }

  std::shared_ptr<UIKivJogWheel> wheel;
  EventLog log;
};

TEST_F(JogWheelTest, ADragMovesTheTimeByItsShareOfTheWidthInWholeSteps) {
  struct Case {
    double dx;
    int64_t dt;
  };
  // 12000 ticks a width: 160 pt half of it; 1 pt is 37.5 ticks, snapped to 40; to the left the
  // truncating snap gives less.
  for (const Case& c : {Case{160, 6000}, Case{1, 40}, Case{-1, -20}, Case{320, 12000}, Case{0.2, 0}}) {
    // The time is put back for each case because drags add up. The expected values fit a snap of
    // the moved distance, not of the resulting time: -37.5 ticks becomes -37, plus half a step is
    // -27, and dividing by 20 truncates to -1 step, so -20.
    wheel->setCurrentTime(Time(20000, 600));
    begin(100);
    move(100 + c.dx);
    EXPECT_EQ(wheel->currentTime().value, 20000 + c.dt) << c.dx;
    end(100 + c.dx);
  }
}

TEST_F(JogWheelTest, AShortSpanIsCoveredByAFullWidthDragAndTheEndsHold) {
  wheel->setEndTime(Time(6000, 600));
  wheel->setCurrentTime(Time(3000, 600));
  // The span of 6000 is shorter than the 12000 ticks a width otherwise covers, so the whole span
  // is spread over the 320 points.
  EXPECT_EQ(wheel->maxTimeForWidth(), 6000);
  wheel->setNeedsLayout();
  wheel->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(wheel->pixelsPerTime(), 320.0 / 6000);
  begin(0);
  // Half the width is 3000 ticks, which from 3000 lands exactly on the end.
  move(160);
  EXPECT_EQ(wheel->currentTime().value, 6000);
  move(300);  // held at the end; the strip still follows the finger
  EXPECT_EQ(wheel->currentTime().value, 6000);
  // The time 3000 is 160 points in, plus the 300 dragged makes 460; the strip shows that modulo
  // its image width, shifted one image width to the left.
  EXPECT_EQ(wheel->jogWheelImage()->frame().origin.x,
            -double(wheel->jogImageWidth()) + double(int64_t(300 + 3000 * 320.0 / 6000) % wheel->jogImageWidth()));
  // 400 points to the left are 7500 ticks, which from 3000 would be -4500; the start holds it at
  // 0.
  move(-400);
  EXPECT_EQ(wheel->currentTime().value, 0);
  wheel->setEndTime(Time(20001, 600));
  EXPECT_EQ(wheel->maxTimeForWidth(), 12000);
}

TEST_F(JogWheelTest, AReleaseDeceleratesFromEightyTicksOn) {
  struct Case {
    double lastMove;  // points; 3 pt is 112.5 ticks
    int64_t velocity;
    bool decelerates;
  };
  // 69 ticks snap to 60 and end the touch; 70 snap to 80 and decelerate.
  for (const Case& c : {Case{69.5 / 37.5, 60, false}, Case{70.5 / 37.5, 80, true}}) {
    // Stopping comes before clearing, because ending a deceleration logs an up-inside of its own.
    wheel->stopDecelerating();
    log.clear();
    begin(100);
    // These 20 points are 750 ticks. They don't show in the velocity checked below, which comes
    // from the last move alone.
    move(120);
    move(120 + c.lastMove);
    EXPECT_EQ(wheel->timeVelocity(), c.velocity);
    end(120 + c.lastMove);
    EXPECT_EQ(wheel->decelerating(), c.decelerates) << c.lastMove;
    // When the wheel decelerates, the up-inside is held back until the movement ends, so the last
    // event at release is still a value.
    EXPECT_EQ(log.events.back(), c.decelerates ? "value" : "up-inside");
  }
}

TEST_F(JogWheelTest, DecelerationLosesFivePercentAndAStepEachTick) {
  begin(100);
  move(100 + 1000.5 / 37.5);
  EXPECT_EQ(wheel->timeVelocity(), 1000);
  end(100 + 1000.5 / 37.5);
  ASSERT_TRUE(wheel->decelerating());
  log.clear();
  const std::vector<int64_t> moves = ticks();
  ASSERT_GE(moves.size(), 5u);
  // Each tick takes 95 percent of the last, less a step of 20, and snaps it: 1000 gives 950 - 20 =
  // 930, snapped to 940; 940 gives 893 - 20 = 873, snapped to 880.
  EXPECT_EQ(std::vector<int64_t>(moves.begin(), moves.begin() + 5), (std::vector<int64_t>{1000, 940, 880, 820, 760}));
  EXPECT_FALSE(wheel->decelerating());
  EXPECT_EQ(log.events.back(), "up-inside");
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "up-inside"), 1);
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "value"), int64_t(moves.size()));
}

TEST_F(JogWheelTest, DecelerationStopsAtTheSpansEnd) {
  // The drag of 1000 ticks alone reaches 60000, so the deceleration starts with no room left and
  // must end within two ticks.
  wheel->setCurrentTime(Time(59000, 600));
  begin(100);
  move(100 + 1000.5 / 37.5);
  end(100 + 1000.5 / 37.5);
  const std::vector<int64_t> moves = ticks();
  EXPECT_EQ(wheel->currentTime().value, 60000);
  EXPECT_LE(moves.size(), 2u);
  EXPECT_FALSE(wheel->decelerating());
}

TEST_F(JogWheelTest, ATouchWhileDeceleratingStopsItSilentlyAndDragsOnFromThere) {
  begin(100);
  move(100 + 1000.5 / 37.5);
  end(100 + 1000.5 / 37.5);
  advance(0.1);
  const int64_t reached = wheel->currentTime().value;
  log.clear();
  begin(50);
  EXPECT_FALSE(wheel->decelerating());
  // The interrupted deceleration logs no up-inside: the touch that takes over will bring its own.
  EXPECT_EQ(log.events, std::vector<std::string>{"down"});
  // Three more tick lengths pass with the finger still, to show that no tick of the old
  // deceleration is left running.
  advance(0.3);
  EXPECT_EQ(wheel->currentTime().value, reached);
  move(50 + 160);
  EXPECT_EQ(wheel->currentTime().value, reached + 6000);
}

TEST_F(JogWheelTest, StopAndHideEndADeceleration) {
  // Stopping a wheel at rest must not report the end of a touch.
  wheel->stopDecelerating();
  EXPECT_TRUE(log.events.empty());
  // Starts a deceleration and clears the log, so that what follows shows just the events of its
  // ending.
  auto spin = [&] {
    begin(100);
    move(100 + 1000.5 / 37.5);
    end(100 + 1000.5 / 37.5);
    ASSERT_TRUE(wheel->decelerating());
    log.clear();
  };
  spin();
  wheel->stopDecelerating();
  EXPECT_FALSE(wheel->decelerating());
  EXPECT_EQ(log.events, std::vector<std::string>{"up-inside"});
  spin();
  const int64_t at = wheel->currentTime().value;
  // Hiding ends the movement without an event, unlike stopDecelerating, and showing the wheel
  // again doesn't resume it.
  wheel->setHidden(true);
  EXPECT_FALSE(wheel->decelerating());
  advance(0.5);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(wheel->currentTime().value, at);
  wheel->setHidden(false);
  advance(0.3);
  EXPECT_FALSE(wheel->decelerating());
  EXPECT_TRUE(log.events.empty());
}

TEST_F(JogWheelTest, TheStripFollowsTheTimeUnlessHeldAndNotTwiceForTheSameTime) {
  const double w = double(wheel->jogImageWidth());
  auto stripX = [&] { return wheel->jogWheelImage()->frame().origin.x; };
  // The 112.5 ticks lose their fraction on the way into the time, hence the 112 in the expected
  // offset.
  wheel->setCurrentTime(Time(20000 + 3 * 37.5, 600));
  EXPECT_DOUBLE_EQ(stripX(), -w + double(int64_t((20000 + 112) * (320.0 / 12000)) % int64_t(w)));
  const double before = stripX();
  // A marker frame: if setting the same time again placed the strip, the marker would be
  // overwritten. The layout below puts the strip back.
  wheel->jogWheelImage()->setFrame(UI::Rect(0, 0, 1, 1));
  wheel->setCurrentTime(wheel->currentTime());
  EXPECT_EQ(wheel->jogWheelImage()->frame(), UI::Rect(0, 0, 1, 1));
  wheel->setNeedsLayout();
  wheel->layoutIfNeeded();
  begin(100);
  wheel->setCurrentTime(Time(30000, 600));
  EXPECT_NE(stripX(), before + 1);  // held: the strip stays where the finger put it
  EXPECT_EQ(stripX(), -w);
}

TEST_F(JogWheelTest, Picture) {
  harness->runUntilIdle();
  EXPECT_TRUE(matchesGolden(*wheel, "jog-wheel.png"));
}

}  // namespace
}  // namespace ToolsTest
