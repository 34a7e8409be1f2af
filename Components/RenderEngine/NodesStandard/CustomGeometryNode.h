// The custom geometry node: an indexed triangle mesh handed over as raw bytes in parameters (the
// glyph and shape meshes of titles), drawn through the lit geometry program with the caller's own
// shader pieces, undeclared parameters passed on as uniforms, and optionally grown, shrunk or
// blurred afterwards.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/NodesStandard/CustomBuffers.h"
#include "Components/RenderEngine/NodesStandard/SizeBlurPasses.h"

namespace OrsaNodesStandard {

class CustomGeometryNode : public Orsa::GeometryNode {
 public:
  CustomGeometryNode();
  static std::shared_ptr<Orsa::INode> Create();

  // Undeclared names are the extra parameters.
  Orsa::Value GetParameterValue(const std::string& name) const override;
  // Always true: an undeclared name becomes an extra parameter, set as a uniform at each draw.
  bool SetParameterValue(const std::string& name, const Orsa::Value& value) override;
  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;

  // Brings one mesh buffer up to date and gives its usage code.
  int32_t UpdateCustomBuffer(Orsa::IInstanceInternal& instance, OrsaRender::IRender& renderer, int32_t slot);
  const CustomBuffers& Buffers() const { return buffers_; }
  const SizeBlurPasses& Passes() const { return passes_; }
  std::shared_ptr<OrsaRender::IResShaderGPU> MainProgram() const { return program_; }
  const std::map<std::string, Orsa::Value>& ExtraParameters() const { return extraParameters_; }

  Orsa::Value VertexAdditionalParameters{""};
  Orsa::Value VertexVertexOperation{""};
  Orsa::Value VertexPostVertexOperation{""};
  Orsa::Value PixelAdditionalParameters{""};
  Orsa::Value PixelPreSampleOperation{""};
  Orsa::Value PixelPostSampleOperation{""};
  Orsa::Value PixelPostLightingOperation{""};
  Orsa::Value CustomVB, CustomNB, CustomIB;
  Orsa::Value CustomTB0, CustomTB1, CustomTB2, CustomTB3, CustomTB4;
  Orsa::Value UsageTB0{"txuAuto"}, UsageTB1{"txuAuto"}, UsageTB2{"txuNone"}, UsageTB3{"txuNone"},
      UsageTB4{"txuNone"};
  Orsa::Value Size{int32_t{0}};
  Orsa::Value Blur{int32_t{0}};

 private:
  void BuildMainProgram(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                        const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer, bool lighting,
                        int32_t usage);
  void SetExtraParameters(OrsaRender::IResShaderGPU& program) const;

  CustomBuffers buffers_;
  SizeBlurPasses passes_{SizeBlurPasses::Variant::CustomGeometry};
  std::shared_ptr<OrsaRender::IResShaderGPU> program_;
  int32_t programUsage_ = 0;  // the usage word the program was built for
  std::map<std::string, Orsa::Value> extraParameters_;
};

// An extra parameter's text holding "#{" read as a list of floats (4 bytes each); false for a text
// without it.
bool ParseFloatList(const char* text, Orsa::Value& out);

}  // namespace OrsaNodesStandard
