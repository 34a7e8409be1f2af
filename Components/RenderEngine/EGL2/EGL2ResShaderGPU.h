// A GL shader program, linked at its first bind, with stored uniform values re-sent at every bind.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Components/RenderEngine/IResShaderGPU.h"
#include "Components/RenderEngine/ShaderSettings.h"

namespace OrsaRender {

class EGL2ResShaderGPU : public IResShaderGPU {
 public:
  ~EGL2ResShaderGPU() override;

  void GetSettings(ResourceSettings& out) const override;
  ResourceState GetLifeState() const override { return settings_.state; }
  void SetLifeState(ResourceState state) override { settings_.state = state; }
  ResourceType GetType() const override { return rtShaderGPU; }
  uint8_t GetSettingsFlags() const override { return settings_.flags; }
  void Release() override;
  void TransferTo(const std::shared_ptr<IResource>& destination) override;

  void Create(const std::weak_ptr<IRender>& render, const ResourceSettings& settings) override;
  void Bind(unsigned unit) override;
  void SetAsRenderTarget(unsigned attachment) override;
  void Unbind(unsigned unit) override;

  void SetVertexParameter(const std::string& name, const Orsa::Value& value) override;
  void SetPixelParameter(const std::string& name, const Orsa::Value& value) override;
  bool IsUsable() override;
  std::string GetBuildLog() const override { return buildLog_; }

  // Sets a uniform of the program by name, at once; a name the program does not use sets nothing.
  void SetUniform(const std::string& name, const Orsa::Value& value);
  uint32_t GetProgramName() const { return program_; }
  bool IsLinked() const;

 private:
  uint32_t Compile(unsigned stage, const std::string& text, const char* label);
  void Link();

  ShaderSettings settings_;
  uint32_t vertexShader_ = 0;
  uint32_t pixelShader_ = 0;
  uint32_t program_ = 0;
  bool linked_ = false;
  std::string buildLog_;
  std::map<std::string, Orsa::Value> vertexParameters_;
  std::map<std::string, Orsa::Value> pixelParameters_;
};

// The uniform setter of the back end: looks the name up among the program's active uniforms and
// sets it by the uniform's GL type.
void SetProgramUniform(uint32_t program, const std::string& name, const Orsa::Value& value);

}  // namespace OrsaRender
