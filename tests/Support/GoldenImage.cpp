// The golden-picture check: an update mode that writes, else a decode and a per-pixel comparison.
#include "tests/Support/GoldenImage.h"

#include <cstdlib>
#include <sstream>

#include "Host/Graphics/ImageCodec.h"
#include "Host/Graphics/ImageDifference.h"

namespace TestSupport {

// Returns an empty string for a match and a readable reason otherwise, so a test can print the
// result as it stands. Update mode returns before anything is loaded, so a missing golden file is
// no obstacle to creating it.
std::string CompareWithGoldenFile(const Graphics::Image& image, const std::string& path, int tolerance,
                                  int maxBadPixels) {
  const char* update = std::getenv("TARNWICK_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") return Graphics::WritePNGFile(image, path) ? "" : "cannot write " + path;
  const Graphics::DecodedImage golden = Graphics::LoadImageFile(path);
  if (!golden) return "no golden image " + path + ": " + golden.error;
  // Sizes must agree before pixels are compared, and a mismatch is reported whatever the
  // tolerance.
  if (golden.image.PixelWidth() != image.PixelWidth() || golden.image.PixelHeight() != image.PixelHeight()) {
    return "size differs from " + path;
  }
  const Graphics::ImageDifference difference = Graphics::CompareImages(image, golden.image, tolerance);
  // The limit is inclusive: with maxBadPixels 3, three bad pixels pass and four fail.
  if (difference.badPixels <= maxBadPixels) return "";
  std::ostringstream out;
  out << difference.badPixels << " pixels differ by more than " << tolerance << " from " << path << " (worst "
      << difference.worst << ")";
  return out.str();
}

}  // namespace TestSupport
