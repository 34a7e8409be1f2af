// A render state: fixed-function settings that issue GL calls only where they differ from the state
// last set in the same slot.
#pragma once

#include <memory>

#include "Components/RenderEngine/IResource.h"

namespace OrsaRender {

class IState : public IResource {
 public:
  virtual void Create(const std::weak_ptr<IRender>& render, const ResourceSettings& settings) = 0;
  virtual void SetSettings(const ResourceSettings& settings) = 0;
  virtual void Apply(const std::shared_ptr<IState>& previous, unsigned unit) = 0;
};

class IStateBlend : public IState {};
class IStateDepth : public IState {};
class IStateRaster : public IState {};
class IStateStencil : public IState {};
class IStateTexture : public IState {};

}  // namespace OrsaRender
