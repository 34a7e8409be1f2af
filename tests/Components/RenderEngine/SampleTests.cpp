// The render sample: input buffers by node name, the output buffer and parameter overrides.
#include <gtest/gtest.h>

#include <memory>

#include "Components/RenderEngine/OrsaBuffer.h"
#include "Components/RenderEngine/OrsaSample.h"
#include "Components/RenderEngine/OrsaScene.h"
#include "tests/Components/RenderEngine/TestNodes.h"

namespace Orsa {
namespace {

// A buffer of no instance: samples only keep references to their buffers.
std::shared_ptr<IBuffer> MakeBuffer() { return std::make_shared<OrsaBuffer>(btIntermediate, nullptr, ImageSettings()); }

class SampleTest : public ::testing::Test {
 protected:
  // The test node types must be registered before CreateNode can make one by its type name. The
  // scene has no instance, and node "A" is the only name the sample can accept for an input
  // buffer.
  void SetUp() override {
    OrsaTest::RegisterTestNodes();
    engine = GetEngine();
    scene = std::make_shared<OrsaScene>(nullptr);
    node = scene->CreateNode("TestFilterNode", "A");
    sample = std::make_shared<OrsaSample>();
    sample->SetScene(scene);
  }
  std::shared_ptr<IEngine> engine;
  std::shared_ptr<OrsaScene> scene;
  std::shared_ptr<INode> node;
  std::shared_ptr<OrsaSample> sample;
};

TEST_F(SampleTest, ANewSampleIsEmpty) {
  // A separate sample is used because the fixture's own already has a scene, which would restrict
  // the buffer names.
  OrsaSample fresh;
  EXPECT_EQ(fresh.GetSampleNumber(), 0);
  EXPECT_EQ(fresh.GetFieldMode(), fmProgressive);
  EXPECT_EQ(fresh.GetOutputBuffer(), nullptr);
  EXPECT_EQ(fresh.GetParameterCount(), 0u);
  EXPECT_EQ(fresh.GetHostContext(), nullptr);
  EXPECT_EQ(fresh.GetUserData(0), nullptr);
  EXPECT_EQ(fresh.GetUserData(-1), nullptr);
  // Without a scene any name is accepted.
  EXPECT_TRUE(fresh.SetInputBuffer("anything", MakeBuffer()));
}

// A refused name leaves no entry behind, and setting a known name again replaces its buffer.
TEST_F(SampleTest, InputBuffersNeedANodeOfTheScene) {
  auto x = MakeBuffer();
  auto y = MakeBuffer();
  EXPECT_TRUE(sample->SetInputBuffer("A", x));
  EXPECT_EQ(sample->GetInputBuffer("A"), x);
  EXPECT_FALSE(sample->SetInputBuffer("B", x));
  EXPECT_EQ(sample->GetInputBuffer("B"), nullptr);
  EXPECT_TRUE(sample->SetInputBuffer("A", y));
  EXPECT_EQ(sample->GetInputBuffer("A"), y);
  EXPECT_TRUE(sample->SetOutputBuffer(x));
  EXPECT_EQ(sample->GetOutputBuffer(), x);
}

// Overrides form a list that is appended to without checks, so a repeated or unknown name still
// adds an entry and the count is five. A lookup returns the first match, 1.0, while applying runs
// through the list in order, so the later 2.0 is what the node ends up with. An empty node name
// addresses the scene itself.
TEST_F(SampleTest, OverridesReportTheFirstAndApplyTheLast) {
  sample->SetParameterValue("A", "Amount", Value(1.0));
  sample->SetParameterValue("A", "Amount", Value(2.0));
  sample->SetParameterValue("", "CameraFar", Value(500.0));
  sample->SetParameterValue("Missing", "Amount", Value(9.0));
  sample->SetParameterValue("", "NoSuchSceneParameter", Value(9.0));
  ASSERT_EQ(sample->GetParameterCount(), 5u);
  EXPECT_DOUBLE_EQ(static_cast<double>(sample->GetParameterValue("A", "Amount")), 1.0);
  EXPECT_EQ(sample->GetParameterValue("a", "Amount").type, vtNone);
  EXPECT_EQ(sample->GetParameterNodeName(2), "");
  EXPECT_EQ(sample->GetParameterName(2), "CameraFar");
  ASSERT_NE(sample->GetParameterEntry(1), nullptr);
  EXPECT_DOUBLE_EQ(static_cast<double>(sample->GetParameterEntry(1)->value), 2.0);

  // The entries for the missing node and the unknown scene parameter are in the list too, and
  // applying must get past them without an error.
  sample->ApplyParameters(*scene);
  EXPECT_DOUBLE_EQ(static_cast<double>(node->GetParameterValue("Amount")), 2.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(scene->CameraFar), 500.0);
}

TEST_F(SampleTest, TheSampleKeepsItsSceneAlive) {
  std::weak_ptr<OrsaScene> watch = scene;
  // The fixture's own references go first, so that only the sample can be keeping the scene alive
  // when the weak pointer is checked.
  node.reset();
  scene.reset();
  EXPECT_FALSE(watch.expired());
  sample.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace Orsa
