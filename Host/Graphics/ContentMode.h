// How a picture is placed in a view's bounds, in the platform's numbering.
#pragma once

#include "Host/Graphics/Geometry.h"

namespace Graphics {

enum class ContentMode {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,  // placed like ScaleToFill
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

// Where content of that size goes in bounds (y down: "top" is the smaller y). Aspect fill may
// reach outside the bounds; clipping is the caller's choice.
Rect ContentModeRect(ContentMode mode, Size content, const Rect& bounds);

}  // namespace Graphics
