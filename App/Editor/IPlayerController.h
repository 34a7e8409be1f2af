// What the story area and the precision trimmer ask of a preview player (`PlayerController`):
// its mode and media, pausing, exact seeks and the loop between two marks.
#pragma once

#include <memory>

#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/UI/UIViewController.h"

namespace Editor {

class IPlayerController : public UI::UIViewController {
 public:
  // A `PlayerMode`.
  virtual int playerMode() const = 0;
  virtual const std::shared_ptr<TimelineModel::IMedia>& playerMedia() const = 0;
  virtual void switchToMedia(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed) = 0;
  virtual void pause() = 0;
  // Exact; deferred while loading, dropped while another requested seek runs.
  virtual void seek(TimelineModel::Time time, bool postCompletion, bool playAtComplete) = 0;
  virtual void setMarkIn(TimelineModel::Time time) = 0;
  virtual void setMarkOut(TimelineModel::Time time) = 0;
  virtual TimelineModel::Time markInTime() const = 0;
  virtual TimelineModel::Time markOutTime() const = 0;
  virtual void setUseLoopPlay(bool loop) = 0;
  virtual bool useLoopPlay() const = 0;
};

// A player of its own for a small preview: it shows only media and obeys explicit seeks and
// pauses, and reports to no delegate.
std::shared_ptr<IPlayerController> MakeMediaPlayerController();

}  // namespace Editor
