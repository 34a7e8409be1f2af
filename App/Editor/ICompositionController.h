// What the editor, the story area, the precision trimmer and the clip inspector ask of the
// composition area (the preview player with its bars).
#pragma once

#include <memory>

#include "App/Editor/IPlayerController.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/UI/UIViewController.h"

namespace UI {
class UIGestureRecognizer;
}

namespace Editor {

class ICompositionController : public UI::UIViewController {
 public:
  virtual bool isFullscreen() const = 0;
  virtual std::shared_ptr<IPlayerController> playerController() const = 0;
  // The precision trimmer borrows the primary player and gives it back.
  virtual std::shared_ptr<IPlayerController> detachPlayerController() = 0;
  virtual void reattachPlayerController() = 0;
  // --- What the preview shows.
  virtual void switchToTimelinePlayer() = 0;
  virtual void switchToSourcePlayer() = 0;
  // The media alone at that speed, sought without completion notice or autoplay.
  virtual void switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed,
                                  TimelineModel::Time seekTo) = 0;
  virtual void seekDuringTrim(TimelineModel::Time time) = 0;
  // While an export or render runs the player shows nothing.
  virtual void startRender() = 0;
  virtual void finishRender() = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  // --- Controls.
  virtual void updateControls() = 0;
  // The delete button's look while the story area drags a clip.
  virtual void setCanDeleteButton() = 0;
  virtual void setWillDeleteButton() = 0;
  virtual void resetDeleteButton() = 0;
  virtual void audioMixerHidden() = 0;
  // Ends inline title text editing on the preview.
  virtual void dismissTextEditing(bool commit) = 0;
  // One step of a drag over the preview.
  virtual void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) = 0;
};

}  // namespace Editor
