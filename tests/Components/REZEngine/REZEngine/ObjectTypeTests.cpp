// Type records, allowed connections, connection lists and the injectable type registry.
#include <gtest/gtest.h>

#include "Components/REZEngine/REZEngine/ConnectionList.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"
#include "tests/Components/REZEngine/REZEngine/TestObjects.h"

namespace REZEngine {
namespace {

using Testing::Creator;
using Testing::MakeObject;
using Testing::MakeType;

TEST(ObjectTypeTest, ClassChain) {
  // "Object" is put in front of the names given here, so two names make a chain of three.
  auto geometry = MakeType("Geometry", {"Transform", "Geometry"});
  EXPECT_EQ(geometry->GetFullClassName(), "Object.Transform.Geometry");
  EXPECT_EQ(geometry->GetSimpleClassName(), "Geometry");
  EXPECT_EQ(geometry->GetClassNameCount(), 3);
  EXPECT_EQ(geometry->GetName(0), "Object");
  EXPECT_TRUE(geometry->IsKindOf("Transform"));
  EXPECT_TRUE(geometry->IsKindOf("Object"));
  // Names are compared whole: the beginning of a class name in the chain does not match.
  EXPECT_FALSE(geometry->IsKindOf("Trans"));
  EXPECT_EQ(geometry->GetSelf(), geometry);
}

TEST(ObjectTypeTest, ParameterDefinitionsAndMasterList) {
  // Starts at -1, which is no valid position, so a slot that was never written would show.
  int32_t widthSlot = -1;
  // The type appends its own definitions to the 15 that come from Object and writes the resulting
  // position through the pointer. The first own definition therefore gets 15, right after
  // indexIgnoreBehaviors at 14.
  auto plane = MakeType("Plane", {"Plane"}, 0, {ParameterType("Width", &widthSlot, Value(1.0), "", "Size", 0)});
  EXPECT_EQ(plane->GetParameterTypeCount(), 16);
  EXPECT_EQ(widthSlot, 15);
  EXPECT_EQ(Object::indexName, 2);
  EXPECT_EQ(Object::indexIgnoreBehaviors, 14);
  EXPECT_EQ(plane->GetParameterType(15).GetName(), "Width");
  // A position out of range gives a nameless definition and not an error, so callers can tell by
  // the empty name.
  EXPECT_EQ(plane->GetParameterType(99).GetName(), "");
  ParameterList& master = plane->GetMasterParameterList();
  EXPECT_EQ(master.GetCount(), 16);
  EXPECT_EQ(master.GetIndex("Width"), 15);
  // The master list belongs to the type, so its parameters have no owning object. Code that
  // handles a parameter has to allow for a null owner.
  EXPECT_EQ(master.GetParameter(15).GetOwner(), nullptr);
}

TEST(ObjectTypeTest, AllowedConnectionsWalkTheOtherTypesChain) {
  auto scene = MakeType("Scene", {"Scene"});
  auto group = MakeType("GroupLayer", {"Transform", "Geometry", "GroupLayer"});
  auto plain = MakeType("Light", {"Transform", "Light"});
  auto layer = MakeType("TextLayer", {"Transform", "Geometry", "TextLayer"}, 0, {},
                        {AllowedConnection("Object", ctParentToChild), AllowedConnection("Scene", ctSceneToRoot),
                         AllowedConnection("GroupLayer", ctMAX)});
  // The search starts at the other type's most derived class and works back to "Object". Scene
  // matches its own entry before the general one, while Light has no entry of its own and falls
  // through to "Object".
  EXPECT_EQ(layer->GetParentConnectionType(*scene), ctSceneToRoot);
  EXPECT_EQ(layer->GetParentConnectionType(*plain), ctParentToChild);
  EXPECT_TRUE(layer->CanConnectTo(*plain));
  EXPECT_TRUE(layer->CanConnectTo(*scene));
  // A ctMAX entry found first forbids, though "Object" would allow.
  EXPECT_FALSE(layer->CanConnectTo(*group));
  // Permission has a direction: layer lists Scene as a parent, but scene lists no parents, so the
  // reverse question gives ctMAX, the answer for no connection.
  EXPECT_FALSE(scene->CanConnectTo(*layer));
  EXPECT_EQ(scene->GetParentConnectionType(*layer), ctMAX);

  ASSERT_EQ(layer->GetAllowedParentCount(), 3);
  // GroupLayer was listed last above yet stands at 0, so positions do not follow the order of
  // listing.
  EXPECT_EQ(layer->GetAllowedParentConnection(0).GetClassName(), "GroupLayer");
  // A second entry for the same class replaces the first one. The count stays 3, and the ban set
  // by ctMAX is lifted.
  layer->AddAllowedParent(AllowedConnection("GroupLayer", ctParentToChild));
  EXPECT_EQ(layer->GetAllowedParentCount(), 3);
  EXPECT_TRUE(layer->CanConnectTo(*group));

  scene->AddAllowedChild(AllowedConnection("Geometry", ctSceneToRoot));
  scene->AddAllowedChild(AllowedConnection("GroupLayer", ctParentToChild));
  // Allowed children follow the same nearest class rule: group has an entry of its own, layer is
  // reached through Geometry, and plain, a Light, has neither in its chain.
  EXPECT_EQ(scene->GetChildConnectionType(*group), ctParentToChild);
  EXPECT_EQ(scene->GetChildConnectionType(*layer), ctSceneToRoot);
  EXPECT_EQ(scene->GetChildConnectionType(*plain), ctMAX);
  EXPECT_EQ(scene->GetAllowedChildClassName(1), "GroupLayer");
  EXPECT_EQ(scene->GetAllowedChildConnectionType(0), ctSceneToRoot);
}

TEST(ConnectionListTest, KeepsOrderPerType) {
  auto type = MakeType("Node", {"Node"});
  auto parent = MakeObject(type, 0);
  auto a = std::make_shared<Connection>(1, ctParentToChild, parent, MakeObject(type, 1));
  auto b = std::make_shared<Connection>(2, ctParentToChild, parent, MakeObject(type, 2));
  auto c = std::make_shared<Connection>(3, ctParentToChild, parent, MakeObject(type, 3));
  auto d = std::make_shared<Connection>(4, ctParentToChild, parent, MakeObject(type, 4));
  auto other = std::make_shared<Connection>(5, ctObjectToMaterial, parent, MakeObject(type, 5));
  ConnectionList list;
  list.Add(a);
  list.Add(b);
  list.Add(c);
  list.Add(other);
  // Goes directly in front of b, so a, b, c becomes a, d, b, c. The material connection added
  // between has no influence, since positions are counted per type.
  list.Insert(d, b);
  ASSERT_EQ(list.GetCount(ctParentToChild), 4);
  EXPECT_EQ(list.Get(ctParentToChild, 1), d);
  EXPECT_EQ(list.Get(ctParentToChild, 2), b);
  auto e = std::make_shared<Connection>(6, ctParentToChild, parent, MakeObject(type, 6));
  list.Insert(e, other);  // "before" of another type: appended
  EXPECT_EQ(list.Get(ctParentToChild, 4), e);
  list.Remove(b);
  // Removing a connection that is already gone changes nothing: a, d, c, e remain, which puts c at
  // position 2.
  list.Remove(b);
  EXPECT_EQ(list.GetCount(ctParentToChild), 4);
  EXPECT_EQ(list.Get(ctParentToChild, 2), c);
  EXPECT_EQ(list.GetCount(ctObjectToMaterial), 1);
  // Valid types run from 0 to ctMAX - 1; a type outside that range counts as empty.
  EXPECT_EQ(list.GetCount(-1), 0);
  EXPECT_EQ(list.GetCount(ctMAX), 0);
  // Connections of no valid type (from a corrupt document) never reach a list.
  list.Add(std::make_shared<Connection>(7, static_cast<ConnectionType>(-1), parent, parent));
  EXPECT_EQ(list.GetCount(-1), 0);
}

// Replaces the registry's creators for each case. The registry is static and outlives the fixture,
// so TearDown() has to put the core creators back for the tests that expect them. Each case ends
// with one Initialize() still open, which the Shutdown() there balances.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GraphFactory::SetObjectTypeCreators({
        &Object::MyType::Create,
        Creator("Transform", {"Transform"}, ObjectType::BaseClass, {}, {AllowedConnection("Transform", ctParentToChild)}),
        Creator("Scene", {"Scene"}),
        Creator("Geometry", {"Transform", "Geometry"}, 0, {}, {AllowedConnection("Scene", ctSceneToRoot)}),
        Creator("Material", {"Material"}, 0, {}, {AllowedConnection("Geometry", ctObjectToMaterial)}),
        Creator("Geometry", {"Transform", "Geometry"}),  // a repeated name: the later one is found
        [] { return std::shared_ptr<ObjectType>(); },     // creators that give nothing are skipped
    });
  }
  void TearDown() override {
    GraphFactory::Shutdown();
    GraphFactory::SetObjectTypeCreators(GraphFactory::GetCoreObjectTypeCreators());
  }
};

TEST_F(RegistryTest, RegistersTheInjectedTypesInOrder) {
  EXPECT_FALSE(GraphFactory::IsInitialized());
  // Setting the creators registers nothing by itself; the types can be looked up only after
  // Initialize().
  EXPECT_EQ(GraphFactory::GetObjectType("Scene"), nullptr);
  GraphFactory::Initialize();
  ASSERT_TRUE(GraphFactory::IsInitialized());
  // Seven creators give six types, because the one that returns null takes up no position.
  ASSERT_EQ(GraphFactory::GetObjectTypeCount(), 6);
  EXPECT_EQ(GraphFactory::GetObjectTypeAt(2)->GetSimpleClassName(), "Scene");
  EXPECT_EQ(GraphFactory::GetObjectTypeByID(2)->GetID(), 2);
  // The two Geometry types stand at 3 and 5, and the name leads to the later one. The first can
  // still be reached by position, as is done below.
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("Geometry"), 5);
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("Nothing"), -1);
  EXPECT_EQ(GraphFactory::GetObjectTypeAt(-1), nullptr);
  EXPECT_EQ(GraphFactory::GetObjectTypeAt(6), nullptr);

  // Allowed parents become allowed children of that class and every class derived from it.
  auto scene = GraphFactory::GetObjectType("Scene");
  auto geometry = GraphFactory::GetObjectTypeAt(3);
  auto material = GraphFactory::GetObjectType("Material");
  EXPECT_EQ(scene->GetChildConnectionType(*geometry), ctSceneToRoot);
  EXPECT_EQ(geometry->GetChildConnectionType(*material), ctObjectToMaterial);
  // Geometry never names itself as a parent. It derives from Transform, and Transform allows
  // Transform, so the rule reaches Geometry on both sides of the connection.
  EXPECT_EQ(geometry->GetChildConnectionType(*geometry), ctParentToChild);
  EXPECT_EQ(scene->GetChildConnectionType(*material), ctMAX);
}

TEST_F(RegistryTest, InitializeOnceAndAgainAfterShutdown) {
  GraphFactory::Initialize();
  auto first = GraphFactory::GetObjectType("Scene");
  // A second call registers nothing new, as the same type object comes back, but it counts as
  // another user and needs its own Shutdown().
  GraphFactory::Initialize();
  EXPECT_EQ(GraphFactory::GetObjectType("Scene"), first);
  // Two users: the first to shut down leaves the types to the other.
  GraphFactory::Shutdown();
  EXPECT_TRUE(GraphFactory::IsInitialized());
  EXPECT_EQ(GraphFactory::GetObjectType("Scene"), first);
  GraphFactory::Shutdown();
  EXPECT_FALSE(GraphFactory::IsInitialized());
  EXPECT_EQ(GraphFactory::GetObjectTypeCount(), 0);
  EXPECT_EQ(first->GetSimpleClassName(), "Scene");  // holders keep their types
  GraphFactory::Shutdown();                          // one too many changes nothing
  GraphFactory::Initialize();
  // Comparing pointers is sound here because `first` still holds the old type, so the new one
  // cannot be given the same address.
  EXPECT_NE(GraphFactory::GetObjectType("Scene"), first);
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("Scene"), 2);
  // The allowed children worked out from the allowed parents must be built again too, not just the
  // types.
  EXPECT_EQ(GraphFactory::GetObjectType("Scene")->GetChildConnectionType(*GraphFactory::GetObjectTypeAt(3)),
            ctSceneToRoot);
}

// The standard catalogue in type-id order: a type's position is its id.
TEST(RegistryCatalogueTest, RegistersTheCatalogueInTypeIdOrder) {
  // The creators have to be chosen before Initialize(), which is what builds the types from them.
  REZObjectsStandard::UseStandardObjectTypes();
  GraphFactory::Initialize();
  // The position in this table is the expected type id. A type inserted or moved would shift the
  // ids of others, so each row is checked by position, by id and by name.
  const char* const table[] = {
      "Object",      "ImageProvider", "Behavior",    "Transform",      "Template",      "SegmentObject",
      "RenderEngine", "Geometry",     "Plane",       "REZPlane",       "Light",         "Material",
      "NullObject",  "PIP",           "Scene",       "Fader",          "Keyframer",     "Transformer",
      "Detail",      "Font",          "GroupLayer",  "Look",           "MediaLayer",    "ShapeLayer",
      "TextLayer",   "ImageExplicit", "ImageImplicit", "ImageGlyphCache2", "ImageGradient", "Filter",
      "Shader",      "GlyphShader",   "RenderOrsa"};
  ASSERT_EQ(GraphFactory::GetObjectTypeCount(), 33);
  for (int32_t id = 0; id < 33; ++id) {
    SCOPED_TRACE(id);
    // An ASSERT, so that a missing type ends the case before the next line uses the null pointer.
    ASSERT_NE(GraphFactory::GetObjectTypeAt(id), nullptr);
    EXPECT_EQ(GraphFactory::GetObjectTypeAt(id)->GetSimpleClassName(), table[id]);
    EXPECT_EQ(GraphFactory::GetObjectTypeAt(id)->GetID(), id);
    EXPECT_EQ(GraphFactory::GetObjectTypeIndex(table[id]), id);
  }
  EXPECT_EQ(GraphFactory::GetObjectTypeAt(33), nullptr);
  // The text layer is a segmented object, not a geometry; the bridge is a render engine.
  EXPECT_TRUE(GraphFactory::GetObjectType("TextLayer")->IsKindOf("SegmentObject"));
  EXPECT_FALSE(GraphFactory::GetObjectType("TextLayer")->IsKindOf("Geometry"));
  EXPECT_TRUE(GraphFactory::GetObjectType("Plane")->IsKindOf("Geometry"));
  EXPECT_TRUE(GraphFactory::GetObjectType("RenderOrsa")->IsKindOf("RenderEngine"));
  // Allowed parents reach the classes derived from them.
  auto scene = GraphFactory::GetObjectType("Scene");
  auto plane = GraphFactory::GetObjectType("Plane");
  auto material = GraphFactory::GetObjectType("Material");
  EXPECT_EQ(scene->GetChildConnectionType(*plane), ctSceneToRoot);
  EXPECT_EQ(plane->GetChildConnectionType(*material), ctObjectToMaterial);
  EXPECT_EQ(plane->GetChildConnectionType(*plane), ctParentToChild);
  EXPECT_EQ(scene->GetChildConnectionType(*material), ctMAX);
  // There is no fixture here, so the case itself closes its Initialize() and restores the core
  // creators.
  GraphFactory::Shutdown();
  GraphFactory::SetObjectTypeCreators(GraphFactory::GetCoreObjectTypeCreators());
}

TEST(RegistryCoreTest, CoreTypesByDefault) {
  // Sets no creators, so it relies on the other tests having restored the core set.
  GraphFactory::Initialize();
  ASSERT_EQ(GraphFactory::GetObjectTypeCount(), 7);
  auto object = GraphFactory::GetObjectType("Object");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetAttributes(), ObjectType::BaseClass);
  EXPECT_EQ(object->GetMasterParameterList().GetCount(), 15);
  // Ids depend on the set registered: Transform is 1 here but 3 in the standard catalogue, so an
  // id must not be carried from one set to the other.
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("Transform"), 1);
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("SegmentObject"), 2);
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("Behavior"), 3);
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("Template"), 4);
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("ImageProvider"), 5);
  EXPECT_EQ(GraphFactory::GetObjectTypeIndex("RenderEngine"), 6);
  GraphFactory::Shutdown();
}

}  // namespace
}  // namespace REZEngine
