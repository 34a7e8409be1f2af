// Pictures and files the graphics tests make for themselves, and the golden-image comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Host/Graphics/Image.h"

namespace GraphicsFixtures {

// Four quadrants: red top left, green top right, blue bottom left, white bottom right.
Graphics::Image Quadrants(int width, int height);

// A JPEG with an EXIF block holding the orientation and, when given, "DateTimeOriginal".
std::vector<uint8_t> JpegWithExif(const Graphics::Image& image, int orientation,
                                  const std::optional<std::string>& originalDate);

// Unpremultiplied channels of one pixel.
struct Rgba {
  int r, g, b, a;
};
Rgba PixelOf(const Graphics::Image& image, int x, int y);
// True when every channel is within `tolerance` of the expected value.
bool Near(const Rgba& got, const Rgba& want, int tolerance);

// Compares with tests/Host/Graphics/golden/<name>.png: passes when at most `maxBadPixels` pixels
// differ by more than `tolerance` in any channel. TARNWICK_UPDATE_GOLDEN=1 writes the file
// instead. Gives a description of the difference, empty when it passes.
std::string CompareWithGolden(const Graphics::Image& image, const std::string& name, int tolerance,
                              int maxBadPixels);

}  // namespace GraphicsFixtures
