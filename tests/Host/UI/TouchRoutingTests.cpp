// Touches: each finger goes to the view it began on, through that view's responder chain,
// in the phases began, moved, ended and cancelled; one touch at a time unless a view takes more.
#include <gtest/gtest.h>

#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIEvent.h"
#include "tests/Host/UI/RecordingView.h"

using UI::Point;
using UI::Rect;
using UI::TouchChange;
using UI::UITouchPhase;
using UITest::Journal;
using UITest::RecordingView;

namespace {

// The stage each test below builds afresh: a panel in the window with two views inside it, all
// writing to one journal. Tests give touch points in window coordinates, so the frames add up: the
// button covers x 110 to 210 and y 110 to 160, the label x 110 to 210 and y 200 to 250.
struct Scene {
  Journal journal;  // before the harness: touches it cancels on the way out still write here
  UI::TestHarness harness;
  std::shared_ptr<RecordingView> panel = std::make_shared<RecordingView>("panel", Rect(100, 100, 400, 300), &journal);
  std::shared_ptr<RecordingView> button = std::make_shared<RecordingView>("button", Rect(10, 10, 100, 50), &journal);
  // Passes its touches on: the panel gets them.
  std::shared_ptr<RecordingView> label =
      std::make_shared<RecordingView>("label", Rect(10, 100, 100, 50), &journal, false);

  Scene() {
    harness.show(panel);
    panel->addSubview(button);
    panel->addSubview(label);
    // Laying the views out writes lines too, so the loop runs dry before the journal is cleared;
    // otherwise they would turn up in the first comparison of a test.
    harness.runUntilIdle();
    journal.clear();
  }
};

TEST(TouchRouting, AFingerStaysWithTheViewItBeganOnWhereverItMoves) {
  Scene s;
  s.harness.touchDown({120, 120});
  s.harness.touchMove({130, 125});
  // Locations are in the button's own coordinates. Its corner is at 100 + 10 = 110 both ways, so
  // window (130, 125) becomes (20, 15).
  EXPECT_EQ(s.button->lastLocation, (Point{20, 15}));
  s.harness.touchMove({700, 600});  // far outside the button and the panel
  EXPECT_EQ(s.button->lastLocation, (Point{590, 490}));
  s.harness.touchUp({700, 600});
  EXPECT_EQ(s.journal, (Journal{"button began 1", "button moved 1", "button moved 1", "button ended 1"}));
}

TEST(TouchRouting, UnhandledTouchesClimbTheResponderChainThroughTheOwner) {
  Scene s;
  s.harness.tap({150, 220});
  EXPECT_EQ(s.journal, (Journal{"panel began 1", "panel ended 1"}));
  // The panel measures the touch from its own corner although the finger came down on the label:
  // (150, 220) less (100, 100).
  EXPECT_EQ(s.panel->lastLocation, (Point{50, 120}));

  // An owner comes before the superview.
  struct Owner : UI::UIViewOwner {
    // Has to be set before the first tap, since both overrides write through it without a check.
    Journal* journal;
    void touchesBegan(const UI::UITouchSet& t, const UI::UIEvent*) override {
      journal->push_back("owner began " + std::to_string(t.size()));
    }
    void touchesEnded(const UI::UITouchSet& t, const UI::UIEvent*) override {
      journal->push_back("owner ended " + std::to_string(t.size()));
    }
  };
  auto owner = std::make_shared<Owner>();
  owner->journal = &s.journal;
  s.label->setOwner(owner);
  s.journal.clear();
  s.harness.tap({150, 220});
  EXPECT_EQ(s.journal, (Journal{"owner began 1", "owner ended 1"}));
  EXPECT_EQ(s.label->nextResponder(), owner);
  EXPECT_EQ(s.panel->nextResponder(), s.harness.window());
  EXPECT_EQ(s.harness.window()->nextResponder(), UI::UIApplication::sharedApplication());
}

TEST(TouchRouting, OneTouchAtATimeUnlessTheViewTakesSeveral) {
  Scene s;
  s.harness.touchDown({120, 120}, 1);
  s.harness.touchDown({150, 130}, 2);  // same button: not given to it
  s.harness.touchMove({155, 135}, 2);
  s.harness.touchUp({155, 135}, 2);
  s.harness.touchUp({120, 120}, 1);
  // The second finger leaves no trace: the button is not told, and the touch is not offered to the
  // panel behind it, which would have written lines of its own.
  EXPECT_EQ(s.journal, (Journal{"button began 1", "button ended 1"}));

  s.journal.clear();
  s.button->setMultipleTouchEnabled(true);
  // Both fingers come down in one batch, so the button gets one call with a set of two. The number
  // in a journal line is the size of that set, not a finger's id.
  s.harness.touches({{1, UITouchPhase::Began, {120, 120}}, {2, UITouchPhase::Began, {150, 130}}});
  s.harness.touches({{1, UITouchPhase::Moved, {121, 120}}});
  s.harness.touches({{1, UITouchPhase::Ended, {121, 120}}, {2, UITouchPhase::Ended, {150, 130}}});
  EXPECT_EQ(s.journal, (Journal{"button began 2", "button moved 1", "button ended 2"}));
}

TEST(TouchRouting, TwoFingersOnTwoViewsAndTheEventsTheySee) {
  Scene s;
  std::vector<size_t> allTouchCounts;
  std::vector<UITouchPhase> otherPhases;
  struct Spy : RecordingView {
    using RecordingView::RecordingView;
    // Must be set before the spy's first move: calling an empty std::function throws.
    std::function<void(const UI::UIEvent*)> onMove;
    void touchesMoved(const UI::UITouchSet& t, const UI::UIEvent* e) override {
      RecordingView::touchesMoved(t, e);
      onMove(e);
    }
  };
  auto spy = std::make_shared<Spy>("spy", Rect(300, 10, 50, 50), &s.journal);
  s.panel->addSubview(spy);
  spy->onMove = [&](const UI::UIEvent* e) {
    allTouchCounts.push_back(e->allTouches().size());
    // Finger 1 is not in the batch that moves finger 2, yet the event still carries it, with the
    // phase Stationary.
    for (const auto& touch : e->touchesForView(s.button.get())) otherPhases.push_back(touch->phase());
  };
  s.harness.runUntilIdle();
  s.journal.clear();
  s.harness.touches({{1, UITouchPhase::Began, {120, 120}}, {2, UITouchPhase::Began, {410, 120}}});
  s.harness.touches({{2, UITouchPhase::Moved, {415, 120}}});
  // One batch can end one finger and cancel another; each view hears only of its own.
  s.harness.touches({{1, UITouchPhase::Ended, {120, 120}}, {2, UITouchPhase::Cancelled, {415, 120}}});
  EXPECT_EQ(s.journal, (Journal{"button began 1", "spy began 1", "spy moved 1", "button ended 1", "spy cancelled 1"}));
  EXPECT_EQ(allTouchCounts, (std::vector<size_t>{2}));
  EXPECT_EQ(otherPhases, (std::vector<UITouchPhase>{UITouchPhase::Stationary}));
}

TEST(TouchRouting, StrayNewsAndTouchesOnNothingAreHarmless) {
  Scene s;
  s.harness.touchMove({10, 10}, 9);  // never came down
  s.harness.touchUp({10, 10}, 9);
  s.harness.touchDown({120, 120}, 1);
  s.harness.touchDown({500, 500}, 1);  // already down
  s.harness.touchUp({120, 120}, 1);
  s.harness.window()->setUserInteractionEnabled(false);
  s.harness.tap({120, 120});
  EXPECT_EQ(s.journal, (Journal{"button began 1", "button ended 1"}));
  // A stray or doubled touch that had been taken in would still be listed here.
  EXPECT_TRUE(s.harness.window()->activeTouches().empty());
}

TEST(TouchRouting, AFingerThatComesDownAndLiftsInOneBatchStillBeginsFirst) {
  Scene s;
  s.harness.touches({{1, UITouchPhase::Began, {120, 120}}, {1, UITouchPhase::Ended, {125, 120}}});
  EXPECT_EQ(s.journal, (Journal{"button began 1", "button ended 1"}));
}

TEST(TouchRouting, LosingActiveCancelsFingersOnTheScreen) {
  Scene s;
  s.harness.touchDown({120, 120});
  UI::UIApplication::shared().setHostFocused(false);
  // The cancel arrives inside setHostFocused, with no turn of the run loop.
  EXPECT_EQ(s.journal, (Journal{"button began 1", "button cancelled 1"}));
  s.harness.touchUp({120, 120});  // the finger is gone already
  EXPECT_EQ(s.journal.size(), 2u);
}

TEST(Harness, TapsViewsFoundByAccessibilityAndIgnoresHiddenOnes) {
  Scene s;
  s.button->setAccessibilityIdentifier("Storyline");
  s.label->setAccessibilityLabel("#help-close-edit");
  EXPECT_TRUE(s.harness.tapAccessibilityIdentifier("Storyline"));
  EXPECT_TRUE(s.harness.tapAccessibilityLabel("#help-close-edit"));
  EXPECT_EQ(s.journal, (Journal{"button began 1", "button ended 1", "panel began 1", "panel ended 1"}));
  // The harness taps the middle of the view it finds: half of 100 by 50.
  EXPECT_EQ(s.button->lastLocation, (Point{50, 25}));
  // Only the panel is hidden. The button inside it is no longer found either, so the lookup heeds
  // hidden superviews.
  s.panel->setHidden(true);
  EXPECT_EQ(s.harness.viewWithAccessibilityIdentifier("Storyline"), nullptr);
  EXPECT_FALSE(s.harness.tapAccessibilityIdentifier("Storyline"));
  EXPECT_FALSE(s.harness.tapAccessibilityIdentifier("Nothing"));
}

TEST(Harness, VirtualTimeFiresTimersBetweenTouchMoves) {
  Scene s;
  std::vector<double> fired;
  auto timer = Dispatch::RunLoop::Main().ScheduleTimer(0.1, true, [&](Dispatch::Timer&) { fired.push_back(s.harness.now()); });
  s.harness.drag({120, 120}, {220, 120}, 4, 0.4);
  // The timer repeats and its block holds references to locals, so it has to stop before they go.
  timer->Invalidate();
  EXPECT_EQ(fired.size(), 4u);
  EXPECT_EQ(s.journal.front(), "button began 1");
  EXPECT_EQ(s.journal.back(), "button ended 1");
  // One began, four moves and one ended. The drag's 0.4 seconds also hold four timer periods of
  // 0.1.
  EXPECT_EQ(s.journal.size(), 6u);
  EXPECT_EQ(s.button->lastLocation, (Point{110, 10}));
}

}  // namespace
