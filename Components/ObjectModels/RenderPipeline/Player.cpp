// The preview player's operations on the main thread: set-up and shut-down, the current time and
// flags, the callbacks, readiness and the loaded scene.
#include "Components/ObjectModels/RenderPipeline/Player.h"

#include "Components/ObjectModels/RenderPipeline/Manager.h"
#include "Components/ObjectModels/RenderPipeline/RenderInstanceSettings.h"
#include "Components/ObjectModels/RenderPipeline/RenderModelLocks.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/MainQueue.h"
#include "Platform/Log/PI_Log.h"

namespace RenderModel {

using TimelineModel::Time;

// Carries the caller's side of the preview: Initialize builds the render and title instances, and
// calls such as SetCurrentTime and RenderSample record what to show and, if the machine is idle,
// queue ProcessDispatch. From there the steps run on the player queue and share the clip, time and
// input fields with these methods under PLock. The callbacks have a mutex of their own, because
// tasks on the main queue read them even after the player has gone. Methods that need the loaded
// scene or GL objects Sync onto the player queue and take PLock inside the task; a caller already
// holding PLock could wait forever behind a step that needs it.
struct PlayerCallbacks {
  std::mutex mutex;
  PlayerActivityCallback activity = nullptr;
  void* activityContext = nullptr;
  PlayerCallback renderComplete = nullptr;
  void* renderCompleteContext = nullptr;
  PlayerCallback processComplete = nullptr;
  void* processCompleteContext = nullptr;
};

Dispatch::SerialQueue& GetPlayerQueue() {
  // Tasks may still be queued when the process ends, so the queue is never destroyed.
  static Dispatch::SerialQueue* queue = new Dispatch::SerialQueue("com.quindle.playerQueue");
  return *queue;
}

// The time step and scale come from the default tc30 here, so times built before Initialize has
// read the timeline still have a scale. MakeLink just stores the pointer, so passing a half-built
// player is fine.
Player::Player(Manager* manager, std::shared_ptr<ISourceProvider> provider)
    : manager_(manager), provider_(std::move(provider)), callbacks_(std::make_shared<PlayerCallbacks>()),
      link_(MakeLink(this)) {
  timeStep_ = Time::GetTimeStep(timecode_);
  timeScale_ = Time::GetTimeScale(timecode_);
}

Player::~Player() {
  // Shutdown comes first because the requests it cancels answer through the link, and a pass
  // waiting for inputs needs those answers to end.
  Shutdown();
  // Requests still out answer into nothing from now on.
  ReleaseLink(link_);
}

// A provider given to the constructor wins; otherwise the manager is asked anew at each call. The
// result is null when there is neither, and callers test for that.
std::shared_ptr<ISourceProvider> Player::Provider() const {
  if (provider_) return provider_;
  return manager_ ? manager_->GetSourceProvider() : nullptr;
}

// A null clip counts as not a scene clip, so callers can pass currentClip_ unchecked.
bool Player::IsSceneClip(const std::shared_ptr<TimelineModel::IClip>& clip) const {
  return clip && clip->IsREZScene();
}

// Returns false both when the player is already initialized, in which case nothing changes, and
// when the render instance cannot be set up. In the second case initialized_ stays false, so the
// call can be repeated.
bool Player::Initialize(GL::Window* layer, int32_t width, int32_t height,
                        std::shared_ptr<TimelineModel::ITimeline> timeline, double pixelAspect, double /*fps*/) {
  PI_Log(AREA_RMPLAYER, LOG_INFO, "Player::Initialize() - start");
  if (initialized_) {
    PI_Log(AREA_RMPLAYER, LOG_INFO, "Player::Initialize() - end");
    return false;
  }
  width_ = width;
  height_ = height;
  pixelAspect_ = pixelAspect;
  timeline_ = std::move(timeline);
  timecode_ = timeline_ ? timeline_->GetTimecode() : TimelineModel::tc30;
  timeStep_ = Time::GetTimeStep(timecode_);
  timeScale_ = Time::GetTimeScale(timecode_);
  // Without a timeline there is no track, and SetCurrentTime then finds no clip unless one is
  // pinned by SetEditClip.
  primaryTrack_ = timeline_ ? timeline_->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;

  // The render instance's GL context is made and used only on the player queue.
  bool ready = false;
  // Sync rather than Async: the task writes to locals of this call, and the result decides whether
  // set-up goes on.
  GetPlayerQueue().Sync([&] {
    std::shared_ptr<Orsa::IEngine> engine = Orsa::GetEngine();
    renderInstance_ = engine ? engine->CreateInstance() : nullptr;
    if (!renderInstance_) return;
    settings_ = MakePlayerInstanceSettings(layer, width, height, pixelAspect);
    // An exception is turned into a plain failure here, so it does not leave the queue's task.
    try {
      ready = renderInstance_->Initialize(settings_);
    } catch (...) {
      ready = false;
    }
    if (!ready) {
      // A half-made instance is taken down in the same task, on the queue where its context was
      // made.
      renderInstance_->Shutdown();
      renderInstance_.reset();
    }
  });
  if (!ready) {
    // A player without a working render instance would only log failures at every frame.
    PI_Log(AREA_RMPLAYER, LOG_ERROR, "Player::Initialize() - the render instance could not be set up");
    timeline_.reset();
    primaryTrack_.reset();
    return false;
  }

  // The title engine is set up after the render instance is known to work, so the failure path
  // above has nothing of it to undo.
  rezInstance_ = REZAdapter::CreateREZInstance();
  rezInstance_->Initialize("instanceInternal", 0);
  processing_ = rezInstance_->GetProcessing();
  sceneEdit_ = rezInstance_->GetSceneEdit();
  {
    PLock lock;
    currentClip_.reset();
    // Makes the first SetCurrentTime on a scene clip count as a change, whatever its time, and
    // makes the dispatcher load the scene afresh.
    majorChange_ = true;
    // Set last: until then SetCurrentTime, RenderSample and the steps turn back, so none of them
    // meets a missing instance.
    initialized_ = true;
  }
  PI_Log(AREA_RMPLAYER, LOG_INFO, "Player::Initialize() - end");
  return true;
}

// Works in stages: stop new work and cancel requests, wait for the machine to settle, take down
// the scene, reset the fields, then let go of the render instance and the inputs. Without a
// successful Initialize, or on a second call, it returns at once.
void Player::Shutdown() {
  PI_Log(AREA_RMPLAYER, LOG_INFO, "Player::Shutdown() - start");
  if (!initialized_) return;
  {
    PLock lock;
    // Cleared before the wait: a step that starts from now on sees it and falls back to
    // psNotRunning instead of carrying the pass further.
    initialized_ = false;
    // The callbacks' mutex is taken inside PLock. Clearing the shared struct also silences tasks
    // already posted to the main queue but not yet run.
    std::lock_guard<std::mutex> hold(callbacks_->mutex);
    callbacks_->activity = nullptr;
    callbacks_->activityContext = nullptr;
    callbacks_->renderComplete = nullptr;
    callbacks_->renderCompleteContext = nullptr;
    callbacks_->processComplete = nullptr;
    callbacks_->processCompleteContext = nullptr;
    // Requests still out are answered at once, so a pass waiting for them ends.
    if (std::shared_ptr<ISourceProvider> provider = Provider()) {
      for (const auto& [key, input] : inputs_) {
        // The cancel names the same time as the request did: ProcessPrepareInputs asks for photos
        // at time 0 and for video at lastRequested.
        if (input.pending) provider->CancelRequest(input.media, input.isPhoto ? Time(0, timeScale_) : input.lastRequested, ppHigh);
      }
    }
  }

  // At most ten seconds, woken as soon as the machine settles (on the process clock).
  auto settled = [this] {
    const int32_t state = processState_.load();
    // A loaded or processed scene counts as settled because the dispatch that follows finds
    // initialized_ false and goes to psNotRunning without starting another step.
    return state == psNotRunning || state == psSceneLoaded || state == psSceneProcessed || state == 6;
  };
  // PLock is not held during this wait, since the steps and the arriving answers need it to move
  // the machine on. Ten rounds of one second each are allowed; after that the shutdown goes ahead
  // regardless.
  for (int waits = 0; !settled(); ++waits) {
    if (waits == 10) {
      PI_Log(AREA_RMPLAYER, LOG_ERROR, "ERROR: Player could not shutdown properly - waiting for inputs");
      break;
    }
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - Waiting for player to finish on shutdown");
    std::unique_lock<std::mutex> lock(stateMutex_);
    Dispatch::Detail::WaitUntil(lock, stateChanged_, Dispatch::Now() + 1.0, settled);
  }

  // Render-scene work makes GL calls: on the player queue, where the context is current.
  GetPlayerQueue().Sync([this] {
    // The render scene goes first, while the title instance and the render instance it was set up
    // with still exist.
    if (processing_) processing_->DestroyRenderScene();
    if (rezInstance_) rezInstance_->Shutdown();
    processing_.reset();
    sceneEdit_.reset();
    rezInstance_.reset();
    scene_.reset();
    sample_.reset();
  });
  {
    PLock lock;
    timeline_.reset();
    primaryTrack_.reset();
    requestedTime_ = Time(0, timeScale_);
    processTime_ = Time(0, timeScale_);
    currentClip_.reset();
    loadedClip_.reset();
    // A pin left over would keep a later session from following its timeline.
    editClipPinned_ = false;
    // Forces the idle state even after a timed-out wait, because SetCurrentTime and RenderSample
    // start the machine from psNotRunning alone.
    SetState(psNotRunning);
  }
  GetPlayerQueue().Sync([this] {
    if (renderInstance_) renderInstance_->Shutdown();
    renderInstance_.reset();
    // The input buffers go back to the instance's pools when let go: only on this queue, and
    // after the instance is gone, so an answer still out that lets go of one last is harmless.
    PLock lock;
    inputs_.clear();
  });
  scrubbing_ = false;
  PI_Log(AREA_RMPLAYER, LOG_INFO, "Player::Shutdown() - finished");
}

void Player::WindowResize() {
  PI_Log(AREA_RMPLAYER, LOG_INFO, "Player::WindowResize()");
  if (!renderInstance_) return;
  // The task owns a reference of its own, so the instance lives until the resize is done even if
  // the player lets go of it meanwhile.
  GetPlayerQueue().Async([instance = renderInstance_] {
    try {
      instance->WindowResize();
    } catch (...) {
      PI_Log(AREA_RMPLAYER, LOG_ERROR, "Player::WindowResize() - the view cannot be resized");
    }
  });
}

// Records the time and wakes an idle machine. A call that changes nothing queues nothing, so it
// can be repeated freely with the same time.
void Player::SetCurrentTime(Time time) {
  PLock lock;
  if (!initialized_ || suspended_) return;
  if (!editClipPinned_) {
    // The clip's range leaves out its end: with start 100 and duration 50, time 149 keeps the clip
    // and 150 looks up the next one.
    if (!currentClip_ || time < currentClip_->GetStartTime() ||
        time >= currentClip_->GetStartTime() + currentClip_->GetDuration()) {
      currentClip_ = primaryTrack_ ? primaryTrack_->GetClipAtTime(time) : nullptr;
      // A value of -1 differs from the time being set, so the new clip is rendered even when the
      // time equals the last request.
      requestedTime_.value = -1;
    }
  }
  if (!IsSceneClipCurrent()) return;
  if (currentClip_ != loadedClip_ || time != requestedTime_ || majorChange_ || sceneEdit_->HaveResourceValuesChanged()) {
    requestedTime_ = time;
    renderWanted_ = true;
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, "Player::SetCurrentTime(%lld)", static_cast<long long>(time.value));
    // A running machine is left alone, because its dispatcher looks at renderWanted_ when the pass
    // ends. If times 10, 11 and 12 arrive during one pass, requestedTime_ ends at 12 and just that
    // frame follows.
    if (processState_ == psNotRunning) {
      SetState(psDispatchQueued);
      PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - dispatching Process");
      QueueStep(&Player::ProcessDispatch);
    }
  }
}

// While scrubbing, a clip that has a rendered URL is not drawn from its scene unless live editing
// is on. Callers such as SetCurrentTime already hold PLock, so this relies on the lock being
// re-entrant.
bool Player::IsSceneClipCurrent() {
  PLock lock;
  if (!IsSceneClip(currentClip_)) return false;
  return !scrubbing_ || !currentClip_->HasRenderedURL() || liveEditing_;
}

// Asks for a frame at requestedTime_ without comparing times, so an unchanged time is rendered
// again. During a pass the wish stays in renderWanted_ until the dispatcher next looks for work.
void Player::RenderSample() {
  PLock lock;
  if (!initialized_ || suspended_) return;
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "Player::RenderSample()");
  renderWanted_ = true;
  if (processState_ == psNotRunning) {
    SetState(psDispatchQueued);
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - dispatching Process");
    QueueStep(&Player::ProcessDispatch);
  }
}

void Player::SetREZMode(int32_t mode) {
  if (rezInstance_) rezInstance_->SetREZMode(mode);
}

// With waitForScene the instance is returned even if the wait ran out, so a result that is not
// null does not prove the scene is loaded. Without it, null means not ready.
std::shared_ptr<REZAdapter::IIMGInstance> Player::GetREZInstance(bool waitForScene) {
  if (waitForScene) {
    WaitForSceneReady();
    return rezInstance_;
  }
  return IsSceneReady() ? rezInstance_ : nullptr;
}

std::shared_ptr<Orsa::IInstance> Player::GetRenderInstance() { return renderInstance_; }

void Player::RefreshScene() {
  Time time;
  {
    PLock lock;
    majorChange_ = true;
    // Dropping the clip makes SetCurrentTime look it up in the track again, and majorChange_ has
    // it loaded again even if it is the same clip.
    currentClip_.reset();
    time = requestedTime_;
  }
  SetCurrentTime(time);
}

// This sets a mark and queues no pass. The next SetCurrentTime sees the mark and starts one, and
// ProcessProcessScene then reloads the resources and inputs.
void Player::SetResourceValuesChanged() {
  PLock lock;
  if (sceneEdit_) sceneEdit_->SetResourceValuesChanged();
}

void Player::SetLiveEditing(bool on) {
  Time time;
  {
    PLock lock;
    // Turning it on forces a reload even if it was on already; turning it off when it was off does
    // not.
    if (on || liveEditing_) {
      liveEditing_ = on;
      majorChange_ = true;
    }
    time = requestedTime_;
  }
  SetCurrentTime(time);
}

// Pins the clip: SetCurrentTime stops choosing one by time until ClearEditClip or Shutdown. No
// pass is queued here.
void Player::SetEditClip(std::shared_ptr<TimelineModel::IClip> clip) {
  PLock lock;
  currentClip_ = std::move(clip);
  editClipPinned_ = true;
}

void Player::ClearEditClip() {
  PLock lock;
  // With no current clip, the next SetCurrentTime looks one up in the track.
  currentClip_.reset();
  editClipPinned_ = false;
}

// Function and context change under one lock, here and in the two setters below, so a task on the
// main queue cannot pair a new function with an old context.
void Player::SetActivityCallback(PlayerActivityCallback callback, void* context) {
  std::lock_guard<std::mutex> hold(callbacks_->mutex);
  callbacks_->activity = callback;
  callbacks_->activityContext = context;
}

void Player::SetRenderCompleteCallback(PlayerCallback callback, void* context) {
  std::lock_guard<std::mutex> hold(callbacks_->mutex);
  callbacks_->renderComplete = callback;
  callbacks_->renderCompleteContext = context;
}

void Player::SetProcessCompleteCallback(PlayerCallback callback, void* context) {
  std::lock_guard<std::mutex> hold(callbacks_->mutex);
  callbacks_->processComplete = callback;
  callbacks_->processCompleteContext = context;
}

void Player::SetScrubbing(bool on) {
  PLock lock;
  if (scrubbing_ == on) return;
  scrubbing_ = on;
  // Scrubbing decides whether a rendered clip is drawn from its scene, so the next SetCurrentTime
  // has to count as a change even at the same time.
  requestedTime_.value = -1;
}

bool Player::IsSceneReady() {
  PLock lock;
  if (!IsSceneClip(currentClip_)) return true;
  // The dispatcher sets loadedClip_ when it queues the load, not when the load ends, so the state
  // must be checked as well.
  return loadedClip_ == currentClip_ && processState_ != psLoadingScene;
}

// Makes up to 30 rounds of at most 100 ms, about three seconds in all; state changes end a round
// early and so shorten the total. Not to be called on the player queue or while holding PLock,
// since the steps it waits for need both.
bool Player::WaitForSceneReady() {
  if (IsSceneReady()) return true;
  long counter = 0;
  for (int polls = 0; polls < 30; ++polls) {
    {
      PLock lock;
      // Nothing would load the scene if the machine were idle, so it is started here.
      if (processState_ == psNotRunning && IsSceneClip(currentClip_) && loadedClip_ != currentClip_) {
        SetState(psDispatchQueued);
        PI_Log(AREA_RMPLAYER, LOG_ERROR, "Player::WaitForSceneReady() - notRunning, dispatching Process");
        QueueStep(&Player::ProcessDispatch);
      }
      PI_Log(AREA_RMPLAYER, LOG_DETAIL, "Player::WaitForSceneReady() - sleeping. state is %d", processState_.load());
    }
    // Woken as soon as the machine moves on; at most 100 ms of the process clock.
    {
      std::unique_lock<std::mutex> lock(stateMutex_);
      // The count is compared instead of the state, because the machine may pass through several
      // states and come back to the same one. A change just before this read costs at most one 100
      // ms wait.
      const uint64_t seen = stateChanges_;
      Dispatch::Detail::WaitUntil(lock, stateChanged_, Dispatch::Now() + 0.1,
                                  [this, seen] { return stateChanges_ != seen; });
    }
    ++counter;
    if (IsSceneReady()) break;
  }
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "Player::WaitForSceneReady() - finished, counter=%ld", counter);
  return IsSceneReady();
}

void Player::FreeExtraMemory() {
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "Player::FreeExtraMemory() - start");
  // The pools and the render scene hold GL objects: released on the player queue, between steps.
  GetPlayerQueue().Sync([this] {
    PLock lock;
    // Tested inside the task, since the state may change before the queue gets to it. An idle
    // machine means no step is using the buffers and scene let go below.
    if (!initialized_ || scrubbing_ || processState_ != psNotRunning || IsSceneClipCurrent()) return;
    if (IsSceneClip(currentClip_)) return;
    renderInstance_->ReleaseExtraMemory(false);
    inputs_.clear();
    // With no loaded clip, the dispatcher loads the scene again when a scene clip next becomes
    // current.
    loadedClip_.reset();
    processing_->ResourceEnd();
    processing_->DestroyRenderScene();
    scene_.reset();
    sceneEdit_->CreateNewScene();
  });
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "Player::FreeExtraMemory() - finished");
}

std::shared_ptr<TimelineModel::IClip> Player::GetLoadedClip() {
  PLock lock;
  return loadedClip_;
}

// Because of Sync, `work` may write to the caller's locals. If the layer is missing it is not
// called, so GetText returns an empty string and GetFontID returns -1.
void Player::WithTextLayer(int32_t objectID, const std::function<void(REZAdapter::IIMGTextLayer&)>& work) {
  // Between the machine's steps; PLock before the title engine's lock, which each call takes.
  GetPlayerQueue().Sync([&] {
    PLock lock;
    if (!sceneEdit_) return;
    std::shared_ptr<REZAdapter::IIMGObject> object = sceneEdit_->GetObjectByID(objectID);
    std::shared_ptr<REZAdapter::IIMGTextLayer> layer = object ? object->GetTextLayer() : nullptr;
    if (layer) work(*layer);
  });
}

std::string Player::GetText(int32_t objectID) {
  std::string text;
  WithTextLayer(objectID, [&](REZAdapter::IIMGTextLayer& layer) {
    // The layer's text is a shared buffer that the next call reuses: copied at once.
    if (const char* letters = layer.GetText()) text = letters;
  });
  return text;
}

int32_t Player::GetFontID(int32_t objectID, int32_t index) {
  int32_t fontID = -1;
  WithTextLayer(objectID, [&](REZAdapter::IIMGTextLayer& layer) { fontID = layer.GetFontID(index); });
  return fontID;
}

void Player::GetTextFillColor(int32_t objectID, double* red, double* green, double* blue, double* alpha) {
  WithTextLayer(objectID, [&](REZAdapter::IIMGTextLayer& layer) {
    // Through locals holding the caller's values, so a layer without a fill leaves them as they
    // were and a missing output is skipped.
    double r = red ? *red : 0.0, g = green ? *green : 0.0, b = blue ? *blue : 0.0, a = alpha ? *alpha : 0.0;
    layer.GetTextFillColor(&r, &g, &b, &a);
    if (red) *red = r;
    if (green) *green = g;
    if (blue) *blue = b;
    if (alpha) *alpha = a;
  });
}

void Player::SetText(int32_t objectID, const std::string& text) {
  WithTextLayer(objectID, [&](REZAdapter::IIMGTextLayer& layer) {
    // An empty layer has no letters to replace, so the text is inserted with the font and look
    // reported for index 0. No pass is queued here.
    if (layer.GetLetterCount() != 0) {
      layer.ReplaceText(text.c_str());
    } else {
      layer.InsertString(text.c_str(), false, layer.GetFontID(0), layer.GetLookID(0), 0, 0);
    }
  });
}

void Player::SetTextFillColor(int32_t objectID, double red, double green, double blue, double alpha) {
  WithTextLayer(objectID,
                [&](REZAdapter::IIMGTextLayer& layer) { layer.SetTextFillColor(red, green, blue, alpha); });
}

// Returns default-constructed bounds when there is no title instance or geometry, as before
// Initialize or after Shutdown.
REZEngine::Bounds Player::GetGeometryBounds(int32_t objectID) {
  REZEngine::Bounds bounds;
  GetPlayerQueue().Sync([&] {
    PLock lock;
    if (!rezInstance_) return;
    std::shared_ptr<REZAdapter::IIMGGeometry> geometry = rezInstance_->GetGeometry();
    if (!geometry) return;
    // A change made just before shows.
    rezInstance_->SetNeedCalculateBounds();
    geometry->CalculateGeometryBounds();
    bounds = geometry->GetGeometryBounds(objectID);
  });
  return bounds;
}

std::string Player::WriteSceneToString() {
  std::string text;
  GetPlayerQueue().Sync([&] {
    PLock lock;
    if (sceneEdit_) text = sceneEdit_->WriteSceneToString("");
  });
  return text;
}

void Player::SetStateObserver(std::function<void(int32_t)> observer) {
  std::lock_guard<std::mutex> hold(stateMutex_);
  stateObserver_ = std::move(observer);
}

// The state changes under stateMutex_ although it is atomic; otherwise a waiter could test it,
// miss the notification and then sleep. The count rises even when the same state is set again.
void Player::SetState(ProcessState state) {
  std::function<void(int32_t)> observer;
  {
    std::lock_guard<std::mutex> hold(stateMutex_);
    processState_ = state;
    ++stateChanges_;
    observer = stateObserver_;
  }
  stateChanged_.notify_all();
  // Called outside stateMutex_, so the observer may replace itself. Many callers hold PLock here,
  // so it should return quickly.
  if (observer) observer(state);
}

void Player::QueueStep(void (Player::*step)()) {
  // The task holds a bare `this`. Shutdown's Sync calls on the same serial queue let steps queued
  // before them run out first.
  GetPlayerQueue().Async([this, step] { (this->*step)(); });
}

void Player::PostActivity(bool active) {
  // Captures the shared callbacks and not the player, so the task can run after the player is
  // destroyed.
  Dispatch::MainQueue().Async([callbacks = callbacks_, active] {
    PlayerActivityCallback callback = nullptr;
    void* context = nullptr;
    {
      std::lock_guard<std::mutex> hold(callbacks->mutex);
      callback = callbacks->activity;
      context = callbacks->activityContext;
    }
    // Called after the mutex is released, so the callback can itself set or clear callbacks.
    if (callback) callback(context, active);
  });
}

void Player::PostCallback(bool renderComplete) {
  // Like PostActivity, the task reads function and context when it runs and calls outside the
  // mutex.
  Dispatch::MainQueue().Async([callbacks = callbacks_, renderComplete] {
    PlayerCallback callback = nullptr;
    void* context = nullptr;
    {
      std::lock_guard<std::mutex> hold(callbacks->mutex);
      callback = renderComplete ? callbacks->renderComplete : callbacks->processComplete;
      context = renderComplete ? callbacks->renderCompleteContext : callbacks->processCompleteContext;
    }
    if (callback) callback(context);
  });
}

}  // namespace RenderModel
