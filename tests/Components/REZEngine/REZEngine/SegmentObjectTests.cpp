// Segmented objects: segment ids, division lists in tree pre-order rebuilt after changes, look-ups
// out of range, the clearing of changes after a frame, and the changes a segment notes.
#include <gtest/gtest.h>

#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

class SegmentObjectTest : public Testing::GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    text = std::dynamic_pointer_cast<SegmentObject>(New("TextLayer"));
    ASSERT_TRUE(text);
  }
  std::shared_ptr<Segment> Make(int32_t division) {
    return text->CreateSegment(division, false, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1);
  }
  static int32_t ID(const std::shared_ptr<Segment>& segment) {
    return segment->GetParameterList().GetParameter(Segment::indexSegID).GetValue().AsLong();
  }
  std::vector<int32_t> Division(int32_t division) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < text->GetItemCount(division); ++i) ids.push_back(ID(text->GetSegment(division, i)));
    return ids;
  }
  std::shared_ptr<SegmentObject> text;
};

TEST_F(SegmentObjectTest, AFreshObjectHasNothing) {
  auto bare = std::dynamic_pointer_cast<SegmentObject>(
      GraphFactory::GetObjectType("SegmentObject")->ConstructObject(99));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->GetDivisionCount(), 0);
  EXPECT_EQ(bare->GetItemCount(0), 0);
  EXPECT_EQ(bare->GetItem("Words", 0).GetCount(), 0);
  EXPECT_EQ(bare->FindSegmentByID(1), nullptr);
  EXPECT_EQ(bare->GetRootSegment(0), nullptr);
  EXPECT_TRUE(bare->GetParameterList().FindParameter("LocalDepth").GetCalcValue().AsBool());
  EXPECT_FALSE(bare->GetParameterList().FindParameter("LocalDepth").GetValue().AsBool());
  int32_t vertices = -1, indices = -1;
  EXPECT_FALSE(bare->GetCustomGeometryCounts(1, vertices, indices));
  EXPECT_EQ(vertices, -1);
  EXPECT_FALSE(bare->GetCustomGeometryData(1, 7, nullptr));
  EXPECT_EQ(bare->GetType()->GetAttributes(), 48);
  EXPECT_EQ(bare->GetType()->GetFullClassName(), "Object.Transform.SegmentObject");
}

TEST_F(SegmentObjectTest, IdsRunFromOneAndRestartAfterAClear) {
  EXPECT_EQ(ID(Make(0)), 1);
  EXPECT_EQ(ID(Make(1)), 2);
  EXPECT_EQ(ID(Make(1)), 3);
  text->ClearAllSegments();
  EXPECT_EQ(ID(Make(2)), 1);
  EXPECT_EQ(text->GetDivisionCount(), 5);  // the divisions stay
}

TEST_F(SegmentObjectTest, DivisionsListTheTreeInPreOrder) {
  auto root = Make(0), first = Make(1), second = Make(1), grandchild = Make(2);
  text->AddRootSegment(root);
  root->AddChild(first);
  root->AddChild(second);
  first->AddChild(grandchild);
  EXPECT_EQ(Division(0), std::vector<int32_t>({1}));
  EXPECT_EQ(Division(1), std::vector<int32_t>({2, 3}));
  EXPECT_EQ(Division(2), std::vector<int32_t>({4}));
  EXPECT_EQ(grandchild->GetParent(), first);
  auto late = Make(1);
  root->AddChild(late);  // listed on the next read without an explicit rebuild
  EXPECT_EQ(Division(1), std::vector<int32_t>({2, 3, 5}));
  EXPECT_EQ(text->GetItemCount("Lines"), 3);
  EXPECT_EQ(text->GetItemCount("lines"), 0);
  EXPECT_EQ(text->GetDivisionName(1), "Lines");
  EXPECT_EQ(text->GetDivisionName(9), "");
  EXPECT_EQ(&text->GetItem("Lines", 2), &late->GetParameterList());
  // Out of range: null, 0 and the shared empty list, never a crash.
  EXPECT_EQ(text->GetSegment(1, 3), nullptr);
  EXPECT_EQ(text->GetSegment(-1, 0), nullptr);
  EXPECT_EQ(text->GetItem(1, 7).GetCount(), 0);
  EXPECT_EQ(text->GetItem("Nothing", 0).GetCount(), 0);
  EXPECT_EQ(text->GetItemCount(9), 0);

  // Two pieces with one id (only by direct edits): the lower division wins, then the earlier.
  second->GetParameterList().GetParameter(Segment::indexSegID).SetValue(Value(1));
  EXPECT_EQ(text->FindSegmentByID(1), root);
  late->GetParameterList().GetParameter(Segment::indexSegID).SetValue(Value(3));
  EXPECT_EQ(text->FindSegmentByID(3), late);
  first->GetParameterList().GetParameter(Segment::indexSegID).SetValue(Value(3));
  EXPECT_EQ(text->FindSegmentByID(3), first);

  // A piece naming a division that does not exist is left out; its children are filed.
  auto stray = Make(17), inner = Make(3);
  stray->AddChild(inner);
  text->AddRootSegment(stray);
  EXPECT_EQ(Division(3), std::vector<int32_t>({7}));
}

TEST_F(SegmentObjectTest, PostProcessClearsSegmentChangesAndTheChangedFlag) {
  Parameter& changedFlag = text->GetParameterList().FindParameter("SegmentsChanged");
  auto root = Make(0), child = Make(3);
  root->AddChild(child);
  text->AddRootSegment(root);
  EXPECT_TRUE(changedFlag.GetValue().AsBool());
  EXPECT_FALSE(changedFlag.HasChanged());  // no flags for this one
  child->GetParameterList().GetParameter(Segment::indexPositionX).SetValue(Value(2.0));
  EXPECT_TRUE(child->GetParameterList().HasChanges());
  text->SetHaveCalcValuesChanged(true);
  text->PostProcess();
  EXPECT_FALSE(child->GetParameterList().HasChanges());
  EXPECT_FALSE(root->GetParameterList().HasChanges());
  EXPECT_FALSE(changedFlag.GetValue().AsBool());
  text->PostProcess();  // false even when nothing changed
  EXPECT_FALSE(changedFlag.GetValue().AsBool());
  text->ClearAllSegments();
  EXPECT_TRUE(changedFlag.GetValue().AsBool());
  EXPECT_EQ(text->GetItemCount(3), 0);
}

// Whatever sets a parameter's changed flag also sets its bit in the segment, so a segment with no
// bit has no flag; clearing clears both, and a copy of the parameters notes nothing in it.
TEST_F(SegmentObjectTest, ASegmentNotesEveryWayItsParametersChange) {
  // The positions are known once the first segment is made.
  struct Case {
    const char* what;
    const int32_t* index;
    void (*change)(Parameter&);
    bool noted, flagged;
  };
  const Case cases[] = {
      {"a new value", &Segment::indexPositionY, [](Parameter& p) { p.SetValue(Value(0.5)); }, true, true},
      {"the same value", &Segment::indexPositionY, [](Parameter& p) { p.SetValue(Value(0.0)); }, false, false},
      {"a calculated value", &Segment::indexObjectColorAlpha, [](Parameter& p) { p.SetCalcValue(Value(0.25)); }, true, true},
      {"a reset calculated value", &Segment::indexScaleX, [](Parameter& p) { p.ResetCalcValue(); }, true, true},
      {"the flag", &Segment::indexRotationZ, [](Parameter& p) { p.SetHasChanged(true); }, true, true},
      // An assignment takes the other's flag, and may bring other values: it is noted anyway.
      {"an assignment", &Segment::indexSegmentX, [](Parameter& p) { p = Parameter(p); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto segment = Make(3);
    segment->ClearChanged();
    ASSERT_EQ(segment->GetChanges(), 0u);
    ParameterList& list = segment->GetParameterList();
    const int32_t index = *c.index;
    ASSERT_GE(index, 0);
    c.change(list.GetParameter(index));
    EXPECT_EQ(segment->GetChanges(), c.noted ? Segment::ChangeBit(index) : 0u);
    EXPECT_EQ(list.GetParameter(index).HasChanged(), c.flagged);
    segment->ClearChanged();
    EXPECT_FALSE(list.HasChanges());
    EXPECT_FALSE(segment->HasChanges());
  }
  auto segment = Make(3);
  segment->ClearChanged();
  ParameterList copy(segment->GetParameterList());
  copy.GetParameter(Segment::indexPositionX).SetValue(Value(3.0));
  EXPECT_FALSE(segment->HasChanges());
  // A parameter added to the segment's list notes its changes under the last bit from 63 on.
  ParameterList& list = segment->GetParameterList();
  const int32_t added = list.Add(Parameter(list.GetParameter(Segment::indexPositionX).GetDefinition()));
  list.GetParameter(added).SetValue(Value(4.0));
  EXPECT_EQ(segment->GetChanges(), Segment::ChangeBit(added));
  segment->ClearChanged();
  EXPECT_FALSE(list.HasChanges());
}

}  // namespace
}  // namespace REZEngine
