// The render model's one owner as the app sees it: the shared title instance, the preview
// player, the offline renderer and the frame source provider.
#pragma once

#include <memory>

#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/ObjectModels/RenderPipeline/IRender.h"
#include "Components/ObjectModels/RenderPipeline/ISourceProvider.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"

namespace RenderModel {

class IManager {
 public:
  virtual ~IManager() = default;

  virtual void Initialize() = 0;  // nothing when already initialised
  virtual void Shutdown() = 0;    // drops the four; each ends itself when its last holder lets go
  virtual bool IsInitialized() const = 0;
  // Copies; empty before Initialize and after Shutdown. No lock, nothing created.
  virtual std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance() const = 0;
  virtual std::shared_ptr<IPlayer> GetPlayer() const = 0;
  virtual std::shared_ptr<IRender> GetRender() const = 0;
  virtual std::shared_ptr<ISourceProvider> GetSourceProvider() const = 0;
  virtual void ReservedNoOpA() = 0;
  virtual void ReservedNoOpB() = 0;
};

// The one manager, made on the first call.
std::shared_ptr<IManager> GetManager();

}  // namespace RenderModel
