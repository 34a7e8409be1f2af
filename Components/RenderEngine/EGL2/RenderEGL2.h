// The OpenGL ES 2 renderer: one context with its view framebuffer, three offscreen framebuffer sets
// (display-sized targets, other-sized targets, read-back), the render-state cache, the built-in
// full-screen quad and presentation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Components/RenderEngine/IRender.h"
#include "Components/RenderEngine/Matrix.h"
#include "Platform/GL/PI_GL.h"

namespace OrsaRender {

class EGL2ResTextureGPU;

class RenderEGL2 : public IRender {
 public:
  RenderEGL2();
  ~RenderEGL2() override;
  RenderEGL2(const RenderEGL2&) = delete;
  RenderEGL2& operator=(const RenderEGL2&) = delete;

  // False when no GL ES 2 context can be had.
  bool Initialize(const std::weak_ptr<IRender>& self, DisplaySettings& settings) override;
  bool Shutdown() override;
  void RemoveExpiredResources() override;
  void GetRenderInfo(RenderInfo& out) const override { out = info_; }
  void GetDisplaySettings(DisplaySettings& out) const override { out = display_; }
  std::shared_ptr<IResourceGPU> CreateResourceGPU(const ResourceSettings& settings) override;
  std::shared_ptr<IState> CreateState(const ResourceSettings& settings) override;
  std::shared_ptr<IResTextureCPU> CreateResourceCPU(const std::shared_ptr<IResource>& texture) override;
  std::shared_ptr<IResTextureCPU> CreateResourceCPUFromSettings(const TextureSettings& settings) override;
  void ReleaseResource(const std::shared_ptr<IResource>& resource) override;
  void ReleaseResourceByPointer(IResource* resource) override;
  LockedData LockResource(const std::shared_ptr<IResource>& resource) override;
  void UnlockResource(const std::shared_ptr<IResource>& resource) override;
  void UpdateResource(const void* data, const std::shared_ptr<IResource>& resource) override;
  void TransferResource(const std::shared_ptr<IResource>& from, const std::shared_ptr<IResource>& to) override;
  void SetResource(const std::shared_ptr<IResource>& resource, unsigned unit) override;
  void SetRenderTarget(const std::shared_ptr<IResource>& texture, unsigned attachment) override;
  void UnsetResource(const std::shared_ptr<IResource>& resource, unsigned unit) override;
  void SetState(const std::shared_ptr<IState>& state, unsigned unit) override;
  void DrawIndexed() override;
  void DrawFullScreenQuad() override;
  void Clear(unsigned flags) override;
  void Flush() override;
  void Present(const std::shared_ptr<IResource>& texture) override;
  void WindowResize() override;
  std::shared_ptr<IResourceGPU> GetResourceGPU(int32_t index) const override;
  bool IsTopDown() const override { return false; }
  void MakeCurrent() override;

  // Turns decoded video frames into textures of this renderer's context; null before Initialize.
  GL::TextureCache* GetTextureCache() const { return textureCache_; }

  // What tests and the host read back.
  const Orsa::Matrix& GetQuadTransform() const { return quadTransform_; }
  uint32_t GetViewFramebuffer() const { return viewFramebuffer_; }
  int32_t GetViewWidth() const { return viewWidth_; }
  int32_t GetViewHeight() const { return viewHeight_; }
  size_t GetResourceCount() const { return gpuResources_.size(); }
  uint32_t GetFramebufferName(int set) const { return sets_[set].framebuffer; }
  static int32_t GetLiveCount();

 private:
  struct FramebufferSet {
    uint32_t framebuffer = 0xFFFFFFFF;
    uint32_t depthStencil = 0xFFFFFFFF;
    uint32_t extra[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t width = 0;
    uint32_t height = 0;
  };
  enum { kSetDisplay = 0, kSetOther = 1, kSetReadBack = 2 };
  static constexpr int kStateTypes = 5;
  static constexpr int kUnits = 8;

  void CreateFramebufferSet(int set, uint32_t width, uint32_t height, bool depth);
  void DeleteFramebufferSet(int set);
  void CreateQuad();

  RenderInfo info_;
  DisplaySettings display_;
  PI_GLContext context_ = nullptr;
  int32_t viewWidth_ = 0;
  int32_t viewHeight_ = 0;
  FramebufferSet sets_[3];
  GL::TextureCache* textureCache_ = nullptr;
  std::vector<std::weak_ptr<IResourceGPU>> gpuResources_;
  std::vector<std::weak_ptr<IState>> states_;
  std::vector<std::weak_ptr<IResTextureCPU>> cpuResources_;
  std::shared_ptr<IResourceGPU> quadPositions_;
  std::shared_ptr<IResourceGPU> quadIndices_;
  Orsa::Matrix quadTransform_;
  std::shared_ptr<IResourceGPU> quadTexCoords_;
  std::shared_ptr<IState> quadTextureState_;
  std::shared_ptr<IResourceGPU> quadShader_;
  bool initialized_ = false;
  std::weak_ptr<IRender> self_;
  uint8_t deferredClear_ = 0;
  std::shared_ptr<IState> currentStates_[kStateTypes][kUnits];
  std::shared_ptr<IResource> currentIndexBuffer_;
  std::shared_ptr<IResource> currentShader_;
  std::shared_ptr<IResTextureGPU> currentRenderTarget_;
  uint32_t viewportWidth_ = 0;
  uint32_t viewportHeight_ = 0;
  uint32_t viewFramebuffer_ = 0;
  uint32_t viewRenderbuffer_ = 0;
  // The texture bound on each unit, so texture states reach the texture they sample.
  std::weak_ptr<EGL2ResTextureGPU> boundTextures_[kUnits];
  std::weak_ptr<EGL2ResTextureGPU> stateTextures_[kUnits];
};

// Registers this back end with the render engine as "RenderEGL2"; the host calls it once before
// it makes render instances. Calling it again changes nothing.
void InstallRenderEGL2();

}  // namespace OrsaRender
