// Decoders of the picture formats beyond PNG and JPEG that a pictures folder holds: GIF, TIFF,
// BMP, ICO, CUR and XBM through gdk-pixbuf's loaders, WebP through libwebp, HEIC through libheif.
// Used by ImageCodec only. Each recognises its format by the file's first bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Host/Graphics/Image.h"

namespace Graphics::ExtraCodecs {

// The format's name when one of these decoders takes the bytes; null otherwise.
const char* Recognise(std::span<const uint8_t> bytes);
// Decodes the first picture of the bytes (already recognised); empty with an error on failure.
Image Decode(std::span<const uint8_t> bytes, std::string& error);

}  // namespace Graphics::ExtraCodecs
