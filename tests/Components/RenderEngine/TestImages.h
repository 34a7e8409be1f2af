// Image formats and pixel patterns made at test time for the render engine's tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Components/RenderEngine/ImageSettings.h"

namespace OrsaTest {

inline Orsa::ImageSettings ImageFormat(Orsa::PixelFormat format, int32_t width, int32_t height) {
  Orsa::ImageSettings image;
  image.width = width;
  image.height = height;
  image.pixelFormat = format;
  image.pixelAspect = 1.0;
  return image;
}

// Bytes that differ from their neighbours and, by seed, from other patterns of the same size.
inline std::vector<uint8_t> Pattern(size_t size, int seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(seed)) & 0xFF);
  return bytes;
}

}  // namespace OrsaTest
