// The render-model manager: creates the four long-lived objects and hands them out.
#pragma once

#include <functional>

#include "Components/ObjectModels/RenderPipeline/IManager.h"

namespace RenderModel {

class Manager : public IManager {
 public:
  // The maker of the offline renderer; without one the manager makes its own.
  using RenderMaker = std::function<std::shared_ptr<IRender>(Manager*)>;

  explicit Manager(RenderMaker renderMaker = {});
  ~Manager() override;
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  void Initialize() override;
  void Shutdown() override;
  bool IsInitialized() const override { return initialized_; }
  std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance() const override { return rezInstance_; }
  std::shared_ptr<IPlayer> GetPlayer() const override { return player_; }
  std::shared_ptr<IRender> GetRender() const override { return renderer_; }
  std::shared_ptr<ISourceProvider> GetSourceProvider() const override { return sourceProvider_; }
  void ReservedNoOpA() override {}
  void ReservedNoOpB() override {}

 private:
  bool initialized_ = false;
  std::shared_ptr<REZAdapter::IIMGInstance> rezInstance_;
  std::shared_ptr<IPlayer> player_;
  std::shared_ptr<IRender> renderer_;
  std::shared_ptr<ISourceProvider> sourceProvider_;
  RenderMaker renderMaker_;
};

}  // namespace RenderModel
