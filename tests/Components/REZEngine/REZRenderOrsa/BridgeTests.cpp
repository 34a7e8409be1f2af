// The render bridge through a recording render-engine scene: the scene's fixed nodes, camera and
// light values, post-blend modes, per-frame overrides, the resource flag, light slots and the
// removal of destroyed objects' nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectName.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/REZEngine/REZRenderOrsa/SceneHandler.h"
#include "tests/Components/REZEngine/REZRenderOrsa/RecordingScene.h"

namespace {

using namespace REZEngine;
using REZRenderOrsa::ObjectName;
using REZRenderOrsa::RenderOrsa;
using REZRenderOrsaTest::RecordingSample;
using REZRenderOrsaTest::RecordingScene;

class BridgeTest : public ::testing::Test {
 protected:
  // The graph library is process-wide, so anything an earlier test left initialized is shut down
  // first. It is a loop because one Shutdown need not be enough for IsInitialized to turn false. A
  // failed assertion at the end makes gtest skip the test body, but TearDown still runs.
  void SetUp() override {
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
    REZObjectsStandard::UseStandardObjectTypes();
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
    bridge = std::dynamic_pointer_cast<RenderOrsa>(factory->CreateObject("RenderOrsa", true));
    scene = factory->CreateObject("Scene", true);
    ASSERT_TRUE(bridge && scene);
  }
  // The order matters: the fixture lets go of its own references first, then the factory destroys
  // its objects, and the library shuts down only after the factory is released. Objects held in a
  // test's local variables are already released, as the body has returned by then.
  void TearDown() override {
    bridge.reset();
    scene.reset();
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
  }
  // Gives the bridge its instance and scene before connecting it to the scene object. Without the
  // interfaces ResourceBegin returns false and makes no node.
  void Attach() {
    bridge->SetOrsaInterfaces(instance, orsaScene);
    factory->CreateConnection(ctRenderToScene, bridge, scene);
  }
  // Each call hands the bridge a new sample, so the overrides found afterwards are those of this
  // one frame and never left over from the one before. Returns what Process returns, which is
  // false while the factory's resource flag is set.
  bool Frame() {
    sample = std::make_shared<RecordingSample>();
    bridge->SetOrsaSample(sample);
    return bridge->Process();
  }
  // The connection type follows from the parent: directly below the scene an object is a root,
  // below anything else it is a child. The scene is recognised by pointer, so it has to be the
  // fixture's own scene object.
  std::shared_ptr<Object> Placed(const char* className, const std::shared_ptr<Object>& parent) {
    std::shared_ptr<Object> object = factory->CreateObject(className, true);
    factory->CreateConnection(parent == scene ? ctSceneToRoot : ctParentToChild, parent, object);
    return object;
  }
  // The slot is written to LightID unchecked and before the light is connected, so a test can also
  // ask for a slot that does not exist.
  std::shared_ptr<Object> LightBelow(const std::shared_ptr<Object>& parent, int32_t slot) {
    std::shared_ptr<Object> light = factory->CreateObject("Light", true);
    Set(light, "LightID", Value(slot));
    factory->CreateConnection(ctObjectToLight, parent, light);
    return light;
  }
  static void Set(const std::shared_ptr<Object>& object, const char* name, const Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  // Reads the sample of the latest Frame, so a Frame must have come first. An empty node name
  // stands for the scene's own parameters, such as CameraNear.
  double Override(const std::string& node, const std::string& parameter) const {
    return static_cast<double>(sample->GetParameterValue(node, parameter));
  }
  // Searches the recorded list itself, so a test can prove that nothing was sent, which reading a
  // value would not show.
  bool HasOverride(const std::string& node, const std::string& parameter) const {
    return std::any_of(sample->overrides.begin(), sample->overrides.end(),
                       [&](const RecordingSample::Override& o) { return o.node == node && o.parameter == parameter; });
  }

  std::shared_ptr<GraphFactory> factory;
  std::shared_ptr<RenderOrsa> bridge;
  std::shared_ptr<Object> scene;
  std::shared_ptr<REZRenderOrsaTest::IdleInstance> instance = std::make_shared<REZRenderOrsaTest::IdleInstance>();
  std::shared_ptr<RecordingScene> orsaScene = std::make_shared<RecordingScene>();
  // Null until the first Frame, and replaced by each one after it.
  std::shared_ptr<RecordingSample> sample;
};

// A node is named after its object's ID, with an optional second number after a dash: 12 and 3
// give "12-3". A name made from text has no object and carries the ID -1 until Set replaces both
// name and ID.
TEST_F(BridgeTest, NodeNames) {
  EXPECT_EQ(ObjectName(12).name, "12");
  EXPECT_EQ(ObjectName(12, 3ULL).name, "12-3");
  EXPECT_EQ(ObjectName("target").objectID, -1);
  ObjectName name("x");
  name.Set(7, 2ULL);
  EXPECT_EQ(name.name, "7-2");
  EXPECT_EQ(name.objectID, 7);
}

// Connecting alone is not enough to build: the first ResourceBegin fails and leaves the scene
// empty. Making the same connection twice must still leave one scene set. The interfaces may also
// come after the connection, as the build then succeeds.
TEST_F(BridgeTest, BuildWaitsForTheTypedInterfacesAndMakesOneSetPerScene) {
  factory->CreateConnection(ctRenderToScene, bridge, scene);
  EXPECT_FALSE(bridge->ResourceBegin());
  EXPECT_EQ(orsaScene->GetNodeCount(), 0u);
  factory->CreateConnection(ctRenderToScene, bridge, scene);
  EXPECT_EQ(bridge->GetSceneSetCount(), 1);
  bridge->SetOrsaInterfaces(instance, orsaScene);
  EXPECT_TRUE(bridge->ResourceBegin());
  EXPECT_NE(orsaScene->Node("target"), nullptr);
  // The three old parameters are never filled.
  for (const char* name : {"OrsaInstance", "OrsaScene", "OrsaSample"}) {
    const Parameter& parameter = bridge->GetParameterList().FindParameter(name);
    EXPECT_EQ(parameter.GetValue().AsInt64(), 0) << name;
    EXPECT_NE(parameter.GetUsage() & usageNoSerialize, 0) << name;
    EXPECT_NE(parameter.GetUsage() & usageNoStateSerialize, 0) << name;
  }
}

TEST_F(BridgeTest, SceneBuildsTargetAndMixupWithCameraAndDefaultLight) {
  Set(scene, "FrontClip", Value(2.0));
  Attach();
  ASSERT_TRUE(bridge->ResourceBegin());
  RecordingScene& s = *orsaScene;
  ASSERT_NE(s.Node("target"), nullptr);
  EXPECT_EQ(s.Node("target")->GetClassName(), "TargetNode");
  EXPECT_EQ(s.GetTargetNode().get(), s.Node("target"));
  ASSERT_NE(s.Node("scenemixup"), nullptr);
  EXPECT_EQ(s.Node("scenemixup")->GetClassName(), "GeometryMixupNode");
  EXPECT_EQ(s.Node("target")->GetInput(0).get(), s.Node("scenemixup"));
  // Post-blending is off here, so no node stands between the mixup and the target.
  EXPECT_EQ(s.Node("blendback"), nullptr);
  EXPECT_EQ(static_cast<int>(s.Node("scenemixup")->GetParameterValue("UseDepth")), 1);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.GetParameterValue("CameraNear")), 2.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.GetParameterValue("CameraFar")), 200.0);
  EXPECT_EQ(static_cast<int>(s.GetParameterValue("lights[0].LightType")), 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.GetParameterValue("lights[0].RotationX")), -26.0186612);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.GetParameterValue("lights[0].AmbientBlue")), 1.0);
  // Without lights of its own and nothing forced, the scene leaves the other slots alone.
  EXPECT_EQ(s.GetParameterValue("lights[1].LightType").type, Orsa::vtNone);
  // The default light is sent while building only.
  ASSERT_TRUE(Frame());
  // The empty node name addresses the scene itself, where the build had put the light.
  EXPECT_FALSE(HasOverride("", "lights[0].LightType"));
}

// With blending on, the chain grows from scenemixup and target to scenemixup, blendback and
// target. A mode changed after the build needs no new build: blendback was built with 7 for
// bfoScreen, and the next frame carries 6 for bfoMultiply as an override.
TEST_F(BridgeTest, PostBlendSelectsTheMixupModeItNames) {
  struct Case {
    const char* mode;
    int32_t mixup;
  };
  // The scene's list has no Behind, the mixup's does: matched by name.
  for (const Case& c : {Case{"bfoNormal", 0}, Case{"bfoAverage", 1}, Case{"bfoClear", 3}, Case{"bfoMultiply", 6},
                        Case{"bfoScreen", 7}, Case{"bfoExclusion", 17}}) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(REZRenderOrsa::SceneHandler::MixupBlendMode(c.mode), c.mixup);
  }
  Set(scene, "BlendFilterWithOriginal", Value(true));
  Set(scene, "BlendFilterWithOriginalMode", Value("bfoScreen"));
  Attach();
  ASSERT_TRUE(bridge->ResourceBegin());
  RecordingScene& s = *orsaScene;
  ASSERT_NE(s.Node("blendback"), nullptr);
  EXPECT_EQ(s.Node("blendback")->GetInput(0).get(), s.Node("scenemixup"));
  EXPECT_EQ(s.Node("target")->GetInput(0).get(), s.Node("blendback"));
  EXPECT_EQ(static_cast<int>(s.Node("blendback")->GetParameterValue("BlendMode")), 7);
  Set(scene, "BlendFilterWithOriginalMode", Value("bfoMultiply"));
  ASSERT_TRUE(Frame());
  EXPECT_EQ(static_cast<int>(sample->GetParameterValue("blendback", "BlendMode")), 6);
}

TEST_F(BridgeTest, LaterChangesArriveAsSampleOverrides) {
  std::shared_ptr<Object> plane = Placed("Plane", scene);
  std::shared_ptr<Object> child = Placed("Plane", plane);
  Set(plane, "PositionX", Value(0.25));
  Attach();
  ASSERT_TRUE(bridge->ResourceBegin());
  const std::string node = std::to_string(plane->GetObjectID());
  const std::string childNode = std::to_string(child->GetObjectID());
  ASSERT_NE(orsaScene->Node(node), nullptr);
  EXPECT_EQ(orsaScene->Node(node)->GetClassName(), "PlaneNode");
  EXPECT_EQ(orsaScene->Node("scenemixup")->GetInput(0).get(), orsaScene->Node(node));
  // The mixup's inputs are flat: the child has an input of its own after its parent's. The
  // hierarchy survives only in the Parent parameter, which holds the parent's node name and stays
  // unset on a root.
  EXPECT_EQ(orsaScene->Node("scenemixup")->GetInput(1).get(), orsaScene->Node(childNode));
  EXPECT_DOUBLE_EQ(static_cast<double>(orsaScene->Node(node)->GetParameterValue("PositionX")), 0.25);
  EXPECT_EQ(std::string(orsaScene->Node(childNode)->GetParameterValue("Parent").Text()), node);
  EXPECT_EQ(orsaScene->Node(node)->GetParameterValue("Parent").type, Orsa::vtNone);
  // After the first frame has cleared the flags, a frame with nothing changed sends nothing.
  ASSERT_TRUE(Frame());
  ASSERT_TRUE(Frame());
  EXPECT_FALSE(HasOverride(node, "PositionX"));
  Set(plane, "PositionZ", Value(5.0));
  Set(scene, "FrontClip", Value(3.0));
  Set(scene, "Visible", Value(false));
  ASSERT_TRUE(Frame());
  // Z changes sign on its way to the render engine, 5.0 becoming -5.0, while X arrived above as
  // the 0.25 it was set to.
  EXPECT_DOUBLE_EQ(Override(node, "PositionZ"), -5.0);
  EXPECT_DOUBLE_EQ(Override("", "CameraNear"), 3.0);
  // Hiding the scene keeps its nodes and takes the target's opacity to 0, so it needs no rebuild.
  EXPECT_DOUBLE_EQ(Override("target", "Opacity"), 0.0);
  // The nodes keep what the build gave them.
  EXPECT_EQ(orsaScene->Node(node)->GetParameterValue("PositionZ").type, Orsa::vtNone);
  EXPECT_DOUBLE_EQ(static_cast<double>(orsaScene->GetParameterValue("CameraNear")), 1.0);
}

// While the resource flag is set, Process returns false and sends no override at all, as the nodes
// may no longer match the graph. Ending and beginning the resources again clears the flag, and
// frames go through once more.
TEST_F(BridgeTest, ProcessingWaitsWhileResourcesChanged) {
  Attach();
  ASSERT_TRUE(bridge->ResourceBegin());
  EXPECT_TRUE(Frame());
  factory->SetResourceValuesChanged(true);
  EXPECT_FALSE(Frame());
  EXPECT_TRUE(sample->overrides.empty());
  EXPECT_TRUE(bridge->ResourceEnd());
  EXPECT_TRUE(bridge->ResourceBegin());
  EXPECT_FALSE(factory->GetResourceValuesChanged());
  EXPECT_TRUE(Frame());
}

// As soon as an owner has a light, all four of its slots are written, and those without a light
// get -1. The plane has lights in 0 and 2, so 1 and 3 are switched off. The types arrive as
// numbers: 2 for ltSpot, 1 for ltPoint, and 0 for the scene's light, whose type is left at its
// default.
TEST_F(BridgeTest, LightSlotsOfTheSceneAndOfAGeometry) {
  std::shared_ptr<Object> plane = Placed("Plane", scene);
  std::shared_ptr<Object> spot = LightBelow(plane, 0);
  Set(spot, "Type", Value("ltSpot"));
  std::shared_ptr<Object> point = LightBelow(plane, 2);
  Set(point, "Type", Value("ltPoint"));
  Set(point, "DirectionZ", Value(90.0));
  LightBelow(scene, 2);
  Attach();
  ASSERT_TRUE(bridge->ResourceBegin());
  const auto* node = orsaScene->Node(std::to_string(plane->GetObjectID()));
  ASSERT_NE(node, nullptr);
  auto slot = [&](const char* name) { return static_cast<int>(node->GetParameterValue(name)); };
  EXPECT_EQ(slot("lights[0].LightType"), 2);
  EXPECT_EQ(slot("lights[1].LightType"), -1);
  EXPECT_EQ(slot("lights[2].LightType"), 1);
  EXPECT_EQ(slot("lights[3].LightType"), -1);
  EXPECT_DOUBLE_EQ(static_cast<double>(node->GetParameterValue("lights[2].RotationZ")), 90.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(node->GetParameterValue("lights[2].PositionZ")), 95.0);
  // The scene's light in slot 2 beside the default light in slot 0.
  EXPECT_EQ(static_cast<int>(orsaScene->GetParameterValue("lights[0].LightType")), 0);
  EXPECT_EQ(static_cast<int>(orsaScene->GetParameterValue("lights[1].LightType")), -1);
  EXPECT_EQ(static_cast<int>(orsaScene->GetParameterValue("lights[2].LightType")), 0);
  EXPECT_EQ(static_cast<int>(orsaScene->GetParameterValue("lights[3].LightType")), -1);
}

// Slots run from 0 to 3, and a LightID outside them, negative or too large, must neither create a
// slot nor switch on one of the four.
TEST_F(BridgeTest, LightIdsFromDocumentsStayWithinTheSlots) {
  std::shared_ptr<Object> plane = Placed("Plane", scene);
  for (int32_t id : {-7, 4, 1000000}) LightBelow(plane, id);
  Attach();
  ASSERT_TRUE(bridge->ResourceBegin());
  const auto* node = orsaScene->Node(std::to_string(plane->GetObjectID()));
  ASSERT_NE(node, nullptr);
  for (const auto& [name, value] : node->values) {
    // "lights[" is seven characters long, so position 7 holds the first character of the index.
    EXPECT_TRUE(name.rfind("lights[", 0) != 0 || name.compare(7, 1, "4") != 0) << name;
    if (name.find("LightType") != std::string::npos) {
      EXPECT_EQ(static_cast<int>(value), -1) << name;
    }
  }
}

TEST_F(BridgeTest, RemovingTheLastLightSwitchesEverySlotOff) {
  factory->SetREZMode(1);
  std::shared_ptr<Object> plane = Placed("Plane", scene);
  std::shared_ptr<Object> light = LightBelow(plane, 1);
  Attach();
  ASSERT_TRUE(bridge->ResourceBegin());
  ASSERT_TRUE(Frame());
  // Cutting the connection leaves the plane without any light that could report a change, so
  // ForceLightUpdate on the plane is what remembers that its slots still have to be switched off.
  factory->DestroyConnectionsForObject(light);
  EXPECT_TRUE(plane->GetParameterList().FindParameter("ForceLightUpdate").GetValue().AsBool());
  // A constant parameter changed, so the next frame comes after a rebuild; here the update runs
  // directly as the geometry's next update pass would.
  factory->SetResourceValuesChanged(false);
  // Moving the plane gives it something to update, and the light slots go out in the same pass.
  Set(plane, "PositionX", Value(1.0));
  ASSERT_TRUE(Frame());
  const std::string node = std::to_string(plane->GetObjectID());
  for (const char* slot : {"lights[0].LightType", "lights[1].LightType", "lights[2].LightType", "lights[3].LightType"}) {
    EXPECT_EQ(static_cast<int>(sample->GetParameterValue(node, slot)), -1) << slot;
  }
  // One frame uses the request up.
  EXPECT_FALSE(plane->GetParameterList().FindParameter("ForceLightUpdate").GetValue().AsBool());
}

TEST_F(BridgeTest, DestroyedObjectsLoseTheirNodesBeforeTheNextBuild) {
  std::shared_ptr<Object> kept = Placed("Plane", scene);
  std::shared_ptr<Object> deleted = Placed("Plane", scene);
  Attach();
  ASSERT_TRUE(bridge->ResourceBegin());
  // The name is taken while the object still exists, as it is needed after the destruction to look
  // for the node.
  const std::string deletedNode = std::to_string(deleted->GetObjectID());
  ASSERT_NE(orsaScene->Node(deletedNode), nullptr);
  factory->DestroyObject(deleted, true);
  deleted.reset();
  ASSERT_TRUE(bridge->ResourceEnd());
  // Ending the resources removes the nodes of the kept plane too; the next build makes them anew
  // from the objects still in the graph.
  EXPECT_EQ(orsaScene->GetNodeCount(), 0u);
  ASSERT_TRUE(bridge->ResourceBegin());
  EXPECT_EQ(orsaScene->Node(deletedNode), nullptr);
  const std::string keptNode = std::to_string(kept->GetObjectID());
  ASSERT_NE(orsaScene->Node(keptNode), nullptr);
  // The mixup starts again at its first input.
  EXPECT_EQ(orsaScene->Node("scenemixup")->GetInput(0).get(), orsaScene->Node(keptNode));
  EXPECT_EQ(factory->GetFirstDestroyedObject(), nullptr);
}

// An object added after a build gets its node at the next one. Once destroyed, it waits in the
// factory's list of destroyed objects until ResourceEnd, which removes its node and empties the
// list. The test still holds a reference to it, and that must not delay the removal.
TEST_F(BridgeTest, ObjectDestroyedWhileBuiltIsReleasedAtTheNextBuild) {
  Attach();
  ASSERT_TRUE(bridge->ResourceBegin());
  std::shared_ptr<Object> late = Placed("Plane", scene);
  ASSERT_TRUE(bridge->ResourceEnd());
  ASSERT_TRUE(bridge->ResourceBegin());
  const std::string node = std::to_string(late->GetObjectID());
  ASSERT_NE(orsaScene->Node(node), nullptr);
  factory->DestroyObject(late, true);
  ASSERT_NE(factory->GetFirstDestroyedObject(), nullptr);
  ASSERT_TRUE(bridge->ResourceEnd());
  EXPECT_EQ(factory->GetFirstDestroyedObject(), nullptr);
  EXPECT_NE(std::find(orsaScene->destroyed.begin(), orsaScene->destroyed.end(), node), orsaScene->destroyed.end());
}

// Handlers are compared by address, since GetHandler returns a reference to a shared one and Plain
// is the one for objects without special treatment. A 64-bit integer has no counterpart and
// converts to vtNone, while a bool becomes a 32-bit integer.
TEST_F(BridgeTest, HandlersByKindAndValueConversion) {
  std::shared_ptr<Object> light = factory->CreateObject("Light", true);
  std::shared_ptr<Object> plane = factory->CreateObject("Plane", true);
  std::shared_ptr<Object> group = factory->CreateObject("Geometry", true);
  EXPECT_EQ(&RenderOrsa::GetHandler(light), &REZRenderOrsa::Handler::Plain());
  EXPECT_NE(&RenderOrsa::GetHandler(plane), &REZRenderOrsa::Handler::Plain());
  Set(group, "OrsaObject", Value(""));
  EXPECT_EQ(&RenderOrsa::GetHandler(group), &REZRenderOrsa::Handler::Plain());
  EXPECT_EQ(RenderOrsa::ToOrsaValue(Value(int64_t{5})).type, Orsa::vtNone);
  EXPECT_EQ(RenderOrsa::ToOrsaValue(Value(true)).type, Orsa::vtInt32);
  EXPECT_EQ(RenderOrsa::ToOrsaValue(Value(2.5)).type, Orsa::vtDouble);
  EXPECT_EQ(std::string(RenderOrsa::ToOrsaValue(Value("x")).Text()), "x");
}

}  // namespace
