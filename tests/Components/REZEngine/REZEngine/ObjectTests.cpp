// The object base: defaults, observers, spans and dependents, duration changes, graph
// searches, dynamic parameters and the "rezObject" archive form.
#include <gtest/gtest.h>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

using Testing::Connect;
using Testing::FakeGraphFactory;
using Testing::MakeObject;
using Testing::MakeType;
using Testing::RecordingObject;

// Runs each case on objects of one "Layer" type that share a fake graph factory, which hands out
// reference ids and records what gets destroyed. SetUp() builds factory and types anew, so ids
// start again at 1001 in each case. New() is the way to get an object that TearDown() will later
// disconnect; objects made directly with MakeObject have neither this factory nor that cleanup.
class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    factory = FakeGraphFactory::Create();
    type = MakeType("Layer", {"Transform", "Layer"});
    renderType = MakeType("RenderOrsa", {"RenderEngine", "RenderOrsa"});
  }

  // Connections made by `Connect` hold both ends and the ends hold them: the graph would undo
  // that when it destroys its objects, these objects have none, so the case does.
  void TearDown() override {
    for (const auto& object : made) {
      for (ConnectionList* list : {&object->GetChildConnections(), &object->GetParentConnections()}) {
        // A connection sits in the child list of one end and the parent list of the other, so both
        // lists are drained. The inner loop removes entry 0 until the count reaches zero; walking
        // an index forward while removing would skip entries.
        for (int32_t kind = 0; kind < ctMAX; ++kind) {
          while (list->GetCount(kind) > 0) list->Remove(list->Get(kind, 0));
        }
      }
    }
  }

  // Setting the factory is the step that gives the object its SourceRefID, so the order of New()
  // calls decides the reference ids. The object is also kept in `made`, and so lives until the
  // fixture goes even when the case drops its own pointer.
  std::shared_ptr<RecordingObject> New(int32_t id) {
    auto object = MakeObject(type, id);
    object->SetGraphFactory(factory);
    made.push_back(object);
    return object;
  }

  // A name the list lacks gives the value of a nameless parameter instead of failing, so a
  // mistyped name shows up as a wrong value and not as a crash.
  static Value Parm(const Object& object, const std::string& name) {
    return object.GetParameterList().FindParameter(name).GetValue();
  }

  std::shared_ptr<FakeGraphFactory> factory;
  std::shared_ptr<ObjectType> type, renderType;
  // Declared last and therefore destroyed first: these references are released before those to the
  // types and the factory.
  std::vector<std::shared_ptr<RecordingObject>> made;
};

TEST_F(ObjectTest, NewObjectDefaults) {
  auto object = New(7);
  EXPECT_EQ(object->GetObjectID(), 7);
  EXPECT_TRUE(Parm(*object, "Alive").AsBool());
  EXPECT_TRUE(Parm(*object, "Visible").AsBool());
  EXPECT_FALSE(Parm(*object, "Locked").AsBool());
  EXPECT_EQ(Parm(*object, "SelectMode").AsString(), "smNone");
  EXPECT_EQ(Parm(*object, "Modifiable").AsString(), "mtNone");
  EXPECT_EQ(Parm(*object, "TimeType").AsString(), "ttRelative");
  EXPECT_EQ(object->GetObjectTime().GetStart(), 0);
  EXPECT_EQ(object->GetObjectTime().GetEnd(), 1);
  EXPECT_EQ(object->GetParameterList().GetParameter(Object::indexFlags).GetUsage(), usageConstant);
  EXPECT_EQ(object->GetParameterList().GetParameter(Object::indexSourceRefID).GetUsage(), 16418);
  EXPECT_EQ(object->GetParameterList().GetParameter(Object::indexTimeType).GetMax(), 2);
  EXPECT_EQ(object->GetSelf(), object);
  EXPECT_EQ(object->GetInterface("ITextLayer"), nullptr);
  // The base has no divisions, so ForEachItem gives false although the callback would return true.
  EXPECT_EQ(object->GetDivisionCount(), 0);
  EXPECT_FALSE(object->ForEachItem(0, [](ParameterList&) { return true; }));
  // Reference ids count from 1001 in the order objects get their factory.
  EXPECT_EQ(Parm(*object, "SourceRefID").AsLong(), 1001);
  // The object id 8 plays no part in this: the reference id is simply the next number after 1001.
  EXPECT_EQ(Parm(*New(8), "SourceRefID").AsLong(), 1002);
}

TEST_F(ObjectTest, Observers) {
  auto a = New(1), b = New(2);
  EXPECT_TRUE(a->AddObserver(b));
  // Adding the same observer again succeeds but keeps one entry: one notification reaches b once,
  // and a single removal below is enough to silence it.
  EXPECT_TRUE(a->AddObserver(b));
  a->NotifyObservers(nrTimeChanged, a);
  EXPECT_EQ(b->notices.size(), 1u);
  // An object that was never added gives false and leaves b registered, as the successful removal
  // after it shows.
  EXPECT_FALSE(a->RemoveObserver(New(3)));
  EXPECT_TRUE(a->RemoveObserver(b));
  a->NotifyObservers(nrTimeChanged, a);
  EXPECT_EQ(b->notices.size(), 1u);

  // Two objects observing each other: each reaction re-notifies, but never back into an
  // object that is being notified.
  a->AddObserver(b);
  b->AddObserver(a);
  // Both lambdas refer to the local pointers a and b, while the objects live on in `made`. Nothing
  // may notify these objects after the case body has returned.
  b->onNotice = [&] { b->NotifyObservers(nrTimeChanged, b); };
  a->onNotice = [&] { a->NotifyObservers(nrTimeChanged, a); };
  // Here b hears a (its second notice in this case), b's reaction reaches a (its first), and a's
  // reaction would go to b again, which is still handling its notice and is skipped. Without that
  // guard the two reactions would call each other without end.
  a->NotifyObservers(nrTimeChanged, a);
  EXPECT_EQ(b->notices.size(), 2u);
  EXPECT_EQ(a->notices.size(), 1u);
}

TEST_F(ObjectTest, SpansReachDependentsAndNotify) {
  auto parent = New(1), dependent = New(2), independent = New(3), grandchild = New(4);
  // Each link of the chain parent, dependent, grandchild is marked at both ends: the upper object
  // as having dependents, the lower one as being dependent. The middle object therefore carries
  // both marks.
  parent->SetHasDependents(true);
  dependent->SetHasDependents(true);
  dependent->SetIsDependent(true);
  grandchild->SetIsDependent(true);
  Connect(ctParentToChild, parent, dependent);
  // This object is connected as well but not marked dependent, so it keeps its span of 0 to 1. It
  // hears of the change only because it is also added as an observer.
  Connect(ctObjectToBehavior, parent, independent);
  Connect(ctParentToChild, dependent, grandchild);
  parent->AddObserver(independent);
  parent->SetObjectTime(ObjectTime(2, 6));
  EXPECT_FALSE(dependent->GetObjectTime() != ObjectTime(2, 6));
  EXPECT_FALSE(grandchild->GetObjectTime() != ObjectTime(2, 6));
  EXPECT_FALSE(independent->GetObjectTime() != ObjectTime(0, 1));
  ASSERT_EQ(independent->notices.size(), 1u);
  EXPECT_EQ(independent->notices[0].reason, nrTimeChanged);
  // A start moved by 0.000005 lies within the tolerance of ObjectTime, so it counts as the same
  // span and no second notice goes out.
  parent->SetObjectTime(ObjectTime(2 + 0.5e-5, 6));
  EXPECT_EQ(independent->notices.size(), 1u);
}

TEST_F(ObjectTest, ChangeDurationWorkedExamples) {
  // With a duration going from 10 to 5, stretching 2 to 8 multiplies both ends by 5/10 and gives 1
  // to 4. Trimming the tail keeps the start and cuts the end from 8 to 5. Trimming the front moves
  // the span by -5 to -3 and 3, then lifts the start to 0, which gives 0 to 3.
  struct Case {
    const char* label;
    int32_t mode;
    double oldDuration, newDuration;
    ObjectTime span;
    // Expected both as the return value and as one destroy request to the factory. The span is
    // left as it was in these rows: 6 to 9 lies wholly past the new end 5, and 1 to 4 moved by -5
    // would end at -1, before the start.
    bool destroyed;
    ObjectTime result;
  } cases[] = {
      {"stretch", tmStretch, 10, 5, {2, 8}, false, {1, 4}},
      {"trim tail", tmTrimTail, 10, 5, {2, 8}, false, {2, 5}},
      {"trim front", tmTrimFront, 10, 5, {2, 8}, false, {0, 3}},
      {"trim tail past the end", tmTrimTail, 10, 5, {6, 9}, true, {6, 9}},
      {"trim front before the start", tmTrimFront, 10, 5, {1, 4}, true, {1, 4}},
      {"trim tail growing", tmTrimTail, 5, 10, {2, 4}, false, {2, 4}},
      {"trim front growing", tmTrimFront, 5, 10, {2, 4}, false, {7, 9}},
      {"no change", tmNoChange, 10, 5, {2, 8}, false, {2, 8}},
      {"equal durations", tmStretch, 5, 5, {2, 8}, false, {2, 8}},
      {"unknown mode clamps", 9, 10, 5, {2, 8}, false, {2, 5}},
  };
  // When the duration grows from 5 to 10, tail trimming has nothing to cut, but front trimming
  // still moves the span by +5, from 2 to 4 up to 7 to 9. Mode 9 ends up with the result of tail
  // trimming.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // All rows share one factory, so a destroy request recorded for one row would otherwise be
    // counted in the next.
    factory->destroyedObjects.clear();
    auto object = New(1);
    object->SetObjectTime(c.span);
    EXPECT_EQ(object->ChangeDuration(c.mode, c.oldDuration, c.newDuration), c.destroyed);
    EXPECT_EQ(factory->destroyedObjects.size(), c.destroyed ? 1u : 0u);
    EXPECT_DOUBLE_EQ(object->GetObjectTime().GetStart(), c.result.GetStart());
    EXPECT_DOUBLE_EQ(object->GetObjectTime().GetEnd(), c.result.GetEnd());
  }
  // For a kind of RenderEngine the same stretch that gives a layer 1 to 4 changes nothing, and the
  // span stays 2 to 8.
  auto renderEngine = MakeObject(renderType, 0);
  renderEngine->SetObjectTime(ObjectTime(2, 8));
  EXPECT_FALSE(renderEngine->ChangeDuration(tmStretch, 10, 5));
  EXPECT_EQ(renderEngine->GetObjectTime().GetEnd(), 8);
}

TEST_F(ObjectTest, ChangeDurationScalesMotionDurations) {
  auto layer = New(1);
  layer->AddDynamicParameter("EnterMotionDur", Value(1.0), "", "", 0);
  layer->AddDynamicParameter("ExitMotionDur", Value(1.0), "", "", 0);
  layer->GetParameterList().FindParameter("Flags").SetValue(Value("fHasMotionEnter"));
  layer->GetParameterList().FindParameter("EnterMotionDur").SetValue(Value(2.0));
  layer->GetParameterList().FindParameter("ExitMotionDur").SetValue(Value(2.0));
  // The mode tmNoChange governs the span, not the motion lengths. Only the enter flag is set, so
  // EnterMotionDur goes from 2.0 to 2.0 * 5/10 = 1.0, while ExitMotionDur keeps 2.0.
  layer->ChangeDuration(tmNoChange, 10, 5);
  EXPECT_EQ(Parm(*layer, "EnterMotionDur").AsDouble(), 1.0);
  EXPECT_EQ(Parm(*layer, "ExitMotionDur").AsDouble(), 2.0);
  // A flag whose parameter this class lacks changes nothing.
  layer->GetParameterList().FindParameter("Flags").SetValue(Value("fHasMotionEmphasis"));
  layer->ChangeDuration(tmNoChange, 10, 5);
  // A lookup that fails still yields a parameter, so scaling without a check could write a double
  // into the empty one. It still holds a vtBool, so nothing was written.
  EXPECT_EQ(Parameter::Empty().GetValue().GetType(), vtBool);
}

TEST_F(ObjectTest, ChangeMotionDuration) {
  auto object = New(1);
  object->SetObjectTime(ObjectTime(1, 3));
  // The length 2 is scaled by 4/2 to 4, so the end moves to 1 + 4 = 5. The next call sets the
  // length to 2 and the end to 3.
  object->ChangeMotionDuration(tmStretch, 2, 4);
  EXPECT_EQ(object->GetObjectTime().GetEnd(), 5);
  object->ChangeMotionDuration(tmStretch, 0, 2);  // no old length: takes the new one, not NaN
  EXPECT_EQ(object->GetObjectTime().GetEnd(), 3);
  object->ChangeMotionDuration(tmNoChange, 2, 8);
  EXPECT_EQ(object->GetObjectTime().GetEnd(), 3);
}

TEST_F(ObjectTest, DestroyDependents) {
  auto parent = New(1), lone = New(2), shared = New(3), plain = New(4), other = New(5);
  lone->SetIsDependent(true);
  shared->SetIsDependent(true);
  // The last argument is the connection's id, which the factory records when that connection is
  // destroyed.
  auto c1 = Connect(ctParentToChild, parent, lone, 11);
  auto c2 = Connect(ctParentToChild, parent, shared, 12);
  auto c3 = Connect(ctParentToChild, parent, plain, 13);
  Connect(ctParentToChild, other, shared, 14);
  // Both dependents lose their connection to parent, but only lone is destroyed: shared still
  // hangs below other through connection 14. plain is not dependent, so connection 13 stays.
  EXPECT_TRUE(parent->DestroyDependents());
  EXPECT_EQ(factory->destroyedConnections, (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(factory->destroyedObjects, (std::vector<const Object*>{lone.get()}));
  ASSERT_EQ(parent->GetChildConnections().GetCount(ctParentToChild), 1);
  EXPECT_EQ(parent->GetChildConnections().Get(ctParentToChild, 0), c3);
}

TEST_F(ObjectTest, FindParentAndChildOrder) {
  //   g1   g2
  //    \   /
  //     p1  p2      (p1 and p2 are parents of x by ctParentToChild, g1/g2 parents of p1)
  //      \ /
  //       x
  auto x = New(1), p1 = New(2), p2 = New(3), g1 = New(4), g2 = New(5);
  Connect(ctParentToChild, p1, x);
  Connect(ctParentToChild, p2, x);
  Connect(ctSceneToRoot, g1, p1);
  Connect(ctParentToChild, g2, p1);
  std::vector<Object*> order;
  // Passing the object found last resumes the search behind it. The nearer level comes first, so
  // p1 and p2 precede g2; g1 is absent because ctSceneToRoot joins it to p1.
  for (auto found = x->FindParent(ctParentToChild, nullptr); found; found = x->FindParent(ctParentToChild, found)) {
    order.push_back(found.get());
  }
  EXPECT_EQ(order, (std::vector<Object*>{p1.get(), p2.get(), g2.get()}));
  // The kind asked for limits what is returned, not the way there: g1 is found although the step
  // from x up to p1 is a ctParentToChild connection.
  EXPECT_EQ(x->FindParent(ctSceneToRoot, nullptr), g1);
  EXPECT_EQ(g2->FindChild(ctParentToChild, nullptr), p1);
  EXPECT_EQ(g2->FindChild(ctParentToChild, p1), x);
  // x is the last object below g2, so continuing behind it gives null, which is what ends a loop
  // such as the one above.
  EXPECT_EQ(g2->FindChild(ctParentToChild, x), nullptr);
  EXPECT_EQ(x->FindParent(ctObjectToMaterial, nullptr), nullptr);
}

TEST_F(ObjectTest, PostProcessClearsFlagsOfLiveObjects) {
  auto object = New(1);
  object->GetParameterList().FindParameter("Name").SetValue(Value("x"));
  EXPECT_TRUE(object->GetParameterList().HasChanges());
  EXPECT_TRUE(object->PostProcess());
  EXPECT_FALSE(object->GetParameterList().HasChanges());
  EXPECT_FALSE(object->GetHaveCalcValuesChanged());

  object->GetParameterList().FindParameter("Alive").SetValue(Value(false));
  object->PostProcess();  // "Alive" changed: cleared once more
  object->GetParameterList().FindParameter("Name").SetValue(Value("y"));
  object->PostProcess();  // dead and unchanged "Alive": flags stay
  EXPECT_TRUE(object->GetParameterList().HasChanges());
  EXPECT_TRUE(object->GetHaveCalcValuesChanged());

  // Each kind of flag has its own step that clears it: PreProcess() the connection flag, Rebuild()
  // the rebuild flag, and PostProcess() the parameter flags.
  object->SetHaveConnectionsChanged(true);
  object->PreProcess();
  EXPECT_FALSE(object->GetHaveConnectionsChanged());
  object->SetNeedRebuild(true);
  object->Rebuild();
  EXPECT_FALSE(object->GetNeedRebuild());
}

TEST_F(ObjectTest, DynamicParameters) {
  auto object = New(1);
  // "Name" already exists on each object, so a dynamic parameter cannot take that name: the call
  // is refused and the count stays 0.
  EXPECT_FALSE(object->AddDynamicParameter("Name", Value("x"), "", "", 0));
  EXPECT_EQ(object->GetDynamicParameterCount(), 0);
  ASSERT_TRUE(object->AddDynamicParameter("A", Value(1.0), "slider,0,2", "G", 0));
  ASSERT_TRUE(object->AddDynamicParameter("B", Value("b"), "", "G", 0));
  ASSERT_TRUE(object->AddDynamicParameter("C", Value(int32_t{3}), "", "G", 0));
  ParameterList& list = object->GetParameterList();
  // The usage passed in was 0; adding the parameter is what marks it usageDynamic.
  EXPECT_EQ(list.FindParameter("B").GetUsage(), usageDynamic);
  EXPECT_EQ(list.FindParameter("A").GetMax(), 2);
  // The values now differ from the defaults, so the later checks can tell a value that was carried
  // over from one that was reset.
  list.FindParameter("A").SetValue(Value(1.5));
  list.FindParameter("C").SetValue(Value(int32_t{9}));
  // The update replaces the default 3 by 4 but leaves the value 9 that was set on the object.
  EXPECT_TRUE(object->UpdateDynamicParameter("C", Value(int32_t{4}), "x", "H", 0));
  EXPECT_EQ(list.FindParameter("C").GetDefaultValue().AsLong(), 4);
  EXPECT_EQ(list.FindParameter("C").GetValue().AsLong(), 9);
  EXPECT_EQ(list.FindParameter("C").GetUsage(), usageDynamic);  // the parameter's own copy stays
  EXPECT_FALSE(object->UpdateDynamicParameter("Name", Value("x"), "", "", 0));
  EXPECT_FALSE(object->UpdateDynamicParameter("Nothing", Value("x"), "", "", 0));

  // B sits between A and C, so C changes position. Its name, value, updated default and name
  // lookup must all move with it.
  EXPECT_TRUE(object->RemoveDynamicParameter("B"));
  EXPECT_EQ(object->GetDynamicParameterCount(), 2);
  EXPECT_EQ(list.GetIndex("B"), -1);
  EXPECT_EQ(list.FindParameter("A").GetValue().AsDouble(), 1.5);
  EXPECT_EQ(list.FindParameter("C").GetValue().AsLong(), 9);
  EXPECT_EQ(list.FindParameter("C").GetName(), "C");
  EXPECT_EQ(list.FindParameter("C").GetDefaultValue().AsLong(), 4);
  // Dynamic parameters belong to the single object; the type's master list must not gain them.
  EXPECT_EQ(type->GetMasterParameterList().GetIndex("A"), -1);
}

TEST_F(ObjectTest, ArchiveRoundTrip) {
  auto object = New(6);
  object->AddDynamicParameter("Speed", Value(1.0), "slider,0,4", "Motion", usageConstant);
  object->GetParameterList().FindParameter("Speed").SetValue(Value(2.5));
  // Markup characters in the title must come back unchanged after the trip through the archive
  // text.
  object->GetParameterList().FindParameter("Name").SetValue(Value("Title & <Co>"));
  object->SetObjectTime(ObjectTime(1.5, 3.25));

  Archive writer("", "Scene", "1.2", adWrite, "");
  ArchiveItem item;
  ASSERT_TRUE(object->Serialize(item, adWrite));
  EXPECT_EQ(item.GetName(), "rezObject");
  EXPECT_EQ(item.GetAttribute("Type").AsString(), "Layer");
  EXPECT_EQ(item.GetAttributeAsLong("ID"), 6);
  EXPECT_EQ(item.GetAttributeAsLong("RefID"), 1001);
  ASSERT_EQ(item.GetChildCount(), 3);
  EXPECT_EQ(item.GetChild(0).GetName(), "rezObjectTime");
  EXPECT_EQ(item.GetChild(1).GetName(), "rezDynamicParmTypes");
  EXPECT_EQ(item.GetChild(2).GetName(), "rezParameterList");
  writer.GetRootItem().AddChild(item);
  std::string text = writer.WriteArchiveToString();

  Archive reader("", "Scene", "1.2", adRead, "");
  ASSERT_TRUE(reader.ReadArchiveFromString(text));
  // This object never had "Speed" added: reading the stored definition creates it, which has to
  // happen before the value 2.5 can find its parameter.
  auto fresh = New(9);  // RefID 1002
  ArchiveItem stored = reader.GetRootItem().GetChild(0);
  ASSERT_TRUE(fresh->Serialize(stored, adRead));
  EXPECT_EQ(Parm(*fresh, "Name").AsString(), "Title & <Co>");
  EXPECT_EQ(Parm(*fresh, "Speed").GetType(), vtDouble);
  EXPECT_EQ(Parm(*fresh, "Speed").AsDouble(), 2.5);
  EXPECT_EQ(fresh->GetParameterList().FindParameter("Speed").GetUsage(), usageConstant | usageDynamic);
  EXPECT_EQ(fresh->GetDynamicParameterCount(), 1);
  EXPECT_FALSE(fresh->GetObjectTime() != ObjectTime(1.5, 3.25));
  // Plain reading takes over the stored id 1001 in place of the object's own 1002. The counter
  // must not fall back with it, or ids already given out would be repeated.
  EXPECT_EQ(Parm(*fresh, "SourceRefID").AsLong(), 1001);
  EXPECT_EQ(factory->GetNextRefID(), 1003);  // already above the id read

  auto keeping = New(10);
  int32_t freshRefID = Parm(*keeping, "SourceRefID").AsLong();
  // This direction reads the same item but leaves the id from the factory in place, so a second
  // object read from one item does not share its id.
  ASSERT_TRUE(keeping->Serialize(stored, adReadKeepingFreshRefIDs));
  EXPECT_EQ(Parm(*keeping, "SourceRefID").AsLong(), freshRefID);
}

TEST_F(ObjectTest, ReadingRaisesTheNextReferenceId) {
  Archive reader("", "Scene", "1.2", adRead, "");
  ASSERT_TRUE(reader.ReadArchiveFromString(
      "<rezDocument><rezObject Type=\"Layer\" ID=\"1\"><rezObjectTime Ver=\"2\" Start=\"0\" End=\"2\"/>"
      "<rezParameterList><rezParm Name=\"SourceRefID\">5000</rezParm></rezParameterList></rezObject></rezDocument>"));
  // New() takes 1001, then reading replaces it by 5000. The counter has to jump to 5001, or it
  // would in time reach 5000 again and give two objects the same id.
  auto object = New(1);
  ArchiveItem stored = reader.GetRootItem().GetChild(0);
  object->Serialize(stored, adRead);
  EXPECT_EQ(factory->GetNextRefID(), 5001);
}

TEST_F(ObjectTest, FirstVersionSpansAreFractionsOfTheScene) {
  // Must be set before reading, because first version spans are multiplied by it: 0.25 to 0.5
  // becomes 2 to 4, and 0.5 to 1 becomes 4 to 8. A span without "Ver" is treated as version 1,
  // while version 2 is taken as it stands.
  factory->SetDuration(8);
  Archive reader("", "Scene", "1.2", adRead, "");
  ASSERT_TRUE(reader.ReadArchiveFromString(
      "<rezDocument><rezObject Type=\"Layer\" ID=\"1\"><rezObjectTime Start=\"0.25\" End=\"0.5\"/></rezObject>"
      "<rezObject Type=\"Layer\" ID=\"2\"><rezObjectTime Ver=\"1\" Start=\"0.5\" End=\"1\"/></rezObject>"
      "<rezObject Type=\"Layer\" ID=\"3\"><rezObjectTime Ver=\"2\" Start=\"0.5\" End=\"1\"/></rezObject>"
      "<rezObject Type=\"Layer\" ID=\"4\"/></rezDocument>"));
  // In document order, since row i is compared with child i. The fourth object has no stored span
  // and reads as 0 to 0, not as the default 0 to 1.
  const ObjectTime expected[] = {{2, 4}, {4, 8}, {0.5, 1}, {0, 0}};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto object = New(i);
    ArchiveItem stored = reader.GetRootItem().GetChild(i);
    object->Serialize(stored, adRead);
    EXPECT_FALSE(object->GetObjectTime() != expected[i]);
  }
}

}  // namespace
}  // namespace REZEngine
