// Affine transforms of views: making, combining and inverting them, and mapping rectangles.
// Angles are in radians; on the y-down screen a positive angle turns clockwise.
#pragma once

#include <algorithm>

#include "Host/UI/Geometry.h"

namespace UI {

AffineTransform TransformMakeTranslation(double tx, double ty);
AffineTransform TransformMakeScale(double sx, double sy);
AffineTransform TransformMakeRotation(double radians);
// `first` applied, then `second`.
AffineTransform TransformConcat(const AffineTransform& first, const AffineTransform& second);
bool TransformIsIdentity(const AffineTransform& t);
bool TransformIsInvertible(const AffineTransform& t);
// The inverse; a transform that cannot be inverted is answered unchanged, as on the platform.
AffineTransform TransformInvert(const AffineTransform& t);
// The smallest upright rectangle holding the transformed corners of `rect`.
Rect TransformApplyToRect(const AffineTransform& t, const Rect& rect);

// The smallest upright rectangle holding the corners of the standardised `rect` after `map`.
template <class Map>
Rect RectThroughCorners(const Rect& rect, Map&& map) {
  const Rect r = rect.Standardized();
  const Point corners[4] = {map(Point{r.MinX(), r.MinY()}), map(Point{r.MaxX(), r.MinY()}),
                            map(Point{r.MinX(), r.MaxY()}), map(Point{r.MaxX(), r.MaxY()})};
  double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace UI
