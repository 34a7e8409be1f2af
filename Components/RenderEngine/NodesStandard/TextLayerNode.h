// The text layer node: the glyph mesh of a title's text layer, whose curved outline edges the pixel
// shader cuts out of their triangles from per-vertex curve coordinates. It draws into an
// intermediate (twice the output size when the output is small), optionally grows or shrinks the
// text and always filters it into the output with the blur pass.
#pragma once

#include <memory>
#include <string>

#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/NodesStandard/CustomBuffers.h"
#include "Components/RenderEngine/NodesStandard/SizeBlurPasses.h"

namespace OrsaNodesStandard {

class TextLayerNode : public Orsa::GeometryNode {
 public:
  TextLayerNode();
  static std::shared_ptr<Orsa::INode> Create();

  // Always true; an undeclared name is dropped.
  bool SetParameterValue(const std::string& name, const Orsa::Value& value) override;
  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;

  int32_t UpdateCustomBuffer(Orsa::IInstanceInternal& instance, OrsaRender::IRender& renderer, int32_t slot);
  // The glyph mesh into the target, cleared first.
  void RenderText(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
                  const Orsa::RenderPtr& renderer, bool lighting, int32_t usage, const Orsa::ResourcePtr& target);

  // Outputs up to this size on both sides are drawn at twice their size.
  static constexpr int32_t kLargestSupersampled = 1023;
  // The intermediate settings for an output, and whether they are supersampled.
  static Orsa::ImageSettings DrawingSettings(const Orsa::ImageSettings& output, bool& supersampled);

  bool IsSupersampled() const { return supersampled_; }
  const CustomBuffers& Buffers() const { return buffers_; }
  const SizeBlurPasses& Passes() const { return passes_; }
  std::shared_ptr<OrsaRender::IResShaderGPU> MainProgram() const { return program_; }

  Orsa::Value Size{int32_t{0}};
  Orsa::Value Blur{int32_t{0}};
  Orsa::Value CustomVB, CustomNB, CustomIB;
  Orsa::Value CustomTB0, CustomTB1, CustomTB2, CustomTB3, CustomTB4;
  Orsa::Value UsageTB0{"txuAuto"}, UsageTB1{"txuAuto"}, UsageTB2{"txuNone"}, UsageTB3{"txuNone"},
      UsageTB4{"txuNone"};

 private:
  CustomBuffers buffers_;
  SizeBlurPasses passes_{SizeBlurPasses::Variant::TextLayer};
  std::shared_ptr<OrsaRender::IResShaderGPU> program_;
  int32_t programUsage_ = 0;
  bool supersampled_ = false;
};

// The pixel piece that cuts a glyph's curved edges: the quadratic curve's implicit function over
// its screen-space gradient gives the distance, turned into coverage.
extern const char* const kCurveCoveragePiece;

}  // namespace OrsaNodesStandard
