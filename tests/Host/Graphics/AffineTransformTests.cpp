// Transform arithmetic: the order of concatenation, inverses and mapped points, sizes and rectangles.
#include "Host/Graphics/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using Graphics::AffineTransform;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

namespace {

// Checks transforms by mapping points with known answers and comparing the results. Values that
// pass through sines and cosines are mostly compared within a small tolerance, while whole-number
// and snapped results must match exactly. The expected values fix the conventions callers depend
// on: the first argument of TransformConcat acts first, and angles turn +x towards +y.
void ExpectNear(Point got, Point want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

TEST(Transform, ConcatAppliesTheFirstThenTheSecond) {
  const AffineTransform turn = Graphics::TransformMakeRotation(std::numbers::pi / 2);
  const AffineTransform move = Graphics::TransformMakeTranslation(10, 0);
  // On the y-down screen a quarter turn takes +x to +y.
  ExpectNear(turn.Apply({1, 0}), {0, 1}, "turn");
  ExpectNear(Graphics::TransformConcat(turn, move).Apply({1, 0}), {10, 1}, "turn then move");
  // The move takes (1, 0) to (11, 0), and the turn then swings that to (0, 11). The reverse order
  // above gives (10, 1).
  ExpectNear(Graphics::TransformConcat(move, turn).Apply({1, 0}), {0, 11}, "move then turn");
  EXPECT_TRUE(Graphics::TransformIsIdentity(Graphics::TransformConcat(move, Graphics::TransformMakeTranslation(-10, 0))));
}

TEST(Transform, InverseUndoesAndASingularTransformIsKept) {
  const AffineTransform t = Graphics::TransformConcat(
      Graphics::TransformConcat(Graphics::TransformMakeScale(2, 3), Graphics::TransformMakeRotation(0.3)), Graphics::TransformMakeTranslation(5, -7));
  const AffineTransform inverse = Graphics::TransformInvert(t);
  ExpectNear(inverse.Apply(t.Apply({4, 9})), {4, 9}, "round trip");
  const AffineTransform flat = Graphics::TransformMakeScale(0, 1);
  EXPECT_FALSE(Graphics::TransformIsInvertible(flat));
  // A zero scale has no inverse and the input comes back unchanged, so the result alone doesn't
  // show failure; TransformIsInvertible does.
  EXPECT_EQ(Graphics::TransformInvert(flat), flat);
}

TEST(Transform, RectanglesMapToTheOutlineOfTheirCorners) {
  // x runs from 1 to 3 and maps to -2 and -6. The result is normalised to start at -6 with a
  // positive width of 4.
  EXPECT_EQ(Graphics::TransformApplyToRect(Graphics::TransformMakeScale(-2, 1), Rect(1, 1, 2, 2)), Rect(-6, 1, 4, 2));
  EXPECT_EQ(Graphics::TransformApplyToRect(Graphics::TransformMakeRotation(std::numbers::pi / 2), Rect(0, 0, 4, 2)),
            Rect(-2, 0, 2, 4));
  // The corners lie sqrt(2) from the origin and land on the axes, so the outline is 2 * sqrt(2)
  // wide.
  const Rect eighth = Graphics::TransformApplyToRect(Graphics::TransformMakeRotation(std::numbers::pi / 4), Rect(-1, -1, 2, 2));
  EXPECT_NEAR(eighth.Width(), 2 * std::numbers::sqrt2, 1e-12);
  EXPECT_NEAR(eighth.MidX(), 0, 1e-12);
}

TEST(Transform, SizesIgnoreTheTranslationAndQuarterTurnsAreExactOrNot) {
  const AffineTransform t{0, 1, -1, 0, 240, 0};
  // Width is 0 * 320 - 1 * 240 = -240: the 240 of translation is left out and the sign is kept.
  // The point below does take the translation.
  EXPECT_EQ(Graphics::TransformApplyToSize(t, Size{320, 240}), (Size{-240, 320}));
  EXPECT_EQ(Graphics::TransformApplyToPoint(t, {1, 0}), (Point{240, 1}));
  // The toolkit's quarter turn is exact; the unsnapped one keeps the plain cosine.
  EXPECT_EQ(Graphics::TransformMakeRotation(std::numbers::pi / 2), (AffineTransform{0, 1, -1, 0, 0, 0}));
  // In doubles cos(pi / 2) is a tiny nonzero number, so this equality would fail if the value were
  // snapped to 0.
  EXPECT_EQ(Graphics::TransformMakeRotationUnsnapped(std::numbers::pi / 2).a, std::cos(std::numbers::pi / 2));
  // One step is the scale, then the unsnapped turn, then the move.
  const AffineTransform step = Graphics::TransformMakeScaleRotateTranslate(2, 3, 0.3, 5, -7);
  const AffineTransform chain = Graphics::TransformConcat(
      Graphics::TransformConcat(Graphics::TransformMakeScale(2, 3), Graphics::TransformMakeRotationUnsnapped(0.3)),
      Graphics::TransformMakeTranslation(5, -7));
  ExpectNear(step.Apply({4, 9}), chain.Apply({4, 9}), "one step");
}

}  // namespace
