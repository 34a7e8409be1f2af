// Resources that live on the GPU: textures, buffers and shader programs.
#pragma once

#include <memory>

#include "Components/RenderEngine/IResource.h"

namespace OrsaRender {

class IResourceGPU : public IResource {
 public:
  virtual void Create(const std::weak_ptr<IRender>& render, const ResourceSettings& settings) = 0;
  // Texture unit for a texture, vertex attribute slot for a buffer, current program for a shader.
  virtual void Bind(unsigned unit) = 0;
  virtual void SetAsRenderTarget(unsigned attachment) = 0;
  virtual void Unbind(unsigned unit) = 0;
};

}  // namespace OrsaRender
