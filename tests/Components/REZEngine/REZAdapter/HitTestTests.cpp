// Outlines and hit tests of a title: the queries on a scene without geometry, the handle under a
// pointer, and what a touch or a dragged rectangle finds among layers and letters.
#include <gtest/gtest.h>

#include "tests/Components/REZEngine/REZAdapter/TitleGeometryFixture.h"

namespace AdapterGeometryTest {
namespace {

using REZEngine::Bounds;

class HitTestTest : public TitleGeometryFixture {};

// A square outline from (0.4, 0.4) to (0.6, 0.6), its rotate handle above it.
Bounds Square() {
  Bounds b;
  b.leftTop = {0.4f, 0.4f};
  b.midTop = {0.5f, 0.4f};
  b.rightTop = {0.6f, 0.4f};
  b.leftMiddle = {0.4f, 0.5f};
  b.center = {0.5f, 0.5f};
  b.rightMiddle = {0.6f, 0.5f};
  b.leftBottom = {0.4f, 0.6f};
  b.midBottom = {0.5f, 0.6f};
  b.rightBottom = {0.6f, 0.6f};
  b.pivot = {0.5f, 0.5f};
  b.rotateHandle = {0.5f, 0.35f};
  return b;
}

TEST_F(HitTestTest, ASceneWithoutGeometryAnswersNeutrally) {
  EXPECT_TRUE(geometry->CalculateGeometryBounds());
  EXPECT_TRUE(geometry->CalculateGeometryBounds());  // nothing marked: nothing to do
  EXPECT_EQ(geometry->GetGeometryCount(), 0);
  EXPECT_EQ(geometry->GetGeometryObject(0), -1);
  ExpectNear(geometry->GetGeometryBounds(scene), Bounds(), 0, "unit default");
  ExpectNear(geometry->GetGeomtryItemBounds(77, 0), Bounds(), 0, "unit default item");
  EXPECT_EQ(geometry->GetGeomtryItemCount(77), 0);
  EXPECT_FALSE(geometry->IsGeometryNull(77));
  const int32_t null = edit->CreateObject("NullObject", scene, -1, false);
  const int32_t group = edit->CreateObject("GroupLayer", scene, -1, false);
  const int32_t shape = AddRectangle(0.5, 0.5, 0.2, 0.2);
  EXPECT_TRUE(geometry->IsGeometryNull(null));
  EXPECT_TRUE(geometry->IsGeometryNull(group));
  EXPECT_FALSE(geometry->IsGeometryNull(shape));
  EXPECT_TRUE(geometry->SetGeometryResolution(1280, 720, 1.0, 0));
  EXPECT_DOUBLE_EQ(edit->GetFPS(), concrete->GetFPS());  // fps 0 keeps the rate
}

TEST_F(HitTestTest, PointHandleTable) {
  const Bounds b = Square();
  struct Case {
    float x, y;
    int32_t mode;
    int32_t handle;
    const char* what;
  };
  const Case cases[] = {
      {0.4f, 0.4f, 0, 9, "leftTop"},          {0.5f, 0.4f, 0, 8, "midTop"},
      {0.6f, 0.4f, 0, 7, "rightTop"},         {0.4f, 0.5f, 0, 10, "leftMiddle"},
      {0.6f, 0.5f, 0, 6, "rightMiddle"},      {0.4f, 0.6f, 0, 3, "leftBottom"},
      {0.5f, 0.6f, 0, 4, "midBottom"},        {0.6f, 0.6f, 0, 5, "rightBottom"},
      {0.5f, 0.35f, 0, 2, "rotate"},          {0.405f, 0.395f, 0, 9, "inside the corner box"},
      {0.45f, 0.4f, 0, 1, "border band"},     {0.45f, 0.4065f, 0, 1, "band, inside"},
      {0.45f, 0.3935f, 0, 1, "band, outside"}, {0.45f, 0.42f, 0, 0, "deep inside"},
      {0.45f, 0.38f, 0, 0, "outside"},        {0.5f, 0.5f, 0, 0, "pivot outside mode 7"},
      {0.5f, 0.5f, 7, 12, "pivot in mode 7"}, {0.4f, 0.4f, 7, 9, "corner before pivot"},
  };
  for (const Case& c : cases) {
    instance->SetREZMode(c.mode);
    EXPECT_EQ(geometry->GetPointHandle(b, c.x, c.y), c.handle) << c.what;
  }
  instance->SetREZMode(0);
  Bounds tiny;  // every handle box overlaps: the first in the order wins
  for (REZEngine::BoundsPoint* p : {&tiny.leftTop, &tiny.midTop, &tiny.rightTop, &tiny.leftMiddle, &tiny.center,
                                    &tiny.rightMiddle, &tiny.leftBottom, &tiny.midBottom, &tiny.rightBottom,
                                    &tiny.pivot, &tiny.rotateHandle}) {
    *p = {0.5f, 0.5f};
  }
  EXPECT_EQ(geometry->GetPointHandle(tiny, 0.5f, 0.5f), 9);
  Bounds close = Square();
  close.rotateHandle = {0.602f, 0.398f};  // within the rightTop box
  EXPECT_EQ(geometry->GetPointHandle(close, 0.602f, 0.398f), 7);
  EXPECT_TRUE(geometry->IsPointInBounds(b, 0.4f, 0.5f));  // edges count
  EXPECT_FALSE(geometry->IsPointInBounds(b, 0.39f, 0.5f));
  Bounds other = Square();
  for (REZEngine::BoundsPoint* p : {&other.leftTop, &other.rightTop, &other.rightBottom, &other.leftBottom}) p->x += 0.19f;
  EXPECT_TRUE(geometry->DoBoundsIntersect(b, other));
  for (REZEngine::BoundsPoint* p : {&other.leftTop, &other.rightTop, &other.rightBottom, &other.leftBottom}) p->x += 0.02f;
  EXPECT_FALSE(geometry->DoBoundsIntersect(b, other));
}

TEST_F(HitTestTest, FrontBackAndSelectedLayers) {
  const int32_t back = AddRectangle(0.5, 0.5, 0.4, 0.4);
  const int32_t front = AddRectangle(0.55, 0.55, 0.4, 0.4);
  ASSERT_EQ(geometry->CalculateGeometryBounds(), true);
  ASSERT_EQ(geometry->GetGeometryCount(), 2);
  EXPECT_EQ(geometry->GetGeometryObject(0), front);  // the front comes first

  EXPECT_EQ(feedback->MouseFeedback(0.6, 0.6), REZEngine::frMultiple);
  ASSERT_EQ(feedback->GetCount(), 2);
  EXPECT_EQ(feedback->GetObject(0), front);
  EXPECT_EQ(feedback->GetObject(1), back);
  EXPECT_EQ(feedback->GetHandle(0), 0);
  EXPECT_EQ(feedback->GetInputStart(0), -1);
  EXPECT_EQ(feedback->GetLastHitObject(0.6, 0.6), back);
  EXPECT_EQ(feedback->MouseFeedback(0.33, 0.33), REZEngine::frObject);  // the back one alone
  EXPECT_EQ(feedback->MouseFeedback(0.05, 0.05), REZEngine::frNone);
  EXPECT_EQ(feedback->GetLastHitObject(0.05, 0.05), -1);

  // The selected back layer's corner handle, under the front layer.
  selection->SelectObject(back, true);
  const Bounds backOutline = Outline(back);
  EXPECT_EQ(feedback->MouseFeedback(backOutline.rightBottom.x, backOutline.rightBottom.y), REZEngine::frMultiple);
  ASSERT_EQ(feedback->GetCount(), 2);
  EXPECT_EQ(feedback->GetObject(0), front);
  EXPECT_EQ(feedback->GetObject(1), back);
  EXPECT_EQ(feedback->GetHandle(1), 5);

  // The selected layer in front: its handle alone, and its body means move.
  selection->ClearAllSelections();
  selection->SelectObject(front, true);
  const Bounds frontOutline = Outline(front);
  EXPECT_EQ(feedback->MouseFeedback(frontOutline.leftTop.x, frontOutline.leftTop.y), REZEngine::frHandle);
  ASSERT_EQ(feedback->GetCount(), 1);
  EXPECT_EQ(feedback->GetHandle(0), 9);
  EXPECT_EQ(feedback->MouseFeedback(0.6, 0.6), REZEngine::frHandle);
  ASSERT_EQ(feedback->GetCount(), 1);
  EXPECT_EQ(feedback->GetObject(0), front);
  EXPECT_EQ(feedback->GetHandle(0), 1);

  for (int32_t index : {-1, 1}) {
    EXPECT_EQ(feedback->GetObject(index), -1);
    EXPECT_EQ(feedback->GetHandle(index), 0);
    EXPECT_EQ(feedback->GetInputStart(index), -1);
    EXPECT_EQ(feedback->GetInputCount(index), 0);
  }
  EXPECT_EQ(feedback->ReservedFeedbackQuery(), -1);
}

TEST_F(HitTestTest, LetterPositionsOfAFiveLetterLayer) {
  // Letters 0.08 wide every 0.1 from x 0.26, between y 0.45 and 0.55.
  const int32_t text = AddText("Hello");
  ASSERT_EQ(std::string(instance->GetParmString(text, "Flow")), "tfLeftRightTopBottom");
  ASSERT_EQ(geometry->CalculateGeometryBounds(), true);
  ASSERT_EQ(geometry->GetGeomtryItemCount(text), 5);
  struct Case {
    double x;
    int32_t start;
  };
  for (const Case& c : {Case{0.27, 0}, Case{0.33, 1}, Case{0.48, 2}, Case{0.52, 3}, Case{0.55, 3}, Case{0.72, 5}}) {
    EXPECT_EQ(feedback->MouseFeedback(c.x, 0.5), REZEngine::frInput) << c.x;
    ASSERT_EQ(feedback->GetCount(), 1);
    EXPECT_EQ(feedback->GetInputStart(0), c.start) << c.x;
    EXPECT_EQ(feedback->GetInputCount(0), 0);
  }
  // A rectangle over the cursor positions 1 to 4.
  EXPECT_EQ(feedback->MouseFeedback(0.35, 0.48, 0.3, 0.04), REZEngine::frInput);
  EXPECT_EQ(feedback->GetInputStart(0), 1);
  EXPECT_EQ(feedback->GetInputCount(0), 3);
  // Selected, a touch on a letter still gives its position, not a move.
  selection->SelectObject(text, true);
  EXPECT_EQ(feedback->MouseFeedback(0.48, 0.5), REZEngine::frInput);
  EXPECT_EQ(feedback->GetHandle(0), 0);
}

TEST_F(HitTestTest, AZoneThatBeginsALineIsTheFirstHalfOfItsLetter) {
  // "Hi", a line feed, "You": two lines of three letters, from x 0.4 every 0.1.
  const int32_t text = AddText("Hi\nYou");
  ASSERT_EQ(geometry->CalculateGeometryBounds(), true);
  ASSERT_EQ(geometry->GetGeomtryItemCount(text), 6);
  struct Case {
    double x, y;
    int32_t start;
  };
  for (const Case& c : {Case{0.42, 0.6, 3}, Case{0.46, 0.6, 4}, Case{0.52, 0.6, 4}, Case{0.63, 0.6, 5},
                        Case{0.42, 0.4, 0}, Case{0.62, 0.4, 2}}) {
    EXPECT_EQ(feedback->MouseFeedback(c.x, c.y), REZEngine::frInput) << c.x << ", " << c.y;
    EXPECT_EQ(feedback->GetInputStart(0), c.start) << c.x << ", " << c.y;
  }
}

TEST_F(HitTestTest, ALoneLetterAndAnEmptyLayer) {
  // One letter from 0.46 to 0.54: its zone is the whole letter widened, so no zone after it wins.
  AddText("A");
  for (double x : {0.455, 0.53}) {
    EXPECT_EQ(feedback->MouseFeedback(x, 0.5), REZEngine::frInput) << x;
    EXPECT_EQ(feedback->GetInputStart(0), 0) << x;
  }

  const int32_t empty = AddText("");
  instance->SetParmDouble(empty, "PositionY", 0.3);
  // The layout gives an empty text the width of a cursor; a layer without width is what counts.
  instance->SetParmDouble(empty, "TextWidth", 0.0);
  selection->SelectObject(empty, true);
  const Bounds outline = Outline(empty);
  // Its corner is offered as no handle: a touch on the selected body, which means move.
  EXPECT_EQ(feedback->MouseFeedback(outline.leftTop.x, outline.leftTop.y), REZEngine::frHandle);
  EXPECT_EQ(feedback->GetObject(0), empty);
  EXPECT_EQ(feedback->GetHandle(0), 1);
  EXPECT_EQ(feedback->MouseFeedback(outline.rotateHandle.x, outline.rotateHandle.y), REZEngine::frHandle);
  EXPECT_EQ(feedback->GetHandle(0), 2);
}

TEST_F(HitTestTest, DegenerateRectanglesGetAThickness) {
  const int32_t shape = AddRectangle(0.5, 0.5, 0.4, 0.2);
  const Bounds outline = Outline(shape);
  // A line just above the top edge reaches into it once it is 0.0001 high.
  const double above = outline.leftTop.y - 0.00005;
  EXPECT_EQ(feedback->MouseFeedback(0.4, above, 0.2, 0), REZEngine::frObject);
  EXPECT_EQ(feedback->MouseFeedback(0.4, above - 0.0001, 0.2, 0), REZEngine::frNone);
  const double left = outline.leftTop.x - 0.00005;
  EXPECT_EQ(feedback->MouseFeedback(left, 0.45, 0, 0.1), REZEngine::frObject);
  // A rectangle tests no handle of a selected layer: on its corner it is a touch on its body.
  selection->SelectObject(shape, true);
  EXPECT_EQ(feedback->MouseFeedback(outline.leftTop.x, outline.leftTop.y, 0.001, 0.001), REZEngine::frHandle);
  EXPECT_EQ(feedback->GetHandle(0), 1);
}

TEST_F(HitTestTest, LockedHiddenAndBackgroundLayersAreNeverHit) {
  const int32_t plain = AddRectangle(0.5, 0.5, 0.3, 0.3);
  const int32_t locked = AddRectangle(0.5, 0.5, 0.3, 0.3);
  const int32_t hidden = AddRectangle(0.5, 0.5, 0.3, 0.3);
  const int32_t background = AddRectangle(0.5, 0.5, 0.3, 0.3);
  const int32_t overlay = AddRectangle(0.5, 0.5, 0.3, 0.3);
  instance->SetParmBool(locked, "Locked", true);
  instance->SetParmBool(hidden, "Visible", false);
  instance->SetParmString(background, "Flags", "fBackground");
  instance->SetParmString(overlay, "Flags", "fOverlayBackground");
  for (int32_t id : {locked, hidden, background, overlay}) selection->SelectObject(id, true);
  EXPECT_EQ(feedback->MouseFeedback(0.5, 0.5), REZEngine::frObject);
  ASSERT_EQ(feedback->GetCount(), 1);
  EXPECT_EQ(feedback->GetObject(0), plain);
  EXPECT_EQ(feedback->MouseFeedback(0.3, 0.3, 0.4, 0.4), REZEngine::frObject);
  EXPECT_EQ(feedback->GetCount(), 1);
}

TEST_F(HitTestTest, AGroupComesAfterItsMembers) {
  const int32_t a = AddRectangle(0.4, 0.5, 0.2, 0.2);
  const int32_t b = AddRectangle(0.6, 0.5, 0.2, 0.2);
  const int32_t ids[] = {a, b};
  const int32_t group = manipulate->GroupObjects(2, ids, false);
  ASSERT_NE(group, -1);
  EXPECT_EQ(feedback->MouseFeedback(0.4, 0.5), REZEngine::frMultiple);
  ASSERT_EQ(feedback->GetCount(), 2);
  EXPECT_EQ(feedback->GetObject(0), a);
  EXPECT_EQ(feedback->GetObject(1), group);
  EXPECT_EQ(feedback->GetLastHitObject(0.4, 0.5), group);
}

}  // namespace
}  // namespace AdapterGeometryTest
