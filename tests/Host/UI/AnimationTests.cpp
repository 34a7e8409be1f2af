// Block animations on the virtual clock: model values at once, the presentation on its way,
// completions at the end (once, finished or cut short), delays, nesting, chaining, retargeting,
// touches during animations and the flip between two views.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Host/UI/TestHarness.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UIView.h"
#include "Host/UI/UIViewAnimator.h"
#include "Host/UI/UIViewController.h"
#include "tests/Host/UI/RecordingView.h"

using UI::Point;
using UI::Rect;
using UI::UIView;
using UITest::Journal;

namespace {

// Runs block animations on a test harness whose clock moves only when a test advances it, so
// values half way through can be compared with exact numbers. The tests read two sides of a view:
// its own properties, which take the new value inside the block, and presentation(), which travels
// there over the duration. Completions write to a journal, whose order shows which block ended
// first and whether it finished or was cut short. Completions wait for a turn of the loop, so the
// tests advance the clock or call runUntilIdle before they read the journal.
constexpr UI::UIViewAnimationOptions kLinear = UI::UIViewAnimationOptionCurveLinear;

struct Scene {
  Journal journal;  // before the harness: it outlives what the harness finishes on the way out
  UI::TestHarness harness;
  std::shared_ptr<UIView> view = std::make_shared<UIView>(Rect(0, 0, 100, 100));
  Scene() {
    harness.show(view);
    // Drained here so that a test's first advance measures its own animation and not work left
    // over from showing the view.
    harness.runUntilIdle();
  }
  // The name is captured by value because the completion runs after the argument is gone. The
  // scene is captured by pointer, so it must stay in place until its completions have run.
  UI::UIViewAnimationCompletion record(std::string name) {
    return [this, name](bool finished) { journal.push_back(name + (finished ? " finished" : " cut short")); };
  }
};

TEST(Animation, ModelAtOncePresentationOnTheWayCompletionOnceAtTheEnd) {
  Scene s;
  // The centre goes from 50 to 200 (100 plus half of the new width) and the width from 100 to 200,
  // both derived from the one setFrame.
  UIView::animateWithDuration(
      0.4, 0, kLinear,
      [&] {
        s.view->setAlpha(0);
        s.view->setFrame(Rect(100, 0, 200, 100));
      },
      s.record("fade"));
  EXPECT_EQ(s.view->alpha(), 0);
  EXPECT_EQ(s.view->frame(), Rect(100, 0, 200, 100));
  EXPECT_EQ(s.view->presentation().alpha, 1);

  // A quarter of the 0.4 has passed, so on the linear curve alpha is 1 - 0.25 and the width 100 +
  // 0.25 * 100.
  s.harness.advance(0.1);
  EXPECT_NEAR(s.view->presentation().alpha, 0.75, 1e-9);
  EXPECT_NEAR(s.view->presentation().center.x, 50 + 0.25 * 150, 1e-9);
  EXPECT_NEAR(s.view->presentation().bounds.size.width, 125, 1e-9);
  // The clock stands at 0.399, just short of the end; the next step of 0.001 reaches it.
  s.harness.advance(0.299);
  EXPECT_TRUE(s.journal.empty()) << "not before its end";
  s.harness.advance(0.001);
  EXPECT_EQ(s.journal, (Journal{"fade finished"}));
  EXPECT_EQ(s.view->presentation().alpha, 0);
  EXPECT_FALSE(UI::UIViewAnimator::shared().isAnimating(*s.view));
  // Runs far past the end to show that the completion is not called a second time.
  s.harness.advance(1);
  EXPECT_EQ(s.journal.size(), 1u);
}

// The eased curves are pinned by their shape, not by exact samples: below the diagonal where they
// start slowly, above it where they end slowly. The bounds 0.35 and 0.65 mirror each other around
// 0.5, as ease-in and ease-out do.
TEST(Animation, CurvesEaseAtTheirEnds) {
  using UI::UIViewAnimationCurve;
  EXPECT_NEAR(UI::UIViewAnimationCurveValue(UIViewAnimationCurve::Linear, 0.3), 0.3, 1e-12);
  EXPECT_NEAR(UI::UIViewAnimationCurveValue(UIViewAnimationCurve::EaseInOut, 0.5), 0.5, 1e-9);
  EXPECT_LT(UI::UIViewAnimationCurveValue(UIViewAnimationCurve::EaseInOut, 0.1), 0.1);
  EXPECT_GT(UI::UIViewAnimationCurveValue(UIViewAnimationCurve::EaseInOut, 0.9), 0.9);
  EXPECT_LT(UI::UIViewAnimationCurveValue(UIViewAnimationCurve::EaseIn, 0.5), 0.35);
  EXPECT_GT(UI::UIViewAnimationCurveValue(UIViewAnimationCurve::EaseOut, 0.5), 0.65);
  // Both ends must be exact, or a view would jump as its animation starts or when it settles on
  // the model value.
  for (auto curve : {UIViewAnimationCurve::EaseInOut, UIViewAnimationCurve::EaseIn, UIViewAnimationCurve::EaseOut}) {
    EXPECT_NEAR(UI::UIViewAnimationCurveValue(curve, 0), 0, 1e-9);
    EXPECT_NEAR(UI::UIViewAnimationCurveValue(curve, 1), 1, 1e-9);
  }
}

TEST(Animation, ANewAnimationOfTheSamePropertyRetargetsTheRunningOne) {
  struct Case {
    const char* name;
    UI::UIViewAnimationOptions options;
    double startAlpha;  // of the second animation, shown right after it began
  };
  const Case cases[] = {
      {"from the old target", kLinear, 0.0},
      {"from the current state", kLinear | UI::UIViewAnimationOptionBeginFromCurrentState, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case, so alpha starts at 1 and the journal is empty.
    Scene s;
    UIView::animateWithDuration(
        1, 0, kLinear, [&] { s.view->setAlpha(0); }, s.record("first"));
    // Half way through the first animation the view shows alpha 0.5 while its model value is
    // already 0. The two cases differ in which of these the second animation starts from.
    s.harness.advance(0.5);
    UIView::animateWithDuration(
        1, 0, c.options, [&] { s.view->setAlpha(1); }, s.record("second"));
    // Without the option the shown alpha jumps from 0.5 to the old target 0; with it the view
    // carries on from 0.5 without a jump.
    EXPECT_NEAR(s.view->presentation().alpha, c.startAlpha, 1e-9);
    EXPECT_TRUE(s.journal.empty()) << "the replaced completion waits for a turn of its own";
    // Delivers the waiting completion without moving the second animation on, which the half-way
    // value checked below depends on.
    s.harness.runUntilIdle();
    EXPECT_EQ(s.journal, (Journal{"first cut short"}));
    s.harness.advance(0.5);
    // Half way from the start to 1: 0.5 when it began at 0, and 0.75 when it began at 0.5.
    EXPECT_NEAR(s.view->presentation().alpha, (c.startAlpha + 1) / 2, 1e-9);
    s.harness.advance(0.5);
    EXPECT_EQ(s.journal, (Journal{"first cut short", "second finished"}));
  }
}

// One completion covers all the changes of its block. It waits for the last of them, and a single
// replaced change is enough to make it report false.
TEST(Animation, ABlockWithSeveralChangesFinishesOnlyWhenNoneWasReplaced) {
  Scene s;
  auto other = std::make_shared<UIView>(Rect(0, 0, 10, 10));
  s.harness.show(other);
  UIView::animateWithDuration(
      1, 0, kLinear,
      [&] {
        s.view->setAlpha(0);
        other->setAlpha(0);
      },
      s.record("both"));
  s.harness.advance(0.2);
  // Takes over only the other view's alpha. This block runs from 0.2 to 0.4, well inside the first
  // one's full second.
  UIView::animateWithDuration(
      0.2, 0, kLinear, [&] { other->setAlpha(0.5); }, s.record("other"));
  s.harness.advance(0.2);
  EXPECT_EQ(s.journal, (Journal{"other finished"})) << "the first block still runs for its other view";
  // The clock reaches 1.0. The first view's alpha has run its whole course, yet the block reports
  // being cut short because its change to the other view was replaced.
  s.harness.advance(0.6);
  EXPECT_EQ(s.journal, (Journal{"other finished", "both cut short"}));
}

// The delay of 0.3 comes before the duration of 0.2, so the block ends at 0.5.
TEST(Animation, DelayHoldsTheOldValueAndMovesTheEnd) {
  Scene s;
  UIView::animateWithDuration(
      0.2, 0.3, kLinear,
      [&] {
        s.view->setCenter({150, 50});
      },
      s.record("move"));
  // At 0.25 the delay is still running, so the presentation stays at the old centre although the
  // model has the new one.
  s.harness.advance(0.25);
  EXPECT_EQ(s.view->presentation().center, (Point{50, 50}));
  // At 0.4 the movement has used 0.1 of its 0.2, which puts x at 50 + 0.5 * 100.
  s.harness.advance(0.15);
  EXPECT_NEAR(s.view->presentation().center.x, 100, 1e-9);
  EXPECT_TRUE(s.journal.empty());
  s.harness.advance(0.1);
  EXPECT_EQ(s.journal, (Journal{"move finished"}));
}

TEST(Animation, NestedBlocksInheritTheirParentsClockUnlessTheyOverrideIt) {
  Scene s;
  auto inner = std::make_shared<UIView>(Rect(0, 0, 10, 10));
  auto own = std::make_shared<UIView>(Rect(0, 0, 10, 10));
  s.harness.show(inner);
  s.harness.show(own);
  UIView::animateWithDuration(
      0.4, 0, kLinear,
      [&] {
        s.view->setAlpha(0);
        // Asks for 0.1 but runs for the outer 0.4, since it does not override the inherited
        // duration. That is why its completion comes at 0.4 together with the outer one.
        UIView::animateWithDuration(
            0.1, [&] { inner->setAlpha(0); }, s.record("inherits"));
        // The override keeps this block's own 0.1. After 0.05 it is half done, where the inherited
        // 0.4 would have brought it only to 0.125.
        UIView::animateWithDuration(
            0.1, 0,
            UI::UIViewAnimationOptionOverrideInheritedDuration | UI::UIViewAnimationOptionOverrideInheritedCurve |
                kLinear,
            [&] { own->setAlpha(0); }, s.record("own"));
      },
      s.record("outer"));
  s.harness.advance(0.05);
  EXPECT_NEAR(inner->presentation().alpha, 1 - 0.125, 1e-9) << "the parent's duration and linear curve";
  EXPECT_NEAR(own->presentation().alpha, 0.5, 1e-9);
  s.harness.advance(0.05);
  EXPECT_EQ(s.journal, (Journal{"own finished"}));
  // The clock reaches 0.4, where two blocks end at once. The outer one began first, so its
  // completion precedes that of the block nested in it.
  s.harness.advance(0.3);
  EXPECT_EQ(s.journal, (Journal{"own finished", "outer finished", "inherits finished"}))
      << "completions at one date run in the order the blocks began";
}

TEST(Animation, ChainedCompletionsRunOneAfterTheOther) {
  Scene s;
  std::vector<double> ends;
  // The second animation is started from inside the first one's completion, so its clock begins at
  // the first one's end.
  UIView::animateWithDuration(
      0.5, 0, kLinear, [&] { s.view->setTransform(UI::TransformMakeScale(1.25, 1.25)); },
      [&](bool) {
        ends.push_back(s.harness.now());
        UIView::animateWithDuration(
            0.25, [&] { s.view->setTransform({}); },
            [&](bool finished) {
              EXPECT_TRUE(finished);
              ends.push_back(s.harness.now());
            });
      });
  s.harness.advance(0.25);
  // Half way from scale 1 to 1.25.
  EXPECT_NEAR(s.view->presentation().transform.a, 1.125, 1e-9);
  // This single step crosses both ends, at 0.5 and 0.75. The harness has to stop at each date on
  // the way, or both completions would read the same time.
  s.harness.advance(1);
  ASSERT_EQ(ends.size(), 2u);
  // now() is 1.25 after the start, so now() - 1.25 gives the start whatever value the clock began
  // with, and the first end lies 0.5 after it.
  EXPECT_NEAR(ends[0], 0.5 + s.harness.now() - 1.25, 1e-6);
  EXPECT_NEAR(ends[1] - ends[0], 0.25, 1e-6);
}

TEST(Animation, RotationBackgroundAndContentOffsetInterpolate) {
  Scene s;
  UIView::animateWithDuration(1, 0, kLinear, [&] {
    s.view->setTransform(UI::TransformMakeRotation(std::numbers::pi / 2));
    s.view->setBackgroundColor(UI::Color{1, 0, 0, 1});
    s.view->setBounds(Rect(200, 0, 100, 100));  // a scrolled content offset
  });
  s.harness.advance(0.5);
  const UI::UIViewPresentation p = s.view->presentation();
  EXPECT_NEAR(std::atan2(p.transform.b, p.transform.a), std::numbers::pi / 4, 1e-9) << "turned, not squashed";
  // Blending the matrix entries one by one would give a = b = 0.5 at this point: the right angle
  // but a length of about 0.71, a view that shrinks as it turns. A length of 1 shows that the
  // angle itself is interpolated.
  EXPECT_NEAR(std::hypot(p.transform.a, p.transform.b), 1, 1e-9);
  ASSERT_TRUE(p.backgroundColor);
  // The fade starts from a clear version of the new colour, so red stays 1 and only alpha moves.
  // Starting from transparent black would pass through a darker red.
  EXPECT_EQ(*p.backgroundColor, (UI::Color{1, 0, 0, 0.5})) << "no background fades in its colour";
  EXPECT_EQ(p.bounds.origin, (Point{100, 0}));
}

// A block with nothing to wait for still does not call its completion from within
// animateWithDuration; the caller gets control back first.
TEST(Animation, NothingToAnimateOrNoDurationCompletesOnTheNextTurn) {
  Scene s;
  UIView::animateWithDuration(
      0.3, [] {}, s.record("empty"));
  UIView::animateWithDuration(
      0, [&] { s.view->setAlpha(0.5); }, s.record("instant"));
  EXPECT_EQ(s.view->presentation().alpha, 0.5);
  EXPECT_TRUE(s.journal.empty());
  s.harness.runUntilIdle();
  EXPECT_EQ(s.journal, (Journal{"empty finished", "instant finished"}));

  // Setting a value it already has still animates: its completion waits for the duration.
  s.journal.clear();
  UIView::animateWithDuration(
      0.3, [&] { s.view->setAlpha(0.5); }, s.record("same"));
  s.harness.advance(0.2);
  EXPECT_TRUE(s.journal.empty());
  s.harness.advance(0.1);
  EXPECT_EQ(s.journal, (Journal{"same finished"}));

  s.journal.clear();
  // The change is applied at once and adds no animation to the block. The block therefore counts
  // as empty and completes on the next turn, not after 0.3.
  UIView::animateWithDuration(
      0.3, [&] { UIView::performWithoutAnimation([&] { s.view->setAlpha(1); }); }, s.record("without"));
  EXPECT_EQ(s.view->presentation().alpha, 1);
  s.harness.runUntilIdle();
  EXPECT_EQ(s.journal, (Journal{"without finished"}));
}

TEST(Animation, AnimatedViewsTakeTouchesOnlyWhenAllowed) {
  Scene s;
  auto target = std::make_shared<UITest::RecordingView>("target", Rect(0, 0, 100, 100), &s.journal);
  s.view->addSubview(target);
  s.harness.runUntilIdle();
  // Drops what the recording view logged while it was being added, leaving only touches to
  // compare.
  s.journal.clear();
  UIView::animateWithDuration(0.5, [&] { s.view->setAlpha(0.5); });
  s.harness.tap({50, 50});
  EXPECT_TRUE(s.journal.empty()) << "the animated view and its subviews are left out of hit testing";
  s.harness.advance(0.5);
  s.harness.tap({50, 50});
  EXPECT_EQ(s.journal, (Journal{"target began 1", "target ended 1"}));

  s.journal.clear();
  // No time passes before the tap, so the animation is still running and only the option lets the
  // touch through.
  UIView::animateWithDuration(0.5, 0, UI::UIViewAnimationOptionAllowUserInteraction, [&] { s.view->setAlpha(1); });
  s.harness.tap({50, 50});
  EXPECT_EQ(s.journal, (Journal{"target began 1", "target ended 1"}));
}

TEST(Animation, FlipReplacesOneViewByAnotherWhenItHasRun) {
  struct Case {
    UI::UIViewAnimationOptions kind;
    bool squashesWidth;
  };
  // A flip from the left turns about the vertical axis and squashes the width, entry a of the
  // transform; one from the bottom squashes the height, entry d. The other entry must stay 1.
  for (const Case& c : {Case{UI::UIViewAnimationOptionTransitionFlipFromLeft, true},
                        Case{UI::UIViewAnimationOptionTransitionFlipFromBottom, false}}) {
    Scene s;
    // Siblings below and above the leaving view show that the new one is inserted directly over it
    // and keeps that place once the old one is gone.
    auto behind = std::make_shared<UIView>(Rect(0, 0, 10, 10));
    auto editor = std::make_shared<UIView>(Rect(0, 0, 100, 100));
    auto front = std::make_shared<UIView>(Rect(0, 0, 10, 10));
    s.view->addSubview(behind);
    s.view->addSubview(editor);
    s.view->addSubview(front);
    auto projects = std::make_shared<UIView>(Rect(0, 0, 100, 100));
    UIView::transitionFromView(editor, projects, 0.5, c.kind | kLinear, s.record("flip"));
    EXPECT_EQ(s.view->subviews(), (std::vector<std::shared_ptr<UIView>>{behind, editor, projects, front}));

    // A third of the 0.5 turns the pair by 60 of 180 degrees, and cos 60 is 0.5. The incoming view
    // is still hidden behind.
    s.harness.advance(1.0 / 6);  // a third of the way to edge-on
    const UI::AffineTransform closing = editor->presentation().transform;
    EXPECT_NEAR(c.squashesWidth ? closing.a : closing.d, 0.5, 1e-9);
    EXPECT_NEAR(c.squashesWidth ? closing.d : closing.a, 1, 1e-9);
    EXPECT_EQ(projects->presentation().alpha, 0);
    // At 120 degrees the flip is past edge-on, so the views have changed places. The incoming one
    // is 60 degrees short of lying flat, which again gives 0.5.
    s.harness.advance(1.0 / 6);
    EXPECT_EQ(editor->presentation().alpha, 0);
    EXPECT_EQ(projects->presentation().alpha, 1);
    EXPECT_NEAR(c.squashesWidth ? projects->presentation().transform.a : projects->presentation().transform.d, 0.5,
                1e-9);
    EXPECT_TRUE(s.journal.empty());
    s.harness.advance(1.0 / 6);
    EXPECT_EQ(s.journal, (Journal{"flip finished"}));
    EXPECT_EQ(s.view->subviews(), (std::vector<std::shared_ptr<UIView>>{behind, projects, front}));
    // The flip's transform must not stay behind on the view that remains.
    EXPECT_EQ(projects->presentation().transform, UI::AffineTransform{});
  }
}

namespace {

// Records its appearance callbacks, with a child whose view lies inside its own.
class AppearanceJournal : public UI::UIViewController {
 public:
  // The journal is held by reference so that several controllers write to one list and their
  // relative order can be checked. It must outlive them.
  AppearanceJournal(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
  void viewWillAppear(bool) override { journal_.push_back(name_ + " will appear"); }
  void viewDidAppear(bool) override { journal_.push_back(name_ + " did appear"); }
  void viewWillDisappear(bool) override { journal_.push_back(name_ + " will disappear"); }
  void viewDidDisappear(bool) override { journal_.push_back(name_ + " did disappear"); }

 private:
  std::string name_;
  Journal& journal_;
};

}  // namespace

// The screen that leaves is told it will disappear as the flip begins, after the one that comes
// was told it appears, so what the leaving one takes down is not taken from the new one; it
// hears that it did disappear when its view goes at the end.
TEST(Animation, AFlipTellsTheLeavingScreenAtItsStartAndItsEnd) {
  Scene s;
  Journal calls;
  auto browser = std::make_shared<AppearanceJournal>("browser", calls);
  auto child = std::make_shared<AppearanceJournal>("child", calls);
  browser->view()->setFrame(Rect(0, 0, 100, 100));
  child->view()->setFrame(Rect(0, 0, 50, 50));
  // The child needs both links: this one makes it part of the controller tree, and the subview
  // below puts its view inside the parent's.
  browser->addChildViewController(child);
  browser->view()->addSubview(child->view());
  s.view->addSubview(browser->view());
  auto editor = std::make_shared<AppearanceJournal>("editor", calls);
  editor->view()->setFrame(Rect(0, 0, 100, 100));
  // Attaching the browser's view can record calls of its own; only those of the flip are compared.
  calls.clear();
  UIView::transitionFromView(browser->view(), editor->view(), 0.5,
                             UI::UIViewAnimationOptionTransitionFlipFromTop | kLinear, s.record("flip"));
  EXPECT_EQ(calls, (Journal{"editor will appear", "editor did appear", "browser will disappear",
                            "child will disappear"}));
  s.harness.advance(0.25);
  EXPECT_EQ(calls.size(), 4u) << "nothing more half way";
  // The clock reaches 0.75, past the flip's end at 0.5. The child hears that it disappeared before
  // its parent does, the reverse of the order at the start.
  s.harness.advance(0.5);
  EXPECT_EQ(calls, (Journal{"editor will appear", "editor did appear", "browser will disappear", "child will disappear",
                            "child did disappear", "browser did disappear"}));
  EXPECT_FALSE(browser->view()->window());
}

TEST(Animation, TheScreenShowsThePresentation) {
  Scene s;
  s.view->setBackgroundColor(UI::Color{1, 0, 0, 1});
  UIView::animateWithDuration(1, 0, kLinear, [&] {
    s.view->setFrame(Rect(200, 0, 100, 100));
    s.view->setAlpha(0);
  });
  // Half way the frame covers x 100 to 200 and alpha is 0.5.
  s.harness.advance(0.5);
  const Graphics::Image shot = s.harness.snapshot();
  ASSERT_TRUE(shot);
  const uint32_t half = shot.PixelAt(150, 50);  // half way, half faded: premultiplied red at alpha 0.5
  // Premultiplied, full red at alpha 0.5 has both its alpha and its red byte near 128. The
  // tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(double(half >> 24), 128, 2);
  EXPECT_NEAR(double((half >> 16) & 0xFF), 128, 2);
  EXPECT_EQ(half & 0xFFFF, 0u);
  // x 50 lies where the view started and x 250 where it will end; both must be empty, as the
  // screen draws neither the old nor the model frame.
  EXPECT_EQ(shot.PixelAt(50, 50) >> 24, 0u);
  EXPECT_EQ(shot.PixelAt(250, 50) >> 24, 0u);
}

}  // namespace
