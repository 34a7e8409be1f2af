// The preview player's media side: its views, what it shows, player items and their status, the
// media time observer, play, pause, requested seeks, marks and looping.
#include "App/Editor/PlayerController.h"

#include <algorithm>
#include <utility>

#include "App/Editor/PlaybackEntries.h"
#include "App/Shell/KivGlobals.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Log/PI_Log.h"

namespace Editor {

namespace {

Shell::KivGlobals& Globals() { return Shell::KivGlobals::sharedGlobals(); }

// Retries of play while a follow seek runs: one count for every player of the process.
int playRetryCount = 0;

// Value and timescale pass over unchanged, so nothing is rounded here: 300 at timescale 600 stays
// 300/600, half a second.
AV::Time MediaTime(const Time& time) { return AV::Time(time.value, time.timescale); }

}  // namespace

PlayerController::PlayerController(std::weak_ptr<PlayerControllerDelegate> delegate, bool isPrimary)
    : playerQueue_(std::make_unique<Dispatch::SerialQueue>("com.quindle.playerControllerQueue")),
      isPrimary_(isPrimary),
      delegate_(std::move(delegate)) {
  auto& globals = Globals();
  const int scale = globals.timeScale();
  delayedSeekTime_ = markInTime_ = markOutTime_ = lastObserveTime_ = seekTimeToPerform_ = playerTime_ = Time(0, scale);
  // frameTime gives no negative value, so -1 differs from any frame and the first tick counts as a
  // change.
  lastTime_ = Time(-1, scale);
  // frameTime reads these two on the observers' queue, so it need not ask the globals there.
  // itemStatusChanged renews them before it adds the observers of a new item.
  frameTimeScale_ = scale;
  frameTimeStep_ = globals.timeStep();
  compPlayer_ = globals.getRMPlayer();
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "PlayerController::initWithDelegate");
}

PlayerController::~PlayerController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "PlayerController::dealloc");
  // Released comes first: from here preparePlayerItem takes no item, and no waiting asset switch
  // is started. The pause inside switchToNone acts on a playing or seeking player, so it leaves
  // this state as it is.
  setPlayerState(PlayerStateReleased);
  switchToNone();
  releasePhotoPlayer();
  releaseREZPlayer();
  releasePlayer();
  Dispatch::RunLoop::Main().CancelPerforms(this);
  Dispatch::RunLoop::Main().CancelPerforms(&retryTarget_);
}

// The queued step holds the player weakly: it does not keep it alive, and it is dropped if the
// player has gone by then. The observers' queue uses this too, to hand work to the main queue.
// What was true at the call may have changed when the step runs, which is why many steps check the
// mode or state again.
void PlayerController::onMainQueue(Step block) {
  std::weak_ptr<UI::UIResponder> self = weak_from_this();
  Dispatch::MainQueue().Async([self, block = std::move(block)] {
    if (auto alive = std::static_pointer_cast<PlayerController>(self.lock())) block(*alive);
  });
}

// The target is the key under which a pending step can be cancelled. The destructor cancels those
// kept under the player itself and under retryTarget_.
void PlayerController::afterDelay(double seconds, const void* target, Step block) {
  std::weak_ptr<UI::UIResponder> self = weak_from_this();
  Dispatch::RunLoop::Main().PerformAfterDelay(
      seconds,
      [self, block = std::move(block)] {
        if (auto alive = std::static_pointer_cast<PlayerController>(self.lock())) block(*alive);
      },
      target);
}

// The player must already be owned by a shared_ptr, or shared_from_this throws. The cast goes
// sideways from the responder base to the observer interface, which a static cast cannot do.
std::shared_ptr<Shell::KivObserverProtocol> PlayerController::observerHandle() {
  return std::dynamic_pointer_cast<Shell::KivObserverProtocol>(shared_from_this());
}

// Loading means that an item has been asked for, waiting that it is there but has not reported its
// status. The state is read once, so both comparisons judge the same value.
bool PlayerController::isLoading() const {
  const int state = playerState_;
  return state == PlayerStateLoading || state == PlayerStateWaitingForItem;
}

std::shared_ptr<LibraryModel::IAsset> PlayerController::playerAsset() const {
  std::lock_guard<std::mutex> lock(assetMutex_);
  return playerAsset_;
}

// updateFromMediaAssetPlayer writes this time on the observers' queue while the main queue reads
// it. The copy under the lock keeps value and timescale of one and the same time together.
Time PlayerController::playerTime() const {
  std::lock_guard<std::mutex> lock(timeMutex_);
  return playerTime_;
}

void PlayerController::setPlayerTime(Time time) {
  std::lock_guard<std::mutex> lock(timeMutex_);
  playerTime_ = time;
}

Time PlayerController::lastTime() const {
  std::lock_guard<std::mutex> lock(timeMutex_);
  return lastTime_;
}

void PlayerController::setLastTime(Time time) {
  std::lock_guard<std::mutex> lock(timeMutex_);
  lastTime_ = time;
}

// --- Views.

void PlayerController::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::Rect());
  view->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
  setView(view);
  createPhotoPlayer();
  createPlayer();
  createREZPlayer();
  activityIndicator_ = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::WhiteLarge);
  activityIndicator_->setHidesWhenStopped(true);
  activityIndicator_->stopAnimating();
  view->addSubview(activityIndicator_);
}

void PlayerController::createPlayer() {
  if (playerView_) return;
  playerView_ = std::make_shared<PlayerView>();
  playerView_->setBackgroundColor(UI::Color::Black());
  playerView_->setHidden(viewType_ != PlayerViewMovie);
  view()->addSubview(playerView_);
  // The observers' queue asks this flag rather than playerView_, a pointer that releasePlayer
  // resets.
  hasPlayerView_ = true;
}

void PlayerController::viewWillLayoutSubviews() {
  const UI::Rect bounds(0, 0, view()->bounds().Width(), view()->bounds().Height());
  // Before the first real layout the view has no size; the children then keep the frames they
  // have.
  if (bounds.Width() > 0 && bounds.Height() > 0) {
    if (activityIndicator_) activityIndicator_->setCenter(UI::Point{bounds.Width() / 2, bounds.Height() / 2});
    if (photoView_) photoView_->setFrame(bounds);
    if (playerView_) playerView_->setFrame(bounds);
    if (compView_) compView_->setFrame(bounds);
  }
  // The render target follows the primary's view; other players do not drive the render model.
  if (isPrimary_ && compPlayer_) compPlayer_->WindowResize();
}

void PlayerController::viewDidAppear(bool animated) {
  Globals().addObserver(observerHandle(),
                        Shell::KivObserveUpdateTimeline | Shell::KivObserveCurrentTime | Shell::KivObserveSelectedClip);
  // This acts for the primary player alone. Any other player stays in its mode until switchToMedia
  // or switchToAsset is called.
  switchToTimeline();
}

void PlayerController::viewDidDisappear(bool animated) {
  switchToNone();
  Globals().removeObserver(this);
}

void PlayerController::didReceiveMemoryWarning() { UI::UIViewController::didReceiveMemoryWarning(); }

void PlayerController::startActivity() {
  if (!activityIndicator_) return;
  // Views added after the indicator would lie over it, so it is raised at each start.
  if (auto parent = activityIndicator_->superview()) parent->bringSubviewToFront(activityIndicator_);
  activityIndicator_->startAnimating();
}

void PlayerController::stopActivity() {
  if (activityIndicator_) activityIndicator_->stopAnimating();
}

// --- What is shown.

void PlayerController::switchToNone() {
  PI_Log(AREA_UIPLAYER, LOG_INFO, "switchToNone - start");
  if (playerMode_ != PlayerModeNone) {
    // Lets an asset switch that is still queued see that the player was emptied after it was asked
    // for.
    ++noneGeneration_;
    // The data goes while the old mode still stands: pause, called from clearData, stops the
    // player only when the mode is not PlayerModeNone.
    clearData();
    viewNone();
    setPlayerMode(PlayerModeNone);
    releaseREZPlayer();
    stopActivity();
  }
  PI_Log(AREA_UIPLAYER, LOG_INFO, "switchToNone - end");
}

void PlayerController::switchToTimeline() {
  PI_Log(AREA_UIPLAYER, LOG_INFO, "switchToTimeline - start");
  if (isPrimary_ && playerMode_ != PlayerModeTimeline) {
    lastContentID_ = uint64_t(-1);
    startActivity();
    createREZPlayer();
    clearData();
    viewPlayer();
    setPlayerMode(PlayerModeTimeline);
    observeUpdateTimeline(nullptr);
  }
  PI_Log(AREA_UIPLAYER, LOG_INFO, "switchToTimeline - end");
}

void PlayerController::switchToMedia(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed) {
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "switchToMedia - start");
  // The same media at the same speed keeps its item, its place and its marks. A change of speed
  // alone, say from 1.0 to 2.0, goes through the whole switch again.
  if (playerMode_ == PlayerModeMedia && media == playerMedia_ && clipSpeed == playerClipSpeed_) {
    PI_Log(AREA_UIPLAYER, LOG_DETAIL, "switchToMedia - end");
    return;
  }
  clearData();
  viewPlayer();
  startActivity();
  setPlayerMode(PlayerModeMedia);
  // Set before the step is queued, so a seek that arrives in between is kept by startSeek for the
  // coming item instead of being run on the old one.
  setPlayerState(PlayerStateLoading);
  onMainQueue([media, clipSpeed](PlayerController& c) {
    // switchToNone may have run since this step was queued; the player then stays empty.
    if (c.playerMode_ == PlayerModeNone) return;
    c.playerMedia_ = media;
    c.playerClipSpeed_ = clipSpeed;
    auto& globals = Globals();
    const PlaybackEntries& entries = GetPlaybackEntries();
    std::weak_ptr<UI::UIResponder> self = c.weak_from_this();
    // The item may arrive long after the request, when the player is gone; it is then not
    // prepared.
    auto prepare = [self](std::shared_ptr<AV::PlayerItem> item) {
      if (auto alive = std::static_pointer_cast<PlayerController>(self.lock())) alive->preparePlayerItem(item);
    };
    const std::shared_ptr<LibraryModel::IAsset> asset = media ? media->GetAsset() : nullptr;
    auto track = globals.timeline() ? globals.timeline()->GetTrack(0) : nullptr;
    // A scene that already has a rendered file takes the other branch and plays as ordinary media.
    // So does a scene while there is no timeline, since its clip is made by the first track.
    if (asset && asset->IsREZScene() && !media->HasRenderedURL() && track) {
      // Drawn live over a blank stretch of the clip's length.
      c.playerClip_ = track->CreateClip(asset);
      if (c.playerClip_ && c.playerClip_->IsREZScene()) c.setViewType(PlayerViewRender);
      if (c.compPlayer_) c.compPlayer_->SetEditClip(c.playerClip_);
      c.viewREZ();
      // The old item is handed back before the next one is asked for. playerItem_ goes on pointing
      // at it until preparePlayerItem stores the new one.
      entries.release(c.playerItem_);
      entries.createBlank(c.playerClip_ ? c.playerClip_->GetDuration() : Time(0, globals.timeScale()), prepare,
                          globals.timeCode());
    } else {
      entries.release(c.playerItem_);
      // The speed only tells the same media apart: the item plays the media as it is.
      entries.createSingleMedia(media, prepare, globals.timeCode());
    }
  });
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "switchToMedia - end");
}

void PlayerController::switchToAsset() {
  if (isLoading()) {
    // Runs once loading has ended (the item is ready, failed or gone), not at every turn meanwhile.
    assetSwitchWaiting_ = true;
    return;
  }
  auto& globals = Globals();
  const std::shared_ptr<LibraryModel::IAsset> asset = globals.selectedAsset();
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "switchToAsset - start");
  if (asset && (playerMode_ != PlayerModeAsset || asset != playerAsset())) {
    // If this is 4 and switchToNone runs before the queued step, the counter reads 5 and the step
    // gives up while the mode is still none. A switch asked for when the player was already empty
    // finds 4 again and goes on.
    const uint64_t none = noneGeneration_;
    onMainQueue([asset, none](PlayerController& c) {
      c.clearData();
      c.startActivity();
      const int type = asset->GetAssetType();
      // Set after clearData, whose pause resets it. Transitions, montages and titles start by
      // themselves once their item is ready; other types wait for play.
      c.needsPlay_ = type == LibraryModel::atVTransition || type == LibraryModel::atMontage || type == LibraryModel::atTitle;
      if (c.noneGeneration_ != none && c.playerMode_ == PlayerModeNone) return;
      {
        std::lock_guard<std::mutex> lock(c.assetMutex_);
        c.playerAsset_ = asset;
      }
      c.setPlayerMode(PlayerModeAsset);
      // Sound has no picture, so the movie view turns clear for it and does not cover what lies
      // behind with black.
      c.playerView_->setBackgroundColor(type == LibraryModel::atAudio ? UI::Color::Clear() : UI::Color::Black());
      auto& g = Globals();
      const PlaybackEntries& entries = GetPlaybackEntries();
      std::weak_ptr<UI::UIResponder> self = c.weak_from_this();
      auto track = g.timeline() ? g.timeline()->GetTrack(0) : nullptr;
      if (asset->IsREZScene() && track) {
        c.playerClip_ = track->CreateClip(asset);
        c.viewREZ();
        if (c.compPlayer_) c.compPlayer_->SetEditClip(c.playerClip_);
        entries.release(c.playerItem_);
        // The blank item has the clip's length and serves as the clock of the scene: its ticks
        // reach compPlayer_ through updateFromMediaAssetPlayer. If no clip could be made, the
        // length is zero.
        entries.createBlank(c.playerClip_ ? c.playerClip_->GetDuration() : Time(0, g.timeScale()),
                            [self](std::shared_ptr<AV::PlayerItem> item) {
                              if (auto alive = std::static_pointer_cast<PlayerController>(self.lock()))
                                alive->preparePlayerItem(item);
                            },
                            g.timeCode());
      } else if (type == LibraryModel::atPhoto && track) {
        c.playerClip_ = track->CreateClip(asset);
        auto media = c.playerClip_ ? c.playerClip_->GetMedia(0) : nullptr;
        // Both ways to a picture end here. An empty picture is logged but still shown, so the
        // player becomes idle and the indicator stops after a failed load as well.
        auto shown = [self, asset](const Graphics::Image& picture) {
          auto alive = std::static_pointer_cast<PlayerController>(self.lock());
          // A later switch has taken over: its picture counts.
          if (!alive || alive->playerAsset() != asset) return;
          if (!picture) PI_Log(AREA_UIPLAYER, LOG_ERROR, "switchToAsset - the photo could not be loaded");
          if (alive->photoView_) alive->photoView_->setImage(picture);
          alive->viewPhoto();
          alive->setPlayerState(PlayerStateIdle);
          alive->stopActivity();
        };
        if (!media) {
          shown(Graphics::Image());
        } else {
          entries.loadImage(media, [self, shown](const std::shared_ptr<TimelineModel::IMedia>&,
                                                 const Graphics::Image& picture) {
            // The picture may come on any queue; the views take it on the main one.
            Dispatch::MainQueue().Async([shown, picture] { shown(picture); });
          });
        }
      } else {
        // preparePlayerItem moves this on to waiting, or to idle for an empty item, so isLoading
        // holds without a gap until the outcome is known.
        c.setPlayerState(PlayerStateLoading);
        std::shared_ptr<AV::PlayerItem> item = entries.itemForURL(asset->GetURL());
        c.viewPlayer();
        c.preparePlayerItem(item);
        c.setPlayerTime(Time(0, g.timeScale()));
        if (auto d = c.delegate()) d->playerUpdateTime(c.playerTime());
      }
    });
  }
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "switchToAsset - end");
}

// --- Player items.

void PlayerController::removeTimeObservers(bool periodic, bool boundary) {
  // The tokens are taken and zeroed before the removal, so a second call finds 0, which stands for
  // no observer, and does not remove one twice.
  const int periodicToken = periodic ? timeObserver_ : 0;
  const int boundaryToken = boundary ? timeBoundaryObserver_ : 0;
  if (periodic) timeObserver_ = 0;
  if (boundary) timeBoundaryObserver_ = 0;
  if (!player_ || (!periodicToken && !boundaryToken)) return;
  AV::Player* player = player_.get();
  // On the queue the observers run on: none of their blocks runs while they go.
  playerQueue_->Sync([player, periodicToken, boundaryToken] {
    if (periodicToken) player->RemoveTimeObserver(periodicToken);
    if (boundaryToken) player->RemoveTimeObserver(boundaryToken);
  });
}

void PlayerController::preparePlayerItem(const std::shared_ptr<AV::PlayerItem>& item) {
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "preparePlayerItem - start");
  // An item can arrive after releasePlayer has taken the view away or while the player is being
  // destroyed; it is not stored then.
  if (!playerView_ || playerState_ == PlayerStateReleased) {
    PI_Log(AREA_UIPLAYER, LOG_DETAIL, "preparePlayerItem - end");
    return;
  }
  const uint64_t generation = ++itemGeneration_;  // the old item's status is no longer followed
  removeTimeObservers(true, true);
  playerItem_ = item;
  if (item) {
    std::weak_ptr<UI::UIResponder> self = weak_from_this();
    item->ObserveStatus([self, generation](AV::PlayerItemStatus status) {
      auto alive = std::static_pointer_cast<PlayerController>(self.lock());
      // If item 7 was replaced by item 8, a late status of 7 finds the counter at 8 and is
      // dropped. The completions in startSeek are sorted out in the same way.
      if (alive && alive->itemGeneration_ == generation) alive->itemStatusChanged(status);
    });
    setPlayerState(PlayerStateWaitingForItem);
  }
  // A media player plays one item: the new item gets a new player. The seeks of the old one
  // will not complete.
  player_ = item ? std::make_shared<AV::Player>(item) : nullptr;
  itemPictured_ = false;
  mediaRate_ = 0;
  isSeeking_ = false;
  isObserveSeeking_ = false;
  followSeeks_ = followSeeksStarted_;
  playerView_->setPlayer(player_);
  if (!item) {
    // With nothing to wait for, loading ends here, which also lets an asset switch that was put
    // off go ahead.
    setPlayerState(PlayerStateIdle);
    stopActivity();
  }
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "preparePlayerItem - end");
}

void PlayerController::itemStatusChanged(AV::PlayerItemStatus status) {
  playerStatus_ = int64_t(status);
  auto& globals = Globals();
  if (status == AV::PlayerItemStatus::Failed) {
    const AV::Error error = playerItem_ ? playerItem_->GetError() : AV::Error();
    PI_Log(AREA_UIPLAYER, LOG_ERROR, "AVPlayerStatus failed, error=%@", error.description);
    setPlayerState(PlayerStateIdle);
    // Cleared on failure as on success, so an item that does not play cannot leave the project
    // marked as composing.
    globals.isComposing = false;
    stopActivity();
    return;
  }
  if (status != AV::PlayerItemStatus::ReadyToPlay) return;
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "observeValueForKeyPath - statusReady");
  if (needsAnotherUpdate_ && playerMode_ == PlayerModeTimeline) {
    // A newer timeline update waits: it is built before this item is used.
    onMainQueue([](PlayerController& c) {
      c.setPlayerState(PlayerStateIdle);
      c.observeUpdateTimeline(nullptr);
    });
    return;
  }
  // Idle has to come before the seeks further down: while isLoading holds, startSeek would put
  // them off again instead of running them.
  setPlayerState(PlayerStateIdle);
  globals.isComposing = false;
  stopActivity();

  frameTimeScale_ = globals.timeScale();
  frameTimeStep_ = globals.timeStep();
  // One tick per project frame: a step of 20 at timescale 600 is 20/600, or 1/30 of a second.
  const AV::Time interval(globals.timeStep(), globals.timeScale());
  AV::Player* player = player_.get();
  if (!player) return;
  std::function<void(const AV::Time&)> block;
  if (playerMode_ == PlayerModeTimeline) {
    // The bare this is good for as long as the observer exists: the destructor removes it through
    // releasePlayer, on the queue it runs on, before the members go.
    block = [this](const AV::Time& t) { updateFromTimelinePlayer(t); };
  } else {
    // Gives the scene its time now, as the first tick is still to come.
    if (viewType_ == PlayerViewRender && compPlayer_) compPlayer_->SetCurrentTime(playerTime());
    block = [this](const AV::Time& t) { updateFromMediaAssetPlayer(t); };
  }
  removeTimeObservers(false, true);
  // Added on the observers' queue, so their blocks never see the list change.
  std::weak_ptr<UI::UIResponder> self = weak_from_this();
  playerQueue_->Sync([&] {
    timeObserver_ = player->AddPeriodicTimeObserver(interval, *playerQueue_, block);
    timeBoundaryObserver_ = player->AddBoundaryTimeObserver({player->Item()->Duration()}, *playerQueue_, [self, player] {
      Dispatch::MainQueue().Async([self, player] {
        auto alive = std::static_pointer_cast<PlayerController>(self.lock());
        // The player is captured just to compare addresses. If another item, and so another
        // player, has come since, the end belongs to the old one and is ignored.
        if (!alive || alive->player_.get() != player) return;
        // The end pauses; our player ticks no more once paused, so the end is handled here.
        alive->setMediaRate(0);
        alive->pausePlayerAtEnd();
      });
    });
  });

  if (playFromWhenReady_) {
    // Asked to play from a time while the item loaded or was replaced (the precision trimmer's
    // loop, whose borrowed player makes its item anew): the seek runs now, and plays.
    const Time from = *std::exchange(playFromWhenReady_, std::nullopt);
    // A plain seek kept from the loading time gives way to this one, which has its own start time.
    needsSeek_ = false;
    lastObserveTime_.value = -1;
    seek(from, false, true);
    return;
  }
  if (playerMode_ == PlayerModeTimeline) {
    lastObserveTime_.value = -1;
    observeCurrentTime(nullptr);
    return;
  }
  if (needsSeek_) {
    // Cleared before the call, because startSeek sets it again if it has to put the seek off.
    needsSeek_ = false;
    seek(delayedSeekTime_, true, false);
  }
  if (needsPlay_) {
    if (playerMode_ == PlayerModeAsset && playerClip_ && playerClip_->IsREZScene()) {
      // Plays once the scene's first frame is drawn.
      needsPlayAfterRender_ = true;
      if (compPlayer_) compPlayer_->SetCurrentTime(Time(0, globals.timeScale()));
    } else {
      play();
    }
    needsPlay_ = false;
  }
}

// Called with media times of any timescale. With scale 600 and step 20, 95000/90000 becomes 633
// and then 620 truncated or 640 rounded. A timescale of zero or less gives time 0 without a
// division, and a negative time is raised to 0. The 128-bit product has room for any 64-bit value
// times the scale.
Time PlayerController::frameTime(const AV::Time& mediaTime, bool round) const {
  const int scale = frameTimeScale_;
  const int step = frameTimeStep_;
  Time time(0, scale);
  // Toward zero into the project's timescale.
  if (mediaTime.timescale > 0) time.value = int64_t(__int128(mediaTime.value) * scale / mediaTime.timescale);
  time = round ? Time::RoundToStep(time, step) : Time::TruncateToStep(time, step);
  if (time.value < 0) time.value = 0;
  return time;
}

// Runs on the observers' queue, so it touches the times under their lock and leaves the delegate
// to the main queue. A tick that comes after a switch to the timeline or to nothing is dropped by
// its mode.
void PlayerController::updateFromMediaAssetPlayer(const AV::Time& mediaTime) {
  const int mode = playerMode_;
  if (!hasPlayerView_ || (mode != PlayerModeMedia && mode != PlayerModeAsset)) return;
  if (playerState_ == PlayerStatePlaying && mediaRate_ == 0) {
    PI_Log(AREA_UIPLAYER, LOG_DETAIL, " - asset player rate gone to 0");
    pausePlayerAtEnd();
  }
  const Time t = frameTime(mediaTime, false);
  bool changed;
  {
    std::lock_guard<std::mutex> lock(timeMutex_);
    playerTime_ = t;
    // Ticks that fall into one frame count once: with a step of 20, media times of 625 and 633
    // both give 620, and the second goes no further.
    changed = t != lastTime_;
    if (changed) lastTime_ = t;
  }
  if (!changed) return;
  onMainQueue([t](PlayerController& c) {
    if (auto d = c.delegate()) d->playerUpdateTime(t);
  });
  if (viewType_ == PlayerViewRender && compPlayer_) compPlayer_->SetCurrentTime(t);
}

// --- Play, pause and the end.

void PlayerController::setMediaRate(double rate) {
  if (player_) player_->SetRate(rate);
  // The last rate asked for, kept even when there is no player. pausePlayerAtEnd asks the player
  // itself for the rate it runs at.
  mediaRate_ = rate;
}

void PlayerController::startPlaying() {
  // The rate first: the observer queue never sees state 1 with a stopped player that is about to
  // start.
  if (playerMode_ != PlayerModeNone) {
    setMediaRate(1);
    // Playback brings a picture up, so startSeek may from now on skip a seek to the time the
    // player stands at.
    itemPictured_ = true;
  }
  setPlayerState(PlayerStatePlaying);
}

void PlayerController::play() {
  // Five retries of 0.1 s make about half a second of waiting. After that it plays although the
  // follow seek has not ended, and the lines below reset both the count and the flag.
  if (isObserveSeeking_ && playRetryCount < 5) {
    ++playRetryCount;
    afterDelay(0.1, this, [](PlayerController& c) { c.play(); });
    return;
  }
  playRetryCount = 0;
  isObserveSeeking_ = false;
  const int state = playerState_;
  if (state == PlayerStatePlaying || state == PlayerStateSeeking || viewType_ == PlayerViewPhoto) return;
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "play");
  // Makes the first tick count as new even when playback starts at the time last reported.
  setLastTime(Time(-1, Globals().timeScale()));
  if (playerMode_ == PlayerModeTimeline) {
    const bool scene = compPlayer_ && compPlayer_->IsSceneClipCurrent();
    if (!scene && viewType_ != PlayerViewMovie) viewPlayer();
  }
  // A mark at value 0 counts as no mark.
  const bool markIn = markInTime_.value != 0;
  const Time now = playerTime();
  if (markIn && now < markInTime_) seek(markInTime_, false, false);
  // Within the last 20 units, playback starts over: with a duration of 6000, a time of 5979 plays
  // on and 5980 goes back to 0. With a mark in set there is no such return; a time of 600 before a
  // mark at 1200 is moved to the mark by the seek above, and playback starts without waiting for
  // it.
  if (now.value < getDuration().value - 20 || markIn) {
    startPlaying();
  } else {
    seek(Time(0, Globals().timeScale()), false, true);
  }
}

void PlayerController::pause() {
  if (viewType_ == PlayerViewPhoto) return;
  const int state = playerState_;
  if (state == PlayerStatePlaying || state == PlayerStateSeeking) {
    // The state changes before the rate: updateFromMediaAssetPlayer takes a playing state with
    // rate 0 for the end of the item.
    setPlayerState(PlayerStateIdle);
    if (playerMode_ != PlayerModeNone) {
      PI_Log(AREA_UIPLAYER, LOG_DETAIL, "pause");
      setMediaRate(0);
      auto& globals = Globals();
      globals.setCurrentTime(globals.currentTime(), sender());
    }
  }
  // Reached in the idle and loading states too, so a pause during loading withdraws a start that
  // was waiting for the item. clearData relies on this when it changes what is shown.
  needsPlay_ = false;
  needsPlayAfterRender_ = false;
  playFromWhenReady_.reset();
}

// Called from the observers' queue and from the main one. The decision is made in the queued step,
// where the state is current, so two reports of the same end pause once: the second finds the
// player idle.
void PlayerController::pausePlayerAtEnd() {
  if (!hasPlayerView_) return;
  onMainQueue([](PlayerController& c) {
    const int state = c.playerState_;
    if (state != PlayerStatePlaying && state != PlayerStateSeeking) return;
    // Seen from the queue a moment before the player was started again: it plays on.
    if (c.player_ && c.player_->Rate() != 0) return;
    PI_Log(AREA_UIPLAYER, LOG_DETAIL, "pausePlayerAtEnd");
    const bool loop = c.useLoopPlay_;
    // The pause comes before the loop's seek: play turns back while the state is still playing, so
    // the loop would not start again. Without a mark in, the loop returns to 0.
    c.pause();
    if (loop) c.playAfterSeek(c.markInTime_);
  });
}

void PlayerController::playAfterSeek(Time time) {
  if (!useLoopPlay_) return;
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "playAfterSeek");
  seekTimeToPerform_ = time;
  // The completion may use this, because startSeek holds the player weakly and locks it before
  // calling. If the seek is refused, the block does not run and the loop ends here.
  seek(time, [this, time](bool) {
    play();
    Globals().setCurrentTime(time, sender());
  });
}

// --- Requested seeks.

bool PlayerController::startSeek(Time time, std::function<void(bool finished)> completion) {
  // One seek runs at a time: a request that comes while another is running is refused, not queued.
  // A true result means that the completion has run or is left to the player; after false it is
  // not called.
  const bool acts = !isSeeking_ && playerItem_ && player_ && !isLoading() && viewType_ != PlayerViewPhoto &&
                    playerMode_ != PlayerModeNone && playerStatus_ == int64_t(AV::PlayerItemStatus::ReadyToPlay);
  if (!acts) {
    if (isLoading()) {
      // Runs once the item is ready, posting its completion; a block given with it is not called.
      delayedSeekTime_ = time;
      needsSeek_ = true;
    }
    return false;
  }
  isSeeking_ = true;
  AV::Time target = MediaTime(time);
  // The target is kept within the item: with a duration of 6000/600, a request for 7000/600 goes
  // to the end and one for -20/600 to zero.
  if (target < AV::Time::Zero(target.timescale)) target = AV::Time::Zero(target.timescale);
  const AV::Time duration = playerItem_->Duration();
  if (target > duration) target = duration;
  // A new item shows no picture until a seek or playback asks for one: its first seek always
  // runs, even to the time it stands at.
  if (itemPictured_ && player_->CurrentTime() == target) {
    // Cleared before the completion, which may itself play or seek and would otherwise be refused.
    isSeeking_ = false;
    completion(true);
    return true;
  }
  itemPictured_ = true;
  std::weak_ptr<UI::UIResponder> self = weak_from_this();
  const uint64_t generation = itemGeneration_;
  player_->SeekToTime(target, [self, generation, completion](bool finished) {
    auto alive = std::static_pointer_cast<PlayerController>(self.lock());
    // The seek belonged to an item that has been replaced. preparePlayerItem has already cleared
    // isSeeking_ for the new item, and clearing it here could let a second seek in beside one that
    // is running.
    if (!alive || alive->itemGeneration_ != generation) return;
    alive->isSeeking_ = false;
    completion(finished);
  });
  return true;
}

void PlayerController::seek(Time time, bool postCompletion, bool playAtComplete) {
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "seek to time %lld", time.value);
  std::weak_ptr<UI::UIResponder> self = weak_from_this();
  // Kept until the seek completes: an item that loads, or one that replaces the item while the
  // seek runs (whose seeks never complete), plays from the time once it is ready.
  if (playAtComplete) playFromWhenReady_ = time;
  // The flag the completion gets is not looked at: a seek that was cut short still posts its
  // notice and still starts playback.
  const bool started = startSeek(time, [self, time, postCompletion, playAtComplete](bool) {
    auto alive = std::static_pointer_cast<PlayerController>(self.lock());
    if (!alive) return;
    // The time asked for, not the one the seek was kept to.
    if (postCompletion) Globals().postSeekComplete(time);
    if (playAtComplete) {
      alive->playFromWhenReady_.reset();
      alive->startPlaying();
    }
  });
  // Refused and not kept for later: the wish to play goes too, or the next item to become ready
  // would start unasked.
  if (!started && !isLoading() && playAtComplete) playFromWhenReady_.reset();
}

void PlayerController::seek(Time time, std::function<void(bool finished)> completion) {
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "seek to time %lld (with completion block)", time.value);
  // startSeek calls its block without checking it, so an empty completion is wrapped here.
  startSeek(time, [completion](bool finished) {
    if (completion) completion(finished);
  });
}

void PlayerController::reseek() {
  if (!playerItem_ || viewType_ == PlayerViewPhoto) return;
  if (isLoading()) {
    needsSeek_ = true;
    return;
  }
  onMainQueue([](PlayerController& c) {
    // Checked again, since the player may have been emptied after the step was queued.
    if (c.playerMode_ == PlayerModeNone || !c.player_) return;
    PI_Log(AREA_UIPLAYER, LOG_DETAIL, "reseek");
    // Goes straight to the player, without isSeeking_ and without a completion: it brings the
    // picture back at the known time and reports nothing.
    c.player_->SeekToTime(MediaTime(c.playerTime()));
    if (c.viewType_ == PlayerViewRender) {
      auto& globals = Globals();
      // Forgets the last time, so that the unchanged time set next still counts as a change for a
      // scene.
      c.setLastTime(Time(-1, globals.timeScale()));
      globals.setCurrentTime(globals.currentTime(), nullptr);
    }
  });
}

// --- Durations, times and stepping.

Time PlayerController::getDuration() const {
  auto& globals = Globals();
  const int scale = globals.timeScale();
  if (playerMode_ == PlayerModeTimeline) return globals.timeline() ? globals.timeline()->GetDuration() : Time(0, scale);
  if (playerMedia_) return playerMedia_->GetDuration();
  if (playerClip_) return playerClip_->GetDuration();
  if (!playerItem_) return Time(0, scale);
  const AV::Time duration = playerItem_->Duration();
  return Time(duration.IsValid() ? duration.ConvertScale(scale).value : duration.value, scale);
}

int64_t PlayerController::getCurrentTime() const {
  return player_ ? player_->CurrentTime().ConvertScale(Globals().timeScale()).value : 0;
}

void PlayerController::timeFromControl(Time time) {
  // The control's time keeps its own timescale: a project of another rate seeks where it points.
  if (playerMode_ == PlayerModeAsset) {
    // An asset runs on its own time, so the project's current time stays where it is.
    seek(time, false, false);
  } else {
    Globals().setCurrentTime(time, nullptr);
  }
}

// The fraction is a share of the length shown: 0.25 of an asset of 6000/600 seeks to 1500/600,
// with any remainder cut off. While media or nothing is shown, the slider has no effect.
void PlayerController::sliderChanged(float fraction) {
  auto& globals = Globals();
  if (playerMode_ == PlayerModeTimeline) {
    globals.setCurrentTime(Time::FractionOf(getDuration(), TimelineModel::Timecode(globals.timeCode()), fraction), nullptr);
  } else if (playerMode_ == PlayerModeAsset) {
    const Time duration = getDuration();
    seek(Time(int64_t(double(duration.value) * fraction), duration.timescale), false, false);
  }
}

void PlayerController::stepFrames(int frames) {
  if (playerMode_ != PlayerModeAsset) return;
  auto& globals = Globals();
  // Two frames back from 3000 with a step of 20 gives 2960. A target past the end is cut just
  // below; one before the start is raised to zero by startSeek.
  Time target(getCurrentTime() + int64_t(frames) * globals.timeStep(), globals.timeScale());
  const Time duration = getDuration();
  if (target > duration) target = duration;
  seek(target, false, false);
}

// --- Notifications and clean-up.

void PlayerController::setPlayerMode(int mode) {
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, " - setPlayerMode %d", mode);
  playerMode_ = mode;
  if (auto d = delegate()) d->playerUpdateMode(mode);
}

void PlayerController::setViewType(int viewType) {
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, " - setViewType %d", viewType);
  viewType_ = viewType;
  if (auto d = delegate()) d->playerUpdateViewType(viewType);
}

void PlayerController::setPlayerState(int state) {
  // Setting the same state again tells the delegate nothing, unlike setPlayerMode and setViewType,
  // which report at each call.
  if (state == playerState_) return;
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, " - setPlayerState %d", state);
  // Taken before the new state is stored, since isLoading reads the stored one. A change from
  // loading to waiting is still loading and sets off neither of the follow-ups below.
  const bool wasLoading = isLoading();
  playerState_ = state;
  if (auto d = delegate()) {
    d->playerUpdateState(state);
    d->playerUpdateTime(playerTime());
  }
  // A scene processed while the player was loading (an undo or redo rebuilds both) got no
  // outline then: it gets it now.
  if (wasLoading && !isLoading() && processedWhileLoading_ && state != PlayerStateReleased) checkAfterProcess();
  if (compPlayer_) compPlayer_->SetScrubbing(state == PlayerStatePlaying);
  if (assetSwitchWaiting_ && !isLoading() && state != PlayerStateReleased) {
    assetSwitchWaiting_ = false;
    // Queued and not called, so that the method that changed the state finishes its own steps
    // first.
    onMainQueue([](PlayerController& c) { c.switchToAsset(); });
  }
}

void PlayerController::clearData() {
  PI_Log(AREA_UIPLAYER, LOG_DETAIL, "clearData");
  // First of all, so that the old player stops, and pending starts are dropped, before the things
  // they refer to go.
  pause();
  if (compPlayer_) compPlayer_->ClearEditClip();
  playerMedia_.reset();
  playerClip_.reset();
  {
    std::lock_guard<std::mutex> lock(assetMutex_);
    playerAsset_.reset();
  }
  markInTime_.value = 0;
  markOutTime_.value = 0;
  {
    std::lock_guard<std::mutex> lock(timeMutex_);
    playerTime_.value = 0;
    lastTime_.value = -1;
  }
  isObserveSeeking_ = false;
  // The boundary observer may stay: an end it reports finds the player paused and does nothing.
  // The player and its item stay too, until preparePlayerItem replaces them or releasePlayer lets
  // them go.
  removeTimeObservers(true, false);
}

void PlayerController::releasePlayer() {
  if (!playerView_) return;
  setMediaRate(0);
  // The observers go while player_ is still there, since the tokens are handed back to the player
  // that gave them.
  removeTimeObservers(true, true);
  // Status changes and seek completions still on their way carry the old number and are dropped.
  ++itemGeneration_;
  GetPlaybackEntries().release(playerItem_);
  playerItem_.reset();
  playerView_->setPlayer(nullptr);
  playerView_->removeFromSuperview();
  playerView_.reset();
  hasPlayerView_ = false;
  player_.reset();
}

std::shared_ptr<IPlayerController> MakeMediaPlayerController() {
  // With an empty delegate the reports go nowhere, and as a player that is not primary it ignores
  // switchToTimeline.
  return std::make_shared<PlayerController>(std::weak_ptr<PlayerControllerDelegate>(), false);
}

}  // namespace Editor
