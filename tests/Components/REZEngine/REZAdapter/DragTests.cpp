// Handle drags of a title: moves, resizes by an edge and by a corner, rotations towards the
// pointer and the pivot moved to an edge; cancelling, and completing as one undo step.
#include <gtest/gtest.h>

#include "tests/Components/REZEngine/REZAdapter/TitleGeometryFixture.h"

namespace AdapterGeometryTest {
namespace {

// Apart from the matrix test, the tests start an adjustment with a handle number and a pointer
// position, feed it new pointer positions, and then cancel or complete it. Pointer coordinates run
// from the top left with y downwards, while PositionY grows upwards, so vertical movements change
// their sign. The values are read back from the instance's parameters or from the outline on the
// screen.
class DragTest : public TitleGeometryFixture {};

TEST_F(DragTest, AMoveFollowsThePointerOnXAndYOnly) {
  const int32_t shape = AddRectangle(0.5, 0.5, 0.4, 0.2);
  instance->SetParmDouble(shape, "PositionZ", 3.0);
  ASSERT_TRUE(geometry->StartGeometryAdjustments(1, &shape, 1, false, 0.5, 0.5));
  // The pointer goes 0.1 to the right and from 0.5 up to 0.45. With y turned round this gives
  // PositionX 0.1 and PositionY +0.05, and PositionZ keeps its 3.0.
  EXPECT_TRUE(geometry->DoGeometryAdjustments(0.6, 0.45));
  EXPECT_NEAR(instance->GetParmDouble(shape, "PositionX"), 0.1, 1e-9);
  EXPECT_NEAR(instance->GetParmDouble(shape, "PositionY"), 0.05, 1e-9);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "PositionZ"), 3.0);
  // The outline follows during the drag already, before anything is completed.
  EXPECT_GT(Outline(shape).center.x, 0.55f);
  // Cancelling restores the starting values but does not forget the drag: completing afterwards
  // puts the last position back.
  EXPECT_TRUE(geometry->CancelGeometryAdjustments());
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "PositionX"), 0.0);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "PositionY"), 0.0);
  EXPECT_EQ(geometry->CompleteGeometryAdjustments(false), 0);  // the last position again, no record
  EXPECT_NEAR(instance->GetParmDouble(shape, "PositionX"), 0.1, 1e-9);
  EXPECT_FALSE(transactions->IsInTransaction());

  // Handle 13 is refused, and a refused start also ends the hold on the earlier drag. The calls
  // after it therefore change nothing, and PositionX stays at 0.1.
  EXPECT_FALSE(geometry->StartGeometryAdjustments(1, &shape, 13, false, 0.5, 0.5));
  EXPECT_FALSE(geometry->DoGeometryAdjustments(0.7, 0.7));
  EXPECT_FALSE(geometry->CancelGeometryAdjustments());
  EXPECT_EQ(geometry->CompleteGeometryAdjustments(true), 0);
  EXPECT_NEAR(instance->GetParmDouble(shape, "PositionX"), 0.1, 1e-9);
}

TEST_F(DragTest, ResizeTable) {
  // An edge drag holds the opposite edge still: the scale is the new size divided by the old one,
  // and the position moves by half the growth. Pulling the right edge of a 0.4 wide shape by 0.1
  // gives 0.5 / 0.4 = 1.25 and a shift of 0.05. Pulling it by -0.5 leaves a width of -0.1, hence
  // the mirrored scale -0.25 and the shift -0.25.
  struct Case {
    const char* what;
    const char* shapeType;
    double width, height;
    int32_t handle;
    // Matters for the corners in this table. On the right edge a rectangle is stretched in width
    // alone even when this is set, whereas a circle keeps both scales equal even when it is not.
    bool keepAspect;
    double dx, dy;  // pointer movement, y downwards
    double scaleX, scaleY, positionX, positionY;
  };
  // For the corner that keeps its aspect, the movement (0.1, 0) is projected on the diagonal (0.4,
  // 0.2): 0.04 / 0.2 = 0.2, so both scales become 1.2. The width grows by 0.08 and the height by
  // 0.04, and half of each is the shift of 0.04 and 0.02.
  const Case cases[] = {
      {"right edge", "stRectangle", 0.4, 0.2, 6, false, 0.1, 0.0, 0.5 / 0.4, 1.0, 0.05, 0.0},
      {"right edge keeps no aspect", "stRectangle", 0.4, 0.2, 6, true, 0.1, 0.03, 0.5 / 0.4, 1.0, 0.05, 0.0},
      {"right edge of a circle", "stCircle", 0.4, 0.4, 6, false, 0.1, 0.0, 1.25, 1.25, 0.05, 0.0},
      {"left edge", "stRectangle", 0.4, 0.2, 10, false, -0.1, 0.0, 1.25, 1.0, -0.05, 0.0},
      {"top edge", "stRectangle", 0.4, 0.2, 8, false, 0.0, -0.05, 1.0, 1.25, 0.0, 0.025},
      {"bottom edge", "stRectangle", 0.4, 0.2, 4, false, 0.0, 0.05, 1.0, 1.25, 0.0, -0.025},
      {"mirrored", "stRectangle", 0.4, 0.2, 6, false, -0.5, 0.0, -0.1 / 0.4, 1.0, -0.25, 0.0},
      {"width 0", "stRectangle", 0.4, 0.2, 6, false, -0.4, 0.0, 0.0, 1.0, -0.2, 0.0},
      // A horizontal drag of the top-right corner goes along the diagonal (0.4, 0.2).
      {"corner keeping the aspect", "stRectangle", 0.4, 0.2, 7, true, 0.1, 0.0, 1.2, 1.2, 0.04, 0.02},
      {"free corner", "stRectangle", 0.4, 0.2, 7, false, 0.1, -0.05, 1.25, 1.25, 0.05, 0.025},
      {"bottom-left corner", "stRectangle", 0.4, 0.2, 3, false, -0.1, 0.05, 1.25, 1.25, -0.05, -0.025},
  };
  for (const Case& c : cases) {
    const int32_t shape = AddRectangle(0.5, 0.5, c.width, c.height);
    instance->SetParmString(shape, "ShapeType", c.shapeType);
    // The drag starts in the middle of the shape and not on the handle. Just the distance from the
    // starting point counts, so the pointer need not hit the handle exactly.
    ASSERT_TRUE(geometry->StartGeometryAdjustments(1, &shape, c.handle, c.keepAspect, 0.5, 0.5)) << c.what;
    ASSERT_TRUE(geometry->DoGeometryAdjustments(0.5 + c.dx, 0.5 + c.dy)) << c.what;
    EXPECT_NEAR(instance->GetParmDouble(shape, "ScaleX"), c.scaleX, 1e-6) << c.what;
    EXPECT_NEAR(instance->GetParmDouble(shape, "ScaleY"), c.scaleY, 1e-6) << c.what;
    EXPECT_NEAR(instance->GetParmDouble(shape, "PositionX"), c.positionX, 1e-6) << c.what;
    EXPECT_NEAR(instance->GetParmDouble(shape, "PositionY"), c.positionY, 1e-6) << c.what;
    // Cancelling before the shape is destroyed ends each case with its starting values and lets
    // them be checked on the same object.
    EXPECT_TRUE(geometry->CancelGeometryAdjustments());
    EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "ScaleX"), 1.0) << c.what;
    EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "PositionX"), 0.0) << c.what;
    edit->DestroyObject(shape, true, false, false, false);
  }
}

TEST_F(DragTest, TheOppositeSideStaysWhereItWas) {
  const int32_t shape = AddRectangle(0.5, 0.5, 0.4, 0.2);
  const REZEngine::Bounds before = Outline(shape);
  ASSERT_TRUE(geometry->StartGeometryAdjustments(1, &shape, 6, false, before.rightMiddle.x, 0.5));
  geometry->DoGeometryAdjustments(before.rightMiddle.x + 0.1, 0.5);
  const REZEngine::Bounds after = Outline(shape);
  // At the left the growth to that side and the shift cancel out, 0.05 - 0.05. At the right they
  // add up to the full 0.1 that the pointer moved.
  EXPECT_NEAR(after.leftTop.x, before.leftTop.x, 1e-5);
  EXPECT_NEAR(after.rightTop.x, before.rightTop.x + 0.1, 1e-5);
}

TEST_F(DragTest, ZeroSizesStoreNoEndlessValues) {
  const int32_t shape = AddRectangle(0.5, 0.5, 0.4, 0.2);
  // With scales of 0 the shape has no size, and a resize that divides the new size by the old one
  // would store infinity or a value that is not a number.
  instance->SetParmDouble(shape, "ScaleX", 0.0);
  instance->SetParmDouble(shape, "ScaleY", 0.0);
  // Takes two corners, two edges and the pivot handle, with the aspect kept, so that the division
  // by a diagonal of length 0 comes into play as well.
  for (int32_t handle : {3, 6, 7, 8, 12}) {
    ASSERT_TRUE(geometry->StartGeometryAdjustments(1, &shape, handle, true, 0.5, 0.5));
    geometry->DoGeometryAdjustments(0.6, 0.4);
    for (const char* name : {"ScaleX", "ScaleY", "PositionX", "PositionY", "PivotX", "PivotY"}) {
      EXPECT_TRUE(std::isfinite(instance->GetParmDouble(shape, name))) << handle << " " << name;
    }
    geometry->CancelGeometryAdjustments();
  }
}

TEST_F(DragTest, RotationsPointTheHandleAtThePointer) {
  const int32_t shape = AddRectangle(0.5, 0.5, 0.4, 0.2);
  // Measured once before the loop. Each pass cancels its rotation, so the point remains valid for
  // the next case.
  const REZEngine::BoundsPoint pivot = Outline(shape).pivot;
  struct Case {
    double x, y, rotation;
  };
  // The handle starts straight above the pivot, and positive angles turn anticlockwise: a pointer
  // to the right gives -90, one above 0 and one to the left 90. A pointer exactly on the pivot has
  // no direction, yet it must still give a definite value, which is 90.
  for (const Case& c : {Case{pivot.x + 0.2, pivot.y, -90}, Case{pivot.x, pivot.y - 0.2, 0},
                        Case{pivot.x, pivot.y, 90}, Case{pivot.x - 0.2, pivot.y, 90}}) {
    ASSERT_TRUE(geometry->StartGeometryAdjustments(1, &shape, 2, false, pivot.x, pivot.y - 0.2));
    geometry->DoGeometryAdjustments(c.x, c.y);
    EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "RotationZ"), c.rotation) << c.x << ", " << c.y;
    EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "RotationX"), 0.0);
    geometry->CancelGeometryAdjustments();
    EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "RotationZ"), 0.0);
  }
  // An empty selection is accepted even with a null id array, and rotating it gives back a default
  // outline.
  EXPECT_EQ(geometry->StartGeometryRotate(0, nullptr, 4, 0, 0), true);
  ExpectNear(geometry->DoGeometryRotate(0.9, 0.9), REZEngine::Bounds(), 0, "no objects");
}

TEST_F(DragTest, ThePivotMovedToTheRightEdge) {
  // A plane: its pivot is measured in its own size.
  const int32_t shape = edit->CreateObject("Plane", scene, -1, false);
  instance->SetParmDouble(shape, "Width", 0.4);
  instance->SetParmDouble(shape, "Height", 0.2);
  const REZEngine::Bounds outline = Outline(shape);
  ASSERT_TRUE(geometry->StartGeometryAdjustments(1, &shape, 12, false, 0.5, 0.5));
  geometry->DoGeometryAdjustments(outline.rightMiddle.x, outline.rightMiddle.y);
  // The pivot counts in the plane's own size, with 0 in the middle and 1 at the right edge,
  // whatever the width of 0.4. The middle of the right edge is therefore (1, 0).
  EXPECT_NEAR(instance->GetParmDouble(shape, "PivotX"), 1.0, 1e-5);
  EXPECT_NEAR(instance->GetParmDouble(shape, "PivotY"), 0.0, 1e-5);
  // The position changes together with the pivot. Without this the plane would jump on the screen
  // as soon as its pivot moved.
  EXPECT_NEAR(instance->GetParmDouble(shape, "PositionX"), 0.5, 1e-5);  // half the change of the pivot
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "PositionZ"), 0.0);
  // The outline stays on the screen; its pivot is now at the right edge.
  const REZEngine::Bounds after = Outline(shape);
  EXPECT_NEAR(after.leftTop.x, outline.leftTop.x, 1e-4);
  EXPECT_NEAR(after.pivot.x, outline.rightMiddle.x, 0.01);
}

TEST_F(DragTest, CompletingMakesOneUndoStep) {
  const int32_t a = AddRectangle(0.3, 0.5, 0.2, 0.2);
  const int32_t b = AddRectangle(0.7, 0.5, 0.2, 0.2);
  const int32_t ids[] = {a, b};
  ASSERT_TRUE(geometry->StartGeometryAdjustments(2, ids, 1, false, 0.5, 0.5));
  // Each position is measured from the start of the drag and not from the one before. The last one
  // gives 0.6 - 0.5 = 0.1, so the first shape goes from -0.2 to -0.1; adding up the steps would
  // give 0.02 + 0.05 + 0.1 = 0.17.
  for (double x : {0.52, 0.55, 0.6}) geometry->DoGeometryAdjustments(x, 0.4);
  // Here 0 is the index of a record that can be undone. The same number also comes back when
  // nothing is recorded, so the undo below is what proves that the record exists.
  EXPECT_EQ(geometry->CompleteGeometryAdjustments(true), 0);  // the instance's first record
  EXPECT_FALSE(transactions->IsInTransaction());
  EXPECT_NEAR(instance->GetParmDouble(a, "PositionX"), -0.1, 1e-9);
  EXPECT_NEAR(instance->GetParmDouble(b, "PositionY"), 0.1, 1e-9);
  // One undo takes back all three pointer moves for both shapes.
  EXPECT_TRUE(transactions->UndoTransaction(0));
  EXPECT_NEAR(instance->GetParmDouble(a, "PositionX"), -0.2, 1e-9);
  EXPECT_NEAR(instance->GetParmDouble(b, "PositionX"), 0.2, 1e-9);
  EXPECT_NEAR(instance->GetParmDouble(b, "PositionY"), 0.0, 1e-9);
  EXPECT_TRUE(transactions->RedoTransaction(0));
  EXPECT_NEAR(instance->GetParmDouble(a, "PositionX"), -0.1, 1e-9);
}

TEST_F(DragTest, ACompleteJoinsTheCallersOpenTransaction) {
  const int32_t shape = AddRectangle(0.5, 0.5, 0.2, 0.2);
  ASSERT_TRUE(transactions->BeginTransaction(false));
  // A change of the caller's own, made before the drag, shows later whether both ended up in the
  // same record.
  instance->SetParmDouble(shape, "RotationZ", 10.0);
  ASSERT_TRUE(geometry->StartGeometryAdjustments(1, &shape, 1, false, 0.5, 0.5));
  geometry->DoGeometryAdjustments(0.6, 0.5);
  // Completing inside an open transaction does not close it. The record comes into being with the
  // caller's EndTransaction.
  EXPECT_EQ(geometry->CompleteGeometryAdjustments(true), 0);
  EXPECT_TRUE(transactions->IsInTransaction());  // still the caller's
  const int32_t record = transactions->EndTransaction();
  ASSERT_EQ(record, 0);
  EXPECT_TRUE(transactions->UndoTransaction(record));
  // Undoing the single record removes the rotation as well as the move.
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "RotationZ"), 0.0);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(shape, "PositionX"), 0.0);
}

TEST_F(DragTest, MatrixRotateZ) {
  REZEngine::Matrix m;
  const REZEngine::Matrix identity;
  // A new matrix starts as the identity, and turning it by 0 must leave it exactly so. The turn by
  // 90 that follows therefore yields the plain rotation, with the sine in the first row and its
  // negative in the second.
  m.RotateZ(0);
  EXPECT_TRUE(m == identity);
  m.RotateZ(90);
  // The engine's degree factor is the double just above 0.0174532925, so the cosine of 90
  // degrees may differ from that of 90 x 0.0174532925 in its last bits.
  volatile double angle = 90 * 0.0174532925;
  // Rounded to float like the matrix elements. Near 90 degrees the sine hardly changes with the
  // angle and can be compared exactly, while the cosine is close to 0 and passes on the tiny
  // difference, hence the tolerance of 1e-12.
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  EXPECT_NEAR(m.At(0, 0), c, 1e-12);
  EXPECT_EQ(m.At(0, 1), s);
  EXPECT_EQ(m.At(1, 0), -s);
  EXPECT_NEAR(m.At(1, 1), c, 1e-12);
  EXPECT_EQ(m.At(2, 2), 1.0f);
}

}  // namespace
}  // namespace AdapterGeometryTest
