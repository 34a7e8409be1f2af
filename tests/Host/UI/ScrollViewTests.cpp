// The scroll view: the delegate's calls in the platform's order for drags, flicks and animated
// offsets, edges with and without bounce, and zoom limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/UI/TestHarness.h"
#include "Host/UI/UIScrollView.h"

using UI::Point;
using UI::Rect;
using UI::Size;

namespace {

// A delegate that writes its calls down as text in the order they come, so a test can compare a
// whole gesture with one list.
class Journal : public UI::UIScrollViewDelegate {
 public:
  std::vector<std::string> calls;
  // The end of the scroll as proposed when the finger lifts. The delegate could change it through
  // the reference but leaves it alone, so a flick should come to rest exactly here.
  Point targetSeen;
  // Null until a test sets it, which leaves the scroll view with nothing to zoom.
  std::shared_ptr<UI::UIView> zoomView;
  // Consecutive scrolls and zooms are written once.
  void add(const std::string& call) {
    // How many steps a scroll takes depends on the frames, so a run of them counts as one. A
    // scroll after some other call is written again, which is how a flick shows one before the
    // lift and one after it.
    if ((call == "scroll" || call == "zoom") && !calls.empty() && calls.back() == call) return;
    calls.push_back(call);
  }
  void scrollViewDidScroll(UI::UIScrollView&) override { add("scroll"); }
  void scrollViewWillBeginDragging(UI::UIScrollView&) override { add("willBeginDragging"); }
  void scrollViewWillEndDragging(UI::UIScrollView&, Point, Point& target) override {
    targetSeen = target;
    add("willEndDragging");
  }
  void scrollViewDidEndDragging(UI::UIScrollView&, bool decelerate) override {
    add(std::string("didEndDragging ") + (decelerate ? "1" : "0"));
  }
  void scrollViewWillBeginDecelerating(UI::UIScrollView&) override { add("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(UI::UIScrollView&) override { add("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(UI::UIScrollView&) override { add("didEndScrollingAnimation"); }
  std::shared_ptr<UI::UIView> viewForZoomingInScrollView(UI::UIScrollView&) override { return zoomView; }
  void scrollViewWillBeginZooming(UI::UIScrollView&, UI::UIView*) override { add("willBeginZooming"); }
  void scrollViewDidZoom(UI::UIScrollView&) override { add("zoom"); }
  void scrollViewDidEndZooming(UI::UIScrollView&, UI::UIView*, double scale) override {
    // The scale is written in tenths, cut to a whole number: 1 becomes 10 and 2 becomes 20.
    add("didEndZooming " + std::to_string(int(scale * 10)));
  }
};

// A scroll view 400 points high over 2000 points of content, so without insets the offset runs
// from 0 to 1600.
struct Fixture {
  UI::TestHarness harness;
  std::shared_ptr<UI::UIScrollView> scroll = std::make_shared<UI::UIScrollView>(Rect(0, 0, 300, 400));
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  Fixture() {
    scroll->setContentSize({300, 2000});
    scroll->setDelegate(journal);
    harness.show(scroll);
    harness.runUntilIdle();
  }
  // Drags up by `distance` points, holding still before lifting when `hold`.
  void dragUp(double distance, bool hold, double duration = 0.2) {
    // Ten equal steps, each after a tenth of the duration. 100 points in 0.2 s make 500 points a
    // second, and 150 in 0.1 s make 1500. The finger goes up, so the offset grows.
    harness.touchDown({150, 300});
    for (int i = 1; i <= 10; ++i) {
      harness.advance(duration / 10);
      harness.touchMove({150, 300 - distance * i / 10});
    }
    // Time passes and a move arrives at the same place, so the finger has no speed left when it
    // lifts.
    if (hold) {
      harness.advance(0.2);
      harness.touchMove({150, 300 - distance});
    }
    harness.touchUp({150, 300 - distance});
  }
};

}  // namespace

// Holding still before the lift must leave out the whole decelerating part of the calls, and the
// last of them reports 0 for it.
TEST(ScrollView, ADragWithoutMomentumEndsWithoutDecelerating) {
  Fixture f;
  f.dragUp(100, true);
  EXPECT_EQ(f.journal->calls,
            (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging", "didEndDragging 0"}));
  EXPECT_FALSE(f.scroll->isDragging());
  EXPECT_FALSE(f.scroll->isDecelerating());
  // The pan begins after its hysteresis; the content follows the finger from then on.
  EXPECT_NEAR(f.scroll->contentOffset().y, 100 - UI::UIPanGestureRecognizer::kHysteresis, 0.5);
  // The indicator is still shown right after the drag and goes away within a second without
  // further scrolling.
  EXPECT_FALSE(f.scroll->verticalScrollIndicator()->isHidden());
  f.harness.advance(1);
  EXPECT_TRUE(f.scroll->verticalScrollIndicator()->isHidden());
}

TEST(ScrollView, AFlickDeceleratesToTheTargetItAnnounced) {
  Fixture f;
  f.dragUp(150, false, 0.1);
  EXPECT_TRUE(f.scroll->isDecelerating());
  const Point target = f.journal->targetSeen;
  // The target lies well ahead of where the finger left the content, so the scroll view still has
  // a way to go by itself.
  EXPECT_GT(target.y, f.scroll->contentOffset().y + 100);
  f.harness.advance(3);
  EXPECT_EQ(f.journal->calls, (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging",
                                                        "didEndDragging 1", "willBeginDecelerating", "scroll",
                                                        "didEndDecelerating"}));
  // Compared without a tolerance: the deceleration must end on the announced point and not merely
  // near it.
  EXPECT_EQ(f.scroll->contentOffset(), target);
  EXPECT_FALSE(f.scroll->isDecelerating());

  // Setting the offset stops a deceleration at once, without its end call.
  f.journal->calls.clear();
  f.scroll->setContentOffset({0, 0});
  f.dragUp(150, false, 0.1);
  ASSERT_TRUE(f.scroll->isDecelerating());
  f.harness.advance(0.1);
  // Set in the middle of the second flick. Three more seconds must neither move the offset from
  // 500 nor bring the end call.
  f.scroll->setContentOffset({0, 500});
  EXPECT_FALSE(f.scroll->isDecelerating());
  f.harness.advance(3);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 500}));
  EXPECT_NE(f.journal->calls.back(), "didEndDecelerating");
}

TEST(ScrollView, AnAnimatedOffsetScrollsInStepsThenEnds) {
  Fixture f;
  // The animated call returns with the offset unchanged; it moves as the harness advances the
  // clock.
  f.scroll->setContentOffset({0, 300}, true);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 0}));
  f.harness.advance(0.1);
  EXPECT_GT(f.scroll->contentOffset().y, 0);
  EXPECT_LT(f.scroll->contentOffset().y, 300);
  f.harness.advance(0.5);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 300}));
  EXPECT_EQ(f.journal->calls, (std::vector<std::string>{"scroll", "didEndScrollingAnimation"}));

  // Insets widen the range; scrolling a rectangle into view moves the least.
  f.scroll->setContentInset({20, 0, 30, 0});
  EXPECT_EQ(f.scroll->minimumContentOffset(), (Point{0, -20}));
  EXPECT_EQ(f.scroll->maximumContentOffset(), (Point{0, 2000 + 30 - 400}));
  // From offset 300 the view shows 300 to 700. The rectangle ends at 950, so the least move puts
  // that at the lower edge: 950 - 400 = 550, with the bottom inset not added.
  f.scroll->scrollRectToVisible(Rect(0, 900, 10, 50), false);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 550}));
}

// The same pull past the top is made with and without bounce; both must end at 0, but just one of
// them leaves it on the way.
TEST(ScrollView, EdgesBounceBackOrHoldFirm) {
  for (bool bounces : {true, false}) {
    SCOPED_TRACE(bounces);
    Fixture f;
    f.scroll->setBounces(bounces);
    // Pull down past the top and hold.
    f.harness.touchDown({150, 100});
    for (int i = 1; i <= 10; ++i) {
      f.harness.advance(0.02);
      // The finger goes to 120 first and then by tens to 210, which makes 110 points in all.
      f.harness.touchMove({150, 100 + 10.0 * i + 10});
    }
    if (bounces) {
      // Half the 90 points pulled since the pan began (its first move went 20 points).
      EXPECT_NEAR(f.scroll->contentOffset().y, -45, 0.5);
    } else {
      EXPECT_EQ(f.scroll->contentOffset().y, 0);
    }
    // Held still so that no momentum is left. With bounce the content is outside its range and
    // still has to travel back, so a deceleration begins; without bounce the drag simply ends.
    f.harness.advance(0.2);
    f.harness.touchMove({150, 210});
    f.harness.touchUp({150, 210});
    EXPECT_EQ(f.journal->calls.back(), bounces ? "willBeginDecelerating" : "didEndDragging 0");
    f.harness.advance(1);
    EXPECT_EQ(f.scroll->contentOffset().y, 0);
  }
}

// Checks the limits with scales set directly, then with an animated one, and last with a pinch,
// which may pass the maximum while the fingers are down.
TEST(ScrollView, ZoomStaysWithinItsLimitsAndBouncesBackFromAPinch) {
  Fixture f;
  auto content = std::make_shared<UI::UIView>(Rect(0, 0, 300, 400));
  f.scroll->addSubview(content);
  f.scroll->setContentSize({300, 400});
  f.journal->zoomView = content;
  f.scroll->setMinimumZoomScale(0.5);
  f.scroll->setMaximumZoomScale(2);

  // Held at the maximum of 2, which doubles both the zoomed view and the content size from 300 x
  // 400 to 600 x 800.
  f.scroll->setZoomScale(5);
  EXPECT_EQ(f.scroll->zoomScale(), 2);
  EXPECT_EQ(content->frame(), Rect(0, 0, 600, 800));
  EXPECT_EQ(f.scroll->contentSize(), (Size{600, 800}));
  f.scroll->setZoomScale(0.1);
  EXPECT_EQ(f.scroll->zoomScale(), 0.5);
  f.scroll->setZoomScale(1, true);
  EXPECT_TRUE(f.scroll->isZooming());
  f.harness.advance(0.5);
  EXPECT_EQ(f.scroll->zoomScale(), 1);
  EXPECT_FALSE(f.scroll->isZooming());
  // The two scales set directly leave one folded "zoom" and no begin or end; the animated one is
  // framed by both and ends at scale 1, written as 10.
  EXPECT_EQ(f.journal->calls, (std::vector<std::string>{"zoom", "willBeginZooming", "zoom", "didEndZooming 10"}));

  // Two fingers spread far past the maximum: the scale overshoots, then bounces back.
  f.journal->calls.clear();
  // The fingers start 20 points apart and finish 220 apart, eleven times as far, starting from a
  // scale of 1.
  f.harness.touches({{1, UI::UITouchPhase::Began, {140, 200}}, {2, UI::UITouchPhase::Began, {160, 200}}});
  for (int i = 1; i <= 10; ++i) {
    f.harness.advance(0.02);
    f.harness.touches({{1, UI::UITouchPhase::Moved, {140 - 10.0 * i, 200}}, {2, UI::UITouchPhase::Moved, {160 + 10.0 * i, 200}}});
  }
  EXPECT_TRUE(f.scroll->isZooming());
  EXPECT_GT(f.scroll->zoomScale(), 2);
  f.harness.touches({{1, UI::UITouchPhase::Ended, {40, 200}}, {2, UI::UITouchPhase::Ended, {260, 200}}});
  EXPECT_TRUE(f.scroll->isZoomBouncing());
  f.harness.advance(0.5);
  EXPECT_EQ(f.scroll->zoomScale(), 2);
  EXPECT_FALSE(f.scroll->isZoomBouncing());
  EXPECT_EQ(f.journal->calls.front(), "willBeginZooming");
  // The end is reported with scale 2, the value after the bounce, and not with the larger one at
  // which the fingers lifted.
  EXPECT_EQ(f.journal->calls.back(), "didEndZooming 20");
}
