// Rectangle rules.
#include "Host/Graphics/Geometry.h"

#include <gtest/gtest.h>

using Graphics::EdgeInsets;
using Graphics::Point;
using Graphics::Rect;

// Pins down the rules of Rect: negative sizes are normalised before use, the right edge is
// outside, touching rectangles do not intersect, and an empty one adds nothing to a union.
TEST(Geometry, NegativeSizesAreStandardisedBeforeEveryTest) {
  Rect flipped(10, 10, -4, -6);  // covers x 6..10, y 4..10
  EXPECT_EQ(flipped.Standardized(), Rect(6, 4, 4, 6));
  EXPECT_EQ(flipped.MinX(), 6);
  EXPECT_EQ(flipped.MaxY(), 10);
  EXPECT_TRUE(flipped.Contains(Point{7, 5}));
  EXPECT_TRUE(flipped.Intersects(Rect(0, 0, 7, 7)));
  // The overlap runs over x 6..7 and y 4..7, which gives a size of 1 x 3.
  EXPECT_EQ(flipped.Intersection(Rect(0, 0, 7, 7)), Rect(6, 4, 1, 3));
}

TEST(Geometry, EdgesAndEmptyRectangles) {
  struct Case {
    Rect a, b;
    bool intersects;
    Rect intersection, unionRect;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {}, {0, 0, 15, 10}},  // touching edges do not intersect
      {{0, 0, 10, 10}, {2, 2, 0, 5}, false, {}, {0, 0, 10, 10}},   // an empty rectangle is ignored
      {{0, 0, 10, 10}, {-5, -5, 30, 30}, true, {0, 0, 10, 10}, {-5, -5, 30, 30}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
    EXPECT_EQ(c.a.Intersection(c.b), c.intersection);
    EXPECT_EQ(c.a.Union(c.b), c.unionRect);
  }
  Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.Contains(Point{0, 0}));
  EXPECT_FALSE(r.Contains(Point{10, 5}));  // the right edge is outside
  EXPECT_TRUE(r.Contains(Rect(2, 2, 8, 8)));
  EXPECT_FALSE(r.Contains(Rect(2, 2, 9, 8)));
  // The insets run top, left, bottom, right: x = 2, y = 1, width = 10 - 2 - 4 = 4, height = 10 - 1
  // - 3 = 6.
  EXPECT_EQ(r.Inset(EdgeInsets{1, 2, 3, 4}), Rect(2, 1, 4, 6));
}
