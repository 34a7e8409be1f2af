// The GL ES 2 back end's render states. Each holds only its record; Apply issues the GL calls whose
// values differ from the previous state of the slot, all of them when the slot was empty.
#pragma once

#include <memory>

#include "Components/RenderEngine/IState.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/StateSettings.h"

namespace OrsaRender {

template <class Interface, class Settings, ResourceType Type>
class EGL2State : public Interface {
 public:
  ~EGL2State() override { settings_.state = rsReleased; }

  void GetSettings(ResourceSettings& out) const override { CopySettings(settings_, out); }
  ResourceState GetLifeState() const override { return settings_.state; }
  void SetLifeState(ResourceState state) override { settings_.state = state; }
  ResourceType GetType() const override { return Type; }
  uint8_t GetSettingsFlags() const override { return settings_.flags; }
  void Release() override { settings_.state = rsReleased; }
  void TransferTo(const std::shared_ptr<IResource>&) override { throw Orsa::OrsaException{Orsa::ecNotSupported, 0}; }

  void Create(const std::weak_ptr<IRender>& render, const ResourceSettings& settings) override {
    SetSettings(settings);
    settings_.render = render;
  }
  void SetSettings(const ResourceSettings& settings) override {
    const auto* record = dynamic_cast<const Settings*>(&settings);
    if (!record) throw Orsa::OrsaException{Orsa::ecInvalidArgument, 0};
    settings_ = *record;
    settings_.type = Type;
  }

  const Settings& Record() const { return settings_; }

 protected:
  // The previous state of the slot as this class, or null.
  const Settings* PreviousRecord(const std::shared_ptr<IState>& previous) const {
    auto* same = dynamic_cast<const EGL2State*>(previous.get());
    return same ? &same->settings_ : nullptr;
  }

  Settings settings_;
};

class EGL2StateBlend : public EGL2State<IStateBlend, BlendSettings, rtStateBlend> {
 public:
  void Apply(const std::shared_ptr<IState>& previous, unsigned unit) override;
};

class EGL2StateDepth : public EGL2State<IStateDepth, DepthSettings, rtStateDepth> {
 public:
  void Apply(const std::shared_ptr<IState>& previous, unsigned unit) override;
};

class EGL2StateRaster : public EGL2State<IStateRaster, RasterSettings, rtStateRaster> {
 public:
  void Apply(const std::shared_ptr<IState>& previous, unsigned unit) override;
};

class EGL2StateStencil : public EGL2State<IStateStencil, StencilSettings, rtStateStencil> {
 public:
  void Apply(const std::shared_ptr<IState>& previous, unsigned unit) override;
};

class EGL2StateTexture : public EGL2State<IStateTexture, TextureStateSettings, rtStateTexture> {
 public:
  void Apply(const std::shared_ptr<IState>& previous, unsigned unit) override;
  // Issues what differs from the parameters a texture object already holds (all when null).
  void ApplyOver(const TextureStateSettings* previous, unsigned unit) const;
};

}  // namespace OrsaRender
