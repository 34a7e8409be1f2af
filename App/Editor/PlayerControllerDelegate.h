// What the preview player shows, through which view, in which state, and whom it tells.
#pragma once

#include "Components/ObjectModels/TimelineModel/Time.h"

namespace Editor {

enum PlayerMode : int {
  PlayerModeNone = 0,
  PlayerModeTimeline = 1,  // the project timeline as one composition
  PlayerModeMedia = 2,     // one clip's media at a clip speed
  PlayerModeAsset = 3,     // the album asset selected for preview
};

enum PlayerViewType : int {
  PlayerViewNone = 0,
  PlayerViewMovie = 1,   // the media player's view
  PlayerViewRender = 2,  // the render-model view, titles and effects drawn live
  PlayerViewPhoto = 3,
};

enum PlayerState : int {
  PlayerStateIdle = 0,
  PlayerStatePlaying = 1,
  PlayerStateSeeking = 2,  // playback held while the user scrubs
  PlayerStateLoading = 3,  // a media, asset or composition is being prepared
  PlayerStateWaitingForItem = 4,
  PlayerStateReleased = 5,  // the controller is going; no item is taken any more
};

// Every callback comes on the main thread.
class PlayerControllerDelegate {
 public:
  virtual ~PlayerControllerDelegate() = default;
  // On every mode set, also when the mode is unchanged.
  virtual void playerUpdateMode(int mode) = 0;
  // On every view choice.
  virtual void playerUpdateViewType(int viewType) = 0;
  // On every change of state, followed by playerUpdateTime with the player's time.
  virtual void playerUpdateState(int state) = 0;
  virtual void playerUpdateTime(TimelineModel::Time time) = 0;
  // The render-model player has processed the scene: the transform overlay follows it.
  virtual void playerUpdateTransformOverlay() = 0;
};

}  // namespace Editor
