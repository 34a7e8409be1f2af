// The compositing nodes' fixture: the standard node table with the mixup, geometry mixup, null,
// custom filter and picture-in-picture classes, small images made at test time, and reference
// pictures kept as PNG beside the tests (TARNWICK_UPDATE_GOLDEN=1 writes them instead).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Components/RenderEngine/NodesStandard/CustomFilterNode.h"
#include "Components/RenderEngine/NodesStandard/GeometryMixupNode.h"
#include "Components/RenderEngine/NodesStandard/MixupNode.h"
#include "Components/RenderEngine/NodesStandard/NullNode.h"
#include "Components/RenderEngine/NodesStandard/PipNode.h"
#include "Host/Graphics/Image.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Support/GoldenImage.h"
#include "tests/Components/RenderEngine/NodesStandard/NodesFixture.h"

namespace OrsaTest {

inline void InstallCompositeNodeTable() {
  using namespace Orsa;
  using namespace OrsaNodesStandard;
  OrsaEngine::SetNodeClassTable({
      {ntInput, "InputNode", &InputNode::Create},
      {ntTarget, "TargetNode", &TargetNode::Create},
      {ntBlend, "GeometryMixupNode", &GeometryMixupNode::Create},
      {ntGeometry, "NullNode", &NullNode::Create},
      {ntBlend, "MixupNode", &MixupNode::Create},
      {ntFilter, "CustomFilterNode", &CustomFilterNode::Create},
      {ntGeometry, "PipNode", &PipNode::Create},
      {ntGeometry, "PlaneNode", &PlaneNode::Create},
  });
}

// A width x height BGRA image, premultiplied, top row first, from a function of the pixel.
template <class F>
std::vector<uint8_t> MakeImage(int width, int height, F pixelAt) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Pixel p = pixelAt(x, y);
      std::memcpy(&bytes[(static_cast<size_t>(y) * width + x) * 4], &p, 4);
    }
  }
  return bytes;
}

inline Pixel PixelAt(const std::vector<uint8_t>& bytes, int width, int x, int y) {
  Pixel p;
  std::memcpy(&p, &bytes[(static_cast<size_t>(y) * width + x) * 4], 4);
  return p;
}

class CompositeFixture : public NodesFixture {
 protected:
  static void SetUpTestSuite() {
    OrsaRender::InstallRenderEGL2();
    InstallCompositeNodeTable();
  }

  // A render and output of one size, premultiplied BGRA.
  void MakeSquare(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    MakeInstance(width, height, Format(Orsa::pfBGRA32, width, height));
    SetOutput(Format(Orsa::pfBGRA32, width, height));
  }
  // An input node fed with the bytes (kept by the fixture for the life of the test).
  std::shared_ptr<Orsa::INode> Input(const char* name, std::vector<uint8_t> bytes) {
    inputs_.push_back(std::move(bytes));
    auto node = Node("InputNode", name);
    SetInput(name, Format(Orsa::pfBGRA32, width_, height_), inputs_.back());
    return node;
  }
  std::shared_ptr<Orsa::INode> Target(const std::shared_ptr<Orsa::INode>& from) {
    auto target = Node("TargetNode", "out");
    scene->ConnectNodes(from, target, 0);
    scene->SetTargetNode(target);
    return target;
  }
  void Set(const std::shared_ptr<Orsa::INode>& node, const char* name, const Orsa::Value& value) {
    ASSERT_TRUE(node->SetParameterValue(name, value)) << name;
  }

  // Empty when the picture matches golden/<name>.png within the tolerance on every channel of
  // all but maxBadPixels pixels; else what differs.
  std::string CompareWithGolden(const std::vector<uint8_t>& bytes, const std::string& name, int tolerance,
                                int maxBadPixels = 0) const {
    const Graphics::Image image =
        Graphics::Image::FromPixels(width_, height_, bytes.data(), static_cast<size_t>(width_) * 4);
    return TestSupport::CompareWithGoldenFile(image, std::string(TARNWICK_NODES_GOLDEN_DIR) + "/" + name + ".png",
                                              tolerance, maxBadPixels);
  }

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<std::vector<uint8_t>> inputs_;
};

}  // namespace OrsaTest
