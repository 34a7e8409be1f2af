// The creation record of a shader program: its GLSL ES vertex and pixel texts.
#pragma once

#include <string>

#include "Components/RenderEngine/IResource.h"

namespace OrsaRender {

struct ShaderSettings : ResourceSettings {
  ShaderSettings() : ResourceSettings(rtShaderGPU, ruStatic) {}
  ShaderSettings(ResourceUsage usage, const std::string& vertex, const std::string& pixel)
      : ResourceSettings(rtShaderGPU, usage), vertexText(vertex), pixelText(pixel) {}

  std::string vertexText;
  std::string pixelText;
};

}  // namespace OrsaRender
