// What the shell asks of the editor screen while it switches screens and follows the life cycle.
#pragma once

#include "Host/UI/UIViewController.h"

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
};

}  // namespace Shell
