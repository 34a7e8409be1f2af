// PNG through libpng's simplified interface; used by ImageCodec only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Host/Graphics/Image.h"

namespace Graphics::PngCodec {

bool IsPNG(std::span<const uint8_t> bytes);
Image Decode(std::span<const uint8_t> bytes, std::string& error);
std::vector<uint8_t> Encode(const Image& image);

}  // namespace Graphics::PngCodec
