// Pixel-by-pixel difference of two images for golden-picture checks.
#include "Host/Graphics/ImageDifference.h"

#include <algorithm>
#include <cstdlib>

namespace Graphics {

// Walks the pixels of `a`, takes the largest difference among a pixel's four channels and counts
// the pixel once if that exceeds the tolerance: 0xFF102030 against 0xFF132031 differs by 3, which
// a tolerance of 3 accepts.
ImageDifference CompareImages(const Image& a, const Image& b, int tolerance) {
  ImageDifference result;
  for (int y = 0; y < a.PixelHeight(); ++y) {
    for (int x = 0; x < a.PixelWidth(); ++x) {
      const uint32_t p = a.PixelAt(x, y), q = b.PixelAt(x, y);
      int difference = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        difference = std::max(difference, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
      }
      result.worst = std::max(result.worst, difference);
      if (difference > tolerance) ++result.badPixels;
    }
  }
  return result;
}

}  // namespace Graphics
