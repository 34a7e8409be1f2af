// Behaviours: the stagger of items, the orders, the Affects selection of objects and items,
// progress over the behaviour's span, and the reset of animated values.
#include <gtest/gtest.h>

#include <cmath>

#include "Components/REZEngine/REZEngine/Behavior.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

// A stand-in behaviour: records each item's progress and moves it by that much.
class TestMover : public Behavior {
 public:
  using Behavior::Behavior;
  // One record per call of CalculateAffected. The flag is true when the whole object is handled,
  // and the index is then -1; for an item of a segmented object the index counts within the
  // selection.
  struct Call {
    bool object;
    int32_t index, count;
    double percent, time;
  };
  // The shift is a fixed 1.0, whatever the percent, so tests can tell a moved item from an unmoved
  // one without knowing its progress. The sum starts from GetValue and is stored through
  // SetCalcValue, which leaves the set value as the base for the next frame.
  bool CalculateAffected(ParameterList& parameters) override {
    calls.push_back({IsCurrentItemObject(), GetCurrentItemIndex(), GetCurrentItemCount(), GetMultiPercent(),
                     GetMultiTime()});
    int32_t x = parameters.GetIndex("PositionX");
    // The index is negative when the list has no such parameter, and the item is then recorded but
    // not moved.
    if (x >= 0) parameters.GetParameter(x).SetCalcValue(Value(parameters.GetParameter(x).GetValue().AsDouble() + 1.0));
    return true;
  }
  // Grows over all frames, so a test that reuses a mover clears it before the next Frame.
  std::vector<Call> calls;
};

class TestMoverType : public Behavior::MyType {
 public:
  // The allowed parent declares the connection that Mover uses to hang the behaviour below its
  // target.
  TestMoverType() : Behavior::MyType("TestMover", 1024) {
    AddClassName("TestMover");
    AddAllowedParent(AllowedConnection("Transform", ctObjectToBehavior));
  }
  std::shared_ptr<Object> ConstructObject(int32_t objectID) override {
    return Object::Make<TestMover>(objectID, GetSelf());
  }
};

class BehaviorTest : public Testing::GraphTest {
 protected:
  void SetUp() override {
    auto creators = Testing::TestTypeCreators();
    creators.push_back([] { return ObjectType::Finish(std::make_shared<TestMoverType>()); });
    // The creators have to be set before Initialize, which needs them to know the TestMover type.
    // Without it CreateObject could not make the movers of these tests.
    GraphFactory::SetObjectTypeCreators(creators);
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();  // a registry left by an earlier case
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
    factory->SetDuration(tmNoChange, 10);
    scene = New("Scene");
  }
  // Spans the mover from 0 to 10, the same as the duration set in SetUp, so time t means a
  // progress of t / 10. With a null target the mover stays unlinked.
  std::shared_ptr<TestMover> Mover(const std::shared_ptr<Object>& target) {
    auto mover = std::dynamic_pointer_cast<TestMover>(factory->CreateObject("TestMover", true));
    mover->SetObjectTime(ObjectTime(0, 10));
    if (target) Link(target, mover, ctObjectToBehavior);
    return mover;
  }
  // Names need not be unique: the stagger test gives four children the same one. Without a parent
  // the object is left unlinked.
  std::shared_ptr<Object> Named(const std::string& name, const std::shared_ptr<Object>& parent = nullptr) {
    auto object = New("Plane");
    SetParm(object, "Name", Value(name));
    if (parent) Link(parent, object);
    return object;
  }
  // Runs one frame for this behaviour alone. The time is set first because the progress is worked
  // out from it. PostProcess is not part of it; a test that needs it calls it itself.
  void Frame(const std::shared_ptr<Behavior>& behaviour, double time) {
    factory->SetCurrentTime(time);
    behaviour->PreProcess();
    behaviour->Process();
  }
  std::shared_ptr<Object> scene;
};

TEST(BehaviorOrders, Table) {
  struct Case {
    const char* order;
    int32_t n;
    std::vector<int32_t> expected;
  };
  // Centre-out begins at the middle and steps right before left: five items give 2, 3, 1, 4, 0. An
  // even count starts at the left of the two middle items, so four give 1, 2, 0, 3. Outer-in
  // alternates from the first and last inwards. An unknown order falls back to first-to-last, and
  // no items give an empty list.
  const Case cases[] = {
      {"ordFirstToLast", 3, {0, 1, 2}}, {"ordLastToFirst", 3, {2, 1, 0}},  {"ordCenterOut", 5, {2, 3, 1, 4, 0}},
      {"ordCenterOut", 4, {1, 2, 0, 3}}, {"ordOuterIn", 5, {0, 4, 1, 3, 2}}, {"ordOuterIn", 4, {0, 3, 1, 2}},
      {"ordSomething", 2, {0, 1}},      {"ordCenterOut", 1, {0}},           {"ordRandom", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " " + std::to_string(c.n));
    EXPECT_EQ(Behavior::OrderPositions(c.order, c.n), c.expected);
  }
  std::vector<int32_t> random = Behavior::OrderPositions("ordRandom", 12);
  EXPECT_EQ(random, Behavior::OrderPositions("ordRandom", 12));  // fixed
  std::vector<int32_t> sorted = random;
  // Sorting a copy shows that the random order is a true permutation: 12 entries that sort to 0 to
  // 11 leave no room for a gap or a repeat.
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);  // each once
  EXPECT_NE(random, Behavior::OrderPositions("ordFirstToLast", 12));
}

TEST(BehaviorSelection, ItemsAndNames) {
  EXPECT_EQ(Behavior::SelectItems("", 3), std::vector<int32_t>({0, 1, 2}));
  // "0:2" means start at 0 and take every second item.
  EXPECT_EQ(Behavior::SelectItems("0:2", 5), std::vector<int32_t>({0, 2, 4}));
  // A step of 0 selects nothing and must not loop for ever; the entry after the semicolon still
  // counts.
  EXPECT_EQ(Behavior::SelectItems("1:0;3", 5), std::vector<int32_t>({3}));
  EXPECT_EQ(Behavior::SelectItems("7", 5), std::vector<int32_t>());
  // The order and the repeated 4 are kept, 1.9 is cut to 1, and -1 is dropped as out of range.
  EXPECT_EQ(Behavior::SelectItems("4,1.9,-1,x,4", 5), std::vector<int32_t>({4, 1, 0, 4}));  // "x" reads 0
  // A negative start is stepped forward, not clamped: -3, -1, 1, 3, of which the last two are in
  // range.
  EXPECT_EQ(Behavior::SelectItems("-3:2", 4), std::vector<int32_t>({1, 3}));
  // Values that fit no integer index are skipped rather than converted.
  EXPECT_EQ(Behavior::SelectItems("nan;inf;1e300", 4), std::vector<int32_t>());
  // A star stands for any run of characters at either end or in the middle. Without one the whole
  // name must match, semicolons separate alternatives, and an empty pattern accepts every name.
  EXPECT_TRUE(Behavior::NameMatches("Title*", "Title 1"));
  EXPECT_TRUE(Behavior::NameMatches("*Title", "My Title"));
  EXPECT_TRUE(Behavior::NameMatches("Ti*le", "Title"));
  EXPECT_FALSE(Behavior::NameMatches("Title", "My Title"));
  EXPECT_TRUE(Behavior::NameMatches("Logo;Title", "Title"));
  EXPECT_TRUE(Behavior::NameMatches("", "anything"));
}

TEST_F(BehaviorTest, StaggerOfFourItems) {
  auto parent = Named("Parent");
  std::vector<std::shared_ptr<Object>> children;
  for (int i = 0; i < 4; ++i) children.push_back(Named("Child", parent));
  struct Case {
    double multiTiming, progress;
    std::vector<double> expected;
  };
  // With a multi-timing of 1 the items run one after another, a quarter each, so at 0.5 two are
  // done and the third is just starting. At 0.5 they overlap: starts lie 0.125 apart and each
  // lasts 0.625, so at 0.6875 item 1 is at (0.6875 - 0.125) / 0.625 = 0.9. At 0 they all run
  // together.
  const Case cases[] = {
      {1, 0.5, {1, 1, 0, 0}},
      {0.5, 1.0, {1, 1, 1, 1}},
      {0.5, 0.375 + 0.625 / 2, {1, 0.9, 0.7, 0.5}},  // item 3 starts at 0.375 and lasts 0.625
      {2, 0.875 + 0.0625, {1, 1, 1, 0.5}},       // the last runs from 0.875 to 1
      {0, 0.25, {0.25, 0.25, 0.25, 0.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiTiming);
    auto mover = Mover(parent);
    SetParm(mover, "Affects", Value("affChildren"));
    SetParm(mover, "MultiTiming", Value(c.multiTiming));
    Frame(mover, c.progress * 10);
    ASSERT_EQ(mover->calls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(mover->calls[i].percent, c.expected[i], 1e-9);
      // An item's time is its own percent of the ten-second span, not the current time.
      EXPECT_NEAR(mover->calls[i].time, 10 * c.expected[i], 1e-9);
    }
    // Removed so that the next case has a single behaviour acting on the parent.
    factory->DestroyObject(mover, false);
  }
  // One item: the progress itself, whatever the multi-timing.
  auto single = Mover(children[0]);
  SetParm(single, "MultiTiming", Value(3.0));
  Frame(single, 4);
  ASSERT_EQ(single->calls.size(), 1u);
  EXPECT_NEAR(single->calls[0].percent, 0.4, 1e-9);
}

TEST_F(BehaviorTest, ProgressOverTheSpan) {
  auto target = Named("T");
  auto mover = Mover(target);
  // The two numbers are start and end, so the span is 2 to 4 and lasts 2.
  mover->SetObjectTime(ObjectTime(2, 4));
  struct Case {
    double time;
    bool hold, reverse;
    double expected;
  };
  // Time 2.5 is a quarter of the way, which reversed gives 0.75, and time 3 gives 0.5. Past the
  // end, HoldAtEnd keeps the progress at 1; without it the result is -1, as it is before the
  // start.
  const Case cases[] = {{1, true, false, -1}, {5, true, false, 1}, {5, false, false, -1}, {2.5, true, true, 0.75},
                        {3, true, false, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    SetParm(mover, "HoldAtEnd", Value(c.hold));
    SetParm(mover, "Reverse", Value(c.reverse));
    mover->calls.clear();
    Frame(mover, c.time);
    EXPECT_NEAR(Parm(mover, "CurrentPercent").AsDouble(), c.expected, 1e-9);
    // A progress of -1 means inactive: CalculateAffected must not be called at all then.
    EXPECT_EQ(mover->calls.empty(), c.expected == -1);
  }
}

TEST_F(BehaviorTest, AnimatedValuesAreResetEachFrameAndWhenTheBehaviourGoes) {
  auto target = Named("T");
  SetParm(target, "PositionX", Value(5.0));
  auto mover = Mover(target);
  Frame(mover, 1);
  EXPECT_EQ(target->GetParameterList().FindParameter("PositionX").GetCalcValue().AsDouble(), 6.0);
  Frame(mover, 2);  // reset, then moved once again
  EXPECT_EQ(target->GetParameterList().FindParameter("PositionX").GetCalcValue().AsDouble(), 6.0);
  factory->DestroyObject(mover, false);
  // Destroying the behaviour has to put the calculated value back to the 5 that was set, or the
  // object would stay where the last frame left it.
  EXPECT_EQ(target->GetParameterList().FindParameter("PositionX").GetCalcValue().AsDouble(), 5.0);
}

TEST_F(BehaviorTest, AffectsSelections) {
  auto root = Named("Root");
  Link(scene, root, ctSceneToRoot);
  auto a = Named("Title 1", root), b = Named("My Title", root), c = Named("Other", root);
  auto grandchild = Named("Title deep", a);
  auto ignored = Named("Title ignored", root);
  // This child matches several selections below, by position and by the pattern "Title*", yet must
  // appear in none of them.
  SetParm(ignored, "IgnoreBehaviors", Value(true));
  auto names = [](const std::shared_ptr<Behavior>& behaviour) {
    std::vector<std::string> list;
    for (const auto& item : behaviour->GetAffectedItems()) list.push_back(item.object.lock()->GetNameText());
    return list;
  };
  struct Case {
    const char* affects;
    const char* names;
    std::shared_ptr<Object> attachedTo;
    std::vector<std::string> expected;
  };
  // Siblings include the attached object itself. Descendents are listed depth first, so "Title
  // deep" follows its parent directly. A name list filters without reordering: "Other;Title 1"
  // still gives "Title 1" first. With affAll the attached object leads, then the tree follows
  // level by level without repeating it.
  const Case cases[] = {
      {"affAttached", "", a, {"Title 1"}},
      {"affSiblings", "", a, {"Title 1", "My Title", "Other"}},
      {"affChildren", "", root, {"Title 1", "My Title", "Other"}},
      {"affDescendents", "", root, {"Title 1", "Title deep", "My Title", "Other"}},
      {"affDescendents", "Title*", root, {"Title 1", "Title deep", "My Title"}},
      {"affChildren", "Other;Title 1", root, {"Title 1", "Other"}},
      {"affAll", "", b, {"My Title", "Root", "Title 1", "Other", "Title deep"}},  // once each
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::string(entry.affects) + " " + entry.names);
    auto mover = Mover(entry.attachedTo);
    SetParm(mover, "Affects", Value(entry.affects));
    SetParm(mover, "AffectsNames", Value(entry.names));
    Frame(mover, 1);
    EXPECT_EQ(names(mover), entry.expected);
    factory->DestroyObject(mover, false);
  }
}

TEST_F(BehaviorTest, DivisionItemsOfASegmentedObject) {
  auto text = std::dynamic_pointer_cast<SegmentObject>(New("TextLayer"));
  auto root = text->CreateSegment(0, true, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1);
  text->AddRootSegment(root);
  // Five segments at division 3, the one that "Letters" selects below; the root segment is at
  // division 0.
  for (int i = 0; i < 5; ++i) root->AddChild(text->CreateSegment(3, false, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1));
  auto mover = Mover(text);
  SetParm(mover, "AffectsDivision", Value("Letters"));
  SetParm(mover, "AffectsItems", Value("0:2"));
  Frame(mover, 5);
  ASSERT_EQ(mover->calls.size(), 3u);
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_FALSE(mover->calls[static_cast<size_t>(k)].object);
    // The index is the place within the selection, not the letter's number: letters 0, 2 and 4
    // report 0, 1 and 2, each with a count of 3.
    EXPECT_EQ(mover->calls[static_cast<size_t>(k)].index, k);
    EXPECT_EQ(mover->calls[static_cast<size_t>(k)].count, 3);
  }
  // Letters 0, 2 and 4 moved.
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(text->GetItem(3, i).GetParameter(Segment::indexPositionX).GetCalcValue().AsDouble(), i % 2 ? 0.0 : 1.0);
  }
  // With this off the object is handled as well as its items. "1:2" picks letters 1 and 3, so
  // three calls are expected.
  SetParm(mover, "NoObjectIfItems", Value(false));
  SetParm(mover, "AffectsItems", Value("1:2"));
  mover->calls.clear();
  Frame(mover, 5);
  ASSERT_EQ(mover->calls.size(), 3u);
  EXPECT_TRUE(mover->calls[0].object);  // the whole object first
  EXPECT_EQ(mover->calls[0].index, -1);
  SetParm(mover, "AffectsItems", Value("7"));  // nothing selected: the object itself
  mover->calls.clear();
  Frame(mover, 5);
  ASSERT_EQ(mover->calls.size(), 1u);
  EXPECT_TRUE(mover->calls[0].object);

  // The text is laid out again: the items go, and come back from the new tree.
  SetParm(mover, "AffectsItems", Value(""));
  Frame(mover, 5);
  text->PostProcess();
  text->ClearAllSegments();
  EXPECT_TRUE(mover->GetAffectedItems().empty());
  auto again = text->CreateSegment(0, true, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1);
  text->AddRootSegment(again);
  again->AddChild(text->CreateSegment(3, false, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1));
  mover->calls.clear();
  Frame(mover, 5);
  EXPECT_EQ(mover->calls.size(), 2u);  // the object (NoObjectIfItems is off) and its one letter
}

TEST_F(BehaviorTest, RelabelsTheDivisionChoicesOfItsObject) {
  auto text = New("TextLayer");
  // Commas and semicolons both separate the names. Linking the mover turns them into the choices
  // of AffectsDivision, with None placed in front.
  SetParm(text, "Divisions", Value("Layer,Lines;Letters"));
  auto mover = Mover(text);
  EXPECT_EQ(mover->GetParameterList().FindParameter("AffectsDivision").GetRange(),
            "enumstring,None=None,Layer=Layer,Lines=Lines,Letters=Letters");
  // The list of modified parameters is filled by the first frame, not by linking.
  EXPECT_EQ(mover->GetModifyParametersCount(), 0);
  Frame(mover, 1);
  // Nine names are reported although TestMover changes just PositionX. The last has index 8, and
  // the index after it gives an empty string.
  EXPECT_EQ(mover->GetModifyParametersCount(), 9);
  EXPECT_EQ(mover->GetModifyParameter(8), "ScaleZ");
  EXPECT_EQ(mover->GetModifyParameter(9), "");
}

}  // namespace
}  // namespace REZEngine
