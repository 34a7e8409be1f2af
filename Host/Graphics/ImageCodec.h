// Decoding of PNG, JPEG, GIF, TIFF, BMP, ICO, CUR, XBM, WebP and HEIC files and encoding of PNG and
// JPEG: the one image loader of the app.
// Bad input (unknown format, corrupt or truncated data, absurd sizes) gives an error text and no
// image, never a partial picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Host/Graphics/Image.h"

namespace Graphics {

struct DecodeOptions {
  // Turn the pixels upright by the file's EXIF orientation (the image is then Up); otherwise
  // the image keeps the stored pixels and reports that orientation.
  bool upright = false;
  double scale = 1;  // pixels per point of the result
  // When set, a JPEG may be decoded at a half, quarter or eighth of its size as long as its
  // longer side stays at least this many pixels: much faster for icons of big photos.
  int minimumLongSide = 0;
};

struct DecodedImage {
  Image image;        // empty on failure
  std::string error;  // why it failed; empty on success
  explicit operator bool() const { return static_cast<bool>(image); }
};

DecodedImage DecodeImage(std::span<const uint8_t> bytes, const DecodeOptions& options = {});
DecodedImage LoadImageFile(const std::string& path, const DecodeOptions& options = {});

// The usual file extension of the picture format the bytes begin with ("jpg", "png", "gif", "tiff",
// "bmp", "ico", "xbm", "webp", "heic"); "" for bytes of no format the loader knows.
std::string PictureExtensionFor(std::span<const uint8_t> bytes);

// Encoded forms; empty when the image is empty. JPEG has no alpha: transparent pixels come out
// black. Quality runs from 0 (smallest) to 1 (best).
std::vector<uint8_t> EncodePNG(const Image& image);
std::vector<uint8_t> EncodeJPEG(const Image& image, double quality);

// Writes the image as a PNG file. False, with no file left at `path`, when the image is empty or
// the file cannot be written in full.
bool WritePNGFile(const Image& image, const std::string& path);

}  // namespace Graphics
