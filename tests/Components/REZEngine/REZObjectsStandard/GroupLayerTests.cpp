// Group layers: drawn as null nodes without a material, spanning the union of their members'
// spans with their motions moved along, and their menu-button links following new ids.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZObjectsStandard/GroupLayer.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"
#include "tests/Components/REZEngine/REZObjectsStandard/TitleObjectsFixture.h"

namespace {

using namespace REZEngine;

class GroupLayerTest : public TitleObjectsTest::TitleObjectsFixture {
 protected:
  void SetUp() override {
    TitleObjectsFixture::SetUp();
    scene = factory->CreateObject("Scene", true);
    group = factory->CreateObject("GroupLayer", true);
    factory->CreateConnection(ctSceneToRoot, scene, group);
  }
  std::shared_ptr<Connection> Member(double start, double end) {
    auto member = factory->CreateObject("NullObject", true);
    member->SetObjectTime(ObjectTime(start, end));
    return factory->CreateConnection(ctParentToChild, group, member);
  }
  std::vector<double> Span(const std::shared_ptr<Object>& object) const {
    return {object->GetObjectTime().GetStart(), object->GetObjectTime().GetEnd()};
  }
  std::shared_ptr<Object> scene, group;
};

TEST_F(GroupLayerTest, DrawnAsANullNodeWithoutAMaterial) {
  EXPECT_EQ(Get(group, "OrsaObject").AsString(), "NullNode");
  EXPECT_EQ(Get(group, "Object3DServer").AsString(), "REZNull");
  EXPECT_EQ(Get(group, "OrsaParameters").AsString(), "");
  EXPECT_EQ(group->GetChildConnections().GetCount(ctObjectToMaterial), 0);
  EXPECT_EQ(group->GetParameterList().FindParameter("Name").GetUsage(), usageInternal | usageNotifyOwner);
  EXPECT_NE(scene->GetParameterList().FindParameter("Name").GetUsage(), usageInternal | usageNotifyOwner);
}

TEST_F(GroupLayerTest, SpanIsTheUnionOfTheMembersAndMotionsMoveAlong) {
  auto enter = factory->CreateObject("Fader", true);
  Set(enter, "Flags", Value("fMotionEnter"));
  enter->SetObjectTime(ObjectTime(1.0, 1.5));
  // Two exit motions: moving the first must not keep the second from moving.
  auto exit = factory->CreateObject("Fader", true);
  Set(exit, "Flags", Value("fMotionExit"));
  exit->SetObjectTime(ObjectTime(4.0, 6.0));
  auto exit2 = factory->CreateObject("Fader", true);
  Set(exit2, "Flags", Value("fMotionExit"));
  exit2->SetObjectTime(ObjectTime(3.5, 6.0));

  Member(1.0, 3.0);
  auto second = Member(2.0, 6.0);
  EXPECT_EQ(Span(group), (std::vector<double>{1.0, 6.0}));
  factory->CreateConnection(ctObjectToBehavior, group, enter);
  factory->CreateConnection(ctObjectToBehavior, group, exit);
  factory->CreateConnection(ctObjectToBehavior, group, exit2);
  EXPECT_EQ(Span(enter), (std::vector<double>{1.0, 1.5}));

  // An earlier member moves the start and the enter motion with it; the exit stays.
  Member(0.0, 2.0);
  EXPECT_EQ(Span(group), (std::vector<double>{0.0, 6.0}));
  EXPECT_EQ(Span(enter), (std::vector<double>{0.0, 0.5}));
  EXPECT_EQ(Span(exit), (std::vector<double>{4.0, 6.0}));

  // A member's own change reaches the group; the exit motion follows the end.
  second->GetChild()->SetObjectTime(ObjectTime(2.0, 8.0));
  EXPECT_EQ(Span(group), (std::vector<double>{0.0, 8.0}));
  EXPECT_EQ(Span(exit), (std::vector<double>{6.0, 8.0}));
  EXPECT_EQ(Span(exit2), (std::vector<double>{5.5, 8.0}));

  // A removed member no longer counts, and is no longer watched.
  std::shared_ptr<Object> removed = second->GetChild();
  factory->DestroyConnection(second);
  EXPECT_EQ(Span(group), (std::vector<double>{0.0, 3.0}));
  removed->SetObjectTime(ObjectTime(0.0, 20.0));
  EXPECT_EQ(Span(group), (std::vector<double>{0.0, 3.0}));

  // The group's own change is not undone by its members.
  group->SetObjectTime(ObjectTime(4.0, 9.0));
  EXPECT_EQ(Span(group), (std::vector<double>{4.0, 9.0}));
}

TEST_F(GroupLayerTest, LastMemberGoneKeepsTheSpan) {
  auto only = Member(2.0, 5.0);
  EXPECT_EQ(Span(group), (std::vector<double>{2.0, 5.0}));
  factory->DestroyConnection(only);
  EXPECT_EQ(Span(group), (std::vector<double>{2.0, 5.0}));
}

class MapIds : public IFixupCallback {
 public:
  int32_t FixupObjectID(int32_t id) override {
    objectIDs.push_back(id);
    return id == 7 ? 70 : id;
  }
  int32_t FixupRefID(int32_t id) override {
    refIDs.push_back(id);
    return id == 1005 ? 2005 : id;
  }
  std::vector<int32_t> objectIDs, refIDs;
};

TEST_F(GroupLayerTest, ButtonLinksFollowNewIds) {
  Set(group, "NavUp", Value(int32_t{7}));
  Set(group, "NavRight", Value(int32_t{9}));
  Set(group, "ThumbnailRefID", Value(int32_t{1005}));
  MapIds map;
  EXPECT_TRUE(group->FixupObjectIDs(&map));
  EXPECT_EQ(Get(group, "NavUp").AsLong(), 70);
  EXPECT_EQ(Get(group, "NavDown").AsLong(), -1);
  EXPECT_EQ(Get(group, "NavRight").AsLong(), 9);
  EXPECT_EQ(Get(group, "ThumbnailRefID").AsLong(), 2005);
  EXPECT_EQ(map.objectIDs, (std::vector<int32_t>{7, -1, -1, 9}));
  EXPECT_EQ(map.refIDs, (std::vector<int32_t>{1005}));
}

// Renaming a menu-button group while titles are edited rewrites its label layers' text, and only
// theirs; a label is not notified back meanwhile.
TEST_F(GroupLayerTest, RenamingAMenuButtonGroupRewritesItsLabels) {
  factory->DestroyAllObjects();
  factory.reset();
  GraphFactory::Shutdown();
  GraphFactory::SetObjectTypeCreators(Testing::TestTypeCreators());
  GraphFactory::Initialize();
  factory = GraphFactory::CreateGraphFactory();
  scene = factory->CreateObject("Scene", true);
  group = factory->CreateObject("GroupLayer", true);
  factory->CreateConnection(ctSceneToRoot, scene, group);
  auto label = std::dynamic_pointer_cast<Testing::TestTextLayer>(factory->CreateObject("TestTextLayer", true));
  auto other = std::dynamic_pointer_cast<Testing::TestTextLayer>(factory->CreateObject("TestTextLayer", true));
  ASSERT_TRUE(label && other);
  Set(label, "Flags", Value("fDVDButtonLabel"));
  factory->CreateConnection(ctParentToChild, group, label);
  factory->CreateConnection(ctParentToChild, group, other);

  const struct {
    int32_t mode;
    const char* groupFlags;
    const char* name;
    size_t labelTexts;
  } cases[] = {
      {0, "fDVDButtonGroup", "Chapter 1", 0},  // not while editing: nothing
      {7, "", "Chapter 2", 0},                 // not a menu-button group: nothing
      {7, "fDVDButtonGroup", "Chapter 3", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    label->replacedTexts.clear();
    factory->SetREZMode(c.mode);
    Set(group, "Flags", Value(c.groupFlags));
    Set(group, "Name", Value(c.name));
    ASSERT_EQ(label->replacedTexts.size(), c.labelTexts);
    if (c.labelTexts) {
      EXPECT_EQ(label->replacedTexts.back().first, c.name);
      EXPECT_TRUE(label->replacedTexts.back().second);
      EXPECT_FALSE(label->GetIsNotifying());
    }
    EXPECT_TRUE(other->replacedTexts.empty());
  }
  factory->SetREZMode(0);
}

}  // namespace
