// The preview player: a state machine on the player queue that loads the scene clip under the
// current time, processes it for that time, gathers its input pictures and renders the frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/ObjectModels/RenderPipeline/ISourceProvider.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/RenderEngine/InstanceSettings.h"
#include "Host/Dispatch/SerialQueue.h"

namespace RenderModel {

class Manager;

// "com.quindle.playerQueue", made once on first use and never destroyed.
Dispatch::SerialQueue& GetPlayerQueue();

// One input medium of the loaded scene clip.
struct PInputData {
  std::shared_ptr<TimelineModel::IMedia> media;
  TimelineModel::Time offset;  // where within the clip it starts
  TimelineModel::Time end;     // where within the clip it ends; value 0: no end
  bool isPhoto = false;
  Orsa::ImageSettings format;  // of its buffers: shaped as the place the scene shows it in
  std::shared_ptr<Orsa::IBuffer> buffer;
  TimelineModel::Time lastRequested;
  bool pending = false;
};

// The three callbacks, shared with the tasks that call them on the main queue: a task reads the
// function when it runs, so a callback cleared meanwhile is not called.
struct PlayerCallbacks;
// What a frame request's context points at: it outlives the player until the last answer.
struct PlayerLink;

class Player : public IPlayer {
 public:
  // The provider defaults to the manager's.
  explicit Player(Manager* manager, std::shared_ptr<ISourceProvider> provider = nullptr);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool Initialize(GL::Window* layer, int32_t width, int32_t height, std::shared_ptr<TimelineModel::ITimeline> timeline,
                  double pixelAspect, double fps) override;
  void Shutdown() override;
  void WindowResize() override;
  void SetCurrentTime(TimelineModel::Time time) override;
  bool IsSceneClipCurrent() override;
  void RenderSample() override;
  void SetREZMode(int32_t mode) override;
  std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance(bool waitForScene) override;
  std::shared_ptr<Orsa::IInstance> GetRenderInstance() override;
  void RefreshScene() override;
  void SetResourceValuesChanged() override;
  void SetLiveEditing(bool on) override;
  void SetEditClip(std::shared_ptr<TimelineModel::IClip> clip) override;
  void ClearEditClip() override;
  void SetActivityCallback(PlayerActivityCallback callback, void* context) override;
  void SetRenderCompleteCallback(PlayerCallback callback, void* context) override;
  void SetProcessCompleteCallback(PlayerCallback callback, void* context) override;
  void SetScrubbing(bool on) override;
  int32_t GetProcessState() override { return processState_.load(); }
  bool IsSceneReady() override;
  bool WaitForSceneReady() override;
  void FreeExtraMemory() override;
  bool IsInitialized() override { return initialized_.load(); }
  void SetSuspended(bool on) override { suspended_.store(on); }

  std::shared_ptr<TimelineModel::IClip> GetLoadedClip() override;
  std::string GetText(int32_t objectID) override;
  int32_t GetFontID(int32_t objectID, int32_t index) override;
  void GetTextFillColor(int32_t objectID, double* red, double* green, double* blue, double* alpha) override;
  void SetText(int32_t objectID, const std::string& text) override;
  void SetTextFillColor(int32_t objectID, double red, double green, double blue, double alpha) override;
  REZEngine::Bounds GetGeometryBounds(int32_t objectID) override;
  std::string WriteSceneToString() override;

  // Called with every state the machine takes, on the thread that sets it (diagnostics, tests).
  void SetStateObserver(std::function<void(int32_t)> observer);

  // The render instance's settings as it completed them.
  const Orsa::InstanceSettings& GetSettings() const { return settings_; }

 private:
  // The machine and its steps; each runs as one task on the player queue.
  void ProcessDispatch();
  void ProcessLoadScene();
  void ProcessProcessScene();
  void ProcessPrepareInputs();
  void ProcessRender();
  void BuildInputData();
  static void SourceCallback(std::shared_ptr<TimelineModel::IMedia> media, TimelineModel::Time requested,
                             std::shared_ptr<Orsa::IBuffer> buffer, ProviderJobResult result, void* context,
                             TimelineModel::Time delivered);
  void InputArrived(const std::shared_ptr<Orsa::IBuffer>& buffer);
  static PlayerLink* MakeLink(Player* player);
  // The player is gone: the link is freed now or with the last answer still out.
  static void ReleaseLink(PlayerLink* link);

  // Runs `work` on the text layer of the loaded scene's object, in a task of the player queue
  // under PLock; nothing when the object is not a text layer.
  void WithTextLayer(int32_t objectID, const std::function<void(REZAdapter::IIMGTextLayer&)>& work);
  void QueueStep(void (Player::*step)());
  void SetState(ProcessState state);
  void PostActivity(bool active);
  void PostCallback(bool renderComplete);
  bool IsSceneClip(const std::shared_ptr<TimelineModel::IClip>& clip) const;
  std::shared_ptr<ISourceProvider> Provider() const;

  Manager* manager_;
  std::shared_ptr<ISourceProvider> provider_;
  std::atomic<bool> initialized_{false};
  int32_t width_ = 0;
  int32_t height_ = 0;
  double pixelAspect_ = 1.0;
  std::shared_ptr<REZAdapter::IIMGInstance> rezInstance_;
  std::shared_ptr<REZAdapter::IIMGSceneEdit> sceneEdit_;
  std::shared_ptr<REZAdapter::IIMGProcessing> processing_;
  Orsa::InstanceSettings settings_;
  std::shared_ptr<Orsa::IInstance> renderInstance_;
  std::shared_ptr<Orsa::IScene> scene_;
  std::shared_ptr<Orsa::ISample> sample_;
  std::shared_ptr<TimelineModel::ITimeline> timeline_;
  TimelineModel::Timecode timecode_ = TimelineModel::tc30;
  int32_t timeStep_ = 0;
  int32_t timeScale_ = 0;
  std::shared_ptr<TimelineModel::ITrack> primaryTrack_;
  TimelineModel::Time requestedTime_;
  std::shared_ptr<TimelineModel::IClip> currentClip_;
  bool editClipPinned_ = false;
  bool renderWanted_ = false;
  bool liveEditing_ = false;
  bool majorChange_ = false;
  TimelineModel::Time processTime_;
  std::shared_ptr<TimelineModel::IClip> loadedClip_;
  std::map<std::string, PInputData> inputs_;
  std::atomic<int32_t> processState_{psNotRunning};
  bool activityShown_ = false;
  std::shared_ptr<PlayerCallbacks> callbacks_;
  std::atomic<bool> scrubbing_{false};
  std::atomic<bool> suspended_{false};

  // Wakes the waits of Shutdown and WaitForSceneReady as soon as the machine moves on. Never
  // held while taking PLock.
  std::mutex stateMutex_;
  std::condition_variable_any stateChanged_;
  uint64_t stateChanges_ = 0;
  std::function<void(int32_t)> stateObserver_;
  PlayerLink* link_;
};

}  // namespace RenderModel
