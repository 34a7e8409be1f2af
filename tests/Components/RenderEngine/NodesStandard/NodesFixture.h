// A headless read-back instance with the standard nodes and two stand-in nodes (a filter and a
// blend that count their draws), and helpers to build input, plane and target scenes and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/EGL2/EGL2ResShaderGPU.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/CustomGeometryNode.h"
#include "Components/RenderEngine/NodesStandard/InputNode.h"
#include "Components/RenderEngine/NodesStandard/PlaneNode.h"
#include "Components/RenderEngine/NodesStandard/TargetNode.h"
#include "Components/RenderEngine/NodesStandard/TextLayerNode.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/OrsaInstance.h"

namespace OrsaTest {

// Stand-ins for the real filter and blend nodes: they count their draws and may throw.
class CountingNode : public Orsa::OrsaNode {
 public:
  CountingNode(Orsa::NodeType kind, const char* className, uint32_t inputs) : OrsaNode(kind, className) {
    SetInputCount(inputs);
  }
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>&, const std::shared_ptr<Orsa::IScene>&,
              const std::shared_ptr<Orsa::ISample>&, const Orsa::RenderPtr& renderer) override {
    ++renders;
    if (throws) throw Orsa::OrsaException{Orsa::ecWrongState, 0};
    // It only clears its output: the graph walk is what these stand-ins check.
    renderer->SetRenderTarget(GetOutputResource(), 0);
    renderer->Clear(OrsaRender::kClearColor);
    renderer->UnsetResource(GetOutputResource(), 0);
    return true;
  }
  int renders = 0;
  bool throws = false;
};

inline void InstallTestNodeTable() {
  using namespace Orsa;
  OrsaEngine::SetNodeClassTable({
      {ntInput, "InputNode", &OrsaNodesStandard::InputNode::Create},
      {ntTarget, "TargetNode", &OrsaNodesStandard::TargetNode::Create},
      {ntGeometry, "PlaneNode", &OrsaNodesStandard::PlaneNode::Create},
      {ntGeometry, "CustomGeometryNode", &OrsaNodesStandard::CustomGeometryNode::Create},
      {ntGeometry, "TextLayerNode", &OrsaNodesStandard::TextLayerNode::Create},
      {ntFilter, "TestFilterNode", [] { return std::shared_ptr<INode>(std::make_shared<CountingNode>(ntFilter, "TestFilterNode", 1)); }},
      {ntBlend, "TestBlendNode", [] { return std::shared_ptr<INode>(std::make_shared<CountingNode>(ntBlend, "TestBlendNode", 2)); }},
  });
}

struct Pixel {
  uint8_t b, g, r, a;
};

inline Orsa::ImageSettings Format(Orsa::PixelFormat format, int32_t width, int32_t height, bool premultiplied = true) {
  return Orsa::TopDownImage(format, width, height, premultiplied);
}

class NodesFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OrsaRender::InstallRenderEGL2();
    InstallTestNodeTable();
  }

  void MakeInstance(int32_t width, int32_t height, Orsa::ImageSettings output) {
    engine = Orsa::GetEngine();
    instance = std::static_pointer_cast<Orsa::OrsaInstance>(engine->CreateInstance());
    Orsa::InstanceSettings settings(nullptr, width, height, Orsa::pfBGRA32, 1.0, 0, true, "");
    settings.input = Format(Orsa::pfBGRA32, width, height);
    settings.output = output;
    ASSERT_TRUE(instance->Initialize(settings));
    scene = instance->CreateScene();
    sample = instance->CreateSample(scene);
  }
  void TearDown() override {
    output.reset();
    sample.reset();
    scene.reset();
    if (instance) instance->Shutdown();
  }

  std::shared_ptr<Orsa::INode> Node(const char* className, const char* name) {
    return scene->CreateNode(className, name);
  }
  // An app input of the format holding the bytes, given to the sample under the node's name.
  std::shared_ptr<Orsa::IBuffer> SetInput(const char* node, Orsa::ImageSettings image, std::vector<uint8_t>& bytes,
                                          std::vector<uint8_t>* alpha = nullptr) {
    auto buffer = instance->GetBuffer(Orsa::btInputApp, image, 0, 0, alpha != nullptr);
    buffer->SetAppBuffer(bytes.data(), false);
    if (alpha) buffer->SetAppBuffer(alpha->data(), true);
    sample->SetInputBuffer(node, buffer);
    return buffer;
  }
  void SetOutput(Orsa::ImageSettings image) {
    output = instance->GetBuffer(Orsa::btOutput, image, 0, 0, false);
    sample->SetOutputBuffer(output);
  }
  // Renders and reads back; the bytes of the output buffer, row by row as the format lays them out.
  std::vector<uint8_t> RenderAndRead() {
    EXPECT_TRUE(instance->RenderSample(scene, sample));
    EXPECT_TRUE(instance->DoReadback(sample));
    Orsa::ImageSettings image;
    output->GetImageSettings(image);
    OrsaRender::LockedData locked = output->Lock(false);
    std::vector<uint8_t> bytes;
    if (locked.data) {
      const auto* data = static_cast<const uint8_t*>(locked.data);
      bytes.assign(data, data + static_cast<size_t>(locked.pitch) * static_cast<size_t>(image.height));
    }
    output->Unlock(false);
    return bytes;
  }
  // input -> plane -> target, and the target made the scene's target.
  void BuildInputPlaneTarget() {
    auto in = Node("InputNode", "in");
    auto plane = Node("PlaneNode", "plane");
    auto target = Node("TargetNode", "out");
    scene->ConnectNodes(in, plane, 0);
    scene->ConnectNodes(plane, target, 0);
    scene->SetTargetNode(target);
  }

  std::shared_ptr<Orsa::IEngine> engine;
  std::shared_ptr<Orsa::OrsaInstance> instance;
  std::shared_ptr<Orsa::IScene> scene;
  std::shared_ptr<Orsa::ISample> sample;
  std::shared_ptr<Orsa::IBuffer> output;
};

}  // namespace OrsaTest
