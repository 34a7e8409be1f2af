// The globals object's state, its time and selection operations, the observer registry with its
// deliveries and the undo-unit bracket.
#include "App/Shell/KivGlobals.h"

#include "App/Shell/EditorScreen.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/SceneRegistry.h"
#include "Components/ObjectModels/TimelineModel/TrackType.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"

namespace Shell {
namespace {

KivGlobals* gShared = nullptr;

}  // namespace

KivGlobals& KivGlobals::sharedGlobals() {
  if (!gShared) gShared = new KivGlobals();
  return *gShared;
}

bool KivGlobals::exists() { return gShared != nullptr; }

void KivGlobals::resetForTesting() {
  delete gShared;
  gShared = nullptr;
}

KivGlobals::~KivGlobals() {
  *alive_ = false;
  Dispatch::RunLoop::Main().CancelPerforms(this);
  // A copy under way ends first; what it would tell is dropped.
  openInQueue_.reset();
  // The service's queue finishes its work while the rest of the object is still whole.
  piconWaveformManager_.reset();
  if (auto render = getRMRender()) render->Shutdown();
  if (renderModel_) renderModel_->Shutdown();
}

void KivGlobals::setTimeline(const TimelinePtr& timeline) {
  timeline_ = timeline;
  if (!timeline_) return;
  timeCode_ = timeline_->GetTimecode();
  timeStep_ = Time::GetTimeStep(TimelineModel::Timecode(timeCode_));
  timeScale_ = Time::GetTimeScale(TimelineModel::Timecode(timeCode_));
  singleStepTime_ = Time(timeStep_, timeScale_);
  currentTime_ = Time(0, timeScale_);
}

void KivGlobals::timecodeChanged() {
  if (!timeline_) return;
  const Time previous = currentTime_;
  setTimeline(timeline_);
  setCurrentTime(Time::Rescale(previous, timeScale_), this);
}

void KivGlobals::setCurrentTime(Time time, const void* sender) {
  if (!timeline_) return;
  const Time previous = currentTime_;
  if (time.value < 0) time.value = 0;
  const int64_t duration = timeline_->GetDuration().value;
  // Raw values on purpose: callers pass times in the timeline's timescale.
  if (time.value != 0 && time.value >= duration) time.value = std::max<int64_t>(0, duration - singleStepTime_.value);
  currentTime_ = time;
  std::weak_ptr<bool> alive = alive_;
  Dispatch::MainQueue().Async([this, alive, previous] {
    if (alive.expired()) return;
    if (!isPlaying_) refreshVideoClipAtCurrentTime(previous);
  });
  deliver(KivObserveCurrentTime, [sender](KivObserverProtocol& o) { o.observeCurrentTime(sender); });
}

void KivGlobals::refreshVideoClipAtCurrentTime(Time previous) {
  bool refresh = !videoClipAtCurrentTime_;
  if (!refresh && currentTime_.value != previous.value) {
    const Time start = videoClipAtCurrentTime_->GetStartTime();
    refresh = currentTime_ < start || currentTime_ >= start + videoClipAtCurrentTime_->GetDuration();
  }
  if (!refresh || !timeline_) return;
  if (auto track = timeline_->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0))
    videoClipAtCurrentTime_ = track->GetClipAtTime(currentTime_);
  else
    videoClipAtCurrentTime_.reset();
}

void KivGlobals::setIsPlaying(bool playing) {
  if (playing == isPlaying_) return;
  isPlaying_ = playing;
  videoClipAtCurrentTime_.reset();
}

void KivGlobals::setIsScrubbing(bool scrubbing) {
  isScrubbing_ = scrubbing;
  if (editor_) editor_->updateControls();
}

void KivGlobals::setSelectedClip(const ClipPtr& clip, const void* sender, bool shouldMoveStory) {
  if (!timeline_) return;
  TrackPtr track = clip ? timeline_->GetTrackForClip(clip.get()) : nullptr;
  if (clip == selectedClip_ && track == selectedTrack_) return;
  std::weak_ptr<bool> alive = alive_;
  Dispatch::MainQueue().Async([this, alive, clip, track, shouldMoveStory] {
    if (alive.expired()) return;
    lastSelectedClip_ = selectedClip_;
    selectedClip_ = clip;
    selectedClipIndex_ = -1;
    selectedTrack_ = track;
    if (track) selectedClipIndex_ = track->GetClipIndex(clip.get());
    shouldMoveStory_ = shouldMoveStory;
  });
  deliver(KivObserveSelectedClip, [sender](KivObserverProtocol& o) { o.observeSelectedClip(sender); });
}

void KivGlobals::addObserver(const std::shared_ptr<KivObserverProtocol>& observer, int flags) {
  if (!observer) return;
  removeObserver(observer.get());
  observers_.push_back(KivObserverData{observer, flags});
  if (flags & KivObserveSeekComplete) ++seekCompleteCount_;
}

void KivGlobals::removeObserver(const KivObserverProtocol* observer) {
  for (auto it = observers_.begin(); it != observers_.end(); ++it) {
    auto alive = it->observer.lock();
    if (alive && alive.get() == observer) {
      if (it->flags & KivObserveSeekComplete) --seekCompleteCount_;
      observers_.erase(it);
      return;
    }
  }
}

std::vector<std::pair<std::shared_ptr<KivObserverProtocol>, int>> KivGlobals::registrations() const {
  std::vector<std::pair<std::shared_ptr<KivObserverProtocol>, int>> list;
  for (const auto& record : observers_) list.emplace_back(record.observer.lock(), record.flags);
  return list;
}

void KivGlobals::deliver(int flag, const std::function<void(KivObserverProtocol&)>& call) {
  std::weak_ptr<bool> alive = alive_;
  Dispatch::MainQueue().Async([this, alive, flag, call] {
    if (alive.expired()) return;
    // A snapshot: a callback that registers or removes observers changes the next delivery.
    const std::vector<KivObserverData> snapshot = observers_;
    for (const auto& record : snapshot) {
      if (!(record.flags & flag)) continue;
      if (auto observer = record.observer.lock()) call(*observer);
    }
  });
}

void KivGlobals::postUpdateTimeline(const void* sender, int updateType, const TrackPtr& track, const ClipPtr& clip,
                                    Time newTime) {
  std::weak_ptr<bool> alive = alive_;
  if (timeline_) {
    Dispatch::MainQueue().Async([this, alive, updateType, track, clip] {
      if (alive.expired()) return;
      updateType_ = updateType;
      updateTrack_ = track;
      updateClip_ = clip;
    });
    deliver(KivObserveUpdateTimeline, [sender](KivObserverProtocol& o) { o.observeUpdateTimeline(sender); });
    Dispatch::MainQueue().Async([this, alive] {
      if (alive.expired()) return;
      updateType_ = KivUpdateTypeNone;
      updateTrack_.reset();
      updateClip_.reset();
    });
  }
  Dispatch::MainQueue().Async([this, alive] {
    if (!alive.expired()) videoClipAtCurrentTime_.reset();
  });
  setCurrentTime(newTime, sender);
}

void KivGlobals::setPrecisionTrimmerClipsAndPostFrom(const void* sender, const ClipPtr& outClip,
                                                     const ClipPtr& inClip) {
  std::weak_ptr<bool> alive = alive_;
  Dispatch::MainQueue().Async([this, alive, outClip, inClip] {
    if (alive.expired()) return;
    precisionTrimOutClip_ = outClip;
    precisionTrimInClip_ = inClip;
  });
  deliver(KivObservePrecisionTrimmerClips, [sender](KivObserverProtocol& o) { o.observePrecisionTrimmerClips(sender); });
}

void KivGlobals::postPrecisionTrimmerStateChange(const void* sender, const std::shared_ptr<PrecisionTrimmerState>& state) {
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<PrecisionTrimmerState> weakState = state;
  Dispatch::MainQueue().Async([this, alive, weakState] {
    if (!alive.expired()) precisionTrimmerState_ = weakState;
  });
  deliver(KivObservePrecisionTrimmerState, [sender](KivObserverProtocol& o) { o.observePrecisionTrimmerState(sender); });
}

void KivGlobals::postSeekComplete(Time time) {
  if (seekCompleteCount_ <= 0) return;
  std::weak_ptr<bool> alive = alive_;
  Dispatch::MainQueue().Async([this, alive, time] {
    if (!alive.expired()) seekCompleteTime_ = time;
  });
  deliver(KivObserveSeekComplete, [](KivObserverProtocol& o) { o.observeSeekComplete(nullptr); });
}

void KivGlobals::beginTransaction() {
  if (timeline_) timeline_->BeginTransaction("", currentTime_, selectedClip_);
}

void KivGlobals::commitTransaction() {
  if (timeline_ && !timeline_->CommitTransaction(currentTime_, selectedClip_)) tellWhyTheChangeWasNotSaved();
}

void KivGlobals::abortTransaction() {
  if (timeline_) timeline_->RollbackTransaction();
}

std::shared_ptr<REZAdapter::IIMGInstance> KivGlobals::getRMInstance() const {
  return renderModel_ ? renderModel_->GetREZInstance() : nullptr;
}

std::shared_ptr<RenderModel::IPlayer> KivGlobals::getRMPlayer() const {
  return renderModel_ ? renderModel_->GetPlayer() : nullptr;
}

std::shared_ptr<RenderModel::IRender> KivGlobals::getRMRender() const {
  return renderModel_ ? renderModel_->GetRender() : nullptr;
}

std::shared_ptr<RenderModel::ISourceProvider> KivGlobals::getRMSourceProvider() const {
  return renderModel_ ? renderModel_->GetSourceProvider() : nullptr;
}

void KivGlobals::setRenderModelForTesting(std::shared_ptr<RenderModel::IManager> manager) {
  renderModel_ = std::move(manager);
  if (renderModel_) renderModel_->Initialize();
}

void KivGlobals::willResignActive() {
  if (auto player = getRMPlayer()) player->SetSuspended(true);
}

void KivGlobals::didBecomeActive() {
  if (auto player = getRMPlayer()) player->SetSuspended(false);
  if (editor_ && editor_->isViewLoaded() && !editor_->view()->isHidden() && !isRendering && !isExporting)
    editor_->switchToTimelinePlayer();
}

}  // namespace Shell
