// JPEG through libjpeg-turbo; used by ImageCodec only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Host/Graphics/Image.h"

namespace Graphics::JpegCodec {

bool IsJPEG(std::span<const uint8_t> bytes);
// With minimumLongSide above 0 the picture may come out reduced by 2, 4 or 8, its longer side
// staying at least that long.
Image Decode(std::span<const uint8_t> bytes, int minimumLongSide, std::string& error);
std::vector<uint8_t> Encode(const Image& image, double quality);

}  // namespace Graphics::JpegCodec
