// Transform arithmetic: the order of concatenation, inverses and mapped rectangles.
#include "Host/UI/Transform.h"

#include <gtest/gtest.h>

#include <numbers>

using UI::AffineTransform;
using UI::Point;
using UI::Rect;

namespace {

// Compares with a tolerance because pi has no exact double, so a quarter turn leaves tiny
// remainders where zeros belong.
void ExpectNear(Point got, Point want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

TEST(Transform, ConcatAppliesTheFirstThenTheSecond) {
  const AffineTransform turn = UI::TransformMakeRotation(std::numbers::pi / 2);
  const AffineTransform move = UI::TransformMakeTranslation(10, 0);
  // On the y-down screen a quarter turn takes +x to +y.
  ExpectNear(turn.Apply({1, 0}), {0, 1}, "turn");
  // Turning takes (1, 0) to (0, 1), then moving gives (10, 1). The other way round, (11, 0) turns
  // into (0, 11).
  ExpectNear(UI::TransformConcat(turn, move).Apply({1, 0}), {10, 1}, "turn then move");
  ExpectNear(UI::TransformConcat(move, turn).Apply({1, 0}), {0, 11}, "move then turn");
  EXPECT_TRUE(UI::TransformIsIdentity(UI::TransformConcat(move, UI::TransformMakeTranslation(-10, 0))));
}

TEST(Transform, InverseUndoesAndASingularTransformIsKept) {
  const AffineTransform t = UI::TransformConcat(
      UI::TransformConcat(UI::TransformMakeScale(2, 3), UI::TransformMakeRotation(0.3)), UI::TransformMakeTranslation(5, -7));
  const AffineTransform inverse = UI::TransformInvert(t);
  ExpectNear(inverse.Apply(t.Apply({4, 9})), {4, 9}, "round trip");
  const AffineTransform flat = UI::TransformMakeScale(0, 1);
  EXPECT_FALSE(UI::TransformIsInvertible(flat));
  // A scale of zero loses x for good, so there is no inverse and the argument comes back
  // unchanged. Callers who need a true inverse must ask TransformIsInvertible first.
  EXPECT_EQ(UI::TransformInvert(flat), flat);
}

TEST(Transform, RectanglesMapToTheOutlineOfTheirCorners) {
  // x runs from 1 to 3 and maps to -2 to -6; the result starts at the smaller end, keeping the
  // width positive.
  EXPECT_EQ(UI::TransformApplyToRect(UI::TransformMakeScale(-2, 1), Rect(1, 1, 2, 2)), Rect(-6, 1, 4, 2));
  EXPECT_EQ(UI::TransformApplyToRect(UI::TransformMakeRotation(std::numbers::pi / 2), Rect(0, 0, 4, 2)),
            Rect(-2, 0, 2, 4));
  const Rect eighth = UI::TransformApplyToRect(UI::TransformMakeRotation(std::numbers::pi / 4), Rect(-1, -1, 2, 2));
  // The corners lie sqrt 2 from the centre, so the turned square spans twice that.
  EXPECT_NEAR(eighth.Width(), 2 * std::numbers::sqrt2, 1e-12);
  EXPECT_NEAR(eighth.MidX(), 0, 1e-12);
}

}  // namespace
