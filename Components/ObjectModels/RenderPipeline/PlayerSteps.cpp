// The preview player's machine on the player queue: the dispatcher, loading and processing the
// scene, gathering the input pictures from the source provider, and rendering the frame.
#include "Components/ObjectModels/RenderPipeline/Player.h"

#include "Components/ObjectModels/RenderPipeline/RenderInstanceSettings.h"
#include "Components/ObjectModels/RenderPipeline/RenderModelLocks.h"
#include "Platform/Log/PI_Log.h"

namespace RenderModel {

using TimelineModel::Time;

// Runs the preview pass as a chain of tasks: ProcessDispatch picks a step from processState_, and
// the step does its work, sets the next state and queues ProcessDispatch again. A full pass loads
// the scene, processes it for one time, gathers inputs and renders; a mere time change starts at
// processing. If pictures have to be fetched, the chain stops in psWaitingForInputs until
// InputArrived restarts it. Answers reach the player through this counted link, which may outlive
// it; they take the link's mutex first and PLock second.
struct PlayerLink {
  std::mutex mutex;
  Player* player = nullptr;  // empty once the player is gone
  std::atomic<int32_t> outstanding{0};
};

// The link belongs to the player and the outstanding requests together. Whichever ends last
// deletes it, in ReleaseLink or in SourceCallback.
PlayerLink* Player::MakeLink(Player* player) {
  auto* link = new PlayerLink;
  link->player = player;
  return link;
}

void Player::ReleaseLink(PlayerLink* link) {
  bool unused = false;
  {
    std::lock_guard<std::mutex> hold(link->mutex);
    link->player = nullptr;
    // Read under the same mutex that SourceCallback holds for its own test, so just one side finds
    // itself last. With two answers out the link stays; they bring the count to 1 and then 0, and
    // the second one deletes it.
    unused = link->outstanding.load() == 0;
  }
  // Deleted after the block, because the mutex just released is part of the link.
  if (unused) delete link;
}

// The result code and both times are ignored: an answer is matched by its buffer alone.
void Player::SourceCallback(std::shared_ptr<TimelineModel::IMedia>, Time, std::shared_ptr<Orsa::IBuffer> buffer,
                            ProviderJobResult, void* context, Time) {
  auto* link = static_cast<PlayerLink*>(context);
  bool last = false;
  {
    // Held while the player takes the answer, so the player cannot go meanwhile.
    std::lock_guard<std::mutex> hold(link->mutex);
    if (link->player) link->player->InputArrived(buffer);
    // While the player lives, the count can reach zero again and again without the link being
    // freed.
    last = --link->outstanding == 0 && !link->player;
  }
  if (last) delete link;
}

// Runs wholly under PLock and has two halves: either look for new work, or advance the current
// pass by one step. It also ends a pass that a change has overtaken.
void Player::ProcessDispatch() {
  PLock lock;
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "Player::ProcessDispatch() - start");
  const int32_t state = processState_.load();
  // A new requested time is not among these reasons, so a pass under way finishes its frame before
  // the newer time is taken up.
  const bool changePending = loadedClip_ != currentClip_ || !initialized_ || suspended_ || majorChange_;
  bool lookForWork = false;
  // These three states lie between steps, so the pass can be dropped here without pulling data
  // from under a running one.
  if (changePending && (state == psSceneLoaded || state == psSceneProcessed || state == psInputsComplete)) {
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - major change, setting processState to notRunning");
    // Has the next ProcessProcessScene rebuild resources and inputs instead of going on with those
    // of the dropped pass.
    if (sceneEdit_) sceneEdit_->SetResourceValuesChanged();
    SetState(psNotRunning);
    lookForWork = true;
  } else if (state == psRenderComplete) {
    if (activityShown_) {
      activityShown_ = false;
      PostActivity(false);
    }
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - renderComplete");
    SetState(psNotRunning);
    lookForWork = true;
  } else if (state == psNotRunning || state == psDispatchQueued) {
    lookForWork = true;
  }

  if (lookForWork) {
    // Returns before majorChange_ and renderWanted_ are cleared, so work wanted while suspended is
    // still on record for a later dispatch.
    if (!initialized_ || suspended_) {
      SetState(psNotRunning);
      return;
    }
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - not running, checking for work");
    // Forgetting the loaded clip makes it differ from the current one, which forces a reload of
    // the same clip.
    if (majorChange_) loadedClip_.reset();
    majorChange_ = false;
    if (loadedClip_ != currentClip_ && IsSceneClipCurrent()) {
      // This pass renders the wanted time: a want for it is met, not left for a second pass.
      renderWanted_ = false;
      // Set before the load runs, so IsSceneReady also has to look for psLoadingScene.
      loadedClip_ = currentClip_;
      // The pass works on this copy, while requestedTime_ may move on with further calls.
      processTime_ = requestedTime_;
      PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - clip changed, time=%lld", static_cast<long long>(processTime_.value));
      SetState(psLoadingScene);
      QueueStep(&Player::ProcessLoadScene);
    } else if (IsSceneClipCurrent() && renderWanted_) {
      renderWanted_ = false;
      loadedClip_ = currentClip_;
      processTime_ = requestedTime_;
      PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - time change/rendersample, time=%lld",
             static_cast<long long>(processTime_.value));
      SetState(psProcessingScene);
      const Time start = loadedClip_->GetStartTime();
      // A pinned clip can be current while the time lies outside it. The end is left out: with
      // start 100 and duration 50, time 149 is processed and 150 is not.
      if (processTime_ >= start && processTime_ < start + loadedClip_->GetDuration()) {
        QueueStep(&Player::ProcessProcessScene);
      } else {
        PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - not processing, processTime is out of range of clip");
        SetState(psNotRunning);
      }
    } else if (processState_ == psDispatchQueued) {
      // The queued look found nothing to do.
      SetState(psNotRunning);
    }
  } else {
    switch (state) {
      case psSceneLoaded:
        SetState(psProcessingScene);
        QueueStep(&Player::ProcessProcessScene);
        break;
      case psSceneProcessed:
        PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - scene processed, rendering");
        SetState(psPreparingInputs);
        QueueStep(&Player::ProcessPrepareInputs);
        break;
      case psInputsComplete:
        SetState(psRendering);
        QueueStep(&Player::ProcessRender);
        break;
      default:
        break;  // a step in flight
    }
  }

  // Covers a pass that ended without reaching psRenderComplete, for example one dropped by a
  // change that left nothing to do.
  if (activityShown_ && processState_ == psNotRunning) {
    activityShown_ = false;
    PostActivity(false);
  }
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "Player::ProcessDispatch() - finished, processState=%d", processState_.load());
}

// Replaces the render scene with that of loadedClip_. PLock is held just at the start and the end,
// so the slow work between does not block callers setting times.
void Player::ProcessLoadScene() {
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "ProcessLoadScene() - start");
  std::shared_ptr<TimelineModel::IClip> clip;
  {
    PLock lock;
    if (!initialized_) {
      SetState(psNotRunning);
      return;
    }
    // Activity is reported for loads and not for mere time changes; ProcessDispatch takes it back
    // when the frame is complete or the machine comes to rest.
    if (!activityShown_) {
      activityShown_ = true;
      PostActivity(true);
    }
    clip = loadedClip_;
  }
  // The old resources and render scene are let go before scene_ is replaced, since they were set
  // up with it.
  processing_->ResourceEnd();
  processing_->DestroyRenderScene();
  scene_.reset();
  scene_ = renderInstance_->CreateScene();
  const std::string text = clip ? clip->GetIMGXML() : std::string();
  // An unreadable scene is logged and the pass goes on, so the machine still reaches a resting
  // state.
  if (!sceneEdit_->CreateSceneFromString(text.c_str(), true)) {
    PI_Log(AREA_RMPLAYER, LOG_WARNING, "ProcessLoadScene() - the clip's scene could not be read");
  }
  const double duration = clip ? Time::ToSeconds(clip->GetDuration()) : 0.0;
  processing_->InitializeRenderScene(renderInstance_, scene_, width_, height_, pixelAspect_, 30.0, duration);
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - processDuration = %f", duration);
  processing_->ResourceBegin();
  {
    PLock lock;
    // Follows ResourceBegin here as in ProcessProcessScene, because the input shapes are asked of
    // processing_.
    BuildInputData();
    SetState(psSceneLoaded);
  }
  QueueStep(&Player::ProcessDispatch);
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "ProcessLoadScene() - end");
}

// Rebuilds the input table from the loaded clip; the caller holds PLock. Buffers and request times
// start empty, so the pictures are requested again.
void Player::BuildInputData() {
  inputs_.clear();
  if (!loadedClip_) return;
  std::shared_ptr<TimelineModel::IMedia> sceneMedia = loadedClip_->GetMedia(0);
  std::shared_ptr<LibraryModel::IAsset> sceneAsset = sceneMedia ? sceneMedia->GetAsset() : nullptr;
  const Time clipDuration = loadedClip_->GetDuration();
  const int32_t count = loadedClip_->GetMediaCount();
  // Medium 0 is the scene itself, so input i is medium i + 1. With a count of 3, i takes 0 and 1
  // and reads media 1 and 2; with a count of 0 or 1 there are no inputs.
  for (int32_t i = 0; i + 1 < count; ++i) {
    PInputData entry;
    entry.media = loadedClip_->GetMedia(i + 1);
    if (!entry.media) continue;
    entry.format = InputSettingsFor(settings_.input, settings_.render,
                                    processing_ ? InputShape(*processing_, entry.media->GetSourceRefID()) : 0.0);
    std::shared_ptr<LibraryModel::IAsset> asset = entry.media->GetAsset();
    if (asset && asset->GetAssetType() == LibraryModel::atPhoto) {
      // A photo keeps offset and end at their defaults, as it is requested once and not by time.
      entry.isPhoto = true;
    } else if (sceneAsset) {
      const double start = sceneAsset->GetInputStartPercent(i);
      entry.offset = Time::FractionOf(clipDuration, timecode_, start);
      entry.end = Time::FractionOf(clipDuration, timecode_, start + sceneAsset->GetInputDurationPercent(i));
    }
    // Media that share a source reference share one entry, and the later one wins.
    inputs_[entry.media->GetSourceRefID()] = entry;
  }
}

void Player::ProcessProcessScene() {
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "ProcessProcessScene() - start");
  Time time;
  Time clipStart;
  {
    PLock lock;
    if (!initialized_) {
      SetState(psNotRunning);
      return;
    }
    // Time and clip start are copied together under PLock, so the processing below works with one
    // consistent pair.
    time = processTime_;
    clipStart = loadedClip_ ? loadedClip_->GetStartTime() : Time();
  }
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit = rezInstance_->GetSceneEdit();
  if (edit && edit->HaveResourceValuesChanged()) {
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - resourceValuesChanged - start");
    // Changed resources are closed and opened again. The inputs are emptied in between and then
    // rebuilt, since their media and shapes may no longer fit.
    processing_->ResourceEnd();
    {
      PLock lock;
      inputs_.clear();
    }
    processing_->ResourceBegin();
    {
      PLock lock;
      BuildInputData();
    }
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - resourceValuesChanged - end");
  }
  std::shared_ptr<Orsa::ISample> sample = renderInstance_->CreateSample(scene_);
  // Keeps the low 32 bits of the time value: 4294967297, which is 2^32 + 1, becomes sample number
  // 1.
  sample->SetSampleNumber(static_cast<int32_t>(static_cast<uint32_t>(time.value & 0xffffffff)));
  processing_->SetOrsaSample(sample);
  // Scene time counts from the clip's start: a process time of 150 in a clip starting at 100 gives
  // 50 units, converted to seconds.
  const double seconds = Time::ToSeconds(time - clipStart);
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - processTime = %f", seconds);
  processing_->SetRenderTime(seconds);
  processing_->Process();
  {
    PLock lock;
    // Stored before the next step is queued, because ProcessPrepareInputs attaches the input
    // buffers to it and ProcessRender draws it.
    sample_ = sample;
    SetState(psSceneProcessed);
    PostCallback(false);
  }
  QueueStep(&Player::ProcessDispatch);
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "ProcessProcessScene() - end");
}

// Gives the sample its input buffers, asking the provider for pictures that are not there yet. The
// pass goes straight on if nothing is outstanding.
void Player::ProcessPrepareInputs() {
  PLock lock;
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "ProcessPrepareInputs() - start");
  if (!initialized_) {
    SetState(psNotRunning);
    return;
  }
  const Time r = processTime_ - loadedClip_->GetStartTime();
  bool waiting = false;
  std::shared_ptr<ISourceProvider> provider = Provider();
  // A fresh input buffer from the instance's pool, in the input's format.
  auto newBuffer = [this](const PInputData& entry) {
    Orsa::ImageSettings format = entry.format;
    return renderInstance_->GetBuffer(Orsa::btInput, format, 1, 100, false);
  };
  auto submit = [&](PInputData& entry, Time time) {
    // Marked and counted before the request goes out, as the answer may arrive on another thread
    // before SubmitRequest returns.
    entry.pending = true;
    ++link_->outstanding;
    const bool accepted = provider && provider->SubmitRequest(entry.media, time, entry.buffer, false, false, ppHigh,
                                                              &Player::SourceCallback, link_, timecode_);
    if (!accepted) {
      // Refused requests are never answered: nothing to wait for.
      --link_->outstanding;
      entry.pending = false;
      return false;
    }
    return true;
  };
  for (auto& [key, entry] : inputs_) {
    // A picture still on its way from an earlier pass is waited for and not requested twice.
    if (entry.buffer && entry.pending) {
      waiting = true;
    } else if (entry.isPhoto) {
      // A photo does not depend on the time, so its buffer serves later passes until the input
      // table is rebuilt or cleared.
      if (!entry.buffer) {
        entry.buffer = newBuffer(entry);
        if (!entry.buffer) continue;
        if (submit(entry, Time(0, timeScale_))) waiting = true;
      }
    } else {
      // Also while scrubbing, which the preview sets while it plays: the video under the playhead
      // moves with it.
      const Time mediaStart = entry.media->GetStartTime();
      // Turns clip time into media time: with r 50, offset 20 and media start 10, m is 40.
      Time m = (r - entry.offset) + mediaStart;
      // A time at or past the medium's end shows its last frame.
      if (m >= entry.media->GetMaxDurationForTimecode(timecode_)) m = entry.media->GetLastFrameTime(timecode_);
      const double speed = entry.media->GetSpeed();
      // Speed 0 holds the first frame. Other speeds scale r before the offset comes off: at speed
      // 2 the same numbers give 100 - 20 + 10 = 90.
      if (speed == 0.0) {
        m = mediaStart;
      } else if (speed != 1.0) {
        m = Time::Multiply(r, timecode_, speed) - entry.offset + mediaStart;
      }
      // Both ends count as inside: with offset 20 and end 60, 20 and 60 are requested while 19 and
      // 61 are not.
      const bool outside = r < entry.offset || (entry.end.value != 0 && r > entry.end);
      // Spares a request when the frame is the one asked for last, as when RenderSample repeats a
      // time or a clip is held at speed 0.
      const bool alreadyThere = entry.buffer && m == entry.lastRequested;
      if (!outside && !alreadyThere) {
        // A new buffer for each request, since InputArrived tells answers apart by buffer: a late
        // answer for the old one then matches nothing.
        entry.buffer = newBuffer(entry);
        if (!entry.buffer) continue;
        entry.lastRequested = m;
        PI_Log(AREA_RMPLAYER, LOG_DETAIL, "Submitting video request");
        if (submit(entry, m)) waiting = true;
      }
    }
    // Attached before the picture has arrived; psWaitingForInputs holds back rendering until it
    // has.
    if (entry.buffer && sample_) sample_->SetInputBuffer(entry.media->GetSourceRefID(), entry.buffer);
  }
  if (waiting) {
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, "ProcessPrepareInputs() - finished, waiting for inputs");
    // The answers need PLock, which this step holds: none can come before this state is set.
    SetState(psWaitingForInputs);
    return;
  }
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "ProcessPrepareInputs() - finished, inputs complete");
  SetState(psInputsComplete);
  QueueStep(&Player::ProcessDispatch);
}

// Runs on whatever thread the provider answers on, with the link's mutex held by SourceCallback.
// It clears the matching entry and counts those still pending: with three out, the first answer
// leaves 2 and the third restarts the machine.
void Player::InputArrived(const std::shared_ptr<Orsa::IBuffer>& buffer) {
  PLock lock;
  bool matched = false;
  int32_t stillPending = 0;
  for (auto& [key, entry] : inputs_) {
    if (buffer && entry.buffer == buffer) {
      PI_Log(AREA_RMPLAYER, LOG_DETAIL, "SourceCallback() for %s",
             entry.media && entry.media->GetAsset() ? entry.media->GetAsset()->GetURL() : std::string());
      entry.pending = false;
      matched = true;
    }
    if (entry.pending) ++stillPending;
  }
  if (!matched) PI_Log(AREA_RMPLAYER, LOG_WARNING, "SourceCallback() - did not find input buffer");
  if (stillPending == 0) {
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - All images returned");
    // Only a waiting machine is moved on; in another state a step or a queued dispatch is already
    // in charge.
    if (processState_ == psWaitingForInputs && initialized_) {
      SetState(psInputsComplete);
      QueueStep(&Player::ProcessDispatch);
    } else if (processState_ == psWaitingForInputs) {
      // Shut down while waiting. A late answer in any other state leaves it alone: the pass
      // in flight owns the state.
      SetState(psNotRunning);
    }
  } else {
    PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - Still waiting, count=%d", stillPending);
  }
}

// Draws and displays the sample. A missing buffer or a failed render is logged, but the pass still
// ends in psRenderComplete, so the machine does not stall.
void Player::ProcessRender() {
  if (!initialized_) {
    SetState(psNotRunning);
    return;
  }
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "ProcessRender() - start");
  std::shared_ptr<Orsa::ISample> sample;
  {
    PLock lock;
    sample = sample_;
  }
  Orsa::ImageSettings format;
  format.width = 0;
  format.height = 0;
  format.pixelFormat = Orsa::pfInvalid;
  format.pixelAspect = 0.0;
  format.rowOrder = Orsa::roBottomUp;
  format.preMultiplied = true;
  std::shared_ptr<Orsa::IBuffer> out = renderInstance_->GetBuffer(Orsa::btOutput, format, 1, 100, false);
  if (!out || !sample) {
    PI_Log(AREA_RMPLAYER, LOG_ERROR, " - Could not allocate output buffer");
  } else {
    sample->SetOutputBuffer(out);
    // Tested again right before drawing, because both flags can change on another thread after the
    // step was queued.
    if (!initialized_ || suspended_) {
      PI_Log(AREA_RMPLAYER, LOG_WARNING, " - not initialized or app is in background");
    } else if (renderInstance_->RenderSample(scene_, sample)) {
      renderInstance_->Display(sample, 0);
      PI_Log(AREA_RMPLAYER, LOG_DETAIL, " - displayed");
    } else {
      PI_Log(AREA_RMPLAYER, LOG_ERROR, " - failed");
    }
  }
  {
    PLock lock;
    SetState(psRenderComplete);
    // The sample belongs to this pass alone; ProcessProcessScene makes a new one for the next.
    sample_.reset();
    // Posted even when nothing was displayed, so the callback marks the end of the pass and not a
    // successful frame.
    PostCallback(true);
  }
  // This dispatch returns the machine to idle and takes up the latest time requested during the
  // pass.
  QueueStep(&Player::ProcessDispatch);
  PI_Log(AREA_RMPLAYER, LOG_DETAIL, "ProcessRender() - finished");
}

}  // namespace RenderModel
