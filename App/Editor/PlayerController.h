// The editor's preview player. Its view stacks three presentations of the same picture: the photo
// view at the bottom, the media player's view, and the render-model view on which titles and
// effects are drawn live, with the busy indicator on top. It shows the project timeline (the
// primary player only), one clip's media or the album's selected asset; obtains player items from
// the platform layer and replaces them; plays, pauses, seeks exactly, loops between marks; and,
// as the primary player in timeline mode, rebuilds the composition when the timeline changes,
// follows the app-wide current time and moves it while it plays.
//
// Everything runs on the main thread except the media time observers, which run on the
// controller's own serial queue and hop to the main queue for the globals object, the delegate
// and the views.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "App/Editor/IPlayerController.h"
#include "App/Editor/PlayerControllerDelegate.h"
#include "App/Editor/PlayerView.h"
#include "App/Shell/EAGLView.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/ShellViews.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/AV/Player.h"
#include "Host/Dispatch/SerialQueue.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIViewController.h"

namespace Editor {

using TimelineModel::Time;

class PlayerController : public IPlayerController, public Shell::KivObserverProtocol {
 public:
  // The primary player shows the timeline, follows the current time and drives the shared
  // render-model player; the others only show media and obey explicit seeks and play/pause.
  PlayerController(std::weak_ptr<PlayerControllerDelegate> delegate, bool isPrimary);
  ~PlayerController() override;

  // --- Views and appearance.
  void loadView() override;
  void viewWillLayoutSubviews() override;
  // Registers with the globals object (timeline, current time, selection) and shows the timeline.
  void viewDidAppear(bool animated) override;
  // Shows nothing and unregisters.
  void viewDidDisappear(bool animated) override;
  void didReceiveMemoryWarning() override;

  // --- What is shown.
  void switchToNone();
  void switchToTimeline();
  void switchToMedia(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed) override;
  // The globals object's selected asset.
  void switchToAsset();

  // --- Playback and seeks.
  void play();
  void pause() override;
  // Exact; deferred while loading, dropped while another requested seek runs.
  void seek(Time time, bool postCompletion, bool playAtComplete) override;
  void seek(Time time, std::function<void(bool finished)> completion);
  // Seeks, plays and moves the current time there (looping only).
  void playAfterSeek(Time time);
  void reseek();
  void setMarkIn(Time time) override { markInTime_ = time; }
  void setMarkOut(Time time) override { markOutTime_ = time; }
  void setUseLoopPlay(bool loop) override { useLoopPlay_ = loop; }
  Time markInTime() const override { return markInTime_; }
  Time markOutTime() const override { return markOutTime_; }
  Time getDuration() const;
  // The media player's time, in ticks of the globals object's timescale.
  int64_t getCurrentTime() const;
  // A time from the jog wheel or the trimmer, a fraction from the slider, a step of frames.
  void timeFromControl(Time time);
  void sliderChanged(float fraction);
  void stepFrames(int frames);
  void startActivity();
  void stopActivity();

  // --- The globals object's observer (flags 1, 2 and 4).
  void observeUpdateTimeline(const void* sender) override;
  void observeCurrentTime(const void* sender) override;
  void observeSelectedClip(const void* sender) override;
  void doAnotherUpdate();
  void observeCombined(const void* sender);
  // The end of a follow seek, 0.05 s after it completed.
  void finishSeek();
  // The periodic observers, on the controller's queue, with the media player's time.
  void updateFromTimelinePlayer(const AV::Time& mediaTime);
  void updateFromMediaAssetPlayer(const AV::Time& mediaTime);

  // --- Store and notify.
  void setPlayerMode(int mode);
  void setViewType(int viewType);
  void setPlayerState(int state);

  // --- The render-model view and the photo view.
  void createREZPlayer();
  void releaseREZPlayer();
  void createPhotoPlayer();
  void releasePhotoPlayer();
  void viewNone();
  void viewPlayer();
  // The render-model view shows once the render-model player has completed a render.
  void viewREZ();
  void viewPhoto();
  void checkAfterRender();
  void checkAfterProcess();
  // A frame that completed while loading is asked for once more when the view waits for one: the
  // render-model player may already hold the time and scene now wanted, and then renders no more.
  void renderAgainAfterLoading();

  // --- Properties.
  bool isPrimary() const { return isPrimary_; }
  bool useLoopPlay() const override { return useLoopPlay_; }
  bool isBeingResized() const { return isBeingResized_; }
  void setIsBeingResized(bool resizing) { isBeingResized_ = resizing; }
  int playerMode() const override { return playerMode_; }
  int viewType() const { return viewType_; }
  int playerState() const { return playerState_; }
  std::shared_ptr<PlayerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PlayerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<PlayerView>& playerView() const { return playerView_; }
  std::shared_ptr<LibraryModel::IAsset> playerAsset() const;
  Time playerTime() const;
  const std::shared_ptr<Shell::EAGLView>& compView() const { return compView_; }
  const std::shared_ptr<Shell::TWImageView>& photoView() const { return photoView_; }
  const std::shared_ptr<UI::UIActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
  const std::shared_ptr<RenderModel::IPlayer>& compPlayer() const { return compPlayer_; }
  const std::shared_ptr<TimelineModel::IClip>& playerClip() const { return playerClip_; }
  const std::shared_ptr<TimelineModel::IMedia>& playerMedia() const override { return playerMedia_; }

  // --- Looked at by tests and benchmarks.
  const std::shared_ptr<AV::Player>& mediaPlayer() const { return player_; }
  const std::shared_ptr<AV::PlayerItem>& playerItem() const { return playerItem_; }
  Dispatch::SerialQueue& playerQueue() { return *playerQueue_; }
  bool isSeeking() const { return isSeeking_; }
  bool isObserveSeeking() const { return isObserveSeeking_; }
  // Timeline time steps posted to the main queue, and ticks dropped because one was pending.
  uint64_t timeStepCount() const { return timeSteps_; }
  uint64_t droppedTimeStepCount() const { return droppedTimeSteps_; }
  // Follow seeks begun, and those whose media seek has completed or went with its item (finishSeek
  // comes 0.05 s after a completion).
  uint64_t followSeekStartCount() const { return followSeeksStarted_; }
  uint64_t followSeekCount() const { return followSeeks_; }
  // The sender this controller gives the globals object.
  const void* sender() const { return static_cast<const PlayerController*>(this); }

 private:
  bool isLoading() const;
  void createPlayer();
  void releasePlayer();
  void clearData();
  void preparePlayerItem(const std::shared_ptr<AV::PlayerItem>& item);
  void itemStatusChanged(AV::PlayerItemStatus status);
  void pausePlayerAtEnd();
  void removeTimeObservers(bool periodic, bool boundary);
  // The seek rules shared by both seeks: false when the request was deferred or dropped.
  bool startSeek(Time time, std::function<void(bool finished)> completion);
  void setMediaRate(double rate);
  // State 1 and the media player plays.
  void startPlaying();
  void setPlayerTime(Time time);
  Time lastTime() const;
  void setLastTime(Time time);
  // A media time in the globals object's timescale, truncated, then on its frame grid.
  Time frameTime(const AV::Time& mediaTime, bool round) const;
  void runTimeStep(Time time);
  // The update type that decides a rebuild: the waiting one, else the globals object's.
  int pendingUpdateType() const;
  // Later on the main queue (or run loop), with the controller kept alive for the block; nothing
  // when it has gone meanwhile.
  using Step = std::function<void(PlayerController&)>;
  void onMainQueue(Step block);
  void afterDelay(double seconds, const void* target, Step block);
  std::shared_ptr<Shell::KivObserverProtocol> observerHandle();

  // Outlives everything below: the observer blocks it runs use the fields.
  std::unique_ptr<Dispatch::SerialQueue> playerQueue_;

  UI::Rect frameRect_;
  Time delayedSeekTime_;
  std::shared_ptr<TimelineModel::IMedia> playerMedia_;
  double playerClipSpeed_ = 1.0;
  std::shared_ptr<TimelineModel::IClip> playerClip_;
  Time markInTime_;
  Time markOutTime_;
  std::shared_ptr<AV::Player> player_;
  std::shared_ptr<AV::PlayerItem> playerItem_;
  int timeObserver_ = 0;
  int timeBoundaryObserver_ = 0;
  bool needsAnotherUpdate_ = false;
  int needsAnotherUpdateType_ = 15;
  bool needsSeek_ = false;
  bool needsPlay_ = false;
  bool needsPlayAfterRender_ = false;
  // A seek that was to play from its time, asked while the item loaded: run once it is ready.
  std::optional<Time> playFromWhenReady_;
  bool displayREZAfterRender_ = false;
  // A render completed while the item loaded: its frame went unshown.
  bool renderedWhileLoading_ = false;
  // A scene processed while loading: its outline is drawn once the loading ends.
  bool processedWhileLoading_ = false;
  std::shared_ptr<Shell::EAGLView> compView_;
  std::shared_ptr<RenderModel::IPlayer> compPlayer_;
  std::shared_ptr<Shell::TWImageView> photoView_;
  std::shared_ptr<UI::UIActivityIndicatorView> activityIndicator_;
  bool isSeeking_ = false;
  bool isObserveSeeking_ = false;
  bool lastObserveSeekDuringScrub_ = false;
  Time lastObserveTime_;
  Time seekTimeToPerform_;
  std::atomic<bool> isUpdatingPlayerTime_{false};
  uint64_t lastContentID_ = uint64_t(-1);
  int64_t playerStatus_ = 0;
  const bool isPrimary_;
  bool useLoopPlay_ = false;
  bool isBeingResized_ = false;
  std::atomic<int> playerMode_{PlayerModeNone};
  std::atomic<int> viewType_{PlayerViewNone};
  std::atomic<int> playerState_{PlayerStateIdle};
  std::weak_ptr<PlayerControllerDelegate> delegate_;
  std::shared_ptr<PlayerView> playerView_;
  mutable std::mutex assetMutex_;
  std::shared_ptr<LibraryModel::IAsset> playerAsset_;
  // playerTime and _lastTime: written from the queue and the main thread.
  mutable std::mutex timeMutex_;
  Time playerTime_;
  Time lastTime_{-1, 600};

  // What the queue's blocks read instead of main-thread state.
  std::atomic<bool> hasPlayerView_{false};
  std::atomic<double> mediaRate_{0};
  std::atomic<int> frameTimeScale_{600};
  std::atomic<int> frameTimeStep_{20};
  // An item whose status this controller still follows.
  uint64_t itemGeneration_ = 0;
  // A seek or playback has asked the current item for a picture.
  bool itemPictured_ = false;
  // Counts switchToNone calls: an asynchronous part of a switch stops when one came meanwhile.
  uint64_t noneGeneration_ = 0;
  // A switch to the asset waits for the item in preparation, then runs once.
  bool assetSwitchWaiting_ = false;
  std::atomic<uint64_t> timeSteps_{0};
  std::atomic<uint64_t> droppedTimeSteps_{0};
  uint64_t followSeeksStarted_ = 0;
  uint64_t followSeeks_ = 0;
  const char retryTarget_ = 0;  // tells the 0.25 s rebuild retry apart from the other delayed steps
};

}  // namespace Editor
