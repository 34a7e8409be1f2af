// What the engine's own scenes, nodes and buffers use of their instance: pooled textures, the
// renderer, the named resources and states, content ids and the render aspect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/RenderEngine/BufferResourceType.h"
#include "Components/RenderEngine/IInstance.h"
#include "Components/RenderEngine/IRender.h"

namespace Orsa {

class IInstanceInternal : public IInstance {
 public:
  // A texture of the settings from the pool of that type, or a new one; empty when none can be
  // had. The caller name and wait are for the log only.
  virtual std::shared_ptr<OrsaRender::IResource> GetBufferResource(const std::string& caller, BufferResourceType type,
                                                                   const ImageSettings& settings, bool createNew,
                                                                   int32_t contentID, int32_t wait) = 0;
  virtual void ReturnBufferResource(const std::string& caller, BufferResourceType type,
                                    const std::shared_ptr<OrsaRender::IResource>& resource) = 0;
  virtual std::shared_ptr<OrsaRender::IRender> GetRender() const = 0;
  virtual void SetNamedResource(const std::string& name, const std::shared_ptr<OrsaRender::IResource>& resource) = 0;
  virtual std::shared_ptr<OrsaRender::IResource> GetNamedResource(const std::string& name) const = 0;
  virtual void SetNamedState(const std::string& name, const std::shared_ptr<OrsaRender::IState>& state) = 0;
  virtual std::shared_ptr<OrsaRender::IState> GetNamedState(const std::string& name) const = 0;
  // Process-wide: 1, 2, 3 ... across every instance; 0 never names content.
  virtual uint32_t GetNewContentID() = 0;
  // Reads a texture back for inspection when the category and the dump switches are on.
  virtual void DebugResource(int32_t category, const std::shared_ptr<OrsaRender::IResource>& resource,
                             const std::string& name, const std::string& suffix) = 0;
  // Render width x pixel aspect / render height.
  virtual double GetRenderAspect() const = 0;
  // Prints the instance's timer table and empties it.
  virtual void ReportTimers() = 0;
};

}  // namespace Orsa
