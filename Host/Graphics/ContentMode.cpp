// Where a picture lands in a view's bounds for each content mode.
#include "Host/Graphics/ContentMode.h"

#include <algorithm>

namespace Graphics {

// Computes the rectangle in one of three ways: the bounds themselves, the content scaled by one
// factor on both axes, or the content at its own size, centred and then moved to the edges the
// mode names.
Rect ContentModeRect(ContentMode mode, Size content, const Rect& bounds) {
  Rect b = bounds.Standardized();
  double w = content.width;
  double h = content.height;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // Empty content has no aspect ratio; returning here avoids dividing by zero.
      if (w <= 0 || h <= 0) return Rect(b.MidX(), b.MidY(), 0, 0);
      double sx = b.size.width / w;
      double sy = b.size.height / h;
      // Content of 200×100 in 100×100 gives sx 0.5 and sy 1: fit lands as 100×50 at y 25, fill as
      // 200×100 at x -50.
      double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      w *= s;
      h *= s;
      return Rect(b.MidX() - w / 2, b.MidY() - h / 2, w, h);
    }
    default: break;
  }
  double x = b.MidX() - w / 2;
  double y = b.MidY() - h / 2;
  if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft) x = b.MinX();
  if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight) x = b.MaxX() - w;
  if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight) y = b.MinY();
  if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight) y = b.MaxY() - h;
  return Rect(x, y, w, h);
}

}  // namespace Graphics
