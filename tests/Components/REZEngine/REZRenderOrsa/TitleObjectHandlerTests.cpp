// The geometry, material, shader and filter handlers through the recording render-engine scene:
// picture-in-picture values, null-object blending, material links through
// shaders and texture filters, blend codes and texture positions, scene-filter chains, the node
// classes and shader texts a document may ask for, and the removal of a deleted object's nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"
#include "Components/REZEngine/REZRenderOrsa/FilterHandler.h"
#include "Components/REZEngine/REZRenderOrsa/GeometryHandler.h"
#include "Components/REZEngine/REZRenderOrsa/MaterialHandler.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/REZEngine/REZRenderOrsa/ShaderHandler.h"
#include "tests/Components/REZEngine/REZRenderOrsa/RecordingScene.h"

namespace {

using namespace REZEngine;
using REZRenderOrsa::GeometryHandler;
using REZRenderOrsa::MaterialHandler;
using REZRenderOrsa::RenderOrsa;
using REZRenderOrsaTest::RecordingNode;
using REZRenderOrsaTest::RecordingSample;
using REZRenderOrsaTest::RecordingScene;

// Fixture around one title graph: a bridge, a scene and a recording scene that notes which nodes
// are made and what is written to them. A test places objects and sets values first, then calls
// AttachOnly and ResourceBegin, which builds the nodes. What the build sends is read from the
// nodes with D and Has. What a later change sends is read from the sample with Override and
// HasOverride, after Frame.
class HandlerTest : public ::testing::Test {
 protected:
  // The loop at the start clears a graph factory left initialized, so each test starts from a
  // fresh one. The standard object types are registered before Initialize, and CreateObject by
  // class name relies on them.
  void SetUp() override {
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
    REZObjectsStandard::UseStandardObjectTypes();
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
    orsaScene = std::make_shared<RecordingScene>();
    bridge = std::dynamic_pointer_cast<RenderOrsa>(factory->CreateObject("RenderOrsa", true));
    scene = factory->CreateObject("Scene", true);
    ASSERT_TRUE(bridge && scene);
  }
  void TearDown() override {
    // The fake images hold plain pointers to entries of records, so they are detached before the
    // bridge and the objects go away.
    for (const auto& object : fakeImages) object->SetRenderData(nullptr);
    bridge.reset();
    scene.reset();
    fakeImages.clear();
    // The fixture has dropped its own pointers to the scene and bridge by now. The factory must
    // still exist to destroy what is left, and Shutdown comes last to mirror Initialize.
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
  }
  // Hands over the interfaces before the title scene is connected below the bridge. It builds
  // nothing, so a test can still act between this call and ResourceBegin, as the mode test does.
  void AttachOnly() {
    bridge->SetOrsaInterfaces(instance, orsaScene);
    factory->CreateConnection(ctRenderToScene, bridge, scene);
  }
  // Each pass gets a new sample, so its overrides are those of this one frame. That is what lets
  // HasOverride returning false mean that nothing was sent this time.
  bool Frame() {
    sample = std::make_shared<RecordingSample>();
    bridge->SetOrsaSample(sample);
    return bridge->Process();
  }
  // The scene takes its layers over another connection type than a layer takes its children, so
  // the parent decides the type. The order of calls matters: the tests expect the mixup inputs to
  // follow it.
  std::shared_ptr<Object> Placed(const char* className, const std::shared_ptr<Object>& parent) {
    std::shared_ptr<Object> object = factory->CreateObject(className, true);
    factory->CreateConnection(parent == scene ? ctSceneToRoot : ctParentToChild, parent, object);
    return object;
  }
  // The node class and the stage are set before the filter is connected. The connection type has
  // to fit the parent: scene, material or object. The stage is passed as text, such as "1".
  std::shared_ptr<Object> FilterBelow(const std::shared_ptr<Object>& parent, ConnectionType type, const char* stage) {
    std::shared_ptr<Object> filter = factory->CreateObject("Filter", true);
    Set(filter, "OrsaFilter", Value("CustomFilterNode"));
    Set(filter, "TextureStage", Value(stage));
    factory->CreateConnection(type, parent, filter);
    return filter;
  }
  // The tests never create a material themselves; they rely on planes and picture-in-picture
  // objects having one as soon as they are created.
  static std::shared_ptr<Object> MaterialOf(const std::shared_ptr<Object>& object) {
    return object->FindChild(ctObjectToMaterial, nullptr);
  }
  static void Set(const std::shared_ptr<Object>& object, const char* name, const Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  // Nodes are named by the decimal object id. Helper nodes add a suffix to it, such as "-1" or
  // "-fPlane", which the tests append by hand.
  static std::string Name(const std::shared_ptr<Object>& object) { return std::to_string(object->GetObjectID()); }
  RecordingNode* N(const std::string& name) const { return orsaScene->Node(name); }
  RecordingNode* N(const std::shared_ptr<Object>& object) const { return N(Name(object)); }
  // Searches the recorded list, which tells a parameter that was not sent from one sent with a
  // value of 0. The sample is null until the first Frame.
  bool HasOverride(const std::string& node, const std::string& parameter) const {
    return std::any_of(sample->overrides.begin(), sample->overrides.end(),
                       [&](const RecordingSample::Override& o) { return o.node == node && o.parameter == parameter; });
  }
  double Override(const std::string& node, const std::string& parameter) const {
    return static_cast<double>(sample->GetParameterValue(node, parameter));
  }
  static double D(const RecordingNode* node, const char* parameter) {
    return static_cast<double>(node->GetParameterValue(parameter));
  }
  // Tells whether the parameter was written to the node at all, which a value read through D does
  // not show.
  static bool Has(const RecordingNode* node, const char* parameter) { return node->values.count(parameter) != 0; }
  // An image provider as the image handler leaves it: a record and a node named by its id.
  std::shared_ptr<Object> FakeImage() {
    // The image is not connected to the scene and gets no node here; MakeImageNode adds that
    // separately. The record is kept alive by records, because the object is given only a plain
    // pointer.
    std::shared_ptr<Object> image = factory->CreateObject("ImageGradient", true);
    auto record = std::make_shared<REZRenderOrsa::ObjectData>();
    record->name.Set(image->GetObjectID());
    records.push_back(record);
    image->SetRenderData(record.get());
    fakeImages.push_back(image);
    return image;
  }
  void MakeImageNode(const std::shared_ptr<Object>& image) { orsaScene->CreateNode("InputNode", Name(image)); }

  std::shared_ptr<GraphFactory> factory;
  std::shared_ptr<RenderOrsa> bridge;
  std::shared_ptr<Object> scene;
  std::shared_ptr<REZRenderOrsaTest::IdleInstance> instance = std::make_shared<REZRenderOrsaTest::IdleInstance>();
  // SetUp replaces this scene, so a test that calls TearDown and SetUp in a loop starts each round
  // without the nodes of the round before.
  std::shared_ptr<RecordingScene> orsaScene = std::make_shared<RecordingScene>();
  std::shared_ptr<RecordingSample> sample;
  std::vector<std::shared_ptr<Object>> fakeImages;
  // Owns the records that the fake images point to. TearDown does not clear it, so the records
  // outlive the objects using them.
  std::vector<std::shared_ptr<REZRenderOrsa::ObjectData>> records;
};

TEST_F(HandlerTest, MappingTextsParseIntoGroupsOfFive) {
  struct Case {
    const char* text;
    size_t entries;
    double firstScale;
  };
  // Empty fields are skipped, at the start as well as between groups, and an unfinished group at
  // the end is dropped: "A,a,1,0,0,B,b" has seven fields and gives one entry. A scale that is no
  // number, "x3", reads as 0 and the entry stays.
  for (const Case& c : {Case{"A,a,1,0,0,B,b", 1, 1.0}, Case{",A,a,2,0,0", 1, 2.0}, Case{"A,a,2,0,0,,B,b,1,0,0", 2, 2.0},
                        Case{"", 0, 0.0}, Case{"A,a,x3,0,0", 1, 0.0}}) {
    SCOPED_TRACE(c.text);
    const auto maps = GeometryHandler::ParseMapping(c.text);
    ASSERT_EQ(maps.size(), c.entries);
    if (!maps.empty()) {
      EXPECT_DOUBLE_EQ(maps[0].scale, c.firstScale);
    }
  }
  // The five fields are object parameter, node parameter, scale, offset and a fifth number. The
  // second group is checked to show that the empty field before it does not shift the fields.
  const auto two = GeometryHandler::ParseMapping("A,a,2,0,0,,B,b,1,-0.5,7");
  EXPECT_EQ(two[1].objectParameter, "B");
  EXPECT_EQ(two[1].nodeParameter, "b");
  EXPECT_DOUBLE_EQ(two[1].offset, -0.5);
  EXPECT_DOUBLE_EQ(two[1].fifth, 7.0);
}

TEST_F(HandlerTest, DefaultPictureInPictureSendsNothingMappedUntilChanged) {
  std::shared_ptr<Object> pip = Placed("PIP", scene);
  AttachOnly();
  ASSERT_TRUE(bridge->ResourceBegin());
  RecordingNode* node = N(pip);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetClassName(), "PipNode");
  EXPECT_EQ(N("scenemixup")->GetInput(0).get(), node);
  auto* data = static_cast<REZRenderOrsa::ObjectData*>(pip->GetRenderData());
  ASSERT_NE(data, nullptr);
  // The count guards the loop below, which would pass on an empty list without checking anything.
  ASSERT_EQ(data->parmMaps.size(), 20u);
  for (const auto& map : data->parmMaps) EXPECT_FALSE(Has(node, map.nodeParameter.c_str())) << map.nodeParameter;
  // A frame without changes runs first, so the overrides of the next one come from the three
  // values set in between.
  ASSERT_TRUE(Frame());
  Set(pip, "PipX", Value(0.75));
  Set(pip, "PipY", Value(0.25));
  Set(pip, "PipRotation", Value(30.0));
  ASSERT_TRUE(Frame());
  // Positions are sent relative to the middle: 0.75 - 0.5 gives 0.25, and 0.25 - 0.5 gives -0.25.
  EXPECT_DOUBLE_EQ(Override(Name(pip), "PipX"), 0.25);
  EXPECT_DOUBLE_EQ(Override(Name(pip), "PipY"), -0.25);
  // The rotation did change, to 30, but is still not passed on; the width is missing because it
  // was never changed.
  EXPECT_FALSE(HasOverride(Name(pip), "PipRotation"));
  EXPECT_FALSE(HasOverride(Name(pip), "PipWidth"));
}

TEST_F(HandlerTest, NullObjectBlendsItsTwoPlanesOrLetsThemThrough) {
  struct Case {
    const char* blendType;
    int children;
    bool nullChild;
    bool blends;
  };
  // Blending needs a blend type other than normal, exactly two children, and no null object as the
  // second child. Each of the last three cases breaks one of these conditions and keeps the
  // others.
  for (const Case& c : {Case{"btoMultiply", 2, false, true}, Case{"btoScreen", 2, false, true},
                        Case{"btoNormal", 2, false, false}, Case{"btoMultiply", 3, false, false},
                        Case{"btoMultiply", 2, true, false}}) {
    SCOPED_TRACE(std::string(c.blendType) + " " + std::to_string(c.children));
    // Each case needs its own graph. TearDown leaves the fixture ready for another SetUp, and the
    // framework's own calls before and after the test still pair up.
    TearDown();
    SetUp();
    std::shared_ptr<Object> null = Placed("NullObject", scene);
    Set(null, "BlendType", Value(c.blendType));
    std::vector<std::shared_ptr<Object>> children;
    for (int i = 0; i < c.children; ++i) {
      children.push_back(Placed(c.nullChild && i == 1 ? "NullObject" : "Plane", null));
    }
    AttachOnly();
    ASSERT_TRUE(bridge->ResourceBegin());
    const std::string id = Name(null);
    ASSERT_NE(N(id), nullptr);
    EXPECT_EQ(N(id)->GetClassName(), "NullNode");
    EXPECT_EQ(N("scenemixup")->GetInput(0).get(), N(id));
    if (c.blends) {
      // The blended path runs from the two children into the mixup "-1", in child order, then into
      // the plane "-fPlane", and from there into the scene's mixup at input 1. Input 0 is held by
      // the null object's own node.
      ASSERT_NE(N(id + "-1"), nullptr);
      EXPECT_EQ(N(id + "-1")->GetClassName(), "MixupNode");
      EXPECT_EQ(N(id + "-1")->GetInput(0).get(), N(children[0]));
      EXPECT_EQ(N(id + "-1")->GetInput(1).get(), N(children[1]));
      ASSERT_NE(N(id + "-fPlane"), nullptr);
      EXPECT_EQ(N(id + "-fPlane")->GetClassName(), "PlaneNode");
      EXPECT_EQ(N(id + "-fPlane")->GetInput(0).get(), N(id + "-1"));
      EXPECT_EQ(N("scenemixup")->GetInput(1).get(), N(id + "-fPlane"));
      // These are codes of the mixup node and differ from those of a material: screen is 7 here,
      // while MaterialHandler::BlendCode gives 9 for bmScreen.
      const int expected = std::string(c.blendType) == "btoMultiply" ? 6 : 7;
      EXPECT_EQ(static_cast<int>(N(id + "-1")->GetParameterValue("BlendMode")), expected);
    } else {
      EXPECT_EQ(N(id + "-1"), nullptr);
      EXPECT_EQ(N(id + "-fPlane"), nullptr);
      for (int i = 0; i < c.children; ++i) {
        // The children go straight into the scene's mixup, shifted by one because the null
        // object's own node holds input 0: child 0 is at input 1.
        EXPECT_EQ(N("scenemixup")->GetInput(static_cast<uint32_t>(i + 1)).get(), N(children[static_cast<size_t>(i)]));
      }
    }
    // A null object gets no material.
    EXPECT_EQ(null->GetChildConnections().GetCount(ctObjectToMaterial), 0);
  }
}

TEST_F(HandlerTest, MaterialLinksImagesThroughShadersAndTextureFilters) {
  std::shared_ptr<Object> plane = Placed("Plane", scene);
  std::shared_ptr<Object> material = MaterialOf(plane);
  std::shared_ptr<Object> shader = factory->CreateObject("GlyphShader", true);
  std::shared_ptr<Object> ignored = factory->CreateObject("GlyphShader", true);
  // The order of these two connections decides which shader is used: the first one connected wins.
  factory->CreateConnection(ctMaterialToShader, material, shader);
  factory->CreateConnection(ctMaterialToShader, material, ignored);
  // Stage "1" is the shape image's stage. One filter hangs on the material and one on the plane,
  // so the order in which the two are chained can be checked.
  std::shared_ptr<Object> shapeFilter = FilterBelow(material, ctMaterialToFilter, "1");
  std::shared_ptr<Object> objectShapeFilter = FilterBelow(plane, ctObjectToFilter, "1");
  std::shared_ptr<Object> main = FakeImage();
  std::shared_ptr<Object> shape = FakeImage();
  std::shared_ptr<Object> second = FakeImage();
  Set(material, "MainImage", Value(main->GetObjectID()));
  Set(material, "ShapeImage", Value(shape->GetObjectID()));
  Set(material, "SecondImage", Value(second->GetObjectID()));
  AttachOnly();
  ASSERT_TRUE(bridge->ResourceBegin());
  // The images' nodes have to exist before ConnectImage can link them, and they are added to the
  // scene once the build is done.
  for (const auto& image : {main, shape, second}) MakeImageNode(image);
  // The images' nodes come from the image handler; link them as a build would.
  MaterialHandler::Shared().ConnectImage(*bridge, material, main->GetObjectID(), 0, 0);
  MaterialHandler::Shared().ConnectImage(*bridge, material, shape->GetObjectID(), 1, 5);
  RecordingNode* drawing = N(plane);
  // Main image through the first glyph shader (stage 0); the second shader is ignored.
  EXPECT_EQ(N(shader)->GetInput(0).get(), N(main));
  EXPECT_EQ(drawing->GetInput(0).get(), N(shader));
  EXPECT_TRUE(N(ignored)->inputs.empty());
  // The shape image through the material's filter, then the object's.
  EXPECT_EQ(N(shapeFilter)->GetInput(0).get(), N(shape));
  EXPECT_EQ(N(objectShapeFilter)->GetInput(0).get(), N(shapeFilter));
  EXPECT_EQ(drawing->GetInput(1).get(), N(objectShapeFilter));
  // A second image only where no shape image is set.
  EXPECT_TRUE(N(second)->inputs.empty());
  // An image whose record is not available hides the material's nodes.
  static_cast<REZRenderOrsa::ObjectData*>(second->GetRenderData())->available = false;
  MaterialHandler::Shared().ConnectImage(*bridge, material, second->GetObjectID(), 1, 1);
  // The hiding shows up as an override in the sample, so a frame has to run before it can be read.
  ASSERT_TRUE(Frame());
  EXPECT_EQ(static_cast<int>(sample->GetParameterValue(Name(plane), "Visible")), 0);
}

TEST_F(HandlerTest, MaterialValuesBlendCodesAndTexturePositions) {
  struct Blend {
    const char* mode;
    int code;
  };
  // An unknown name falls back to 1, the code of bmNormal.
  for (const Blend& b : {Blend{"bmNoAlpha", 0}, Blend{"bmInverseAlpha", 8}, Blend{"bmMin", 20}, Blend{"bmMax", 21},
                         Blend{"bmOverlay", 2}, Blend{"bmScreen", 9}, Blend{"bmNormal", 1}, Blend{"other", 1}}) {
    EXPECT_EQ(MaterialHandler::BlendCode(b.mode), b.code) << b.mode;
  }
  std::shared_ptr<Object> plane = Placed("Plane", scene);
  std::shared_ptr<Object> material = MaterialOf(plane);
  std::shared_ptr<Object> rezPlane = Placed("REZPlane", scene);
  std::shared_ptr<Object> rezMaterial = MaterialOf(rezPlane);
  // Both materials get the same values, so differences between the two nodes further down come
  // from the object's class or from the values set after this loop.
  for (const auto& m : {material, rezMaterial}) {
    Set(m, "TexturePositionX", Value(0.25));
    Set(m, "TexturePercentX", Value(0.5));
    Set(m, "TexturePositionY", Value(0.1));
    Set(m, "TexturePercentY", Value(0.8));
    Set(m, "CullMode", Value("cmBackFace"));
    Set(m, "DrawMode", Value("dmWire"));
  }
  Set(material, "UseLighting", Value(false));
  Set(material, "AmbientColorRed", Value(0.9));
  Set(rezMaterial, "AmbientColorRed", Value(0.9));
  Set(rezMaterial, "BlendMode", Value("bmScreen"));
  AttachOnly();
  ASSERT_TRUE(bridge->ResourceBegin());
  const RecordingNode* node = N(plane);
  // The fill size is one divided by the share: 1 / 0.5 = 2 and 1 / 0.8 = 1.25. Both positions
  // centre their share, as (1 - 0.5) / 2 = 0.25 and (1 - 0.8) / 2 = 0.1, so the fill offsets are
  // 0. The Y check allows a tiny error because 0.1 and 0.8 have no exact binary form.
  EXPECT_DOUBLE_EQ(D(node, "FillX"), 0.0);
  EXPECT_DOUBLE_EQ(D(node, "FillWidth"), 2.0);
  EXPECT_NEAR(D(node, "FillY"), 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(D(node, "FillHeight"), 1.25);
  EXPECT_EQ(static_cast<int>(node->GetParameterValue("CullMode")), 2);
  EXPECT_EQ(static_cast<int>(node->GetParameterValue("DrawMode")), 2);
  // With lighting off the ambient colour is held back although it was changed to 0.9. The other
  // material keeps its lighting on and sends the same 0.9.
  EXPECT_EQ(static_cast<int>(node->GetParameterValue("UseLighting")), 0);
  EXPECT_FALSE(Has(node, "matAmbientRed"));
  // The fresh material's normal blend is its default: nothing sent.
  EXPECT_FALSE(Has(node, "SpecialBlend"));
  const RecordingNode* rezNode = N(rezPlane);
  // A REZPlane does not get the texture position, even though its material holds the same values
  // as the plane's.
  EXPECT_FALSE(Has(rezNode, "FillX"));
  EXPECT_FALSE(Has(rezNode, "FillWidth"));
  EXPECT_EQ(static_cast<int>(rezNode->GetParameterValue("SpecialBlend")), 9);
  EXPECT_DOUBLE_EQ(D(rezNode, "matAmbientRed"), 0.9);
  EXPECT_EQ(static_cast<int>(rezNode->GetParameterValue("UseLighting")), 1);
  // A share of 0 gives a wide but finite fill.
  ASSERT_TRUE(Frame());
  Set(material, "TexturePercentX", Value(0.0));
  Set(material, "TexturePercentY", Value(0.0));
  ASSERT_TRUE(Frame());
  const double width = Override(Name(plane), "FillWidth");
  const double height = Override(Name(plane), "FillHeight");
  EXPECT_TRUE(std::isfinite(width));
  EXPECT_TRUE(std::isfinite(height));
  // The share is raised to the minimum before the division, so 0 gives the reciprocal of that
  // minimum and not infinity.
  EXPECT_DOUBLE_EQ(width, 1.0 / MaterialHandler::kMinimumTexturePercent);
}

TEST_F(HandlerTest, ObjectColourTintsThroughTheMaterial) {
  std::shared_ptr<Object> plane = Placed("Plane", scene);
  AttachOnly();
  ASSERT_TRUE(bridge->ResourceBegin());
  ASSERT_TRUE(Frame());
  Set(plane, "ObjectColorRed", Value(0.5));
  ASSERT_TRUE(Frame());
  EXPECT_DOUBLE_EQ(Override(Name(plane), "TintRed"), 0.5);
  EXPECT_FALSE(HasOverride(Name(plane), "TintGreen"));
  // A negative component is sent as 1.0, not as -1.0. It has to be sent, since the frame before
  // had set the tint to 0.5.
  Set(plane, "ObjectColorRed", Value(-1.0));
  ASSERT_TRUE(Frame());
  EXPECT_DOUBLE_EQ(Override(Name(plane), "TintRed"), 1.0);
}

TEST_F(HandlerTest, SceneFiltersQueueInFrontOfTheFinalNode) {
  for (bool blendBack : {false, true}) {
    SCOPED_TRACE(blendBack);
    TearDown();
    SetUp();
    Set(scene, "BlendFilterWithOriginal", Value(blendBack));
    std::shared_ptr<Object> first = FilterBelow(scene, ctSceneToFilter, "0");
    std::shared_ptr<Object> second = FilterBelow(scene, ctSceneToFilter, "0");
    AttachOnly();
    ASSERT_TRUE(bridge->ResourceBegin());
    RecordingNode* end = N(blendBack ? "blendback" : "target");
    ASSERT_NE(end, nullptr);
    // The blendback node takes the unfiltered picture at input 0 and the filtered one at input 1.
    // Without blending back, the chain ends directly in input 0 of the target.
    const uint32_t input = blendBack ? 1 : 0;
    // The chain follows the order of connection: the mixup feeds the first filter, the first feeds
    // the second, and the second feeds the final node.
    EXPECT_EQ(N(first)->GetInput(0).get(), N("scenemixup"));
    EXPECT_EQ(N(second)->GetInput(0).get(), N(first));
    EXPECT_EQ(end->GetInput(input).get(), N(second));
    if (blendBack) {
      EXPECT_EQ(end->GetInput(0).get(), N("scenemixup"));
    }
  }
}

TEST_F(HandlerTest, FilterParametersAreSentWhenTheyDifferOrChange) {
  // Empty names are dropped wherever they stand, so stray commas do no harm to the list.
  EXPECT_EQ(REZRenderOrsa::FilterHandler::ParseNames("Amount,,Radius"), (std::vector<std::string>{"Amount", "Radius"}));
  EXPECT_EQ(REZRenderOrsa::FilterHandler::ParseNames(",Amount,"), (std::vector<std::string>{"Amount"}));
  std::shared_ptr<Object> filter = FilterBelow(scene, ctSceneToFilter, "0");
  // The value given here is the parameter's default. Amount stays at 0.5 and is not sent while
  // building; Radius goes from 2 to 4 and is.
  filter->AddDynamicParameter("Amount", Value(0.5), "slider,0,1,0.01", "", usageNormal);
  filter->AddDynamicParameter("Radius", Value(2.0), "slider,0,9,0.01", "", usageNormal);
  filter->AddDynamicParameter("PixelOperation", Value(""), "string", "", usageNormal);
  Set(filter, "Radius", Value(4.0));
  Set(filter, "PixelOperation", Value("color = vec4(1.0);"));
  // PixelOperation is listed and differs from its default, so neither of these can be the reason
  // why it does not arrive at the node.
  Set(filter, "OrsaParameters", Value("Amount,Radius,PixelOperation"));
  AttachOnly();
  ASSERT_TRUE(bridge->ResourceBegin());
  const RecordingNode* node = N(filter);
  EXPECT_FALSE(Has(node, "Amount"));
  EXPECT_DOUBLE_EQ(D(node, "Radius"), 4.0);
  // A filter's parameters never reach the node's shader text.
  EXPECT_FALSE(Has(node, "PixelOperation"));
  ASSERT_TRUE(Frame());
  Set(filter, "Amount", Value(0.75));
  ASSERT_TRUE(Frame());
  // Only the parameter changed since the last frame is sent. Radius already reached the node
  // during the build and is not repeated.
  EXPECT_DOUBLE_EQ(Override(Name(filter), "Amount"), 0.75);
  EXPECT_FALSE(HasOverride(Name(filter), "Radius"));
}

TEST_F(HandlerTest, OnlyTheAppsOwnShaderTextsReachTheNode) {
  using REZRenderOrsa::ShaderHandler;
  struct Case {
    const char* text;
    size_t entries;
  };
  // A group has four fields here, so the three left over in "B,y,1" give no entry. Unlike in
  // ParseMapping, a leading comma leaves the list without an entry.
  for (const Case& c : {Case{"A,x,2,0.5,B,y,1", 1}, Case{"A,,x,1,0", 1}, Case{"", 0}, Case{",A,x,1,0", 0}}) {
    EXPECT_EQ(ShaderHandler::ParseParameters(c.text).size(), c.entries) << c.text;
  }
  const auto parsed = ShaderHandler::ParseParameters("A,x,2,0.5");
  EXPECT_EQ(parsed[0].nodeParameter, "A");
  EXPECT_DOUBLE_EQ(parsed[0].scale, 2.0);
  EXPECT_DOUBLE_EQ(parsed[0].offset, 0.5);

  std::shared_ptr<Object> plane = Placed("Plane", scene);
  std::shared_ptr<Object> glyph = factory->CreateObject("GlyphShader", true);
  std::shared_ptr<Object> custom = factory->CreateObject("Shader", true);
  factory->CreateConnection(ctMaterialToShader, MaterialOf(plane), glyph);
  factory->CreateConnection(ctMaterialToShader, MaterialOf(plane), custom);
  // The document's own shader texts are set on purpose, to show below that they are not passed on,
  // while the number Gain is.
  Set(custom, "OrsaPixelOperation", Value("color = vec4(1.0, 0.0, 0.0, 1.0);"));
  Set(custom, "OrsaAdditionalParameters", Value("uniform float Gain;\n"));
  custom->AddDynamicParameter("Gain", Value(1.0), "", "", usageNormal);
  custom->AddDynamicParameter("CompletePixelShader", Value("void main(){}"), "", "", usageNormal);
  // Two groups of four fields: Gain with scale 1 and offset 0, and a shader text under the name of
  // a node parameter. Only the first one may reach the node.
  Set(custom, "Parameters3DServer", Value("Gain,g,1,0,CompletePixelShader,c,1,0"));
  AttachOnly();
  ASSERT_TRUE(bridge->ResourceBegin());
  const RecordingNode* glyphNode = N(glyph);
  ASSERT_NE(glyphNode, nullptr);
  EXPECT_EQ(glyphNode->GetClassName(), "CustomFilterNode");
  // The glyph shader's texts are compared with the handler's own constants, which shows that they
  // come from the program and not from the document.
  EXPECT_EQ(std::string(glyphNode->GetParameterValue("PixelOperation").Text()), ShaderHandler::kGlyphPixelOperation);
  EXPECT_EQ(std::string(glyphNode->GetParameterValue("PixelParameters").Text()), ShaderHandler::kGlyphAdditionalParameters);
  // Every mapped parameter is sent while building, default or not.
  EXPECT_DOUBLE_EQ(D(glyphNode, "Channel"), 0.0);
  const RecordingNode* customNode = N(custom);
  ASSERT_NE(customNode, nullptr);
  EXPECT_FALSE(Has(customNode, "PixelOperation"));
  EXPECT_FALSE(Has(customNode, "PixelParameters"));
  EXPECT_FALSE(Has(customNode, "CompletePixelShader"));
  EXPECT_DOUBLE_EQ(D(customNode, "Gain"), 1.0);
  ASSERT_TRUE(Frame());
  Set(glyph, "Channel", Value(2.0));
  ASSERT_TRUE(Frame());
  EXPECT_DOUBLE_EQ(Override(Name(glyph), "Channel"), 2.0);
  // While building, Gain was sent although it stood at its default; in a frame only a change is
  // sent, and Gain has not changed.
  EXPECT_FALSE(HasOverride(Name(custom), "Gain"));
}

TEST_F(HandlerTest, NodeClassesAndParametersADocumentNamesAreChecked) {
  std::shared_ptr<Object> stray = Placed("Plane", scene);
  Set(stray, "OrsaObject", Value("TargetNode"));
  std::shared_ptr<Object> unknown = Placed("Plane", scene);
  Set(unknown, "OrsaObject", Value("UnknownNode"));
  std::shared_ptr<Object> mapped = Placed("Plane", scene);
  // Two groups of five: SmoothX goes to a parameter that arrives at the node, SmoothY to one that
  // is left out. The bad name does not stop the good one beside it.
  Set(mapped, "OrsaParameters", Value("SmoothX,EdgeSmooth,1,0,0,SmoothY,UnknownParameter,1,0,0"));
  Set(mapped, "SmoothX", Value(0.2));
  Set(mapped, "SmoothY", Value(0.3));
  // This filter names a drawing node's class, which is refused for a filter although a plane may
  // use it.
  std::shared_ptr<Object> filter = FilterBelow(stray, ctObjectToFilter, "3");
  Set(filter, "OrsaFilter", Value("PlaneNode"));
  AttachOnly();
  ASSERT_TRUE(bridge->ResourceBegin());
  // A refused class gives no node at all, not a default one, and the filter's helper plane is not
  // made either.
  EXPECT_EQ(N(stray), nullptr);
  EXPECT_EQ(N(unknown), nullptr);
  EXPECT_EQ(N(filter), nullptr);
  EXPECT_EQ(N(Name(stray) + "-fPlane"), nullptr);
  // Nothing missing was linked: the mixup holds only the drawn plane.
  EXPECT_EQ(N("scenemixup")->inputs.size(), 1u);
  EXPECT_DOUBLE_EQ(D(N(mapped), "EdgeSmooth"), 0.2);
  EXPECT_FALSE(Has(N(mapped), "UnknownParameter"));
  // A frame still succeeds when some of the objects have no node.
  ASSERT_TRUE(Frame());
}

TEST_F(HandlerTest, ADeletedLayerLeavesNoNodesForTheNextBuild) {
  std::shared_ptr<Object> kept = Placed("Plane", scene);
  std::shared_ptr<Object> null = Placed("NullObject", scene);
  Set(null, "BlendType", Value("btoMultiply"));
  std::shared_ptr<Object> a = Placed("Plane", null);
  std::shared_ptr<Object> b = Placed("Plane", null);
  std::shared_ptr<Object> post = FilterBelow(b, ctObjectToFilter, "3");
  std::shared_ptr<Object> shader = factory->CreateObject("GlyphShader", true);
  factory->CreateConnection(ctMaterialToShader, MaterialOf(a), shader);
  AttachOnly();
  ASSERT_TRUE(bridge->ResourceBegin());
  // The names are stored as text because the objects are gone when they are looked up again. The
  // list covers the null object with its blending pair, both planes, the helper plane made for the
  // stage "3" filter, that filter, and the shader.
  const std::vector<std::string> gone = {Name(null), Name(null) + "-1", Name(null) + "-fPlane", Name(a),
                                         Name(b),    Name(b) + "-fPlane", Name(post),          Name(shader)};
  // Each node has to exist first, or its absence at the end would prove nothing.
  for (const std::string& name : gone) ASSERT_NE(N(name), nullptr) << name;
  // Destroying the null object takes its children, their filter and their shader along. The test
  // then drops its own pointers, which would otherwise keep those objects alive.
  factory->DestroyObject(null, true);
  null.reset();
  a.reset();
  b.reset();
  post.reset();
  shader.reset();
  ASSERT_TRUE(bridge->ResourceEnd());
  for (const std::string& name : gone) {
    EXPECT_NE(std::find(orsaScene->destroyed.begin(), orsaScene->destroyed.end(), name), orsaScene->destroyed.end())
        << name;
  }
  ASSERT_TRUE(bridge->ResourceBegin());
  // The rebuild must not bring the nodes back, and the kept plane is then the mixup's single
  // input.
  for (const std::string& name : gone) EXPECT_EQ(N(name), nullptr) << name;
  EXPECT_EQ(N("scenemixup")->inputs.size(), 1u);
  EXPECT_EQ(N("scenemixup")->GetInput(0).get(), N(kept));
}

TEST_F(HandlerTest, MenuButtonModesAndForcedLights) {
  std::shared_ptr<Object> plain = Placed("Plane", scene);
  AttachOnly();
  // The mode takes effect while building: in mode 4 the plane is hidden, in mode 3 nothing is
  // sent. Changing it therefore goes with a ResourceEnd and a new ResourceBegin.
  factory->SetREZMode(4);
  ASSERT_TRUE(bridge->ResourceBegin());
  EXPECT_EQ(static_cast<int>(N(plain)->GetParameterValue("Visible")), 0);
  ASSERT_TRUE(bridge->ResourceEnd());
  factory->SetREZMode(3);
  ASSERT_TRUE(bridge->ResourceBegin());
  EXPECT_FALSE(Has(N(plain), "Visible"));
  ASSERT_TRUE(Frame());
  Set(plain, "ForceLightUpdate", Value(true));
  // Clears the mark that asks for a rebuild, so the next pass counts as a plain frame update.
  factory->SetResourceValuesChanged(false);
  Set(plain, "PositionX", Value(0.5));
  ASSERT_TRUE(Frame());
  EXPECT_EQ(static_cast<int>(sample->GetParameterValue(Name(plain), "lights[0].LightType")), -1);
  // The request works once: the pass that sends the light values also sets it back to false.
  EXPECT_FALSE(plain->GetParameterList().FindParameter("ForceLightUpdate").GetValue().AsBool());
}

}  // namespace
