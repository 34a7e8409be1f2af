// The primary preview player and the project timeline: the composition rebuilt when the timeline
// changes (one at a time, later updates folded into one more), the current time followed by exact
// seeks (one at a time, the latest time caught up), and the current time moved frame by frame
// while it plays.
#include "App/Editor/PlaybackEntries.h"
#include "App/Editor/PlayerController.h"
#include "App/Shell/KivGlobals.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Platform/Log/PI_Log.h"

namespace Editor {

namespace {

Shell::KivGlobals& Globals() { return Shell::KivGlobals::sharedGlobals(); }

}  // namespace

int PlayerController::pendingUpdateType() const {
  return needsAnotherUpdate_ ? needsAnotherUpdateType_ : Globals().updateType();
}

void PlayerController::observeUpdateTimeline(const void* sender) {
  if (!isPrimary_ || !playerView_) return;
  auto& globals = Globals();
  if (playerMode_ != PlayerModeTimeline || globals.isDragging) {
    // One retry at a time, every 0.25 s, until the timeline is shown and no drag runs.
    Dispatch::RunLoop::Main().CancelPerforms(&retryTarget_);
    afterDelay(0.25, &retryTarget_, [](PlayerController& c) { c.doAnotherUpdate(); });
    return;
  }
  const Shell::TimelinePtr timeline = globals.timeline();
  // An update that waited while the last composition was built counts with its own type.
  int type = pendingUpdateType();
  if (timeline && lastContentID_ == uint64_t(timeline->GetChangeCount()) &&
      type != Shell::KivUpdateTypePreviewResolution && type != Shell::KivUpdateTypeRebuild) {
    return;
  }
  if (isLoading()) {
    needsAnotherUpdate_ = true;
    needsAnotherUpdateType_ = globals.updateType();
    return;
  }
  if (type == Shell::KivUpdateTypePreviewResolution) {
    needsAnotherUpdate_ = false;
    needsAnotherUpdateType_ = Shell::KivUpdateTypeNone;
    // The render-model view and player are made again at the new resolution.
    onMainQueue([](PlayerController& c) {
      c.switchToNone();
      c.switchToTimeline();
    });
    return;
  }

  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "observeUpdateTimeline - start");
  setPlayerState(PlayerStateLoading);
  startActivity();
  isObserveSeeking_ = false;
  if (needsAnotherUpdate_) {
    needsAnotherUpdateType_ = Shell::KivUpdateTypeNone;
    needsAnotherUpdate_ = false;
  }
  if (timeline) lastContentID_ = uint64_t(timeline->GetChangeCount());
  if (compPlayer_) {
    if (type == Shell::KivUpdateTypeAppearance) {
      compPlayer_->RenderSample();
    } else if (type == Shell::KivUpdateTypeClipStart || type == Shell::KivUpdateTypeClipEnd) {
      if (globals.updateClip() && globals.updateClip() == compPlayer_->GetLoadedClip()) compPlayer_->RefreshScene();
    } else {
      compPlayer_->RefreshScene();
    }
  }
  onMainQueue([](PlayerController& c) {
    if (c.playerMode_ == PlayerModeNone) {
      c.setPlayerState(PlayerStateIdle);
      return;
    }
    auto& g = Globals();
    const Shell::TimelinePtr current = g.timeline();
    if (!current) {
      c.preparePlayerItem(nullptr);
      return;
    }
    const PlaybackEntries& entries = GetPlaybackEntries();
    // The old item stops; a play asked for while the new one is made still waits for it.
    const std::optional<Time> playFrom = c.playFromWhenReady_;
    c.pause();
    c.playFromWhenReady_ = playFrom;
    entries.release(c.playerItem_);
    const Time duration = current->GetDuration();
    if (duration.value == 0) {
      c.preparePlayerItem(nullptr);
      c.viewNone();
      return;
    }
    g.isComposing = true;
    // The project's own sound stays silent while a voice-over is recorded without it.
    const bool mute = g.isVoiceoverVisible && !g.playAudioDuringVoiceover && !g.isVoiceoverReviewing;
    std::weak_ptr<UI::UIResponder> self = c.weak_from_this();
    entries.createComposition(current, Time(0, g.timeScale()), duration, mute, [self](std::shared_ptr<AV::PlayerItem> item) {
      auto alive = std::static_pointer_cast<PlayerController>(self.lock());
      if (!alive) {
        GetPlaybackEntries().release(item);
        return;
      }
      if (alive->needsAnotherUpdate_) {
        // Built for a timeline that has changed since: dropped, and built again.
        GetPlaybackEntries().release(item);
        alive->onMainQueue([](PlayerController& later) {
          later.setPlayerState(PlayerStateIdle);
          later.observeUpdateTimeline(nullptr);
        });
        return;
      }
      alive->preparePlayerItem(item);
    });
  });
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "observeUpdateTimeline - end");
}

void PlayerController::doAnotherUpdate() { observeUpdateTimeline(nullptr); }

void PlayerController::observeCombined(const void* sender) {
  observeUpdateTimeline(sender);
  observeCurrentTime(sender);
}

void PlayerController::observeSelectedClip(const void* sender) {
  if (compPlayer_ && compPlayer_->IsSceneClipCurrent()) compPlayer_->RenderSample();
}

void PlayerController::observeCurrentTime(const void* sender) {
  if (sender == this->sender() || playerMode_ != PlayerModeTimeline || !playerView_ || !isPrimary_ || isLoading()) return;
  onMainQueue([](PlayerController& c) {
    auto& globals = Globals();
    const Time t = globals.currentTime();
    PI_Log(AREA_UIPLAYER, LOG_INFO, "observeCurrentTime - start, time=%lld", t.value);
    const bool scrubbing = globals.isScrubbing();
    if (scrubbing && c.playerState_ == PlayerStatePlaying) {
      c.setPlayerState(PlayerStateSeeking);
      c.setMediaRate(0);
    }
    const bool scene = c.compPlayer_ && c.compPlayer_->IsSceneClipCurrent();
    if (t == c.lastObserveTime_ && c.lastObserveSeekDuringScrub_ && !scrubbing) c.lastObserveTime_.value = -1;
    if (t == c.lastObserveTime_ && scene && c.viewType_ != PlayerViewRender && c.playerMode_ == PlayerModeTimeline) {
      c.lastObserveTime_.value = -1;
    }
    if (t != c.lastObserveTime_) {
      if (c.compPlayer_) {
        c.compPlayer_->SetCurrentTime(t);
        if (c.compPlayer_->IsSceneClipCurrent() && c.viewType_ != PlayerViewRender && c.playerMode_ == PlayerModeTimeline) {
          c.viewREZ();
        }
      }
      if (c.playerStatus_ == int64_t(AV::PlayerItemStatus::ReadyToPlay) && !c.isObserveSeeking_ && c.player_) {
        PI_Log(AREA_UIPLAYER, LOG_DETAIL, " - perform seek to %lld", t.value);
        c.isObserveSeeking_ = true;
        ++c.followSeeksStarted_;
        c.lastObserveTime_ = t;
        c.lastObserveSeekDuringScrub_ = scrubbing;
        std::weak_ptr<UI::UIResponder> self = c.weak_from_this();
        const uint64_t generation = c.itemGeneration_;
        c.player_->SeekToTime(AV::Time(t.value, t.timescale), [self, generation](bool) {
          auto alive = std::static_pointer_cast<PlayerController>(self.lock());
          if (!alive || alive->itemGeneration_ != generation) return;
          ++alive->followSeeks_;
          // A new item meanwhile has its own follow seek, which this one must not end.
          alive->afterDelay(0.05, alive.get(), [generation](PlayerController& later) {
            if (later.itemGeneration_ == generation) later.finishSeek();
          });
        });
      } else {
        // A running seek catches up in finishSeek, an item not ready yet once it is.
        PI_Log(AREA_UIPLAYER, LOG_DETAIL, " -  skip seek, status=%d, isObserveSeeking=%d", int(c.playerStatus_),
               int(c.isObserveSeeking_));
      }
    } else {
      PI_Log(AREA_UIPLAYER, LOG_DETAIL, " - skip seek, time not changed");
      if (!scene && c.viewType_ != PlayerViewMovie) c.viewPlayer();
    }
  });
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "observeCurrentTime - end");
}

void PlayerController::finishSeek() {
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "finishSeek");
  isObserveSeeking_ = false;
  auto& globals = Globals();
  globals.postSeekComplete(lastObserveTime_);
  const bool scene = compPlayer_ && compPlayer_->IsSceneClipCurrent();
  if (!scene && viewType_ != PlayerViewMovie) viewPlayer();
  if (playerMode_ == PlayerModeTimeline && globals.currentTime().value != lastObserveTime_.value &&
      playerState_ == PlayerStateIdle) {
    PI_Log(AREA_UIPLAYER, LOG_DETAIL, " - observe Again, current time different");
    observeCurrentTime(nullptr);
  }
  if (!globals.isScrubbing() && playerState_ == PlayerStateSeeking) {
    if (globals.currentTime() == lastObserveTime_) {
      // The scrub ended where the last seek went: playback goes on.
      startPlaying();
    } else {
      observeCurrentTime(nullptr);
    }
  }
}

void PlayerController::updateFromTimelinePlayer(const AV::Time& mediaTime) {
  if (!hasPlayerView_ || playerMode_ != PlayerModeTimeline || isLoading()) return;
  const Time t = frameTime(mediaTime, true);
  setPlayerTime(t);
  if (playerState_ == PlayerStatePlaying && mediaRate_ == 0) {
    PI_Log(AREA_UIPLAYER, LOG_DETAIL, " - timeline player rate gone to 0");
    pausePlayerAtEnd();
  }
  if (t == lastTime()) return;
  // While playing, one step at a time waits for the main queue; the ticks meanwhile go.
  if (Globals().isPlaying() && isUpdatingPlayerTime_.exchange(true)) {
    ++droppedTimeSteps_;
    return;
  }
  isUpdatingPlayerTime_ = true;
  ++timeSteps_;
  onMainQueue([t](PlayerController& c) { c.runTimeStep(t); });
}

void PlayerController::runTimeStep(Time t) {
  auto& globals = Globals();
  const Time now = playerTime();
  if (auto d = delegate()) d->playerUpdateTime(now);
  if (playerState_ == PlayerStatePlaying) {
    if (t != globals.currentTime() && !globals.isScrubbing() && !globals.isDragging) {
      // Marked as the controller's own, so its echo starts no follow seek.
      lastObserveTime_ = t;
      globals.setCurrentTime(t, sender());
    }
    if (compPlayer_) {
      compPlayer_->SetCurrentTime(t);
      if (compPlayer_->IsSceneClipCurrent()) {
        if (viewType_ != PlayerViewRender) viewREZ();
      } else if (viewType_ != PlayerViewMovie) {
        viewPlayer();
      }
    }
    if (markOutTime_.value != 0 && now >= markOutTime_) {
      PI_Log(AREA_UIPLAYER, LOG_DETAIL, " - playerTime >= markOutTime");
      const bool loop = useLoopPlay_;
      pause();
      if (loop) playAfterSeek(markInTime_);
    }
  }
  setLastTime(now);
  isUpdatingPlayerTime_ = false;
}

}  // namespace Editor
