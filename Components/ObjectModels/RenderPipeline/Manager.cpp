// The render-model manager, its process-wide getter and the title-instance stand-in.
#include "Components/ObjectModels/RenderPipeline/Manager.h"

#include "Components/ObjectModels/RenderPipeline/Render.h"
#include "Components/ObjectModels/RenderPipeline/SourceProvider.h"

namespace RenderModel {

bool StandInTitleInstance::Initialize(const char* name, int32_t /*flags*/) {
  name_ = name ? name : "";
  initialized_ = true;
  return true;
}

std::shared_ptr<ITitleInstance> CreateStandInTitleInstance() { return std::make_shared<StandInTitleInstance>(); }

Manager::Manager(TitleInstanceFactory titleFactory, PlayerMaker playerMaker, RenderMaker renderMaker)
    : titleFactory_(titleFactory), playerMaker_(std::move(playerMaker)), renderMaker_(std::move(renderMaker)) {}

Manager::~Manager() { Shutdown(); }

void Manager::Initialize() {
  if (initialized_) return;
  rezInstance_ = titleFactory_ ? titleFactory_() : nullptr;
  if (rezInstance_) rezInstance_->Initialize("instanceInternal", 0);
  player_ = playerMaker_ ? playerMaker_(this) : nullptr;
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
  static const std::shared_ptr<IManager> manager = std::make_shared<Manager>();
  return manager;
}

}  // namespace RenderModel
