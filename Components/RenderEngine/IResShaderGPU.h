// A shader program with its stored uniform values, sent at every bind.
#pragma once

#include <string>

#include "Components/RenderEngine/IResourceGPU.h"
#include "Components/RenderEngine/Value.h"

namespace OrsaRender {

class IResShaderGPU : public IResourceGPU {
 public:
  virtual void SetVertexParameter(const std::string& name, const Orsa::Value& value) = 0;
  virtual void SetPixelParameter(const std::string& name, const Orsa::Value& value) = 0;
};

}  // namespace OrsaRender
