// The custom filter node: a full-screen filter over up to four inputs whose shader the caller
// supplies, as pieces for the generic templates or as two complete texts, with any number of
// extra parameters that become uniforms of the same name on both stages.
// The texts come with scene documents: each is length-limited, and a text that is too long or
// does not compile makes the node draw transparent black and report why (GetError), once.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "Components/RenderEngine/OrsaNode.h"

namespace OrsaNodesStandard {

class CustomFilterNode : public Orsa::OrsaNode {
 public:
  // Longest accepted shader text and float list, and the most extra parameters a node keeps.
  static constexpr size_t kMaxShaderText = 32 * 1024;
  static constexpr size_t kMaxFloatList = 64;
  static constexpr size_t kMaxExtraParameters = 256;

  CustomFilterNode();
  static std::shared_ptr<Orsa::INode> Create();

  Orsa::Value GetParameterValue(const std::string& name) const override;
  // A name outside the class table becomes (or replaces) an extra parameter. False only when the
  // node already holds the most extra parameters it keeps.
  bool SetParameterValue(const std::string& name, const Orsa::Value& value) override;
  Orsa::ValueType GetParameterType(const std::string& name) const override;

  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;

  // Nibble 3 (sampler and coordinates) for each connected input 0 to 3.
  int32_t TextureUsageWord() const;
  // Why the node draws transparent black; empty while its program works.
  const std::string& GetError() const { return error_; }
  std::shared_ptr<OrsaRender::IResShaderGPU> GetProgram() const { return program_; }

  // A "#{a,b,...}" list as floats packed in a data value; none when the text holds no list.
  static bool ParseFloatList(const char* text, size_t length, Orsa::Value& out);

  Orsa::Value VertexParameters{""};
  Orsa::Value VertexOperation{""};
  Orsa::Value PostVertexOperation{""};
  Orsa::Value PixelParameters{""};
  Orsa::Value PixelOperation{"color = texture2D(sampler0, OutTexCoord0);\n"};
  Orsa::Value CompleteVertexShader{""};
  Orsa::Value CompletePixelShader{""};

 private:
  bool BuildProgram(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                    const std::shared_ptr<Orsa::IScene>& scene, const Orsa::RenderPtr& renderer, int32_t usage);
  void SetUniforms(OrsaRender::IResShaderGPU& program);
  void Fail(const std::string& why);

  std::map<std::string, Orsa::Value> extra_;
  std::shared_ptr<OrsaRender::IResShaderGPU> program_;
  bool built_ = false;
  std::string error_;
};

}  // namespace OrsaNodesStandard
