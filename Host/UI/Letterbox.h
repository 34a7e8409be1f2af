// How the screen's points sit in a host window of another size: scaled uniformly to fit and
// centred, with bars on two sides. Maps host positions (mouse, fingers) to screen points.
#pragma once

#include "Host/UI/Geometry.h"

namespace UI {

struct Letterbox {
  Letterbox(Size screen, Size host);

  Size screen;
  Size host;
  double factor = 1;  // host units a screen point
  Point offset;       // of the screen's top left corner in the host

  Point hostToScreen(Point host) const;
  // The screen's rectangle in host units.
  Rect screenInHost() const;
};

}  // namespace UI
