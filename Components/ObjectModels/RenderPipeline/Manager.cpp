// The render-model manager and its process-wide getter.
#include "Components/ObjectModels/RenderPipeline/Manager.h"

#include "Components/ObjectModels/RenderPipeline/Player.h"
#include "Components/ObjectModels/RenderPipeline/Render.h"
#include "Components/ObjectModels/RenderPipeline/SourceProvider.h"

namespace RenderModel {

// Creates the title instance, player, renderer and source provider together and drops them
// together, with initialized_ making a repeated Initialize or Shutdown return at once. The last
// three receive this manager as a raw pointer.
Manager::Manager(RenderMaker renderMaker) : renderMaker_(std::move(renderMaker)) {}

Manager::~Manager() { Shutdown(); }

void Manager::Initialize() {
  if (initialized_) return;
  rezInstance_ = REZAdapter::CreateREZInstance();
  rezInstance_->Initialize("instanceInternal", 0);
  player_ = std::make_shared<Player>(this);
  // A maker passed to the constructor replaces the default renderer; GetManager passes none, so
  // the shared manager uses Render.
  renderer_ = renderMaker_ ? renderMaker_(this) : std::make_shared<Render>(this);
  sourceProvider_ = std::make_shared<SourceProvider>(this);
  initialized_ = true;
}

void Manager::Shutdown() {
  if (!initialized_) return;
  rezInstance_.reset();
  player_.reset();
  renderer_.reset();
  sourceProvider_.reset();
  initialized_ = false;
}

std::shared_ptr<IManager> GetManager() {
  // The local static is constructed once, even when first calls race on several threads.
  static const std::shared_ptr<IManager> manager = std::make_shared<Manager>();
  return manager;
}

}  // namespace RenderModel
