// PNG decoding and encoding through libpng.
#include "Host/Graphics/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace Graphics::PngCodec {

// Reads and writes PNG through libpng's png_image, which reports failure by return value and
// message. Decode has libpng convert the file to four-byte BGRA with straight alpha, premultiplies
// that and copies it into an Image. Encode goes the other way, dividing the alpha out into a
// buffer before writing.
bool IsPNG(std::span<const uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

Image Decode(std::span<const uint8_t> bytes, std::string& error) {
  png_image png;
  // libpng expects the struct zeroed with the version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    error = std::string("PNG: ") + png.message;
    return Image();
  }
  // Only the header has been read, so an oversized picture is refused before its pixel buffer is
  // allocated. Leaving without finishing the read means freeing libpng's state by hand.
  if (png.width == 0 || png.height == 0 || png.width > uint32_t(Image::kMaxSide) ||
      png.height > uint32_t(Image::kMaxSide) || int64_t(png.width) * png.height > Image::kMaxPixelCount) {
    png_image_free(&png);
    error = "PNG: picture too large";
    return Image();
  }
  png.format = PNG_FORMAT_BGRA;
  size_t stride = size_t(png.width) * 4;
  std::vector<uint8_t> straight(stride * png.height);
  if (!png_image_finish_read(&png, nullptr, straight.data(), png_int_32(stride), nullptr)) {
    error = std::string("PNG: ") + png.message;
    png_image_free(&png);
    return Image();
  }
  png_image_free(&png);
  // Tests the error bit only, so a picture that merely raised a warning is kept.
  if (png.warning_or_error & PNG_IMAGE_ERROR) {
    error = std::string("PNG: ") + png.message;
    return Image();
  }
  // The file holds straight alpha; memory holds premultiplied.
  for (size_t i = 0; i < straight.size(); i += 4) {
    // Adding 127 rounds to the nearest value: 200 at alpha 128 is (25600 + 127) / 255 = 100.
    // Opaque pixels would not change and are skipped.
    unsigned a = straight[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) straight[i + c] = uint8_t((straight[i + c] * a + 127) / 255);
  }
  Image image = Image::FromPixels(int(png.width), int(png.height), straight.data(), stride);
  if (!image) error = "PNG: out of memory";
  return image;
}

std::vector<uint8_t> Encode(const Image& image) {
  if (!image) return {};
  int w = image.PixelWidth();
  int h = image.PixelHeight();
  std::vector<uint8_t> straight(size_t(w) * 4 * h);
  const uint8_t* source = image.Data();
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = source + size_t(y) * image.Stride();
    uint8_t* out = straight.data() + size_t(y) * w * 4;
    for (int x = 0; x < w; ++x, in += 4, out += 4) {
      unsigned a = in[3];
      out[3] = uint8_t(a);
      // Adding a / 2 rounds: 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a colour stored
      // as 200 can return one lower. Alpha 0 is handled apart to avoid dividing by zero, and the
      // minimum keeps a colour above its alpha from wrapping round in a byte.
      for (int c = 0; c < 3; ++c) out[c] = a == 0 ? 0 : uint8_t(std::min(255u, (in[c] * 255 + a / 2) / a));
    }
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = w;
  png.height = h;
  png.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With no buffer the call only reports the size needed; the second call writes. A row stride of
  // 0 means rows without gaps.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, straight.data(), 0, nullptr)) return {};
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, straight.data(), 0, nullptr)) return {};
  encoded.resize(size);
  return encoded;
}

}  // namespace Graphics::PngCodec
