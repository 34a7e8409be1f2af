// The title matrix: products, rotations, the projection and point transforms; the placement
// parameters of transform objects.
#include <gtest/gtest.h>

#include <cmath>

#include "Components/REZEngine/REZEngine/Matrix.h"
#include "Components/REZEngine/REZEngine/Transform.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

// Checks the matrix and the placement parameters with worked points. Points are row vectors, so a
// matrix on the left acts first and the rotations put their turn in front of what the matrix
// already holds. The projection test then carries a point on through the divide to frame
// coordinates. The last two tests build graph objects through the fixture and check parameter
// indexes, defaults and allowed connections.
TEST(TitleMatrix, RotationsPreMultiplyAndZeroLeavesTheMatrixAlone) {
  Matrix m = Matrix::Translation(1, 2, 3);
  Matrix before = m;
  // The comparison below is exact, so a turn by zero must not even leave rounding noise in the
  // matrix.
  m.RotateZ(0);
  m.RotateX(0);
  m.RotateY(0);
  EXPECT_EQ(m, before);

  Matrix z;
  z.RotateZ(90);
  // The factor turns degrees into radians and has to match the one in Matrix digit for digit,
  // since the entries are compared exactly. It is slightly short of pi / 180, so c comes out near
  // 1.8e-9 and not 0.
  auto c = static_cast<float>(std::cos(90 * 0.017453292500000002));
  auto s = static_cast<float>(std::sin(90 * 0.017453292500000002));
  EXPECT_EQ(z.At(0, 0), c);
  EXPECT_EQ(z.At(0, 1), s);
  EXPECT_EQ(z.At(1, 0), -s);
  EXPECT_EQ(z.At(1, 1), c);

  // R x T: the point turns first, then moves.
  Matrix turned = Matrix::Translation(10, 0, 0);
  // The point (1, 0, 0) turns to (0, 1, 0) and then moves to (10, 1, 0). Moving first would give
  // (11, 0, 0) and turn that to (0, 11, 0).
  turned.RotateZ(90);
  float x = 1, y = 0, zz = 0;
  turned.TransformVertex(x, y, zz);
  EXPECT_NEAR(x, 10.0f, 1e-5);
  EXPECT_NEAR(y, 1.0f, 1e-5);

  struct Case {
    // A pointer to member lets one loop body check all three rotations.
    void (Matrix::*rotate)(double);
    float px, py, pz, ex, ey, ez;
  };
  // A quarter turn of the row vector (1, 0, 0) or (0, 1, 0) about each axis.
  for (const Case& c90 : {Case{&Matrix::RotateX, 0, 1, 0, 0, 0, 1}, Case{&Matrix::RotateY, 1, 0, 0, 0, 0, -1},
                          Case{&Matrix::RotateZ, 1, 0, 0, 0, 1, 0}}) {
    Matrix r;
    (r.*c90.rotate)(90);
    // TransformVertex writes its result over its arguments, so the const case is copied first.
    float a = c90.px, b = c90.py, d = c90.pz;
    r.TransformVertex(a, b, d);
    EXPECT_NEAR(a, c90.ex, 1e-6);
    EXPECT_NEAR(b, c90.ey, 1e-6);
    EXPECT_NEAR(d, c90.ez, 1e-6);
  }
}

TEST(TitleMatrix, MultiplyAppliesTheLeftMatrixFirst) {
  Matrix scale = Matrix::Scale(2, 3, 4), move = Matrix::Translation(1, 1, 1);
  float x = 1, y = 1, z = 1;
  // Scaling gives (2, 3, 4) and the move then gives (3, 4, 5). The other order would give (4, 6,
  // 8).
  scale.Multiply(move).TransformVertex(x, y, z);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(y, 4.0f);
  EXPECT_EQ(z, 5.0f);
  EXPECT_EQ(Matrix().Multiply(move), move);
}

TEST(TitleMatrix, ProjectionPutsTheAxisAtTheFrameCentreWithYDown) {
  Matrix p;
  EXPECT_TRUE(p.SetProjection(40, 1.7777, 1, 200, 0, 0));
  // With row vectors this entry makes w = -z, so a point at z = -50 is divided by 50.
  EXPECT_EQ(p.At(2, 3), -1.0f);
  EXPECT_EQ(p.At(3, 3), 0.0f);
  EXPECT_EQ(p.At(2, 2), static_cast<float>(200.0 / (1.0 - 200.0)));
  float x = 0, y = 0, z = -50;
  p.ProjectVertex(x, y, z);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  float ax = 0, ay = 5, az = -50;
  p.ProjectVertex(ax, ay, az);
  // A point above the axis lands in the upper half of the frame, where y is below 0.5.
  EXPECT_LT(ay, 0.5f);
}

class TransformTest : public Testing::GraphTest {};

TEST_F(TransformTest, PlacementParametersAtTheSameIndexesInEveryPlacedClass) {
  auto geometry = New("Geometry");
  auto group = New("GroupLayer");
  const ParameterList& list = geometry->GetParameterList();
  struct Expected {
    const char* name;
    // Held by address, so the index is read inside the loop and not when the table is built.
    int32_t* index;
    Value defaultValue;
    int32_t usage;
  };
  const Expected table[] = {
      {"Distance", &Transform::indexDistance, Value(100.0), usageConstant},
      {"PositionX", &Transform::indexPositionX, Value(0.0), usageKeyGroup},
      {"PositionZ", &Transform::indexPositionZ, Value(0.0), usageKeyGroup},
      {"RotationY", &Transform::indexRotationY, Value(0.0), usageKeyGroup},
      {"ScaleZ", &Transform::indexScaleZ, Value(1.0), usageKeyGroup},
      {"PivotZ", &Transform::indexPivotZ, Value(0.0), usageKeyGroup},
      {"LocalDepth", &Transform::indexLocalDepth, Value(false), usageConstant},
      {"DepthTest", &Transform::indexDepthTest, Value(false), usageConstant},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(list.GetIndex(e.name), *e.index);
    EXPECT_EQ(group->GetParameterList().GetIndex(e.name), *e.index);
    const Parameter& parameter = list.GetParameter(*e.index);
    // The type needs its own check because == converts the right side: a default of false would
    // equal Value(0.0).
    EXPECT_EQ(parameter.GetDefaultValue().GetType(), e.defaultValue.GetType());
    EXPECT_TRUE(parameter.GetDefaultValue() == e.defaultValue);
    EXPECT_EQ(parameter.GetUsage(), e.usage);
  }
  // Indexes count from 0, so the inherited parameters take 0 to 14 and the placement ones run from
  // 15 through 29.
  EXPECT_EQ(Transform::indexDistance, 15);  // right after Object's fifteen
  EXPECT_EQ(Transform::indexDepthTest, 29);
}

TEST_F(TransformTest, PlacedObjectsHangBelowTheSceneOrAnotherPlacedObject) {
  auto scene = New("Scene"), geometry = New("Geometry"), child = New("Plane"), material = New("Material");
  EXPECT_EQ(scene->GetChildConnectionType(*geometry), ctSceneToRoot);
  EXPECT_EQ(geometry->GetChildConnectionType(*child), ctParentToChild);
  // ctMAX is the answer when no connection type fits the pair.
  EXPECT_EQ(material->GetChildConnectionType(*child), ctMAX);
  auto type = GraphFactory::GetObjectType("Transform");
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetAttributes(), ObjectType::BaseClass);
  EXPECT_EQ(type->GetFullClassName(), "Object.Transform");
}

}  // namespace
}  // namespace REZEngine
