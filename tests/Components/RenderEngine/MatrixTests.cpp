// The render engine's matrix: composition order, rotations, projection, inverse and transpose.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "Components/RenderEngine/Matrix.h"

namespace Orsa {
namespace {

using Point = std::array<float, 4>;

// Treats the point as a column vector and m as row-major: row i starts at m[4 * i], which puts
// translation in m[3], m[7] and m[11]. There is no perspective divide; projection tests divide by
// r[3] themselves.
Point Apply(const Matrix& m, Point p) {
  Point r{};
  for (int i = 0; i < 4; ++i) {
    r[i] = p[0] * m.m[4 * i] + p[1] * m.m[4 * i + 1] + p[2] * m.m[4 * i + 2] + p[3] * m.m[4 * i + 3];
  }
  return r;
}

void ExpectNear(const Matrix& a, const Matrix& b) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5) << "element " << i;
}

// Translate then scale takes x from 0 to 1 to 2; scale then translate takes it from 0 to 0 to 1.
TEST(MatrixTest, MultiplyAppliesThisFirst) {
  Matrix translate;
  translate.m[3] = 1;
  Matrix scale;
  scale.m[0] = 2;
  const Point origin = Apply(translate.Multiply(scale), {0, 0, 0, 1});
  EXPECT_FLOAT_EQ(origin[0], 2.0f);
  const Point other = Apply(scale.Multiply(translate), {0, 0, 0, 1});
  EXPECT_FLOAT_EQ(other[0], 1.0f);
}

TEST(MatrixTest, RotationsTurnCounterClockwiseAndZeroChangesNothing) {
  Matrix m;
  m.RotateZ(90);
  const Point p = Apply(m, {1, 0, 0, 1});
  EXPECT_NEAR(p[0], 0.0f, 1e-6);
  EXPECT_NEAR(p[1], 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(p[3], 1.0f);

  Matrix rotated;
  rotated.RotateX(33);
  rotated.m[3] = 5;
  Matrix before = rotated;
  rotated.RotateZ(0);
  rotated.RotateY(0);
  // A bytewise comparison, stricter than float equality: even 0.0 turning into -0.0 would fail, so
  // a zero angle must leave the elements untouched.
  EXPECT_EQ(std::memcmp(before.m, rotated.m, sizeof(before.m)), 0);

  // The rotation acts before the translation already held.
  Matrix moved;
  // The point (1, 0) turns to (0, 1) and then moves to (10, 1). In the other order it would end at
  // (0, 11).
  moved.m[3] = 10;
  moved.RotateZ(90);
  const Point q = Apply(moved, {1, 0, 0, 1});
  EXPECT_NEAR(q[0], 10.0f, 1e-5);
  EXPECT_NEAR(q[1], 1.0f, 1e-5);
}

TEST(MatrixTest, ProjectionMapsNearToDepthZero) {
  Matrix p;
  EXPECT_TRUE(p.SetProjection(40, 16.0 / 9.0, 0.1, 4000, 0, 0));
  // With last row 0, 0, -1, 0, w becomes -z, so the camera looks down negative z. Depth after the
  // divide runs from 0 at the near plane to 1 at the far plane, not from -1.
  EXPECT_EQ(p.m[14], -1.0f);
  EXPECT_EQ(p.m[15], 0.0f);
  const Point nearPoint = Apply(p, {0, 0, -0.1f, 1});
  EXPECT_NEAR(nearPoint[2] / nearPoint[3], 0.0, 1e-6);
  const Point farPoint = Apply(p, {0, 0, -4000, 1});
  EXPECT_NEAR(farPoint[2] / farPoint[3], 1.0, 1e-4);
}

TEST(MatrixTest, InverseAndTranspose) {
  Matrix translation;
  translation.m[3] = 4;
  translation.m[7] = -2;
  translation.m[11] = 7;
  // A pure translation comes back as identity: Inverse discards the translation rather than
  // negating it, so it only undoes rotation.
  ExpectNear(Matrix(translation).Inverse(), Matrix());

  Matrix rotation;
  rotation.RotateX(30);
  rotation.RotateY(-50);
  Matrix transposed = rotation;
  transposed.Transpose();
  // For a pure rotation the inverse equals the transpose, which gives an independent reference.
  ExpectNear(Matrix(rotation).Inverse(), transposed);

  Matrix any;
  // The values run from -7 to 38 with no repeats, so any misplaced element breaks the exact
  // comparison.
  for (int i = 0; i < 16; ++i) any.m[i] = static_cast<float>(i * 3 - 7);
  Matrix twice = any;
  twice.Transpose().Transpose();
  EXPECT_TRUE(twice == any);
}

}  // namespace
}  // namespace Orsa
