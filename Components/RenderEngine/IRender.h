// The one abstract back end through which the render engine draws: resources, states, render targets,
// drawing, read-back and presentation. It knows nothing of any graphics library.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/RenderEngine/DisplaySettings.h"
#include "Components/RenderEngine/IResBufferGPU.h"
#include "Components/RenderEngine/IResShaderGPU.h"
#include "Components/RenderEngine/IResTextureGPU.h"
#include "Components/RenderEngine/IResourceCPU.h"
#include "Components/RenderEngine/IResourceGPU.h"
#include "Components/RenderEngine/IState.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace OrsaRender {

// Clear flags.
constexpr unsigned kClearColor = 0x1;
constexpr unsigned kClearDepth = 0x2;
constexpr unsigned kClearStencil = 0x4;
constexpr unsigned kClearDefer = 0x10;

class IRender;

// What a GPU resource does when its last owner drops it unreleased: the renderer forgets it (while
// there is one) and the resource frees its GL object itself.
void ReleaseDroppedResource(IResource& resource, const std::weak_ptr<IRender>& render);

class IRender {
 public:
  virtual bool Initialize(const std::weak_ptr<IRender>& self, DisplaySettings& settings) = 0;
  virtual bool Shutdown() = 0;
  virtual void RemoveExpiredResources() = 0;
  virtual void GetRenderInfo(RenderInfo& out) const = 0;
  virtual void GetDisplaySettings(DisplaySettings& out) const = 0;
  virtual std::shared_ptr<IResourceGPU> CreateResourceGPU(const ResourceSettings& settings) = 0;
  virtual std::shared_ptr<IState> CreateState(const ResourceSettings& settings) = 0;
  virtual std::shared_ptr<IResTextureCPU> CreateResourceCPU(const std::shared_ptr<IResource>& texture) = 0;
  virtual std::shared_ptr<IResTextureCPU> CreateResourceCPUFromSettings(const TextureSettings& settings) = 0;
  virtual void ReleaseResource(const std::shared_ptr<IResource>& resource) = 0;
  virtual void ReleaseResourceByPointer(IResource* resource) = 0;
  virtual LockedData LockResource(const std::shared_ptr<IResource>& resource) = 0;
  virtual void UnlockResource(const std::shared_ptr<IResource>& resource) = 0;
  virtual void UpdateResource(const void* data, const std::shared_ptr<IResource>& resource) = 0;
  virtual void TransferResource(const std::shared_ptr<IResource>& from, const std::shared_ptr<IResource>& to) = 0;
  virtual void SetResource(const std::shared_ptr<IResource>& resource, unsigned unit) = 0;
  virtual void SetRenderTarget(const std::shared_ptr<IResource>& texture, unsigned attachment) = 0;
  virtual void UnsetResource(const std::shared_ptr<IResource>& resource, unsigned unit) = 0;
  virtual void SetState(const std::shared_ptr<IState>& state, unsigned unit) = 0;
  virtual void DrawIndexed() = 0;
  virtual void DrawFullScreenQuad() = 0;
  virtual void Clear(unsigned flags) = 0;
  virtual void Flush() = 0;
  virtual void Present(const std::shared_ptr<IResource>& texture) = 0;
  virtual void WindowResize() = 0;
  virtual std::shared_ptr<IResourceGPU> GetResourceGPU(int32_t index) const = 0;
  // False: images are stored bottom row first.
  virtual bool IsTopDown() const = 0;
  virtual void MakeCurrent() = 0;
  virtual ~IRender() = default;
};

}  // namespace OrsaRender
