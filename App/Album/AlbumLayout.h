// The album panel's four layouts (phone-sized or larger screen, portrait or landscape), with the
// small screens' closed-panel variants, and where the tab buttons go. Pure geometry in the
// controller's view (points).
#pragma once

#include <optional>
#include <vector>

#include "Host/UI/Geometry.h"

namespace Album {

struct AlbumLayoutInput {
  UI::Size full;             // the controller's view bounds
  double toolSize = 44;      // K
  double tabSize = 44;       // T
  bool smallScreen = false;  // phone-sized: categories inline, tabs in a strip
  bool portrait = false;
  bool albumClosed = false;  // read on small screens only
  int tabCount = 6;
};

struct AlbumLayout {
  double tabSpacing = 6;  // S
  UI::Rect topRect, breadcrumbRect, tabRect, pageBackRect, pageParentRect, categoryRect;
  // In `topBar` on large screens, in `tabBar` on small ones (the projects button).
  UI::Rect projectsButton;
  std::optional<UI::Rect> importButton;  // none: hidden
  UI::Rect cameraButton;                 // in `topBar` on small screens, in `categoryBar` on large ones
  UI::Rect segmentControl;               // in `categoryBar`; large screens only
  std::vector<UI::Rect> tabButtons;      // in `tabBar`, in tab order
};

AlbumLayout ComputeAlbumLayout(const AlbumLayoutInput& input);

}  // namespace Album
