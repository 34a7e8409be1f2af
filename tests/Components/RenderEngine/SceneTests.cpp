// The render scene: parameters by name, graph edits, the geometry hierarchy and light-type changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/OrsaScene.h"
#include "Components/RenderEngine/SceneParmMap.h"
#include "tests/Components/RenderEngine/TestNodes.h"

namespace Orsa {
namespace {

class SceneTest : public ::testing::Test {
 protected:
  // Each test gets its own scene, built without an instance, so graph and parameter changes can't
  // carry over from one test to the next.
  void SetUp() override {
    OrsaTest::RegisterTestNodes();
    engine = GetEngine();
    scene = std::make_shared<OrsaScene>(nullptr);
  }
  std::shared_ptr<IEngine> engine;
  std::shared_ptr<OrsaScene> scene;
};

TEST_F(SceneTest, ANewSceneHasDefaultsAndNoNodes) {
  EXPECT_EQ(scene->GetNodeCount(), 0u);
  EXPECT_EQ(scene->GetTargetNode(), nullptr);
  EXPECT_TRUE(scene->IsNewScene());
  // Pins the size of the name table; adding or removing a scene parameter means changing this
  // number.
  EXPECT_EQ(SceneParmMap::Shared().GetCount(), 87u);
  struct Default {
    const char* name;
    ValueType type;
    double value;
  };
  // The type is listed beside the value because the comparison converts to double: an integer -1
  // and a double -1.0 would look the same without it.
  const std::vector<Default> defaults = {
      {"CameraFovY", vtDouble, 40.0},           {"CameraNear", vtDouble, 1.0},
      {"CameraFar", vtDouble, 200.0},           {"lights[0].LightType", vtInt32, -1},
      {"lights[3].PositionZ", vtDouble, 95.0},  {"lights[2].AmbientBlue", vtDouble, 0.3},
      {"lights[1].FalloffLinear", vtDouble, 0.02}, {"lights[1].SpotOuter", vtDouble, 25.0},
      {"lights[3].SpotInner", vtDouble, 20.0},  {"lights[0].SpecularGreen", vtDouble, 1.0},
      {"lights[2].FalloffQuadratic", vtDouble, 0.0},
  };
  for (const Default& d : defaults) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(scene->GetParameterType(d.name), d.type);
    EXPECT_DOUBLE_EQ(static_cast<double>(scene->GetParameterValue(d.name)), d.value);
  }
  // Lights are numbered 0 to 3, and an index past the end is an unknown name, reported as vtNone.
  EXPECT_EQ(scene->GetParameterType("lights[4].LightType"), vtNone);
}

TEST_F(SceneTest, ParametersAreSetByExactNameAndKeepTheGivenType) {
  EXPECT_FALSE(scene->SetParameterValue("lights[4].LightType", Value(int32_t{1})));
  EXPECT_FALSE(scene->SetParameterValue("camerafovy", Value(30.0)));
  EXPECT_DOUBLE_EQ(static_cast<double>(scene->CameraFovY), 40.0);
  EXPECT_TRUE(scene->SetParameterValue("CameraNear", Value(int32_t{2})));
  EXPECT_EQ(scene->GetParameterType("CameraNear"), vtInt32);
  EXPECT_DOUBLE_EQ(static_cast<double>(scene->CameraNear), 2.0);
  EXPECT_TRUE(scene->SetParameterValue("lights[2].DiffuseRed", Value(0.25)));
  EXPECT_DOUBLE_EQ(static_cast<double>(scene->lights[2].DiffuseRed), 0.25);
}

TEST_F(SceneTest, SetsInAnyOrderReachTheirOwnMember) {
  // Names in sorted order (the cursor's fast path), then reversed, then one unknown in between.
  std::vector<std::string> names;
  // Three camera names and four fields for each of four lights give 19 names.
  for (const char* n : {"CameraFar", "CameraFovY", "CameraNear"}) names.push_back(n);
  for (int light = 0; light < 4; ++light) {
    for (const char* field : {"AmbientBlue", "SpotInner", "LightType", "PositionZ"}) {
      names.push_back("lights[" + std::to_string(light) + "]." + field);
    }
  }
  std::sort(names.begin(), names.end());
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < names.size(); ++i) {
      // Each name gets a number of its own: 0 to 18 in the first pass and 100 to 118 in the
      // second. A value written to the wrong member, or left over from the first pass, therefore
      // shows up in the check below.
      ASSERT_TRUE(scene->SetParameterValue(names[i], Value(static_cast<double>(i + 100 * pass)))) << names[i];
      // A failed lookup in the middle of the run must not upset the position from which the
      // following names are found.
      if (i == 5) {
        EXPECT_FALSE(scene->SetParameterValue("NoSuchParameter", Value(1.0)));
      }
    }
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_DOUBLE_EQ(static_cast<double>(scene->GetParameterValue(names[i])), static_cast<double>(i + 100 * pass))
          << names[i];
    }
    std::reverse(names.begin(), names.end());
  }
}

// Creating a node under a name already in use replaces the old node, so the count stays at one and
// the lookup gives the second. An unknown or empty type returns null and adds nothing. Byte order
// puts "B" (66) before "a" (97), so an index can shift whenever a node is added or removed.
TEST_F(SceneTest, NodesAreKeptByNameInByteOrder) {
  auto first = scene->CreateNode("TestFilterNode", "a");
  auto second = scene->CreateNode("TestFilterNode", "a");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(scene->GetNodeCount(), 1u);
  EXPECT_EQ(scene->GetNode("a"), second);
  EXPECT_EQ(scene->CreateNode("NoSuchNode", "x"), nullptr);
  EXPECT_EQ(scene->CreateNode("", "y"), nullptr);
  EXPECT_EQ(scene->GetNodeCount(), 1u);
  scene->CreateNode("TestPlaneNode", "B");
  EXPECT_EQ(scene->GetNodeByIndex(0)->GetName(), "B");
  EXPECT_EQ(scene->GetNodeByIndex(1)->GetName(), "a");
  EXPECT_EQ(scene->GetNodeByIndex(2), nullptr);
  EXPECT_TRUE(scene->NodeHasParameter("a", "Amount"));
  EXPECT_FALSE(scene->NodeHasParameter("B", "Amount"));
  EXPECT_FALSE(scene->NodeHasParameter("missing", "Visible"));
  EXPECT_TRUE(scene->DestroyNode(second));
  EXPECT_EQ(scene->GetNode("a"), nullptr);
  EXPECT_EQ(scene->GetNodeCount(), 1u);
}

// An input holds one node while outputs form a list. Connecting B to T takes over T's input but
// leaves T in A's outputs, so the two directions of a link may disagree and must not be treated as
// mirror images.
TEST_F(SceneTest, ConnectingReplacesTheInputAndKeepsOldOutputs) {
  auto a = scene->CreateNode("TestFilterNode", "A");
  auto b = scene->CreateNode("TestFilterNode", "B");
  auto t = scene->CreateNode("TestFilterNode", "T");
  scene->ConnectNodes(a, t, 0);
  scene->ConnectNodes(b, t, 0);
  EXPECT_EQ(t->GetInput(0), b);
  ASSERT_EQ(a->GetOutputCount(), 1u);
  EXPECT_EQ(a->GetOutput(0), t);

  // B has no output to A, but A's input is emptied all the same.
  scene->ConnectNodes(b, a, 0);
  scene->DisconnectNodes(t, a, 0);
  EXPECT_EQ(a->GetInput(0), nullptr);
  // The slot is emptied, not removed, so later inputs would keep their indices.
  EXPECT_EQ(a->GetInputCount(), 1u);
  EXPECT_EQ(t->GetOutputCount(), 0u);
  // B still lists both T and A, because the disconnect named T as the source and B's outputs were
  // not touched.
  EXPECT_EQ(b->GetOutputCount(), 2u);
  scene->DisconnectNodes(b, t, 0);
  ASSERT_EQ(b->GetOutputCount(), 1u);
  EXPECT_EQ(b->GetOutput(0), a);
  EXPECT_EQ(t->GetInput(0), nullptr);
}

// Once the scene has dropped the node and the test has reset its own pointer, no owner is left. An
// input must be checked for null on each use, since its node can vanish without a disconnect.
TEST_F(SceneTest, LinksNeverKeepANodeAlive) {
  auto a = scene->CreateNode("TestFilterNode", "A");
  auto t = scene->CreateNode("TestFilterNode", "T");
  scene->ConnectNodes(a, t, 0);
  std::weak_ptr<INode> watch = a;
  scene->DestroyNode(a);
  a.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(t->GetInput(0), nullptr);
}

// Asking also clears the flag, so two callers can't both see the same change. A new scene counts
// as changed, which makes the first query true.
TEST_F(SceneTest, LightTypeChangesAreReportedOnce) {
  EXPECT_TRUE(scene->LightTypesChanged());
  EXPECT_FALSE(scene->LightTypesChanged());
  scene->SetParameterValue("lights[1].LightType", Value(int32_t{0}));
  EXPECT_TRUE(scene->LightTypesChanged());
  EXPECT_FALSE(scene->LightTypesChanged());
  // The comparison looks at the type of the value as well as its number, so int32 0 and double 0.0
  // differ.
  scene->SetParameterValue("lights[1].LightType", Value(0.0));  // same number, other type
  EXPECT_TRUE(scene->LightTypesChanged());
}

// A node with no parent name is a root. One whose parent is unknown, or is not a geometry node, is
// neither a root nor anyone's child, so orphan and underFilter drop out and only one root remains.
TEST_F(SceneTest, TheHierarchyFollowsParentNames) {
  auto root = std::dynamic_pointer_cast<GeometryNode>(scene->CreateNode("TestPlaneNode", "root"));
  auto child = std::dynamic_pointer_cast<GeometryNode>(scene->CreateNode("TestPlaneNode", "child"));
  auto orphan = std::dynamic_pointer_cast<GeometryNode>(scene->CreateNode("TestPlaneNode", "orphan"));
  auto filter = scene->CreateNode("TestFilterNode", "filter");
  auto underFilter = std::dynamic_pointer_cast<GeometryNode>(scene->CreateNode("TestPlaneNode", "underFilter"));
  ASSERT_TRUE(root && child && orphan && underFilter);
  child->SetParameterValue("Parent", Value("root"));
  orphan->SetParameterValue("Parent", Value("nobody"));
  underFilter->SetParameterValue("Parent", Value("filter"));
  scene->SetTargetNode(filter);  // a structural change: the next query rebuilds
  ASSERT_EQ(scene->GetRootGeometryCount(), 1u);
  EXPECT_EQ(scene->GetRootGeometry(0), root);
  EXPECT_EQ(child->GetParent(), root);
  ASSERT_EQ(root->GetChildCount(), 1u);
  EXPECT_EQ(root->GetChild(0), child);
  EXPECT_EQ(orphan->GetParent(), nullptr);
  EXPECT_EQ(underFilter->GetParent(), nullptr);

  // A parameter change alone does not rebuild.
  orphan->SetParameterValue("Parent", Value(""));
  // The answer is still from the last build: orphan has no parent name now, but the hierarchy is
  // rebuilt only after a structural change such as the ConnectNodes below, which brings the count
  // to two.
  EXPECT_EQ(scene->GetRootGeometryCount(), 1u);
  scene->ConnectNodes(root, filter, 0);
  EXPECT_EQ(scene->GetRootGeometryCount(), 2u);
  EXPECT_EQ(root->GetChildCount(), 1u);  // rebuilding does not list a child twice
}

// The scene has a node and a target, so there would be something to print, and capturing starts
// just before the dump so that only its own output counts.
TEST_F(SceneTest, TheSceneGraphDumpIsSilentWhileItsCategoryIsOff) {
  auto t = scene->CreateNode("TestFilterNode", "T");
  scene->SetTargetNode(t);
  ::testing::internal::CaptureStderr();
  scene->DumpSceneGraph();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace Orsa
