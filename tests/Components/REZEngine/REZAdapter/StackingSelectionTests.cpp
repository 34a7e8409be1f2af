// Stacking, grouping and selection of title layers: moves among siblings that never pass the
// background, groups that keep every outline where it was, the pending group, and the handle and
// input selections mirrored into "SelectMode".
#include <gtest/gtest.h>

#include <vector>

#include "tests/Components/REZEngine/REZAdapter/TitleGeometryFixture.h"

namespace AdapterGeometryTest {
namespace {

// Builds small layer trees in a fresh scene, drives them through the manipulation, selection and
// transaction interfaces, and then reads the result back from the engine's own state. Stacking is
// judged by the child lists, grouping by the outlines measured before and after, and selection by
// the selection object together with the parameters it writes into the layers. Child lists run
// from back to front, so the last id is the front layer. The fixture's scene id is shared by the
// helpers and the tests, and a test that opens another scene has to store the new id before adding
// layers.
class StackingSelectionTest : public TitleGeometryFixture {
 protected:
  // An unknown parent gives an empty list, because the object is tested before its child count is
  // read. The ids come out in child index order, which the expectations below compare exactly.
  std::vector<int32_t> Children(int32_t parent, int32_t type) {
    std::vector<int32_t> ids;
    std::shared_ptr<REZAdapter::IIMGObject> object = edit->GetObjectByID(parent);
    for (int32_t i = 0; object && i < object->GetChildCount(type); ++i) ids.push_back(object->GetChild(type, i));
    return ids;
  }
  // Reads the scene member at the moment of the call, so it follows a test that has replaced the
  // scene.
  std::vector<int32_t> Layers() { return Children(scene, REZEngine::ctSceneToRoot); }
};

TEST_F(StackingSelectionTest, LayersNeverGoBehindTheBackground) {
  struct Case {
    const char* what;
    int32_t layer;  // 0, 1, 2 for L1, L2, L3
    // Queries and moves share one signature, so a single table can hold both kinds as member
    // pointers.
    bool (REZAdapter::IIMGSceneManipulate::*move)(int32_t);
    // The expected return value: for a move, whether anything changed; for a query, its answer.
    bool moved;
    // Positions in the layers array, back to front, after the call. {0, 2, 1} means L3 now sits
    // between L1 and L2. A query has to leave {0, 1, 2}.
    std::vector<int32_t> order;
  };
  using M = REZAdapter::IIMGSceneManipulate;
  // L1 is the background. L2 rests directly on it and so cannot go back at all, while SendToBack
  // on L3 succeeds but stops at index 1. The background itself may still be brought forward or to
  // the front, as the {1, 0, 2} and {1, 2, 0} rows show.
  const Case cases[] = {
      {"CanSendBackward(L2)", 1, &M::CanSendBackward, false, {0, 1, 2}},
      {"SendBackward(L2)", 1, &M::SendBackward, false, {0, 1, 2}},
      {"SendToBack(L3)", 2, &M::SendToBack, true, {0, 2, 1}},
      {"SendBackward(L3)", 2, &M::SendBackward, true, {0, 2, 1}},
      {"BringForward(L1)", 0, &M::BringForward, true, {1, 0, 2}},
      {"BringForward(L2)", 1, &M::BringForward, true, {0, 2, 1}},
      {"CanBringForward(L3)", 2, &M::CanBringForward, false, {0, 1, 2}},
      {"BringToFront(L1)", 0, &M::BringToFront, true, {1, 2, 0}},
      {"BringToFront(L3)", 2, &M::BringToFront, false, {0, 1, 2}},
      {"CanSendBackward(L1)", 0, &M::CanSendBackward, false, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    // A new scene per row keeps one move from shifting the starting order of the next. The id must
    // be stored again, since AddRectangle and Layers both work on the member.
    ASSERT_TRUE(edit->CreateNewScene());
    scene = edit->GetSceneObjectID();
    // The elements of a braced list are evaluated from left to right, so L1 is created first and
    // gets the lowest child index.
    const int32_t layers[] = {AddRectangle(0.5, 0.5, 1, 1), AddRectangle(0.3, 0.3, 0.2, 0.2),
                              AddRectangle(0.6, 0.6, 0.2, 0.2)};
    instance->SetParmString(layers[0], "Flags", "fBackground");
    // The inner parentheses are required because a call binds tighter than .*, and the pointer is
    // dereferenced first because shared_ptr offers no ->* operator.
    EXPECT_EQ(((*manipulate).*c.move)(layers[c.layer]), c.moved) << c.what;
    std::vector<int32_t> expected;
    // Turns positions into the ids of this round: {1, 2, 0} becomes the ids of L2, L3 and L1.
    for (int32_t index : c.order) expected.push_back(layers[index]);
    EXPECT_EQ(Layers(), expected) << c.what;
  }
  EXPECT_FALSE(manipulate->CanSendBackward(scene));  // outside the layer tree
  EXPECT_FALSE(manipulate->BringToFront(-1));
}

TEST_F(StackingSelectionTest, GroupThenUngroupKeepsEveryOutline) {
  // Stays outside the group, so the layer list can show that the group, and later its members,
  // take their place in front of it.
  const int32_t back = AddRectangle(0.2, 0.2, 0.1, 0.1);
  const int32_t a = AddRectangle(0.3, 0.4, 0.2, 0.1);
  const int32_t b = AddRectangle(0.7, 0.6, 0.1, 0.3);
  const int32_t c = AddRectangle(0.5, 0.8, 0.3, 0.1);
  // Turned and unevenly scaled members make the check meaningful: with plain rectangles, an error
  // in carrying rotation or scale across the change of parent would not show.
  instance->SetParmDouble(a, "RotationZ", 30);
  instance->SetParmDouble(b, "ScaleX", 1.5);
  instance->SetParmDouble(c, "RotationZ", -15);
  instance->SetParmDouble(c, "ScaleY", 0.5);
  // Filled in the order a, b, c, the same order as ids below, so one index serves both arrays.
  std::vector<REZEngine::Bounds> before;
  for (int32_t id : {a, b, c}) before.push_back(Outline(id));

  const int32_t ids[] = {a, b, c};
  // With true as the last argument the new group is expected to end up as the sole selected
  // object, replacing its members in the selection list.
  const int32_t group = manipulate->GroupObjects(3, ids, true);
  ASSERT_NE(group, -1);
  EXPECT_EQ(manipulate->GetGroupCount(group), 3);
  EXPECT_EQ(manipulate->GetGroupObject(group, 1), b);
  EXPECT_EQ(Layers(), (std::vector<int32_t>{back, group}));
  EXPECT_TRUE(instance->GetParmBool(group, "GroupPivotProcessed"));
  EXPECT_EQ(selection->GetSelectedObjectCount(), 1);
  EXPECT_EQ(selection->GetSelectedObject(0), group);
  // Outline recalculates the geometry on each call, so this measures the members under their new
  // parent. The tolerance leaves room for rounding in the transforms.
  for (int32_t i = 0; i < 3; ++i) ExpectNear(Outline(ids[i]), before[i], 1e-5, "grouped");

  // Straight out again: every outline where it was.
  ASSERT_TRUE(manipulate->UngroupObjects(group, true));
  // The group object is destroyed by ungrouping, so its id must not be used again; grouping the
  // members later yields a new one.
  EXPECT_FALSE(edit->IsValidObjectID(group));
  // The members take over the group's place in the stack in their order inside it, still in front
  // of the layer that was never grouped.
  EXPECT_EQ(Layers(), (std::vector<int32_t>{back, a, b, c}));
  for (int32_t i = 0; i < 3; ++i) ExpectNear(Outline(ids[i]), before[i], 1e-5, "ungrouped");
  EXPECT_EQ(selection->GetSelectedObjectCount(), 3);
  // Ungrouping remembers the members as a pending group. GroupPending uses that memory up, which
  // is why the flag is false right after it.
  EXPECT_TRUE(manipulate->HasPendingGroup());
  ASSERT_NE(manipulate->GroupPending(false), -1);
  EXPECT_FALSE(manipulate->HasPendingGroup());
  // GroupPending's id was only compared with -1 above, so the group is found again as the front
  // layer. Checking that its first member is a guards against picking some other layer, and -1
  // stops the test at the next line.
  const int32_t turned = manipulate->GetGroupObject(Layers().back(), 0) == a ? Layers().back() : -1;
  ASSERT_NE(turned, -1);

  // A group moved and turned as one: ungrouping keeps where that put the members, as their own
  // values. (The band the outline adds around an object turns with the object's own rotation,
  // so only the centres are compared.)
  instance->SetParmDouble(turned, "RotationZ", 20);
  instance->SetParmDouble(turned, "PositionX", instance->GetParmDouble(turned, "PositionX") + 0.05);
  std::vector<REZEngine::Bounds> moved;
  // Measured after both the turn and the shift, so these are the places the members have to keep
  // once the group is gone.
  for (int32_t id : ids) moved.push_back(Outline(id));
  ASSERT_TRUE(manipulate->UngroupObjects(turned, false));
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(Outline(ids[i]).center.x, moved[i].center.x, 1e-5) << i;
    EXPECT_NEAR(Outline(ids[i]).center.y, moved[i].center.y, 1e-5) << i;
  }
  // The member's own 30 degrees plus the group's 20 must now stand in the member itself.
  EXPECT_NEAR(instance->GetParmDouble(a, "RotationZ"), 50.0, 1e-3);
  // The engine object gives access to both the stored and the calculated value. They must be
  // exactly equal, so the new position has to be written to both and not just to the calculated
  // one.
  std::shared_ptr<REZEngine::Object> member = concrete->FindObject(a);
  EXPECT_EQ(member->GetParameterList().FindParameter("PositionX").GetValue().AsDouble(),
            member->GetParameterList().FindParameter("PositionX").GetCalcValue().AsDouble());

  EXPECT_TRUE(manipulate->HasPendingGroup());
  const int32_t again = manipulate->GroupPending(false);
  ASSERT_NE(again, -1);
  EXPECT_FALSE(manipulate->HasPendingGroup());
  // The pending group keeps the member order too, not just the set of ids.
  EXPECT_EQ(Children(again, REZEngine::ctParentToChild), (std::vector<int32_t>{a, b, c}));
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(Outline(ids[i]).center.x, moved[i].center.x, 1e-5) << "grouped again " << i;
  }
  // The pending group was used up above, so a second call has nothing to group. An unknown group
  // counts 0 members, and grouping zero objects yields -1.
  EXPECT_EQ(manipulate->GroupPending(false), -1);
  EXPECT_EQ(manipulate->GetGroupCount(9999), 0);
  EXPECT_EQ(manipulate->GroupObjects(0, ids, false), -1);
}

TEST_F(StackingSelectionTest, GroupingMembersOfDifferentGroupsAndUndo) {
  const int32_t a = AddRectangle(0.3, 0.3, 0.1, 0.1);
  const int32_t b = AddRectangle(0.6, 0.6, 0.1, 0.1);
  const int32_t x = AddRectangle(0.2, 0.7, 0.1, 0.1);
  const int32_t y = AddRectangle(0.8, 0.2, 0.1, 0.1);
  const int32_t first[] = {a, x};
  const int32_t second[] = {b, y};
  const int32_t g1 = manipulate->GroupObjects(2, first, false);
  const int32_t g2 = manipulate->GroupObjects(2, second, false);
  // Taken after a has joined its first group, so the comparison covers the step from one group
  // into another.
  const REZEngine::Bounds outlineA = Outline(a);
  // Only the regrouping is inside the transaction. Undoing it therefore has to bring back the two
  // earlier groups, not the ungrouped layers.
  ASSERT_TRUE(transactions->BeginTransaction(false));
  // 9999 is no object. It is skipped, and the group is still made from the two valid ids.
  const int32_t mixed[] = {a, b, 9999};
  const int32_t g3 = manipulate->GroupObjects(3, mixed, false);
  // The returned record identifies this transaction for the undo below.
  const int32_t record = transactions->EndTransaction();
  ASSERT_NE(g3, -1);
  EXPECT_EQ(Children(g3, REZEngine::ctParentToChild), (std::vector<int32_t>{a, b}));
  // The new group hangs below the first member's old group, in front.
  EXPECT_EQ(Children(g1, REZEngine::ctParentToChild), (std::vector<int32_t>{x, g3}));
  EXPECT_EQ(Children(g2, REZEngine::ctParentToChild), (std::vector<int32_t>{y}));
  ExpectNear(Outline(a), outlineA, 1e-5, "regrouped");
  ASSERT_TRUE(transactions->UndoTransaction(record));
  // Undo has to restore positions as well as parents: a returns to index 0 in front of x in the
  // list, although it would land behind x if it were simply appended.
  EXPECT_EQ(Children(g1, REZEngine::ctParentToChild), (std::vector<int32_t>{a, x}));
  EXPECT_EQ(Children(g2, REZEngine::ctParentToChild), (std::vector<int32_t>{b, y}));
}

TEST_F(StackingSelectionTest, ObjectHandleAndInputSelections) {
  const int32_t four = AddRectangle(0.3, 0.3, 0.1, 0.1);
  const int32_t six = AddRectangle(0.6, 0.6, 0.1, 0.1);
  transactions->SetNotificationsEnabled(1);
  EXPECT_TRUE(selection->SelectObject(four, true));
  // Selecting an object twice is accepted and enters it twice, so the count is 2. A single
  // deselection then removes both entries and the count drops to 0.
  EXPECT_TRUE(selection->SelectObject(four, true));
  EXPECT_EQ(selection->GetSelectedObjectCount(), 2);
  EXPECT_TRUE(selection->IsObjectSelected(four));
  // An index past the end gives -1 instead of an id.
  EXPECT_EQ(selection->GetSelectedObject(5), -1);
  EXPECT_TRUE(selection->SelectObject(four, false));
  EXPECT_EQ(selection->GetSelectedObjectCount(), 0);
  EXPECT_FALSE(selection->SelectObject(-1, true));
  // The return value reports that the toggle worked, not the new state: it is true both when six
  // becomes selected and when it is deselected.
  EXPECT_TRUE(selection->ToggleObject(six));
  EXPECT_TRUE(selection->IsObjectSelected(six));
  EXPECT_TRUE(selection->ToggleObject(six));
  EXPECT_FALSE(selection->IsObjectSelected(six));

  // Empties the queue so that the indices below count from the first handle call.
  transactions->ClearNotifications();
  EXPECT_TRUE(selection->SelectHandle(four, true, 2));
  // At most one handle is selected at a time. Taking handle 1 of six first gives up handle 2 of
  // four, so two calls leave three notifications: selected, deselected, selected.
  EXPECT_TRUE(selection->SelectHandle(six, true, 1));
  EXPECT_EQ(selection->GetSelectedHandleObject(), six);
  EXPECT_EQ(selection->GetSelectedHandle(), 1);
  // Masked with 4 because only that bit is of interest here; other bits may be set without failing
  // the check.
  EXPECT_EQ(selection->GetSelectMode(four) & 4, 0);
  EXPECT_EQ(selection->GetSelectMode(six) & 4, 4);
  EXPECT_EQ(selection->GetSelectedObjectCount(), 0);  // a handle is not in the list
  // Has to be fatal, since the lines below index into the queue.
  ASSERT_EQ(transactions->GetNotificationCount(), 3);
  EXPECT_EQ(transactions->GetNotification(1).type, REZAdapter::ntDeselected);
  EXPECT_EQ(transactions->GetNotification(1).objectID2, 2);
  EXPECT_STREQ(transactions->GetNotification(2).parameter, "handle");

  const int32_t text = AddText("Hello");
  EXPECT_TRUE(selection->SelectInput(text, true, 3, 2));
  // The range is mirrored into the layer's parameters: the cursor goes to the start, 3, and the
  // count is 2.
  EXPECT_EQ(instance->GetParmLong(text, "CurrentCursor"), 3);
  EXPECT_EQ(instance->GetParmLong(text, "CurrentSelectStart"), 3);
  EXPECT_EQ(instance->GetParmLong(text, "CurrentSelectCount"), 2);
  EXPECT_EQ(selection->GetSelectMode(text), 16);
  // Changes the range of the existing input selection without selecting again; both stored numbers
  // must follow.
  concrete->UpdateInputSelection(text, 1, 4);
  EXPECT_EQ(selection->GetSelectedInputStart(), 1);
  EXPECT_EQ(selection->GetSelectedInputCount(), 4);
  EXPECT_TRUE(selection->SelectInput(text, false, -1, -1));
  EXPECT_EQ(selection->GetSelectedInputObject(), -1);
  // Deselecting passes -1 for start and count, but the layer's parameters go back to 0.
  for (const char* name : {"CurrentCursor", "CurrentSelectStart", "CurrentSelectCount"}) {
    EXPECT_EQ(instance->GetParmLong(text, name), 0) << name;
  }

  selection->SelectObject(four, true);
  selection->SelectInput(text, true, 0, 3);
  // One call has to empty the object list, the handle and the input selection. The mode is then
  // checked on six as well, since it was the last object given a handle.
  EXPECT_TRUE(selection->ClearAllSelections());
  EXPECT_EQ(selection->GetSelectedObjectCount(), 0);
  EXPECT_EQ(selection->GetSelectedHandleObject(), -1);
  EXPECT_EQ(selection->GetSelectedInputObject(), -1);
  for (int32_t id : {four, six, text}) EXPECT_EQ(selection->GetSelectMode(id), 0) << id;
}

TEST_F(StackingSelectionTest, SelectModeBitsAndTheSceneRebuild) {
  const int32_t a = AddRectangle(0.3, 0.3, 0.1, 0.1);
  const int32_t b = AddRectangle(0.6, 0.6, 0.1, 0.1);
  const int32_t text = AddText("Hello");
  // 5 is 4 + 1, so the string holds two names joined by a bar, and reading it back must give 5
  // again.
  selection->SetSelectMode(a, 5);
  EXPECT_STREQ(instance->GetParmString(a, "SelectMode"), "smOver|smTransform");
  EXPECT_EQ(selection->GetSelectMode(a), 5);
  selection->SetSelectMode(a, 0);
  // Zero is written as a name of its own, whereas 64, which has no name, leaves an empty string.
  EXPECT_STREQ(instance->GetParmString(a, "SelectMode"), "smNone");
  EXPECT_EQ(selection->GetSelectMode(a), 0);
  selection->SetSelectMode(a, 64);
  EXPECT_STREQ(instance->GetParmString(a, "SelectMode"), "");
  EXPECT_EQ(selection->GetSelectMode(9999), 0);

  // b is set before a, so the ascending order expected after the rebuild cannot come from the
  // order of these calls.
  selection->SetSelectMode(b, 4);
  // The extra bit 8 must not keep a out of the list: b with 4 alone and a with 4 and 8 both come
  // back as selected.
  selection->SetSelectMode(a, 4 | 8);
  // Writes the parameters directly, past the selection object. It can learn of the input selection
  // and its range only through the rebuild, which reads them from the layer.
  instance->SetParmString(text, "SelectMode", "smInput");
  instance->SetParmLong(text, "CurrentSelectStart", 1);
  instance->SetParmLong(text, "CurrentSelectCount", 2);
  selection->RestoreSelectionsFromScene();
  ASSERT_EQ(selection->GetSelectedObjectCount(), 2);
  EXPECT_EQ(selection->GetSelectedObject(0), a);  // ascending ids
  EXPECT_EQ(selection->GetSelectedObject(1), b);
  EXPECT_EQ(selection->GetSelectedInputObject(), text);
  EXPECT_EQ(selection->GetSelectedInputStart(), 1);
  EXPECT_EQ(selection->GetSelectedInputCount(), 2);
}

}  // namespace
}  // namespace AdapterGeometryTest
