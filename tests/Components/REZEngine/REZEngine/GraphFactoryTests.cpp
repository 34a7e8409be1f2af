// The graph factory's object life cycle: ids, names and reference ids, destruction with
// children and dependents, the destroyed queue, duplication, replacement, REZ modes and the
// registry shared by several users.
#include <gtest/gtest.h>

#include <limits>

#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

using Testing::GraphTest;

// Follows objects through the graph factory from creation to destruction, with their ids, names,
// copies and replacements. Tests create objects with New, tie them together with Link and then
// call the factory; the shared pointers they hold keep a destroyed object readable, so IsDestroyed
// can still be asked. Object ids and connection ids are reused, whereas reference ids go on
// counting from 1001, and many expected numbers depend on the order of creation within the test.
// The last test also touches the type registry, which several factories share.
class GraphFactoryTest : public GraphTest {};

TEST_F(GraphFactoryTest, TheSceneTakesOneAndA3DRenderEngineZero) {
  EXPECT_EQ(New("Scene")->GetObjectID(), 1);
  EXPECT_EQ(factory->GetObjectByID(0), nullptr);
  // Id 0 is free here, but it is held back for a 3D render engine, so the geometry gets 2.
  EXPECT_EQ(New("Geometry")->GetObjectID(), 2);
  EXPECT_EQ(New("RenderEngine3DServer")->GetObjectID(), 0);
  // The bridge's render engine is not one of the two preferred names.
  EXPECT_EQ(New("RenderOrsa")->GetObjectID(), 3);
}

TEST_F(GraphFactoryTest, ZeroGoesToTheFirstObjectWhenNoRenderEngineCameFirst) {
  EXPECT_EQ(New("Geometry")->GetObjectID(), 0);
  // The preferred ids are wishes that give way to objects already there: with 0 taken the engine
  // gets the next id, and the scene then finds 1 taken as well.
  EXPECT_EQ(New("RenderEngine3DServer")->GetObjectID(), 1);
  EXPECT_EQ(New("Scene")->GetObjectID(), 2);
}

TEST_F(GraphFactoryTest, FreedIdsAreReusedSmallestFirst) {
  std::vector<std::shared_ptr<Object>> objects;
  for (int i = 0; i < 6; ++i) objects.push_back(New("Geometry"));
  factory->DestroyObject(objects[5], false);
  factory->DestroyObject(objects[3], false);
  EXPECT_EQ(factory->GetObjectByID(3), nullptr);
  EXPECT_EQ(factory->GetObjectCount(), 4);
  // Objects 5 and 3 were freed in that order, yet 3 is reused first; with no freed id left,
  // numbering goes on at 6.
  EXPECT_EQ(New("Geometry")->GetObjectID(), 3);
  EXPECT_EQ(New("Geometry")->GetObjectID(), 5);
  EXPECT_EQ(New("Geometry")->GetObjectID(), 6);
}

TEST_F(GraphFactoryTest, RequestedIds) {
  New("Geometry");
  New("Geometry");
  // A free id beyond the end is taken; the slots between belong to nobody.
  EXPECT_EQ(New("Geometry", 5)->GetObjectID(), 5);
  EXPECT_EQ(factory->GetObjectByID(3), nullptr);
  // The ids 2 to 4 were jumped over and not freed, so the next object gets 6 and does not fill the
  // gap.
  EXPECT_EQ(New("Geometry")->GetObjectID(), 6);
  // An id in use falls back to the ordinary choice.
  EXPECT_EQ(New("Geometry", 1)->GetObjectID(), 7);
  // Ids a document could use to exhaust memory, and ids that are no ids, get fresh ones.
  struct Case {
    int32_t requested;
  };
  // The limit itself is refused as well; the last line of the test shows that one below it is
  // still accepted.
  for (Case c : {Case{2000000000}, Case{GraphFactory::kMaxRequestedID}, Case{-7}, Case{-1}}) {
    SCOPED_TRACE(c.requested);
    int32_t id = New("Geometry", c.requested)->GetObjectID();
    EXPECT_LT(id, 20);
  }
  EXPECT_EQ(factory->CreateObject("NoSuchClass", false), nullptr);
  EXPECT_EQ(factory->CreateObject(std::shared_ptr<ObjectType>(), false), nullptr);
  // An abstract class makes no object and uses up no id.
  EXPECT_EQ(factory->CreateObject("Object", false), nullptr);
  // The four refused requests took 8 to 11. Getting 12 here shows that the three failed creations
  // used no id.
  EXPECT_EQ(New("Geometry")->GetObjectID(), 12);
  EXPECT_EQ(New("Geometry", GraphFactory::kMaxRequestedID - 1)->GetObjectID(), GraphFactory::kMaxRequestedID - 1);
}

TEST_F(GraphFactoryTest, NamesAndReferenceIds) {
  auto first = New("Geometry");
  auto material = New("Material", 4);
  EXPECT_EQ(Parm(first, "Name").AsString(), "Geometry.0");
  EXPECT_EQ(Parm(material, "Name").AsString(), "Material.4");
  // Reference ids follow the order of creation and not the object id: the material asked for id 4
  // and still gets 1002.
  EXPECT_EQ(Parm(first, "SourceRefID").AsLong(), 1001);
  EXPECT_EQ(Parm(material, "SourceRefID").AsLong(), 1002);
  EXPECT_EQ(factory->GetObjectByRefID(1002), material);
  EXPECT_EQ(factory->GetObjectByName("Material.4"), material);
  EXPECT_EQ(factory->GetObjectByName("material.4"), nullptr);
  // Self-observing types hear their own changes.
  auto look = NewAs<Testing::RecordingLook>("RecordingLook");
  look->SetObjectTime(ObjectTime(1, 2));
  ASSERT_FALSE(look->notices.empty());
  EXPECT_EQ(look->notices.back().reason, nrTimeChanged);
}

TEST_F(GraphFactoryTest, TheLargestReferenceIdOfADocumentStopsTheCounter) {
  constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
  factory->UpdateNextRefID(kLargest);
  // Counting past the largest int32_t would overflow, so the counter stays there and hands out the
  // same id again.
  EXPECT_EQ(factory->GetNextRefID(), kLargest);
  EXPECT_EQ(factory->GetNextRefID(), kLargest);
}

TEST_F(GraphFactoryTest, DestroyingTwiceNotifiesOnce) {
  auto object = New("Geometry");
  auto watcher = NewAs<Testing::RecordingGeometry>("RecordingGeometry");
  object->AddObserver(watcher);
  factory->DestroyObject(object, false);
  factory->DestroyObject(object, false);
  ASSERT_EQ(watcher->notices.size(), 1u);
  EXPECT_EQ(watcher->notices[0].reason, nrDestroyed);
  EXPECT_EQ(watcher->notices[0].changed, object.get());
  EXPECT_TRUE(object->IsDestroyed());
  EXPECT_EQ(New("Geometry")->GetObjectID(), 0);
}

TEST_F(GraphFactoryTest, DestroyWithChildrenTakesSharedChildrenAndDependents) {
  auto a = New("Geometry"), b = New("Geometry"), shared = New("Geometry"), own = New("Geometry");
  auto dependentParent = New("Geometry"), dependent = New("Material");
  Link(a, shared);
  Link(b, shared);
  Link(a, own);
  dependent->SetIsDependent(true);
  Link(dependentParent, dependent, ctObjectToMaterial);

  factory->DestroyObject(a, true);
  // The shared child goes although b is still linked to it, and the link is removed from b's side
  // too.
  EXPECT_TRUE(shared->IsDestroyed());
  EXPECT_TRUE(own->IsDestroyed());
  EXPECT_TRUE(Children(b).empty());
  EXPECT_FALSE(b->IsDestroyed());

  // Dependents go with their parent even without destroyChildren; other children stay.
  auto kept = New("Geometry");
  Link(dependentParent, kept);
  factory->DestroyObject(dependentParent, false);
  EXPECT_TRUE(dependent->IsDestroyed());
  EXPECT_FALSE(kept->IsDestroyed());
  EXPECT_EQ(kept->GetParentConnections().GetCount(ctParentToChild), 0);
  // Seven objects were made; a, shared, own, dependentParent and dependent are gone, which leaves
  // b and kept.
  EXPECT_EQ(factory->GetObjectCount(), 2);
}

TEST_F(GraphFactoryTest, DestroyedObjectsWithRenderResourcesWaitForTheBackEnd) {
  int handler = 0;
  auto drawn = New("Geometry"), plain = New("Geometry");
  // An object with a render handler counts as having resources to release, so its destruction puts
  // it in the queue; the plain one is not queued.
  drawn->SetRenderHandler(&handler);
  factory->SetResourceValuesChanged(false);
  factory->DestroyObject(plain, false);
  EXPECT_EQ(factory->GetFirstDestroyedObject(), nullptr);
  factory->DestroyObject(drawn, false);
  EXPECT_TRUE(factory->GetResourceValuesChanged());
  EXPECT_EQ(factory->GetFirstDestroyedObject(), drawn);
  EXPECT_TRUE(factory->FinalizeDestroyedObject(drawn));
  EXPECT_FALSE(factory->FinalizeDestroyedObject(drawn));
  EXPECT_EQ(factory->GetFirstDestroyedObject(), nullptr);
}

TEST_F(GraphFactoryTest, DuplicateCopiesValuesAndConnections) {
  auto parent = New("Geometry"), source = New("Geometry"), child = New("Geometry"), dependent = New("Material");
  Link(parent, source);
  Link(source, child);
  Link(source, dependent, ctObjectToMaterial);
  dependent->SetIsDependent(true);
  SetParm(source, "Visible", Value(false));
  source->AddDynamicParameter("Extra", Value(1.0), "", "", 0);

  auto copy = factory->DuplicateObject(source, true, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetObjectID(), 4);
  EXPECT_FALSE(Parm(copy, "Visible").AsBool());
  EXPECT_EQ(Parm(copy, "Name").AsString(), "Geometry.1");  // names are copied
  EXPECT_EQ(Parm(copy, "ObjectID").AsLong(), 0);           // ids are not
  EXPECT_NE(Parm(copy, "SourceRefID").AsLong(), Parm(source, "SourceRefID").AsLong());
  // The child is linked to the copy and not copied itself, so source and copy share it.
  EXPECT_EQ(Children(copy), std::vector<Object*>{child.get()});
  // Dependents are not shared: the copy has the one material it made for itself.
  ASSERT_EQ(copy->GetChildConnections().GetCount(ctObjectToMaterial), 1);
  std::shared_ptr<Object> ownMaterial = copy->GetChildConnections().Get(ctObjectToMaterial, 0)->GetChild();
  EXPECT_NE(ownMaterial, dependent);
  EXPECT_TRUE(ownMaterial->IsDependent());
  EXPECT_EQ(Children(parent), (std::vector<Object*>{source.get(), copy.get()}));

  auto lone = factory->DuplicateObject(source, false, false);
  EXPECT_EQ(lone->GetParentConnections().GetCount(ctParentToChild), 0);
  EXPECT_TRUE(Children(lone).empty());
}

TEST_F(GraphFactoryTest, ReplaceKeepsConnectionIdsAndPlaces) {
  auto parent = New("Geometry"), a = New("Geometry"), old = New("Geometry"), c = New("Geometry");
  auto grandchild = New("Geometry"), replacement = New("Geometry");
  Link(parent, a);
  auto oldConnection = Link(parent, old);
  Link(parent, c);
  auto below = Link(old, grandchild);

  // The last argument decides whether the replaced object is destroyed: here it is, in the image
  // test below it is not.
  EXPECT_TRUE(factory->ReplaceObject(old, replacement, true));
  // The existing connections are pointed at the new object instead of being made again, which
  // keeps the place between a and c as well as the connection id.
  EXPECT_EQ(Children(parent), (std::vector<Object*>{a.get(), replacement.get(), c.get()}));
  EXPECT_EQ(oldConnection->GetChild(), replacement);
  EXPECT_EQ(factory->GetConnectionByID(oldConnection->GetConnectionID()), oldConnection);
  EXPECT_EQ(below->GetParent(), replacement);
  EXPECT_EQ(Children(replacement), std::vector<Object*>{grandchild.get()});
  EXPECT_TRUE(old->IsDestroyed());
}

TEST_F(GraphFactoryTest, ReplacingAnImageRepointsTheMaterialsOfItsScene) {
  auto scene = New("Scene"), geometry = New("Geometry"), material = New("Material");
  auto image = New("ImageProvider"), other = New("ImageProvider"), replacement = New("ImageProvider");
  Link(scene, image, ctSceneToImage);
  Link(scene, geometry, ctSceneToRoot);
  Link(geometry, material, ctObjectToMaterial);
  // Materials refer to images by object id in a parameter, not through a connection, so replacing
  // the image has to rewrite that number in the materials below the scene. SecondImage names
  // another image and must stay.
  SetParm(material, "MainImage", Value(image->GetObjectID()));
  SetParm(material, "SecondImage", Value(other->GetObjectID()));
  factory->ReplaceObject(image, replacement, false);
  EXPECT_EQ(Parm(material, "MainImage").AsLong(), replacement->GetObjectID());
  EXPECT_EQ(Parm(material, "SecondImage").AsLong(), other->GetObjectID());
  EXPECT_FALSE(image->IsDestroyed());
}

TEST_F(GraphFactoryTest, BulkDestruction) {
  auto engine = New("RenderOrsa"), scene = New("Scene"), geometry = New("Geometry");
  Link(engine, scene, ctRenderToScene);
  Link(scene, geometry, ctSceneToRoot);
  factory->DestroyAllButRenderEngine();
  EXPECT_EQ(factory->GetObjectCount(), 1);
  EXPECT_EQ(factory->GetRenderEngine(), engine);
  EXPECT_EQ(factory->GetScene(), nullptr);
  // The engine survives, but its link to the destroyed scene must go with the scene.
  EXPECT_EQ(engine->GetChildConnections().GetCount(ctRenderToScene), 0);

  factory->DestroyAllObjects();
  EXPECT_EQ(factory->GetObjectCount(), 0);
  EXPECT_TRUE(engine->IsDestroyed());
  EXPECT_EQ(factory->GetRenderEngine(), nullptr);
  // The reference ids go on counting; ids and connection ids start again.
  auto next = New("Geometry");
  EXPECT_EQ(next->GetObjectID(), 0);
  // Engine, scene and geometry used 1001 to 1003, so the next one gets 1004 although its object id
  // is 0 again.
  EXPECT_EQ(Parm(next, "SourceRefID").AsLong(), 1004);
  EXPECT_EQ(Link(next, New("Geometry"))->GetConnectionID(), 0);
}

TEST_F(GraphFactoryTest, NaturalPositionModesTellBehaviours) {
  auto behaviour = NewAs<Testing::RecordingBehavior>("RecordingBehavior");
  factory->SetREZMode(5);
  EXPECT_TRUE(factory->GetRenderNaturalPosition());
  ASSERT_EQ(behaviour->notices.size(), 1u);
  EXPECT_EQ(behaviour->notices[0].reason, nrNaturalPosition);
  EXPECT_EQ(behaviour->notices[0].sender, behaviour.get());
  // Setting the mode that is already on sends nothing. The change from 5 to 6 sends two notices,
  // one for off and one for on, which makes three.
  factory->SetREZMode(5);
  EXPECT_EQ(behaviour->notices.size(), 1u);
  factory->SetREZMode(6);  // off, then on again
  EXPECT_EQ(behaviour->notices.size(), 3u);
  EXPECT_TRUE(factory->GetRenderNaturalPosition());
  factory->SetREZMode(0);
  EXPECT_FALSE(factory->GetRenderNaturalPosition());
  EXPECT_EQ(factory->GetREZMode(), 0);
}

TEST_F(GraphFactoryTest, EditModesCentreEachGroupPivotOnce) {
  auto group = New("GroupLayer");
  SetParm(group, "GroupCenterX", Value(0.25));
  SetParm(group, "GroupCenterY", Value(-0.5));
  SetParm(group, "PositionX", Value(1.0));
  factory->SetREZMode(1);
  // The pivot becomes twice the group centre, 2 * 0.25 = 0.5, and the position moves by the centre
  // itself, 1.0 + 0.25 = 1.25.
  EXPECT_DOUBLE_EQ(Parm(group, "PivotX").AsDouble(), 0.5);
  EXPECT_DOUBLE_EQ(Parm(group, "PivotY").AsDouble(), -1.0);
  EXPECT_DOUBLE_EQ(Parm(group, "PositionX").AsDouble(), 1.25);
  EXPECT_DOUBLE_EQ(Parm(group, "PositionY").AsDouble(), -0.5);
  EXPECT_TRUE(Parm(group, "GroupPivotProcessed").AsBool());
  factory->SetREZMode(0);
  factory->SetREZMode(7);
  // GroupPivotProcessed is already set, so a second edit mode leaves the group alone; another
  // round would give 1.5.
  EXPECT_DOUBLE_EQ(Parm(group, "PositionX").AsDouble(), 1.25);
}

TEST_F(GraphFactoryTest, BoundsMarks) {
  EXPECT_TRUE(factory->GetNeedCalculateBounds());
  factory->SetDefaultObjectTime(ObjectTime(2, 5));
  auto object = New("Geometry");
  EXPECT_FALSE(object->GetObjectTime() != ObjectTime(2, 5));
}

// Each title instance initialises the registry and shuts it down: one instance going away must
// not take the types from another that still reads documents.
TEST_F(GraphFactoryTest, OneUserShuttingDownLeavesTheTypesToTheOthers) {
  GraphFactory::Initialize();  // a second instance
  auto second = GraphFactory::CreateGraphFactory();
  auto scene = second->CreateObject("Scene", false);
  Value text = second->WriteToArchiveXML(scene, false, "", false);
  // Initialize and Shutdown are balanced per user: this call undoes the second Initialize, and the
  // types stay for as long as the first user has not shut down.
  GraphFactory::Shutdown();  // the second instance goes away
  ASSERT_TRUE(GraphFactory::IsInitialized());
  auto read = factory->ReadFromArchiveXMLString(text.AsString(), false, "", "", false, "", false);
  // Reading the scene back needs its type by name, so it would fail if the registry had been
  // emptied.
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetType()->GetSimpleClassName(), "Scene");
  EXPECT_NE(factory->CreateObject("Geometry", false), nullptr);
  second->DestroyAllObjects();
}

}  // namespace
}  // namespace REZEngine
