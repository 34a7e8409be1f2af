// The bounds pass: a unit geometry fills the frame with the margin, a turned object keeps its
// labels on screen, groups get their members' extent, hit tests, and the matrix round trip.
#include <gtest/gtest.h>

#include <cmath>

#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

// Checks the screen bounds of objects in a small graph under a 1280 by 720 scene. SetUp builds the
// scene and its aspect, Root hangs an object below the scene, and Measure runs the bounds pass and
// fetches that object's outline in frame units, where 0 to 1 spans the frame. Parameters have to
// be set before Measure, since the outline is fetched straight after the pass. The point and
// intersection test works on hand-made bounds without a graph, and the matrix test writes a
// transform back without running the pass.
class BoundsTest : public Testing::GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    scene = New("Scene");
    SetParm(scene, "SceneWidth", Value(int32_t{1280}));
    SetParm(scene, "SceneHeight", Value(int32_t{720}));
    // The scene's own pixel aspect is part of the frame's.
    aspect = 1280.0f / 720.0f * static_cast<float>(Parm(scene, "ScenePixelAspect").AsDouble());
  }
  std::shared_ptr<Object> Root(const char* className) {
    auto object = New(className);
    Link(scene, object, ctSceneToRoot);
    return object;
  }
  // Sets the mark before the pass, so a second call in the same test reflects the parameters
  // changed in between. The result of the pass is checked with EXPECT_TRUE because an ASSERT macro
  // cannot be used in a function that returns a value.
  Bounds Measure(const std::shared_ptr<Object>& object) {
    factory->SetNeedCalculateBounds();
    EXPECT_TRUE(factory->CalculateBounds());
    return factory->GetBounds(object->GetObjectID());
  }
  std::shared_ptr<Object> scene;
  float aspect = 1;
};

TEST_F(BoundsTest, AUnitGeometryFillsTheFrameWithTheMargin) {
  auto plane = Root("Plane");
  Bounds b = Measure(plane);
  // The margin is 0.0075 of the frame height, so horizontally it is divided by the aspect: with
  // square pixels 0.0075 / 1.778 puts the left edge near -0.0042 and the right edge near 1.0042.
  EXPECT_NEAR(b.leftTop.x, -0.0075f / aspect, 1e-4);
  EXPECT_NEAR(b.leftTop.y, -0.0075f, 1e-4);
  EXPECT_NEAR(b.rightBottom.x, 1 + 0.0075f / aspect, 1e-4);
  EXPECT_NEAR(b.rightBottom.y, 1.0075f, 1e-4);
  EXPECT_NEAR(b.center.x, 0.5f, 1e-5);
  EXPECT_NEAR(b.center.y, 0.5f, 1e-5);
  EXPECT_EQ(b.orientation, 0);
  EXPECT_EQ(factory->GetGeometryCount(), 1);
  EXPECT_EQ(factory->GetGeometryObjectID(0), plane->GetObjectID());
  EXPECT_EQ(factory->GetGeometryObjectID(1), -1);
  EXPECT_TRUE(GraphFactory::IsPointInBounds(b, 0.5f, 0.5f));
}

TEST_F(BoundsTest, TurnedObjectsAreRelabelledAndInvisibleOnesLeftOut) {
  auto plane = Root("Plane");
  SetParm(plane, "Width", Value(0.5));
  SetParm(plane, "RotationY", Value(180.0));
  Bounds b = Measure(plane);
  // Half a turn about Y swaps the sides of the plane, yet the corner called left must still lie
  // left of the one called right.
  EXPECT_LT(b.leftTop.x, b.rightTop.x);
  EXPECT_LT(b.leftTop.y, b.leftBottom.y);
  SetParm(plane, "RotationY", Value(0.0));
  SetParm(plane, "RotationZ", Value(90.0));
  EXPECT_NE(Measure(plane).orientation, 0);

  auto child = New("Plane");
  Link(plane, child);
  // Hiding the parent does not hide what is linked below it: the child is still measured, and it
  // moves up to index 0.
  SetParm(plane, "Visible", Value(false));
  Measure(plane);
  EXPECT_EQ(factory->GetGeometryCount(), 1);  // the child only
  EXPECT_EQ(factory->GetGeometryObjectID(0), child->GetObjectID());
  Bounds unit = factory->GetBounds(plane->GetObjectID());
  EXPECT_EQ(unit.rotateHandle.y, 0.25f);
}

TEST_F(BoundsTest, EmptyScenesAndDegenerateSizesStayDefined) {
  factory->SetNeedCalculateBounds();
  EXPECT_TRUE(factory->CalculateBounds());
  EXPECT_EQ(factory->GetGeometryCount(), 0);
  EXPECT_EQ(factory->GetGeometryObjectID(0), -1);
  SetParm(scene, "SceneHeight", Value(int32_t{0}));  // no size: measured square, never NaN
  auto plane = Root("Plane");
  // The flat plane and the scene without a height meet in one pass, so a division by either size
  // would show up as an infinity or NaN below.
  SetParm(plane, "ScaleY", Value(0.0));
  Bounds b = Measure(plane);
  for (const BoundsPoint& p : {b.leftTop, b.rightBottom, b.center, b.pivot, b.rotateHandle}) {
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(p.y));
  }
}

TEST_F(BoundsTest, TextLettersAndTheZeroTextWidth) {
  auto text = std::dynamic_pointer_cast<SegmentObject>(Root("TextLayer"));
  SetParm(text, "TextWidth", Value(0.0));
  auto layer = text->CreateSegment(0, true, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1);
  text->AddRootSegment(layer);
  layer->AddChild(text->CreateSegment(3, false, -0.25, 0, 0.1, 0.2, 0, 0, 0, 1, 1, 0, 0, 1, 1));
  layer->AddChild(text->CreateSegment(3, false, 0.25, 0, 0.1, 0.2, 0, 0, 0, 1, 1, 0, 0, 1, 1));
  Bounds b = Measure(text);
  // Both side margins are taken off first. What remains is a width of 0.025, although the text
  // width is zero.
  EXPECT_NEAR(b.rightTop.x - b.leftTop.x - 2 * 0.0075f / aspect, 0.025f, 1e-3);
  ASSERT_EQ(factory->GetGeometryItemCount(text->GetObjectID()), 2);
  Bounds first = factory->GetGeometryItemBounds(text->GetObjectID(), 0);
  Bounds second = factory->GetGeometryItemBounds(text->GetObjectID(), 1);
  EXPECT_LT(first.center.x, second.center.x);
  EXPECT_EQ(factory->GetGeometryItemBounds(text->GetObjectID(), 2).center.x, 0.5f);
}

TEST_F(BoundsTest, AGroupsOutlineIsItsMembersExtent) {
  auto group = Root("GroupLayer");
  auto a = New("Plane"), c = New("Plane");
  Link(group, a);
  Link(group, c);
  for (const auto& member : {a, c}) {
    SetParm(member, "Width", Value(0.25));
    SetParm(member, "Height", Value(0.25));
  }
  SetParm(a, "PositionX", Value(-1.0));
  SetParm(c, "PositionX", Value(1.0));
  Bounds g = Measure(group);
  Bounds left = factory->GetBounds(a->GetObjectID()), right = factory->GetBounds(c->GetObjectID());
  // The tolerance is wider than the margin, so a group outline with or without a margin of its own
  // passes.
  EXPECT_NEAR(g.leftTop.x, left.leftTop.x, 0.02);
  EXPECT_NEAR(g.rightBottom.x, right.rightBottom.x, 0.02);
  EXPECT_GT(Parm(group, "GroupWidth").AsDouble(), 0.2);
  EXPECT_NEAR(Parm(group, "GroupCenterX").AsDouble(), 0.0, 1e-3);
  // The edit modes re-centre the group from the pass.
  SetParm(c, "PositionX", Value(3.0));
  factory->SetNeedCalculateBounds();
  // No CalculateBounds call follows the mark, so the mode switch itself has to bring the group's
  // centre up to date. The member moved from 1 to 3 pulls it to the right of 0.
  factory->SetREZMode(1);
  EXPECT_GT(Parm(group, "GroupCenterX").AsDouble(), 0.05);
  EXPECT_DOUBLE_EQ(Parm(group, "PivotX").AsDouble(), 2 * Parm(group, "GroupCenterX").AsDouble());
  EXPECT_TRUE(Parm(group, "GroupPivotProcessed").AsBool());
}

TEST(BoundsTests, PointsAndIntersections) {
  Bounds unit;
  EXPECT_TRUE(GraphFactory::IsPointInBounds(unit, 0.5f, 0.5f));
  EXPECT_TRUE(GraphFactory::IsPointInBounds(unit, 1, 1));
  EXPECT_FALSE(GraphFactory::IsPointInBounds(unit, 1.01f, 0.5f));
  // Comparisons with NaN are false, so a test that merely looks for a point beyond an edge would
  // let this one in.
  EXPECT_FALSE(GraphFactory::IsPointInBounds(unit, std::nanf(""), 0.5f));
  auto shifted = [](float dx) {
    Bounds b;
    for (BoundsPoint* p : {&b.leftTop, &b.rightTop, &b.leftBottom, &b.rightBottom}) p->x += dx;
    return b;
  };
  EXPECT_TRUE(GraphFactory::DoBoundsIntersect(unit, shifted(1.0f)));   // sharing an edge
  EXPECT_FALSE(GraphFactory::DoBoundsIntersect(unit, shifted(1.01f)));
  EXPECT_TRUE(GraphFactory::DoBoundsIntersect(unit, shifted(0.5f)));
  Bounds point;
  point.leftTop = point.rightTop = point.leftBottom = point.rightBottom = {0.5f, 0.5f};
  EXPECT_TRUE(GraphFactory::DoBoundsIntersect(unit, point));  // degenerate edges separate nothing
}

TEST_F(BoundsTest, TheMatrixRoundTrip) {
  struct Case {
    double x, y, z, scaleX, scaleY, scaleZ, rotation;
  };
  const Case cases[] = {{0.25, -0.5, 3, 1.5, 0.75, 2, 30}, {0, 0, 0, 1, 1, 1, 0}, {-1, 2, -4, 0.5, 2, 1, 90},
                        {0.1, 0.2, 0, 2, 2, 1, -135}};
  auto plane = Root("Plane");
  // Sizes other than 1 show whether the size is taken out of the scale again: a scale of 1.5 on a
  // width of 0.5 must not come back as 0.75.
  SetParm(plane, "Width", Value(0.5));
  SetParm(plane, "Height", Value(0.8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    SetParm(plane, "PositionX", Value(c.x));
    SetParm(plane, "PositionY", Value(c.y));
    SetParm(plane, "PositionZ", Value(c.z));
    SetParm(plane, "ScaleX", Value(c.scaleX));
    SetParm(plane, "ScaleY", Value(c.scaleY));
    SetParm(plane, "ScaleZ", Value(c.scaleZ));
    SetParm(plane, "RotationZ", Value(c.rotation));
    Matrix m = factory->GetObjectTransformMatrix(plane->GetObjectID(), Matrix(), 0);
    SetParm(plane, "PositionX", Value(9.0));  // overwritten by the round trip
    SetParm(plane, "RotationZ", Value(9.0));
    factory->SetObjectTransformFromMatrix(plane->GetObjectID(), m, 0);
    const ParameterList& list = plane->GetParameterList();
    auto calc = [&](const char* name) { return list.FindParameter(name).GetCalcValue().AsDouble(); };
    EXPECT_NEAR(calc("PositionX"), c.x, 1e-5);
    EXPECT_NEAR(calc("PositionY"), c.y, 1e-5);
    EXPECT_NEAR(calc("PositionZ"), c.z, 1e-5);
    EXPECT_NEAR(calc("ScaleX"), c.scaleX, 1e-4);
    EXPECT_NEAR(calc("ScaleY"), c.scaleY, 1e-4);
    EXPECT_NEAR(calc("ScaleZ"), c.scaleZ, 1e-5);
    EXPECT_NEAR(calc("RotationZ"), c.rotation, 1e-3);
  }
  // A zero size gives no quotient: the values stay finite.
  SetParm(plane, "Width", Value(0.0));
  // With the last case still set, the scale of 2 times a width of 0 leaves nothing to recover the
  // scale from, and 0 / 0 would give NaN.
  Matrix m = factory->GetObjectTransformMatrix(plane->GetObjectID(), Matrix(), 0);
  factory->SetObjectTransformFromMatrix(plane->GetObjectID(), m, 0);
  EXPECT_TRUE(std::isfinite(plane->GetParameterList().FindParameter("PositionX").GetCalcValue().AsDouble()));
  EXPECT_TRUE(std::isfinite(plane->GetParameterList().FindParameter("ScaleX").GetCalcValue().AsDouble()));
}

}  // namespace
}  // namespace REZEngine
