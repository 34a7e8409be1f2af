// The toolkit's points, sizes, rectangles, insets, transforms and colours: the drawing layer's own,
// in points with y down, with the platform's rectangle rules.
#pragma once

#include "Host/Graphics/Color.h"
#include "Host/Graphics/ContentMode.h"
#include "Host/Graphics/Geometry.h"

namespace UI {

using Graphics::AffineTransform;
using Graphics::Color;
using Graphics::ContentMode;
using Graphics::EdgeInsets;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

}  // namespace UI
