// Pixel-by-pixel difference of two images of one size, for golden-picture checks.
#pragma once

#include "Host/Graphics/Image.h"

namespace Graphics {

struct ImageDifference {
  int badPixels = 0;  // pixels where some channel differs by more than the tolerance
  int worst = 0;      // the largest channel difference seen
};

// Both images must have the same pixel size.
ImageDifference CompareImages(const Image& a, const Image& b, int tolerance);

}  // namespace Graphics
