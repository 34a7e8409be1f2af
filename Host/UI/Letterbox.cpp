// Fitting the screen into the host window.
#include "Host/UI/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace UI {

// Computes the uniform scale and centring offset: a 100 by 100 screen in a 300 by 200 host gets
// factor 2 and offset (50, 0), which hostToScreen undoes. An empty size keeps factor 1.
Letterbox::Letterbox(Size s, Size h) : screen(s), host(h) {
  if (s.width > 0 && s.height > 0 && h.width > 0 && h.height > 0) {
    factor = std::min(h.width / s.width, h.height / s.height);
  }
  offset = {(h.width - s.width * factor) / 2, (h.height - s.height * factor) / 2};
}

Point Letterbox::hostToScreen(Point p) const { return {(p.x - offset.x) / factor, (p.y - offset.y) / factor}; }

Rect Letterbox::screenInHost() const { return Rect(offset.x, offset.y, screen.width * factor, screen.height * factor); }

}  // namespace UI
