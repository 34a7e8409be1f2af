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
  // Whether both texts compiled and the program links (linking it when it has not been yet); a
  // node that takes texts from outside asks before it draws.
  virtual bool IsUsable() { return true; }
  // The compiler's or linker's message when it is not usable; empty otherwise.
  virtual std::string GetBuildLog() const { return {}; }
};

}  // namespace OrsaRender
