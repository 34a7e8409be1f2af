// Affine transforms of views: making, combining and inverting them, and mapping rectangles.
// Angles are in radians; on the y-down screen a positive angle turns clockwise.
#pragma once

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

}  // namespace UI
