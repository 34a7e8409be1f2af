// The golden-picture check every drawing test uses: a picture against a PNG kept with the tests.
#pragma once

#include <string>

#include "Host/Graphics/Image.h"

namespace TestSupport {

// Empty when `image` matches the PNG at `path` within `tolerance` on every channel of all but
// `maxBadPixels` pixels, else what differs. With TARNWICK_UPDATE_GOLDEN=1 the picture is written
// to `path` instead, and a write that fails is reported.
std::string CompareWithGoldenFile(const Graphics::Image& image, const std::string& path, int tolerance,
                                  int maxBadPixels);

}  // namespace TestSupport
