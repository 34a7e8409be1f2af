// A GL vertex or index buffer.
#pragma once

#include <memory>

#include "Components/RenderEngine/BufferSettings.h"
#include "Components/RenderEngine/IResBufferGPU.h"

namespace OrsaRender {

// Holds one GL buffer name with the settings it was made from, and tracks its life state between
// creation, binding, locking and release. The state lives in settings_, so a copy of the settings
// carries it too.
class EGL2ResBufferGPU : public IResBufferGPU {
 public:
  ~EGL2ResBufferGPU() override;

  void GetSettings(ResourceSettings& out) const override;
  ResourceState GetLifeState() const override { return settings_.state; }
  // Overwrites the state with no check and no GL call, so the bind count does not follow it.
  void SetLifeState(ResourceState state) override { settings_.state = state; }
  ResourceType GetType() const override { return rtBufferGPU; }
  uint8_t GetSettingsFlags() const override { return settings_.flags; }
  void Release() override;
  void TransferTo(const std::shared_ptr<IResource>& destination) override;

  void Create(const std::weak_ptr<IRender>& render, const ResourceSettings& settings) override;
  void Bind(unsigned unit) override;
  void SetAsRenderTarget(unsigned attachment) override;
  void Unbind(unsigned unit) override;

  LockedData Lock() override;
  void Unlock() override;
  void Update(const void* source, int32_t length, uint32_t offset) override;

  const BufferSettings& Settings() const { return settings_; }
  size_t GetByteSize() const;

 private:
  unsigned Target() const;
  unsigned Attribute(unsigned unit) const;

  BufferSettings settings_;
  // Binds not yet matched by an Unbind; the state may return to ready only when this drops to
  // zero.
  int32_t bindCount_ = 0;
  uint32_t name_ = 0;
};

}  // namespace OrsaRender
