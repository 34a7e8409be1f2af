// Affine transforms of views: the drawing layer's transform algebra under the toolkit's names.
// Angles are in radians; on the y-down screen a positive angle turns clockwise.
#pragma once

#include "Host/UI/Geometry.h"

namespace UI {

using Graphics::RectThroughCorners;
using Graphics::TransformApplyToPoint;
using Graphics::TransformApplyToRect;
using Graphics::TransformApplyToSize;
using Graphics::TransformConcat;
using Graphics::TransformInvert;
using Graphics::TransformIsIdentity;
using Graphics::TransformIsInvertible;
using Graphics::TransformMakeRotation;
using Graphics::TransformMakeScale;
using Graphics::TransformMakeTranslation;

}  // namespace UI
