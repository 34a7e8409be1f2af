// A render model for the app's tests: a manager that hands out a recording preview player, and a
// player that answers as a test tells it and calls its callbacks when the test says a render or a
// scene pass has completed (as the real one does, on the main queue).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Components/ObjectModels/RenderPipeline/IManager.h"

namespace AppTest {

class FakeRenderPlayer : public RenderModel::IPlayer {
 public:
  struct Initialization {
    GL::Window* layer = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::shared_ptr<TimelineModel::ITimeline> timeline;
    double scale = 0;
    double fps = 0;
  };

  // --- Answers.
  std::atomic<bool> sceneClipCurrent{false};
  std::atomic<bool> sceneReady{true};
  bool initializeAnswer = true;

  // --- What was asked. The shell's log gets "player free" for each memory release.
  std::vector<std::string>* log = nullptr;
  std::atomic<bool> suspended{false};
  std::atomic<int> freed{0};
  // Every call but the scene readers', in order: "Initialize", "Shutdown", "WindowResize",
  // "SetCurrentTime <value>", "RenderSample", "RefreshScene", "SetEditClip", "ClearEditClip",
  // "SetScrubbing <0|1>"; calls may come from other threads.
  std::vector<std::string> Calls() const;
  void ClearCalls();
  size_t Count(const std::string& call) const;
  std::vector<Initialization> initializations;
  std::shared_ptr<TimelineModel::IClip> editClip;
  std::shared_ptr<TimelineModel::IClip> loadedClip;
  bool HasCallbacks() const;

  // --- The player's reports.
  void ReportActivity(bool active);
  void CompleteRender();
  void CompleteProcess();

  bool Initialize(GL::Window* layer, int32_t width, int32_t height, std::shared_ptr<TimelineModel::ITimeline> timeline,
                  double pixelAspect, double fps) override;
  void Shutdown() override;
  void WindowResize() override;
  void SetCurrentTime(TimelineModel::Time time) override;
  bool IsSceneClipCurrent() override { return sceneClipCurrent; }
  void RenderSample() override;
  void SetREZMode(int32_t) override {}
  std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance(bool) override { return nullptr; }
  std::shared_ptr<Orsa::IInstance> GetRenderInstance() override { return nullptr; }
  void RefreshScene() override;
  void SetResourceValuesChanged() override {}
  void SetLiveEditing(bool) override {}
  void SetEditClip(std::shared_ptr<TimelineModel::IClip> clip) override;
  void ClearEditClip() override;
  void SetActivityCallback(RenderModel::PlayerActivityCallback callback, void* context) override;
  void SetRenderCompleteCallback(RenderModel::PlayerCallback callback, void* context) override;
  void SetProcessCompleteCallback(RenderModel::PlayerCallback callback, void* context) override;
  void SetScrubbing(bool on) override;
  int32_t GetProcessState() override { return RenderModel::psNotRunning; }
  bool IsSceneReady() override { return sceneReady; }
  bool WaitForSceneReady() override { return sceneReady; }
  void FreeExtraMemory() override;
  bool IsInitialized() override { return initialized_; }
  void SetSuspended(bool on) override { suspended = on; }
  std::shared_ptr<TimelineModel::IClip> GetLoadedClip() override { return loadedClip; }
  std::string GetText(int32_t) override { return ""; }
  int32_t GetFontID(int32_t, int32_t) override { return -1; }
  void GetTextFillColor(int32_t, double*, double*, double*, double*) override {}
  void SetText(int32_t, const std::string&) override {}
  void SetTextFillColor(int32_t, double, double, double, double) override {}
  REZEngine::Bounds GetGeometryBounds(int32_t) override { return REZEngine::Bounds(); }
  std::string WriteSceneToString() override { return ""; }

 private:
  void Record(std::string call);
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  bool initialized_ = false;
  RenderModel::PlayerActivityCallback activity_ = nullptr;
  void* activityContext_ = nullptr;
  RenderModel::PlayerCallback renderComplete_ = nullptr;
  void* renderCompleteContext_ = nullptr;
  RenderModel::PlayerCallback processComplete_ = nullptr;
  void* processCompleteContext_ = nullptr;
};

class FakeRenderModel : public RenderModel::IManager {
 public:
  std::shared_ptr<FakeRenderPlayer> player = std::make_shared<FakeRenderPlayer>();
  bool handOutPlayer = true;
  void Initialize() override {}
  void Shutdown() override {}
  bool IsInitialized() const override { return true; }
  std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance() const override { return nullptr; }
  std::shared_ptr<RenderModel::IPlayer> GetPlayer() const override { return handOutPlayer ? player : nullptr; }
  std::shared_ptr<RenderModel::IRender> GetRender() const override { return nullptr; }
  std::shared_ptr<RenderModel::ISourceProvider> GetSourceProvider() const override { return nullptr; }
  void ReservedNoOpA() override {}
  void ReservedNoOpB() override {}
};

}  // namespace AppTest
