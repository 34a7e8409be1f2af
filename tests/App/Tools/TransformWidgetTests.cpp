// The geometry overlay: the coordinate clamps, which records are taken, redraws, and pictures of
// the default geometry in the outline and the circle styles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "App/Tools/TransformWidget.h"
#include "tests/App/Tools/ToolsFixture.h"

namespace ToolsTest {
namespace {

using REZEngine::Bounds;
using REZEngine::BoundsPoint;
using Tools::TransformWidget;

// Checks the geometry overlay from three sides. The static coordinate functions are called with
// plain numbers, a counting subclass shows which records and styles cause a redraw, and snapshots
// of a 400 by 300 widget are probed at single points and compared with golden pictures. The
// picture test goes through the styles on one widget and runs the queue after each change before
// taking a snapshot.
class CountingWidget : public TransformWidget {
 public:
  void setNeedsDisplay() override {
    ++redraws;
    TransformWidget::setNeedsDisplay();
  }
  int redraws = 0;
};

class TransformWidgetTest : public ToolsFixture {
 protected:
  // The picture's alpha at a point.
  static int AlphaAt(const Graphics::Image& image, double x, double y) {
    // Points become pixels by the image's scale, cut down to whole pixels, and the top byte of the
    // pixel is its alpha.
    return int(image.PixelAt(int(x * image.Scale()), int(y * image.Scale())) >> 24);
  }
};

TEST_F(TransformWidgetTest, CoordinatesBeyondTwiceTheSizeAreDrawnOneSizeOut) {
  const UI::Rect r(0, 0, 400, 300);
  struct Case {
    float x;
    double drawn;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // The limit itself still counts as inside: 2 gives 2 * 400 = 800, while 2.5 falls back to one
  // size, 400. NaN and the infinities give 0.
  for (const Case& c : {Case{0.25f, 100}, Case{-3, -400}, Case{2.5f, 400}, Case{2, 800}, Case{-2, -800}, Case{nan, 0},
                        Case{inf, 0}, Case{-inf, 0}}) {
    EXPECT_DOUBLE_EQ(TransformWidget::CalcXOff(r, BoundsPoint{c.x, 0}, 0), c.drawn) << c.x;
    EXPECT_DOUBLE_EQ(TransformWidget::CalcYOff(r, BoundsPoint{0, c.x}, 0), c.drawn * 0.75) << c.x;
  }
  // The last argument is a fraction of the way between the two points: 0.03 of 400 is 12. With
  // both ends at y 0.5 the fraction does not matter, and 0.5 * 300 is 150.
  EXPECT_DOUBLE_EQ(TransformWidget::CalcX(r, BoundsPoint{0, 0}, BoundsPoint{1, 1}, 0.03f), double(0.03f) * 400);
  EXPECT_DOUBLE_EQ(TransformWidget::CalcY(r, BoundsPoint{0, 0.5f}, BoundsPoint{1, 0.5f}, 0.7f), 150);
  // The offset is added before scaling, so 0.46 * 400 is 184.
  EXPECT_DOUBLE_EQ(TransformWidget::CalcXOff(r, BoundsPoint{0.5f, 0}, -0.04f), double(0.5f - 0.04f) * 400);
}

TEST_F(TransformWidgetTest, NaNOrInfinityInTheOutlineIsRefusedElsewhereNot) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  BoundsPoint Bounds::*const outline[] = {&Bounds::leftTop,    &Bounds::midTop,     &Bounds::rightTop,
                                          &Bounds::leftMiddle, &Bounds::center,     &Bounds::rightMiddle,
                                          &Bounds::leftBottom, &Bounds::midBottom,  &Bounds::rightBottom};
  for (float bad : {nan, inf, -inf}) {
    for (auto point : outline) {
      for (float BoundsPoint::*axis : {&BoundsPoint::x, &BoundsPoint::y}) {
        Bounds b;
        (b.*point).*axis = bad;
        EXPECT_FALSE(TransformWidget::areBoundsValid(b));
      }
    }
  }
  // Only the nine outline points decide, so a record without a usable pivot or rotate handle still
  // passes.
  Bounds loose;
  loose.pivot = {nan, nan};
  loose.rotateHandle = {inf, nan};
  EXPECT_TRUE(TransformWidget::areBoundsValid(loose));

  auto widget = std::make_shared<CountingWidget>();
  Bounds moved;
  moved.leftTop = {0.1f, 0.2f};
  widget->setRezBounds(moved);
  Bounds broken = moved;
  broken.leftTop.y = nan;
  widget->setRezBounds(broken);
  EXPECT_FLOAT_EQ(widget->rezBounds().leftTop.y, 0.2f);
  widget->setRezBounds(loose);
  EXPECT_TRUE(std::isnan(widget->rezBounds().pivot.x));
  // One redraw for the moved record and one for the loose one; the refused record keeps the old
  // geometry and asks for none.
  EXPECT_EQ(widget->redraws, 2);
}

TEST_F(TransformWidgetTest, OnlyAChangeOfStyleRedraws) {
  auto widget = std::make_shared<CountingWidget>();
  EXPECT_EQ(widget->style(), 0);
  EXPECT_FALSE(widget->isUserInteractionEnabled());
  EXPECT_FALSE(widget->isOpaque());
  for (int style : {0, 3, 3, 1, 1, 0}) widget->setStyle(style);
  // The widget starts at 0, so only the steps to 3, to 1 and back to 0 count.
  EXPECT_EQ(widget->redraws, 3);
}

TEST_F(TransformWidgetTest, DefaultOutlineHasItsCentreGapsAndTheCircleStyleItsRing) {
  auto widget = std::make_shared<TransformWidget>(UI::Rect(0, 0, 400, 300));
  harness->show(widget);
  widget->setStyle(3);
  harness->runUntilIdle();
  Graphics::Image outline = harness->snapshot(*widget);
  EXPECT_TRUE(matchesGolden(*widget, "transform-outline.png"));
  // The centre line at y 150 with its gaps (12 to 20.8, 176 to 224, 379.2 to 388), each 3 points
  // narrower for the wide stroke's square caps.
  for (double x : {16.0, 200.0, 383.5}) EXPECT_EQ(AlphaAt(outline, x, 150), 0) << x;
  for (double x : {6.0, 100.0, 300.0, 394.0}) EXPECT_GT(AlphaAt(outline, x, 150), 0) << x;
  EXPECT_GT(AlphaAt(outline, 1, 100), 0);  // the outline runs along the border
  const uint32_t green = outline.PixelAt(100, 150);
  EXPECT_GT((green >> 8) & 0xFF, (green >> 16) & 0xFF);

  widget->setStyle(1);
  harness->runUntilIdle();
  Graphics::Image circle = harness->snapshot(*widget);
  EXPECT_TRUE(matchesGolden(*widget, "transform-circle.png"));
  // A ring of diameter 32 in the square from (184, 129).
  for (UI::Point p : {UI::Point{200, 129}, UI::Point{184, 145}, UI::Point{216, 145}, UI::Point{200, 161}})
    EXPECT_GT(AlphaAt(circle, p.x, p.y), 0) << p.x << "," << p.y;
  // This point is about 11 points from the ring's centre (200, 145), inside the radius of 16: the
  // ring is not filled.
  EXPECT_EQ(AlphaAt(circle, 192, 137), 0);
  EXPECT_EQ(AlphaAt(outline, 200, 129), 0);

  widget->setStyle(0);
  harness->runUntilIdle();
  // Style 0 leaves empty a point that style 3 had drawn.
  EXPECT_EQ(AlphaAt(harness->snapshot(*widget), 100, 150), 0);
}

}  // namespace
}  // namespace ToolsTest
