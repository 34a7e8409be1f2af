// What the editor asks of the story area (storyboard and timeline) that it places under or
// beside the preview.
#pragma once

#include <memory>
#include <vector>

#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/UI/Geometry.h"
#include "Host/UI/UIViewController.h"

namespace UI {
class UIGestureRecognizer;
class UIView;
}  // namespace UI

namespace Editor {

class IStorylineController : public UI::UIViewController {
 public:
  // A new clip (on no track yet) at the playhead: it posts an insert and selects the clip. False,
  // with nothing changed, posted or selected, when the clip has no place there (audio with all
  // three audio tracks taken, a transition that does not fit).
  virtual bool insertClipAtPlayhead(const std::shared_ptr<TimelineModel::IClip>& clip) = 0;
  // Inside the editor's 0.3 s delete animation, so the change animates.
  virtual void animateClipDelete(const std::shared_ptr<TimelineModel::IClip>& clip) = 0;
  virtual void searchlightUpdate() = 0;
  virtual void stopScrubbing() = 0;
  virtual void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) = 0;
  virtual void enableFrame(bool enable) = 0;
  virtual void makeStoryboardClipVisible(int index) = 0;
  // 0 everything shown, 1 audio tracks hidden, 2 storyboard hidden.
  virtual int collapseMode() const = 0;
  virtual void setCollapseMode(int mode) = 0;
  // The replace menu for a clip dropped on the preview, anchored at a rectangle of the view.
  virtual void handleReplaceAtCurrentTime(const std::shared_ptr<TimelineModel::IClip>& clip, UI::Rect rect,
                                          const std::shared_ptr<UI::UIView>& view) = 0;
  virtual UI::Rect getClipRect(int index) const = 0;
  // Of timeline track 1, 2 or 3, in the story area's coordinates.
  virtual UI::Rect getTrackRect(int track) const = 0;
  virtual void enablePrecisionTrimmer(bool enable) = 0;
  virtual void setVoiceoverFreeze(bool freeze) = 0;
  virtual void setVoiceoverStartTime(TimelineModel::Time start, TimelineModel::Time stop) = 0;
  virtual UI::Rect storyFrame() const = 0;
  virtual UI::Rect timelineFrame() const = 0;
  // The storyboard's and the timeline's tiles of the selected clip that are shown, and the grips on
  // its edges.
  virtual std::vector<std::shared_ptr<UI::UIView>> selectedTileViews() { return {}; }
};

}  // namespace Editor
