// What the editor and the other screens ask of the media album panel.
#pragma once

#include "Host/UI/UIViewController.h"

namespace Editor {

class IAlbumController : public UI::UIViewController {
 public:
  // The page on show reloads its data; nothing when no page is shown.
  virtual void updateData() = 0;
  // The current tab's button selected, none while the panel is closed.
  virtual void updateTabButtons() = 0;
};

}  // namespace Editor
