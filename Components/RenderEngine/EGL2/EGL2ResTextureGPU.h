// A GL texture: sampled, attached as a render target, read back, or fed with video frames.
#pragma once

#include <memory>

#include "Components/RenderEngine/IRender.h"
#include "Components/RenderEngine/IResTextureGPU.h"
#include "Components/RenderEngine/StateSettings.h"
#include "Components/RenderEngine/TextureSettings.h"
#include "Host/GL/TextureCache.h"

namespace OrsaRender {

// Holds one GL texture name together with its settings, its counts and the sampling parameters
// last sent for it. The renderer creates it, binds it to a unit or attaches it as a render target,
// and reads the life state to tell which of these applies. When a texture state is set, the
// renderer compares it with the record behind Sampling and then overwrites that record, so the two
// must change together.
class EGL2ResTextureGPU : public IResTextureGPU {
 public:
  EGL2ResTextureGPU() = default;
  ~EGL2ResTextureGPU() override;

  void GetSettings(ResourceSettings& out) const override;
  ResourceState GetLifeState() const override { return settings_.state; }
  // Changes the recorded state only; no GL call is made, so binding and attaching still go through
  // Bind and SetAsRenderTarget.
  void SetLifeState(ResourceState state) override { settings_.state = state; }
  ResourceType GetType() const override { return rtTextureGPU; }
  uint8_t GetSettingsFlags() const override { return settings_.flags; }
  void Release() override;
  void TransferTo(const std::shared_ptr<IResource>& destination) override;

  void Create(const std::weak_ptr<IRender>& render, const ResourceSettings& settings) override;
  void Bind(unsigned unit) override;
  void SetAsRenderTarget(unsigned attachment) override;
  void Unbind(unsigned unit) override;

  // Points at the name_ member itself, so the pointer is valid only while this object lives.
  const uint32_t* GetSurface() const override { return &name_; }
  uint32_t GetTextureName() const override { return name_; }
  int32_t IncrementUseCount() override { return ++useCount_; }
  int32_t DecrementUseCount() override;
  void SetContentID(int32_t id) override { contentID_ = id; }
  int32_t GetContentID() const override { return contentID_; }
  bool Matches(const Orsa::ImageSettings& image) const override;
  void SetClearAllowed(bool allowed) override { clearAllowed_ = allowed; }
  bool IsClearAllowed() const override { return clearAllowed_; }
  void SetPersistent(bool persistent) override { persistent_ = persistent; }
  bool IsPersistent() const override { return persistent_; }
  void SetImageAttributes(Orsa::FieldMode fieldMode, Orsa::FieldOrder fieldOrder, Orsa::RowOrder rowOrder,
                          bool preMultiplied) override;
  bool SetTextureData(const void* pixels) override;
  void SetPixelBuffer(const GL::VideoFrame* frame) override;

  const TextureSettings& Settings() const { return settings_; }
  // The sampling parameters GL holds for this texture object, so a state reaches every texture.
  TextureStateSettings& Sampling() { return sampling_; }

 private:
  void SetCreationSampling();

  TextureSettings settings_;
  int32_t bindCount_ = 0;
  int32_t renderTargetCount_ = 0;
  // 0 is the name GL reserves for no texture of one's own.
  uint32_t name_ = 0;
  int32_t useCount_ = 0;
  int32_t contentID_ = 0;
  bool clearAllowed_ = true;
  bool persistent_ = false;
  GL::FrameTexture* videoTexture_ = nullptr;
  // Has to mirror the GL object: a value changed here without the GL call makes the next
  // comparison skip a parameter that is still needed.
  TextureStateSettings sampling_;
};

}  // namespace OrsaRender
