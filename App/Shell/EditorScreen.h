// What the shell asks of the editor screen while it switches screens and follows the life cycle.
#pragma once

#include <memory>
#include <vector>

#include "Host/UI/UIViewController.h"

namespace TimelineModel {
class IClip;
}
namespace UI {
class UIGestureRecognizer;
class UIView;
}  // namespace UI

namespace Shell {

class EditorScreen : public UI::UIViewController {
 public:
  // Before the flip back to the project page, and once it has finished.
  virtual void prepareToDisappear() {}
  virtual void prepareToRemove() {}
  // After the flip in: the missing-media check.
  virtual void verifyProject() {}
  // The preview shows the project timeline again.
  virtual void switchToTimelinePlayer() {}
  // The media album reads its current page from the library again (its `updateData`).
  virtual void updateAlbumData() {}
  // The composition area fills the screen.
  virtual bool isFullscreen() const { return false; }
  // The composition area's tool bar follows the scrubbing state.
  virtual void updateControls() {}

  // --- What the drag bracket asks of the editor.
  virtual void pausePlayback() {}
  // One phase of a drag: to the story area, then to the composition area.
  virtual void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) {}
  virtual void dismissTextEditing(bool commit) {}
  virtual void hidePrecisionTrimmer() {}
  // The story area's searchlight follows the drag state (hidden while dragging).
  virtual void storySearchlightUpdate() {}
  // The tiles that show the selected clip and the grips on its edges (popup help keeps clear of
  // them); none by default.
  virtual std::vector<std::shared_ptr<UI::UIView>> selectedTileViews() { return {}; }
};

}  // namespace Shell
