// Hit testing and coordinate conversion through nested, transformed, clipped, hidden and
// non-interactive views, with the platform's half-open rectangle edges.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "Host/UI/TestHarness.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UIView.h"

using UI::Point;
using UI::Rect;
using UI::UIView;

namespace {

constexpr double kEpsilon = 1e-9;

// A tree in a 1024 x 768 window. A is at (100, 100); every other frame is in A unless noted.
struct Tree {
  UI::TestHarness harness;
  std::map<std::string, std::shared_ptr<UIView>> views;

  std::shared_ptr<UIView> add(const std::string& name, const std::string& parent, const Rect& frame) {
    auto view = std::make_shared<UIView>(frame);
    view->setAccessibilityIdentifier(name);
    if (parent.empty()) {
      harness.show(view);
    } else {
      views.at(parent)->addSubview(view);
    }
    views[name] = view;
    return view;
  }

  std::string nameOf(const std::shared_ptr<UIView>& view) const {
    if (!view) return "(none)";
    if (view == harness.window()) return "window";
    return view->accessibilityIdentifier();
  }

  Tree() {
    add("A", "", Rect(100, 100, 400, 300));
    add("B", "A", Rect(10, 10, 100, 100));
    add("B1", "B", Rect(50, 50, 100, 100));  // reaches out of B, which does not clip
    add("C", "A", Rect(200, 0, 100, 100))->setHidden(true);
    add("D", "A", Rect(0, 200, 100, 100))->setUserInteractionEnabled(false);
    add("D1", "D", Rect(0, 0, 50, 50));
    add("E", "A", Rect(120, 10, 30, 30))->setAlpha(0.005);
    // A quarter turn: 100 x 40 bounds about (300, 200) cover (280, 150, 40, 100).
    auto r = add("R", "A", Rect(250, 180, 100, 40));
    r->setTransform(UI::TransformMakeRotation(std::numbers::pi / 2));
    // An eighth turn of a 40 x 40 square about (350, 60): its outline's corners are empty.
    auto q = add("Q", "A", Rect(330, 40, 40, 40));
    q->setTransform(UI::TransformMakeRotation(std::numbers::pi / 4));
    // Doubled: 50 x 50 bounds about (200, 250) cover (150, 200, 100, 100).
    auto s = add("S", "A", Rect(175, 225, 50, 50));
    s->setTransform(UI::TransformMakeScale(2, 2));
    auto k = add("K", "A", Rect(250, 10, 50, 50));
    k->setClipsToBounds(true);
    add("K1", "K", Rect(40, 40, 50, 50));
    add("O1", "A", Rect(150, 100, 40, 40));
    add("O2", "A", Rect(170, 120, 40, 40));  // added later: in front of O1
    auto z = add("Z", "A", Rect(0, 120, 20, 20));
    z->setTransform(UI::TransformMakeScale(0, 1));  // squashed to nothing
    harness.runUntilIdle();
  }
};

TEST(HitTest, FindsTheDeepestShownInteractiveViewFrontFirst) {
  Tree tree;
  struct Case {
    Point inA;  // the point in A's coordinates (window = A + (100, 100))
    const char* hit;
    Point local;  // the point in the hit view
  };
  const Case cases[] = {
      {{10, 10}, "B", {0, 0}},            // top-left corner is inside
      {{109.999, 50}, "B", {99.999, 40}},
      {{110, 50}, "A", {110, 50}},        // right edge is outside
      {{70, 70}, "B1", {10, 10}},
      {{115, 115}, "A", {115, 115}},      // B1 out of B's bounds: never reached
      {{220, 50}, "A", {220, 50}},        // C is hidden
      {{10, 210}, "A", {10, 210}},        // D and its child take no touches
      {{130, 20}, "A", {130, 20}},        // E is nearly transparent
      {{315, 245}, "R", {95, 5}},
      {{319, 200}, "R", {50, 1}},
      {{321, 200}, "A", {321, 200}},      // outside the turned view, though near it
      {{350, 35}, "Q", {20 - 25 * std::numbers::sqrt2 / 2, 20 - 25 * std::numbers::sqrt2 / 2}},
      {{325, 35}, "A", {325, 35}},        // in Q's outline's corner only
      {{160, 210}, "S", {5, 5}},
      {{295, 55}, "K1", {5, 5}},
      {{310, 70}, "A", {310, 70}},        // K1 out of the clipping K
      {{180, 130}, "O2", {10, 10}},
      {{155, 105}, "O1", {5, 5}},
      {{5, 125}, "A", {5, 125}},          // Z covers nothing
  };
  for (const Case& c : cases) {
    const Point inWindow{c.inA.x + 100, c.inA.y + 100};
    auto hit = tree.harness.window()->hitTest(inWindow, nullptr);
    EXPECT_EQ(tree.nameOf(hit), c.hit) << "at (" << c.inA.x << ", " << c.inA.y << ") in A";
    if (!hit) continue;
    const Point local = hit->convertPointFromView(inWindow, nullptr);
    EXPECT_NEAR(local.x, c.local.x, 1e-6) << c.hit;
    EXPECT_NEAR(local.y, c.local.y, 1e-6) << c.hit;
  }
  EXPECT_EQ(tree.nameOf(tree.harness.window()->hitTest({1000, 700}, nullptr)), "window");
  EXPECT_EQ(tree.nameOf(tree.harness.window()->hitTest({1024, 700}, nullptr)), "(none)");
}

TEST(HitTest, ReordersAndRemovalsChangeWhatIsHit) {
  Tree tree;
  auto window = tree.harness.window();
  const Point overlap{100 + 180, 100 + 130};
  tree.views["A"]->sendSubviewToBack(tree.views["O2"]);
  EXPECT_EQ(tree.nameOf(window->hitTest(overlap, nullptr)), "O1");
  tree.views["A"]->bringSubviewToFront(tree.views["O2"]);
  EXPECT_EQ(tree.nameOf(window->hitTest(overlap, nullptr)), "O2");
  tree.views["O2"]->removeFromSuperview();
  EXPECT_EQ(tree.nameOf(window->hitTest(overlap, nullptr)), "O1");
  tree.views["A"]->setUserInteractionEnabled(false);
  EXPECT_EQ(tree.nameOf(window->hitTest(overlap, nullptr)), "window");
}

TEST(Conversion, PointsAndRectsBetweenNestedTransformedViews) {
  Tree tree;
  auto& v = tree.views;
  struct Case {
    const char* from;
    Point point;
    const char* to;  // "" is the window
    Point want;
  };
  const Case cases[] = {
      {"B1", {10, 10}, "", {170, 170}},
      {"B1", {10, 10}, "A", {70, 70}},
      {"A", {70, 70}, "B1", {10, 10}},
      {"R", {0, 0}, "A", {320, 150}},  // the turned view's top left lands at its outline's top right
      {"R", {100, 40}, "A", {280, 250}},
      {"S", {0, 0}, "A", {150, 200}},
      {"S", {50, 50}, "", {350, 400}},
      {"R", {0, 0}, "S", {85, -25}},  // sideways between siblings
      {"K1", {0, 0}, "B1", {230, -10}},
      {"D1", {0, 0}, "", {100, 300}},  // conversion ignores hidden and interaction flags
  };
  for (const Case& c : cases) {
    const UIView* to = *c.to ? v.at(c.to).get() : nullptr;
    const Point got = v.at(c.from)->convertPointToView(c.point, to);
    EXPECT_NEAR(got.x, c.want.x, kEpsilon) << c.from << " -> " << c.to;
    EXPECT_NEAR(got.y, c.want.y, kEpsilon) << c.from << " -> " << c.to;
    // And back again, through the other call.
    const Point back = to ? to->convertPointToView(got, v.at(c.from).get())
                          : v.at(c.from)->convertPointFromView(got, nullptr);
    EXPECT_NEAR(back.x, c.point.x, kEpsilon) << c.to << " -> " << c.from;
    EXPECT_NEAR(back.y, c.point.y, kEpsilon) << c.to << " -> " << c.from;
  }

  // A rectangle maps to the outline of its corners; a negative size is standardised first.
  EXPECT_EQ(v["R"]->convertRectToView(v["R"]->bounds(), v["A"].get()), Rect(280, 150, 40, 100));
  EXPECT_EQ(v["R"]->frame(), Rect(280, 150, 40, 100));
  EXPECT_EQ(v["B1"]->convertRectToView(Rect(20, 20, -10, -10), nullptr), Rect(170, 170, 10, 10));
  EXPECT_EQ(v["A"]->convertRectFromView(Rect(170, 170, 10, 10), nullptr), Rect(70, 70, 10, 10));
  const Rect qOutline = v["Q"]->frame();
  EXPECT_NEAR(qOutline.Width(), 40 * std::numbers::sqrt2, kEpsilon);
  EXPECT_NEAR(qOutline.MidX(), 350, kEpsilon);
}

TEST(Conversion, BoundsOriginShiftsWhatSubviewsShow) {
  UI::TestHarness harness;
  auto scroller = std::make_shared<UIView>(Rect(0, 0, 200, 100));
  auto content = std::make_shared<UIView>(Rect(0, 0, 600, 100));
  scroller->addSubview(content);
  harness.show(scroller);
  scroller->setBounds(Rect(150, 0, 200, 100));  // scrolled right by 150
  EXPECT_EQ(content->convertPointToView({150, 10}, nullptr), (Point{0, 10}));
  EXPECT_EQ(harness.window()->hitTest({10, 10}, nullptr), content);
  EXPECT_EQ(content->convertPointFromView({10, 10}, nullptr), (Point{160, 10}));
  EXPECT_EQ(scroller->frame(), Rect(0, 0, 200, 100)) << "the frame does not move with the bounds origin";
}

TEST(Conversion, ViewsOutOfAnyWindowConvertThroughTheTopOfTheirTree) {
  auto top = std::make_shared<UIView>(Rect(10, 20, 100, 100));
  auto child = std::make_shared<UIView>(Rect(5, 5, 10, 10));
  top->addSubview(child);
  auto other = std::make_shared<UIView>(Rect(100, 100, 50, 50));
  EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), (Point{15, 25}));
  EXPECT_EQ(child->convertPointFromView({15, 25}, nullptr), (Point{0, 0}));
  EXPECT_EQ(child->convertPointToView({0, 0}, other.get()), (Point{-85, -75}));
  EXPECT_EQ(other->convertPointToView({-85, -75}, child.get()), (Point{0, 0}));
}

}  // namespace
