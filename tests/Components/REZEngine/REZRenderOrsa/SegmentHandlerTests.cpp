// The segment handler and the shape layer through the recording render-engine scene: nodes and
// links, the vertex, index, texture and colour buffers decoded, colour and alpha handed down the
// segment tree, hidden layers, buffers that shrink with their content, more quads than 16-bit
// indices address, shapes and their materials, a shape read back from a document, and the
// removal of a deleted layer's nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZObjectsStandard/ShapeLayer.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/REZEngine/REZRenderOrsa/SegmentHandler.h"
#include "tests/Components/REZEngine/REZRenderOrsa/RecordingScene.h"
#include "tests/Components/REZEngine/REZRenderOrsa/TestSegments.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::ShapeLayer;
using REZRenderOrsa::RenderOrsa;
using REZRenderOrsa::SegmentHandler;
using REZRenderOrsaTest::RecordingNode;
using REZRenderOrsaTest::RecordingSample;
using REZRenderOrsaTest::RecordingScene;
using REZRenderOrsaTest::TestSegments;

// Builds object graphs of segments, drives them through the bridge, and turns the buffers recorded
// by the engine doubles back into typed arrays to check single vertices, indices and colours. A
// test creates objects, calls Build to have the nodes made, then Frame, after which Sent gives the
// bytes and Decode the items. Frames send only what changed, so the checks distinguish a value
// sent in this frame from one a node already had. Nodes are found by names made of object ids,
// which have to be saved before an object is destroyed.
template <class T>
std::vector<T> Decode(const Orsa::Value& value) {
  // A value without data gives an empty vector, and bytes short of a whole item are dropped: 25
  // bytes read as uint16_t give 12 items.
  std::vector<T> items(value.Data() ? value.length / sizeof(T) : 0);
  // Copied instead of cast, so the bytes need no particular alignment for T.
  if (!items.empty()) std::memcpy(items.data(), value.Data(), items.size() * sizeof(T));
  return items;
}

// Unlike a fixture that joins everything in SetUp, this one attaches the bridge at the first
// Build. The flags attached and built remember how far a test has come.
class SegmentHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
    REZRenderOrsaTest::UseTypesWithTestSegments();
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
    bridge = std::dynamic_pointer_cast<RenderOrsa>(factory->CreateObject("RenderOrsa", true));
    scene = factory->CreateObject("Scene", true);
    ASSERT_TRUE(bridge && scene);
  }
  void TearDown() override {
    // A test that never got through a build has nothing to end.
    if (built) bridge->ResourceEnd();
    bridge.reset();
    scene.reset();
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
  }
  void Build() {
    // Done once, so a rebuild does not connect bridge and scene a second time. Being late, it also
    // lets a test put another bridge or scene in place first.
    if (!attached) {
      bridge->SetOrsaInterfaces(instance, orsaScene);
      factory->CreateConnection(ctRenderToScene, bridge, scene);
      attached = true;
    }
    // A failed ASSERT returns from this helper only, which leaves built false and the calling test
    // running.
    ASSERT_TRUE(bridge->ResourceBegin());
    built = true;
  }
  // Ending first gives the bridge the chance to drop nodes of deleted objects before the new build
  // makes its own.
  void Rebuild() {
    ASSERT_TRUE(bridge->ResourceEnd());
    Build();
  }
  bool Frame() {
    sample = std::make_shared<RecordingSample>();
    bridge->SetOrsaSample(sample);
    return bridge->Process();
  }
  // A segmented test object at the scene's root with one material of its own.
  std::shared_ptr<TestSegments> Segments() {
    auto object = std::dynamic_pointer_cast<TestSegments>(factory->CreateObject("TestSegments", true));
    factory->CreateConnection(ctSceneToRoot, scene, object);
    // Every call overwrites the member material. A test with two objects must save the first one's
    // material before it makes the second.
    material = factory->CreateObject("Material", true);
    factory->CreateConnection(ctObjectToMaterial, object, material);
    return object;
  }
  // Details are connected in the order of the list, so index 0 among the look's children is the
  // first fill.
  std::shared_ptr<Object> Look(const std::vector<const char*>& fills) {
    std::shared_ptr<Object> look = factory->CreateObject("Look", true);
    factory->CreateConnection(ctSceneToLook, scene, look);
    for (const char* fill : fills) {
      std::shared_ptr<Object> detail = factory->CreateObject("Detail", true);
      Set(detail, "FillType", Value(fill));
      factory->CreateConnection(ctLookToDetail, look, detail);
    }
    return look;
  }
  std::shared_ptr<ShapeLayer> Shape(const std::shared_ptr<Object>& look) {
    // Created without initialising, so that LookID is in place when Initialize runs below. With no
    // look given the parameter keeps its default.
    auto shape = std::dynamic_pointer_cast<ShapeLayer>(factory->CreateObject("ShapeLayer", false));
    if (look) Set(shape, "LookID", Value(look->GetObjectID()));
    shape->Initialize(true);
    factory->CreateConnection(ctSceneToRoot, scene, shape);
    return shape;
  }
  static void Set(const std::shared_ptr<Object>& object, const char* name, const Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  static std::string Name(const std::shared_ptr<Object>& object) { return std::to_string(object->GetObjectID()); }
  // Object id and material id joined by a hyphen: object 12 with material 15 has the node "12-15".
  std::string MaterialNode(const std::shared_ptr<Object>& object, const std::shared_ptr<Object>& of) const {
    return Name(object) + "-" + Name(of);
  }
  RecordingNode* N(const std::string& name) const { return orsaScene->Node(name); }
  // What the node was last given: this frame's override, else its own value.
  Orsa::Value Sent(const std::string& node, const char* parameter) const {
    if (sample) {
      // Searched from the back, so the latest of several overrides in a frame wins.
      for (auto it = sample->overrides.rbegin(); it != sample->overrides.rend(); ++it) {
        if (it->node == node && it->parameter == parameter) return it->value;
      }
    }
    RecordingNode* recorded = N(node);
    return recorded ? recorded->GetParameterValue(parameter) : Orsa::Value();
  }
  // Looks at the overrides alone, not at the node's own values, and needs a Frame before it, as it
  // reads the sample.
  bool SentThisFrame(const std::string& node, const char* parameter) const {
    return std::any_of(sample->overrides.begin(), sample->overrides.end(),
                       [&](const RecordingSample::Override& o) { return o.node == node && o.parameter == parameter; });
  }
  // True only if the scene was asked to remove the node. A null from N alone could also mean it
  // was never made.
  bool Destroyed(const std::string& name) const {
    return std::find(orsaScene->destroyed.begin(), orsaScene->destroyed.end(), name) != orsaScene->destroyed.end();
  }

  std::shared_ptr<GraphFactory> factory;
  std::shared_ptr<RenderOrsa> bridge;
  std::shared_ptr<Object> scene;
  std::shared_ptr<Object> material;
  std::shared_ptr<REZRenderOrsaTest::IdleInstance> instance = std::make_shared<REZRenderOrsaTest::IdleInstance>();
  std::shared_ptr<RecordingScene> orsaScene = std::make_shared<RecordingScene>();
  std::shared_ptr<RecordingSample> sample;
  bool attached = false;
  bool built = false;
};

TEST_F(SegmentHandlerTest, TwoQuadsOfOneMaterialFillOneNodesBuffers) {
  auto object = Segments();
  object->AddRootSegment(object->Piece(false, material->GetObjectID(), 10.0, 0.0, 4.0, 2.0));
  object->AddRootSegment(object->Piece(false, material->GetObjectID(), 0.0, 5.0));
  Build();
  const std::string node = MaterialNode(object, material);
  ASSERT_NE(N(Name(object)), nullptr);
  EXPECT_EQ(N(Name(object))->GetClassName(), "NullNode");
  ASSERT_NE(N(node), nullptr);
  EXPECT_EQ(N(node)->GetClassName(), "CustomGeometryNode");
  EXPECT_EQ(N("scenemixup")->GetInput(0).get(), N(node));
  EXPECT_STREQ(N(node)->GetParameterValue("Parent").Text(), Name(object).c_str());
  ASSERT_TRUE(Frame());

  // A quad takes the triangles n, n+1, n+2 and n, n+2, n+3. The second quad begins at vertex 4, so
  // its six indices are 4, 5, 6, 4, 6, 7.
  EXPECT_EQ(Decode<uint16_t>(Sent(node, "CustomIB")), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  const auto vertices = Decode<REZRenderOrsa::Vertex>(Sent(node, "CustomVB"));
  ASSERT_EQ(vertices.size(), 8u);
  // SegmentX 10, width 4: from 8 to 12; height 2 about 0.
  EXPECT_FLOAT_EQ(vertices[0].x, 8.0f);
  EXPECT_FLOAT_EQ(vertices[1].x, 12.0f);
  EXPECT_FLOAT_EQ(vertices[0].y, -1.0f);
  EXPECT_FLOAT_EQ(vertices[2].y, 1.0f);
  // Vertex 4 is the first corner of the second quad: its centre at 5 less half of its height of 1
  // gives 4.5.
  EXPECT_FLOAT_EQ(vertices[4].y, 4.5f);
  const auto normals = Decode<REZRenderOrsa::Normal>(Sent(node, "CustomNB"));
  ASSERT_EQ(normals.size(), 8u);
  EXPECT_FLOAT_EQ(normals[5].z, 1.0f);
  const auto fill = Decode<REZRenderOrsa::TexCoord>(Sent(node, "CustomTB0"));
  ASSERT_EQ(fill.size(), 8u);
  // Corner 2 lies at the far end in u and corner 3 at the far end in v, which fixes the order of
  // the corners.
  EXPECT_FLOAT_EQ(fill[2].u, 1.0f);
  EXPECT_FLOAT_EQ(fill[3].v, 1.0f);
  EXPECT_EQ(Decode<REZRenderOrsa::TexCoord>(Sent(node, "CustomTB1")).size(), 8u);
  EXPECT_STREQ(Sent(node, "UsageTB3").Text(), "txuColor");
  EXPECT_EQ(static_cast<int>(Sent(node, "Visible")), 1);

  // Nothing changed: nothing is handed over again; a moved segment sends its vertices only.
  ASSERT_TRUE(Frame());
  EXPECT_FALSE(SentThisFrame(node, "CustomVB"));
  object->GetRootSegment(1)->GetParameterList().GetParameter(Segment::indexPositionX).SetValue(Value(3.0));
  // The segment's parameter was set directly, so the object is told that its values have to be
  // worked out again.
  object->SetHaveCalcValuesChanged(true);
  ASSERT_TRUE(Frame());
  ASSERT_TRUE(SentThisFrame(node, "CustomVB"));
  EXPECT_FALSE(SentThisFrame(node, "CustomTB0"));
  // The moved quad has its centre at 3, so its left edge is at 3 - 0.5 = 2.5.
  EXPECT_FLOAT_EQ(Decode<REZRenderOrsa::Vertex>(Sent(node, "CustomVB"))[4].x, 2.5f);
}

TEST_F(SegmentHandlerTest, ColourAndAlphaComeDownTheTree) {
  auto object = Segments();
  const int32_t m = material->GetObjectID();
  // A null parent, coloured and half transparent, moves and colours its children.
  std::shared_ptr<Segment> parent = object->Piece(true, m);
  ParameterList& p = parent->GetParameterList();
  p.GetParameter(Segment::indexObjectColorRed).SetValue(Value(0.2));
  p.GetParameter(Segment::indexObjectColorGreen).SetValue(Value(0.4));
  p.GetParameter(Segment::indexObjectColorBlue).SetValue(Value(0.6));
  p.GetParameter(Segment::indexObjectColorAlpha).SetValue(Value(0.5));
  p.GetParameter(Segment::indexPositionX).SetValue(Value(100.0));
  object->AddRootSegment(parent);
  std::shared_ptr<Segment> inherits = object->Piece(false, m);
  inherits->GetParameterList().GetParameter(Segment::indexObjectColorAlpha).SetValue(Value(0.5));
  std::shared_ptr<Segment> own = object->Piece(false, m);
  own->GetParameterList().GetParameter(Segment::indexObjectColorRed).SetValue(Value(0.9));
  // A negative channel beside two that are set does not take the parent's 0.4; the expected value
  // for it below is 1.
  own->GetParameterList().GetParameter(Segment::indexObjectColorGreen).SetValue(Value(-0.5));
  own->GetParameterList().GetParameter(Segment::indexObjectColorBlue).SetValue(Value(0.1));
  parent->AddChild(inherits);
  parent->AddChild(own);
  // A root of its own: the object's colour, not set, gives white and full alpha.
  object->AddRootSegment(object->Piece(false, m));
  Build();
  ASSERT_TRUE(Frame());
  const std::string node = MaterialNode(object, material);
  const auto colours = Decode<REZRenderOrsa::VColor>(Sent(node, "CustomTB3"));
  // Three visible pieces of four vertices each. The null parent passes on its colour and place but
  // adds no vertices.
  ASSERT_EQ(colours.size(), 12u);
  struct Expected {
    float r, g, b, a;
  };
  // In the order of the tree: the inheriting child, the child with its own colour, the separate
  // root. Alpha multiplies on the way down, so the first has 0.5 * 0.5 = 0.25 and the second 0.5 *
  // 1 = 0.5.
  const Expected expected[] = {{0.2f, 0.4f, 0.6f, 0.25f}, {0.9f, 1.0f, 0.1f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f}};
  for (int s = 0; s < 3; ++s) {
    for (int v = 0; v < 4; ++v) {
      const auto& c = colours[static_cast<size_t>(4 * s + v)];
      EXPECT_FLOAT_EQ(c.r, expected[s].r) << s;
      EXPECT_FLOAT_EQ(c.g, expected[s].g) << s;
      EXPECT_FLOAT_EQ(c.b, expected[s].b) << s;
      EXPECT_FLOAT_EQ(c.a, expected[s].a) << s;
    }
  }
  const auto vertices = Decode<REZRenderOrsa::Vertex>(Sent(node, "CustomVB"));
  EXPECT_FLOAT_EQ(vertices[0].x, 99.5f);  // under the moved parent
  EXPECT_FLOAT_EQ(vertices[8].x, -0.5f);  // beside it
  // The object's alpha multiplies everything below it.
  Set(object, "ObjectColorAlpha", Value(0.5));
  ASSERT_TRUE(Frame());
  // The object's 0.5 now multiplies the 0.25 from before, giving 0.125.
  EXPECT_FLOAT_EQ(Decode<REZRenderOrsa::VColor>(Sent(node, "CustomTB3"))[0].a, 0.125f);
}

// Whether a layer is shown depends on its own Visible value and on the factory's mode: of the
// modes tried here, 4 and 5 hide a visible layer, 0 and 3 do not.
TEST_F(SegmentHandlerTest, HiddenLayersAndMenuMasksHideTheirNodes) {
  struct Case {
    int32_t mode;
    bool visible;
    const char* flags;
    int shown;
  };
  for (const Case& c : {Case{0, true, "", 1}, Case{0, false, "", 0}, Case{4, true, "", 0}, Case{5, true, "", 0},
                        Case{3, true, "", 1}}) {
    SCOPED_TRACE(c.mode);
    // The fixture is taken down and set up by hand, so every case begins with an empty graph and
    // the mode of one case meets none of the objects of another.
    TearDown();
    SetUp();
    // SetUp does not touch these flags. Left true, attached would make Build skip joining the new
    // bridge and scene.
    attached = built = false;
    // A new recording scene, as the old one could still hold nodes of the case before.
    orsaScene = std::make_shared<RecordingScene>();
    auto object = Segments();
    object->AddRootSegment(object->Piece(false, material->GetObjectID()));
    Set(object, "Visible", Value(c.visible));
    factory->SetREZMode(c.mode);
    Build();
    ASSERT_TRUE(Frame());
    // The node exists in every case; hiding is a value of 0 sent to it, not the removal of the
    // node.
    EXPECT_EQ(static_cast<int>(Sent(MaterialNode(object, material), "Visible")), c.shown);
  }
}

TEST_F(SegmentHandlerTest, BuffersShrinkWithTheirContent) {
  auto object = Segments();
  for (int i = 0; i < 3; ++i) object->AddRootSegment(object->Piece(false, material->GetObjectID(), i));
  Build();
  ASSERT_TRUE(Frame());
  const std::string node = MaterialNode(object, material);
  // Three quads of six indices each.
  EXPECT_EQ(Decode<uint16_t>(Sent(node, "CustomIB")).size(), 18u);
  object->ClearAllSegments();
  object->AddRootSegment(object->Piece(false, material->GetObjectID()));
  // The tree is replaced without a rebuild, so the same node must now get shorter buffers;
  // leftovers of the old quads would still be drawn.
  ASSERT_TRUE(Frame());
  const auto indices = Decode<uint16_t>(Sent(node, "CustomIB"));
  const auto vertices = Decode<REZRenderOrsa::Vertex>(Sent(node, "CustomVB"));
  EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(vertices.size(), 4u);

  // Custom meshes too: the second mesh counts from the end of the first.
  TestSegments::Mesh five{{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5f, 2, 0}, {0, 1, 2, 0, 2, 3, 2, 4, 3}};
  TestSegments::Mesh triangle{{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}};
  Set(object, "CustomVertices", Value(true));
  // The switch to custom meshes is followed by a full rebuild before segments with meshes are
  // added.
  Rebuild();
  object->ClearAllSegments();
  auto a = object->Piece(false, material->GetObjectID());
  auto b = object->Piece(false, material->GetObjectID());
  // A mesh belongs to a segment id, which the piece has as soon as it is made, so meshes can be
  // set before the segments join the tree.
  object->SetMesh(a->GetParameterList().GetParameter(Segment::indexSegID).GetValue().AsLong(), five);
  object->SetMesh(b->GetParameterList().GetParameter(Segment::indexSegID).GetValue().AsLong(), triangle);
  object->AddRootSegment(a);
  object->AddRootSegment(b);
  ASSERT_TRUE(Frame());
  // The first mesh has five vertices, so the triangle's 0, 1, 2 become 5, 6, 7. That makes 9 + 3
  // indices over 5 + 3 vertices.
  EXPECT_EQ(Decode<uint16_t>(Sent(node, "CustomIB")), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 2, 4, 3, 5, 6, 7}));
  EXPECT_EQ(Decode<REZRenderOrsa::Vertex>(Sent(node, "CustomVB")).size(), 8u);
  // The triangle goes: the indices are exactly the five-vertex mesh's.
  object->ClearAllSegments();
  a = object->Piece(false, material->GetObjectID());
  object->SetMesh(a->GetParameterList().GetParameter(Segment::indexSegID).GetValue().AsLong(), five);
  object->AddRootSegment(a);
  ASSERT_TRUE(Frame());
  EXPECT_EQ(Decode<uint16_t>(Sent(node, "CustomIB")), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 2, 4, 3}));
  EXPECT_EQ(Decode<REZRenderOrsa::Vertex>(Sent(node, "CustomVB")).size(), 5u);
}

TEST_F(SegmentHandlerTest, ASegmentTreeMadeAgainIsWrittenAgainInFull) {
  // Segments made anew count their ids from 1 again, and values equal to the defaults are not
  // marked as changed: the slots are still rewritten.
  auto object = Segments();
  object->AddRootSegment(object->Piece(false, material->GetObjectID(), 5.0));
  Build();
  ASSERT_TRUE(Frame());
  const std::string node = MaterialNode(object, material);
  // A centre at 5 less half the width of 1.
  EXPECT_FLOAT_EQ(Decode<REZRenderOrsa::Vertex>(Sent(node, "CustomVB"))[0].x, 4.5f);
  object->ClearAllSegments();
  // Position 0 is the telling case: if the new segment were taken for the old one unchanged, its
  // first vertex would stay at 4.5 instead of -0.5.
  object->AddRootSegment(object->Piece(false, material->GetObjectID(), 0.0));
  ASSERT_TRUE(Frame());
  EXPECT_FLOAT_EQ(Decode<REZRenderOrsa::Vertex>(Sent(node, "CustomVB"))[0].x, -0.5f);
}

TEST_F(SegmentHandlerTest, MoreQuadsThanShortIndicesAddressAreDrawnByMoreNodes) {
  // A 16-bit index reaches 65,536 vertices, which is 16,384 quads. 20,000 quads therefore need two
  // nodes, and the 40,000 further down need three.
  constexpr int kQuads = 20000;  // 80,000 vertices
  auto object = Segments();
  // Each quad is placed one unit beyond the last, so its x tells its number and a lost or swapped
  // quad shows up.
  for (int i = 0; i < kQuads; ++i) object->AddRootSegment(object->Piece(false, material->GetObjectID(), i));
  Build();
  ASSERT_TRUE(Frame());
  const std::string first = MaterialNode(object, material);
  // The first node has the plain name; further ones for the same material add "-1", "-2" and so
  // on.
  const std::string second = first + "-1";
  ASSERT_NE(N(first), nullptr);
  ASSERT_NE(N(second), nullptr);
  EXPECT_EQ(N(second)->GetClassName(), "CustomGeometryNode");
  EXPECT_EQ(N("scenemixup")->inputs.size(), 2u);
  size_t quads = 0;
  // One unit before the left edge of the first quad, which is at -0.5, so the check for steps of 1
  // holds from the start.
  float lastX = -1.5f;
  for (const std::string& node : {first, second}) {
    const auto indices = Decode<uint16_t>(Sent(node, "CustomIB"));
    const auto vertices = Decode<REZRenderOrsa::Vertex>(Sent(node, "CustomVB"));
    ASSERT_FALSE(vertices.empty()) << node;
    EXPECT_LE(vertices.size(), 65536u);
    // Indices begin again at 0 in each node and must stay within that node's own vertices.
    for (uint16_t index : indices) ASSERT_LT(index, vertices.size()) << node;
    quads += indices.size() / 6;
    // Every quad's triangles address its own four corners, in order.
    for (size_t q = 0; q < indices.size() / 6; ++q) {
      ASSERT_EQ(indices[6 * q], 4 * q);
      ASSERT_EQ(indices[6 * q + 5], 4 * q + 3);
      // lastX is carried from the first node to the second, so the row of quads must also go on
      // without a gap where the split falls.
      ASSERT_FLOAT_EQ(vertices[4 * q].x, lastX + 1.0f);
      lastX = vertices[4 * q].x;
    }
  }
  EXPECT_EQ(quads, static_cast<size_t>(kQuads));

  // Grown beyond the nodes the build made: the host is asked to build again, then all draw.
  for (int i = 0; i < 20000; ++i) object->AddRootSegment(object->Piece(false, material->GetObjectID()));
  // Lowered first, so that finding it raised after the frame shows that the frame itself raised
  // it.
  factory->SetResourceValuesChanged(false);
  // Too few nodes is no failure of the frame: it succeeds and asks for a rebuild through the
  // factory's flag.
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(factory->GetResourceValuesChanged());
  Rebuild();
  ASSERT_TRUE(Frame());
  ASSERT_NE(N(first + "-2"), nullptr);
  quads = 0;
  for (const std::string& node : {first, second, first + "-2"}) quads += Decode<uint16_t>(Sent(node, "CustomIB")).size() / 6;
  EXPECT_EQ(quads, 40000u);
}

TEST_F(SegmentHandlerTest, ADeletedLayerLeavesNoNodesForTheNextBuild) {
  auto kept = Segments();
  kept->AddRootSegment(kept->Piece(false, material->GetObjectID()));
  // The next call to Segments puts the second object's material into the member.
  const std::shared_ptr<Object> keptMaterial = material;
  auto gone = Segments();
  gone->AddRootSegment(gone->Piece(false, material->GetObjectID()));
  std::shared_ptr<Object> post = factory->CreateObject("Filter", true);
  Set(post, "OrsaFilter", Value("CustomFilterNode"));
  Set(post, "TextureStage", Value("3"));
  factory->CreateConnection(ctObjectToFilter, gone, post);
  std::shared_ptr<Object> look = Look({"ftColor"});
  std::shared_ptr<ShapeLayer> shape = Shape(look);
  Build();
  ASSERT_TRUE(Frame());
  // Names are gathered while the objects live, since their ids make up the names looked for after
  // the destruction.
  const std::string goneNode = MaterialNode(gone, material);
  const int32_t detailMaterial =
      shape->GetDetailMaterial(look->GetChildConnections().Get(ctLookToDetail, 0)->GetChild()->GetObjectID())
          ->GetObjectID();
  const std::vector<std::string> names = {Name(gone), goneNode, goneNode + "-fPlane", Name(shape),
                                          Name(shape) + "-" + std::to_string(detailMaterial)};
  for (const std::string& name : names) ASSERT_NE(N(name), nullptr) << name;
  // The node with the suffix "-fPlane" feeds the filter's own node, which is named by the filter's
  // id alone.
  EXPECT_EQ(N(goneNode + "-fPlane")->GetInput(0).get(), N(Name(post)));
  factory->DestroyObject(gone, true);
  factory->DestroyObject(shape, true);
  // The test's own references are dropped before the rebuild, so that they do not keep the
  // destroyed objects alive.
  gone.reset();
  shape.reset();
  post.reset();
  Rebuild();
  for (const std::string& name : names) {
    // Two separate facts: the scene was asked to remove the node, and the new build did not make
    // it again under the same name.
    EXPECT_TRUE(Destroyed(name)) << name;
    EXPECT_EQ(N(name), nullptr) << name;
  }
  ASSERT_TRUE(Frame());
  // One link is left, and the kept layer's node has slot 0.
  EXPECT_EQ(N("scenemixup")->inputs.size(), 1u);
  EXPECT_EQ(N("scenemixup")->GetInput(0).get(), N(MaterialNode(kept, keptMaterial)));
}

TEST_F(SegmentHandlerTest, ACircleWithTwoDetailsSharesOneMeshBetweenItsMaterials) {
  std::shared_ptr<Object> look = Look({"ftColor", "ftImage"});
  std::shared_ptr<Object> face = look->GetChildConnections().Get(ctLookToDetail, 0)->GetChild();
  std::shared_ptr<Object> image = look->GetChildConnections().Get(ctLookToDetail, 1)->GetChild();
  Set(face, "FillColorRed", Value(1.0));
  Set(face, "FillColorGreen", Value(0.0));
  Set(face, "FillColorBlue", Value(0.0));
  // The hidden detail still gets a segment, a material and a mesh; only its alpha, checked further
  // down, becomes 0.
  Set(image, "Visible", Value(false));
  std::shared_ptr<ShapeLayer> shape = Shape(look);
  ASSERT_EQ(shape->GetRootSegmentCount(), 1);
  std::shared_ptr<Segment> root = shape->GetRootSegment(0);
  // The root draws nothing itself and carries one child segment for each detail.
  EXPECT_TRUE(root->GetParameterList().GetParameter(Segment::indexIsNull).GetValue().AsBool());
  ASSERT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(shape->GetDetailMaterialCount(), 2);
  ASSERT_NE(shape->GetBaseMaterial(), nullptr);
  // Two detail materials and the base one.
  EXPECT_EQ(shape->GetChildConnections().GetCount(ctObjectToMaterial), 3);
  int32_t vertices = 0, indices = 0;
  for (int c = 0; c < 2; ++c) {
    const int32_t segID = root->GetChild(c)->GetParameterList().GetParameter(Segment::indexSegID).GetValue().AsLong();
    ASSERT_TRUE(shape->GetCustomGeometryCounts(segID, vertices, indices));
    EXPECT_EQ(vertices, 17);
    // 48 indices make 16 triangles over 17 vertices, the same for both children.
    EXPECT_EQ(indices, 48);
  }
  const int32_t anySeg = root->GetChild(0)->GetParameterList().GetParameter(Segment::indexSegID).GetValue().AsLong();
  // The sentinel shows that this request reports success without writing to the buffer it was
  // given.
  int sentinel = 7;
  EXPECT_TRUE(shape->GetCustomGeometryData(anySeg, 7, &sentinel));
  EXPECT_EQ(sentinel, 7);
  // Colour fills take the whole rectangle, image fills twice it about the middle.
  const ParameterList& colourSegment = root->GetChild(0)->GetParameterList();
  const ParameterList& imageSegment = root->GetChild(1)->GetParameterList();
  EXPECT_DOUBLE_EQ(colourSegment.GetParameter(Segment::indexFillLeft).GetValue().AsDouble(), 0.0);
  EXPECT_DOUBLE_EQ(colourSegment.GetParameter(Segment::indexFillWidth).GetValue().AsDouble(), 1.0);
  // With a start of -0.5 and a size of 2 the rectangle runs from -0.5 to 1.5, so its middle stays
  // at 0.5.
  EXPECT_DOUBLE_EQ(imageSegment.GetParameter(Segment::indexFillLeft).GetValue().AsDouble(), -0.5);
  EXPECT_DOUBLE_EQ(imageSegment.GetParameter(Segment::indexShapeBottom).GetValue().AsDouble(), -0.5);
  EXPECT_DOUBLE_EQ(imageSegment.GetParameter(Segment::indexShapeHeight).GetValue().AsDouble(), 2.0);

  Build();
  ASSERT_TRUE(Frame());
  const std::string faceNode = Name(shape) + "-" + Name(shape->GetDetailMaterial(face->GetObjectID()));
  const std::string imageNode = Name(shape) + "-" + Name(shape->GetDetailMaterial(image->GetObjectID()));
  ASSERT_NE(N(faceNode), nullptr);
  EXPECT_EQ(N(faceNode)->GetClassName(), "TextLayerNode");
  EXPECT_EQ(Decode<uint16_t>(Sent(faceNode, "CustomIB")).size(), 48u);
  const auto positions = Decode<REZRenderOrsa::Vertex>(Sent(faceNode, "CustomVB"));
  ASSERT_EQ(positions.size(), 17u);
  EXPECT_FLOAT_EQ(positions[1].x, -0.25f);
  EXPECT_FLOAT_EQ(positions[13].y, 0.25f);
  const auto curves = Decode<REZRenderOrsa::TexCoord>(Sent(faceNode, "CustomTB2"));
  ASSERT_EQ(curves.size(), 17u);
  EXPECT_FLOAT_EQ(curves[2].u, 0.5f);
  EXPECT_FLOAT_EQ(curves[3].v, 1.0f);
  EXPECT_STREQ(Sent(faceNode, "UsageTB2").Text(), "txuFloat2");
  const auto fill = Decode<REZRenderOrsa::TexCoord>(Sent(faceNode, "CustomTB0"));
  // The fill coordinate is the rectangle's start plus its size times the place in the shape. For x
  // = -0.25 the place is 0.25, so a colour fill gives 0 + 1 * 0.25 = 0.25.
  EXPECT_FLOAT_EQ(fill[1].u, 0.25f);
  const auto imageFill = Decode<REZRenderOrsa::TexCoord>(Sent(imageNode, "CustomTB0"));
  // The image fill at the same vertex gives -0.5 + 2 * 0.25 = 0, and a place of 0.75 gives 1, so
  // the picture just spans the circle.
  EXPECT_FLOAT_EQ(imageFill[1].u, 0.0f);
  EXPECT_FLOAT_EQ(imageFill[9].u, 1.0f);
  const auto faceColours = Decode<REZRenderOrsa::VColor>(Sent(faceNode, "CustomTB3"));
  EXPECT_FLOAT_EQ(faceColours[0].r, 1.0f);
  EXPECT_FLOAT_EQ(faceColours[0].g, 0.0f);
  EXPECT_FLOAT_EQ(faceColours[0].a, 1.0f);
  EXPECT_FLOAT_EQ(Decode<REZRenderOrsa::VColor>(Sent(imageNode, "CustomTB3"))[0].a, 0.0f);
  EXPECT_EQ(static_cast<int>(N(faceNode)->GetParameterValue("Size")), 0);

  // A detail taken out of the look takes its material with it at the next rebuild.
  const std::shared_ptr<Object> imageMaterial = shape->GetDetailMaterial(image->GetObjectID());
  // Cutting the connection is not enough by itself; the test calls Rebuild before it expects the
  // material to be gone.
  factory->DestroyConnection(look->GetChildConnections().Get(ctLookToDetail, 1));
  shape->Rebuild();
  EXPECT_EQ(shape->GetDetailMaterialCount(), 1);
  // The pointer taken before the rebuild keeps the object readable, so it can still be asked
  // whether it was destroyed.
  EXPECT_TRUE(imageMaterial->IsDestroyed());
  EXPECT_EQ(shape->GetRootSegment(0)->GetChildCount(), 1);
}

// Checks the mesh maker by itself, without a scene, and then how two of the shapes answer a change
// of resolution.
TEST_F(SegmentHandlerTest, EveryShapeTypeHasItsMeshAndUnknownOnesNone) {
  struct Case {
    const char* type;
    int32_t vertices;
    int32_t indices;
  };
  for (const Case& c : {Case{"stCircle", 17, 48}, Case{"stEllipse", 17, 48}, Case{"stSquare", 4, 6},
                        Case{"stRectangle", 4, 6}, Case{"stTriangle", 3, 3}, Case{"stHPill", 24, 54},
                        Case{"stVPill", 24, 54}, Case{"stStar", 0, 0}}) {
    SCOPED_TRACE(c.type);
    // An unknown type such as "stStar" gives an empty mesh, and the loops below then have nothing
    // to go through.
    const REZObjectsStandard::ShapeData data = ShapeLayer::MakeShape(c.type, 0.5f);
    EXPECT_EQ(data.vertexCount, c.vertices);
    EXPECT_EQ(data.indexCount, c.indices);
    for (uint16_t index : data.indices) EXPECT_LT(index, c.vertices);
    for (int32_t v = 0; v < data.vertexCount; ++v) {
      // A size of 0.5 about the middle reaches 0.25 to either side.
      EXPECT_LE(std::abs(data.positions[3 * v]), 0.25f);
      // Texture coordinates follow from the position: x from -0.25 to 0.25 becomes u from 0.25 to
      // 0.75.
      EXPECT_FLOAT_EQ(data.texCoords[2 * v], data.positions[3 * v] + 0.5f);
    }
  }
  const auto h = ShapeLayer::MakeShape("stHPill", 0.5f);
  const auto v = ShapeLayer::MakeShape("stVPill", 0.5f);
  // The upright pill has x and y exchanged: the x of vertex 1 in one is the y of vertex 1 in the
  // other.
  EXPECT_FLOAT_EQ(h.positions[3 * 1], v.positions[3 * 1 + 1]);

  // Circles and squares keep their form when the frame's aspect changes; rectangles stretch.
  for (const char* type : {"stSquare", "stRectangle"}) {
    std::shared_ptr<ShapeLayer> shape = Shape(nullptr);
    Set(shape, "ShapeType", Value(type));
    shape->ChangeResolution(720, 480, 640, 480, 1.0, 1.0, 4.0 / 3.0);
    // The square's scale makes up for the wider aspect, 1 / (4/3) = 0.75, while the rectangle
    // keeps its 1.
    const double expected = std::string(type) == "stSquare" ? 0.75 : 1.0;
    EXPECT_DOUBLE_EQ(shape->GetParameterList().FindParameter("ScaleX").GetValue().AsDouble(), expected) << type;
  }
}

TEST_F(SegmentHandlerTest, AShapeReadFromADocumentIsStillDrawnAsVectorArt) {
  std::shared_ptr<Object> look = Look({"ftColor"});
  std::shared_ptr<ShapeLayer> shape = Shape(look);
  Set(shape, "ShapeType", Value("stTriangle"));
  // Written before anything is built, so the text holds the object graph and the engine scene has
  // no nodes yet.
  const Value document = factory->WriteToArchiveXML(scene, true, "", true);
  ASSERT_EQ(document.GetType(), vtString);
  // The first graph is destroyed, so the shape found after the reading can only come from the
  // document.
  factory->DestroyAllObjects();
  std::vector<std::shared_ptr<Object>> roots;
  ASSERT_NE(factory->ReadFromArchiveXMLString(document.AsString(), true, "", "", false, "", false, &roots), nullptr);
  std::shared_ptr<Object> read = factory->GetObjectOfClass("ShapeLayer", 0);
  ASSERT_NE(read, nullptr);
  auto* readShape = dynamic_cast<ShapeLayer*>(read.get());
  ASSERT_NE(readShape, nullptr);
  // Vector art has to be set again on the shape that was read, as its nodes are to be
  // TextLayerNode ones.
  EXPECT_TRUE(read->GetParameterList().GetParameter(SegmentObject::indexIsVectorArt).GetValue().AsBool());
  EXPECT_EQ(readShape->GetDetailMaterialCount(), 1);
  ASSERT_EQ(readShape->GetRootSegmentCount(), 1);
  ASSERT_EQ(readShape->GetRootSegment(0)->GetChildCount(), 1);
  // One generated material per detail and the base one: none of them was written.
  EXPECT_EQ(read->GetChildConnections().GetCount(ctObjectToMaterial), 2);
  // The fixture's scene and bridge belonged to the destroyed graph. Both are replaced before the
  // first Build, which then joins the new pair.
  scene = factory->GetScene();
  bridge = std::dynamic_pointer_cast<RenderOrsa>(factory->CreateObject("RenderOrsa", true));
  Build();
  ASSERT_TRUE(Frame());
  int textLayerNodes = 0;
  // Nodes are sought by class because the ids of the objects read, and so the node names, are not
  // known here.
  for (const auto& [name, node] : orsaScene->nodes) {
    if (node->GetClassName() != "TextLayerNode") continue;
    ++textLayerNodes;
    // A triangle has three vertices, so three curve coordinates show that the shape type came
    // through the document too.
    EXPECT_EQ(Decode<REZRenderOrsa::TexCoord>(Sent(name, "CustomTB2")).size(), 3u);
  }
  // One detail gives one such node; the base material adds none.
  EXPECT_EQ(textLayerNodes, 1);
}

}  // namespace
