// Pictures and files the graphics tests make for themselves.
#include "tests/Host/Graphics/Fixtures.h"

#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Support/GoldenImage.h"

using namespace Graphics;

namespace GraphicsFixtures {

// Makes the pictures and files the graphics tests share, and reads results back in a form that is
// easy to compare. Quadrants draws through a Context, and JpegWithExif encodes such a picture and
// splices in an EXIF segment built by libexif. PixelOf undoes the premultiplied alpha so that Near
// can compare plain channel values.
Image Quadrants(int width, int height) {
  Context context = Context::ForImage({double(width), double(height)});
  double w = width / 2.0, h = height / 2.0;
  const struct {
    Rect rect;
    Color color;
  } parts[] = {{{0, 0, w, h}, {1, 0, 0, 1}}, {{w, 0, w, h}, {0, 1, 0, 1}}, {{0, h, w, h}, {0, 0, 1, 1}},
               {{w, h, w, h}, {1, 1, 1, 1}}};
  for (const auto& part : parts) {
    context.SetFillColor(part.color);
    context.FillRect(part.rect);
  }
  return context.MakeImage();
}

std::vector<uint8_t> JpegWithExif(const Image& image, int orientation, const std::optional<std::string>& originalDate) {
  std::vector<uint8_t> jpeg = EncodeJPEG(image, 0.95);
  ExifData* exif = exif_data_new();
  exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
  ExifEntry* entry = exif_entry_new();
  exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
  // The entry must already be in its directory, because libexif initialises it through its parent.
  // The directory holds its own reference, so the unref below does not destroy the entry.
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(orientation));
  exif_entry_unref(entry);
  if (originalDate) {
    entry = exif_entry_new();
    exif_content_add_entry(exif->ifd[EXIF_IFD_EXIF], entry);
    exif_entry_initialize(entry, EXIF_TAG_DATE_TIME_ORIGINAL);
    std::memset(entry->data, 0, entry->size);
    // One byte is held back, so after the clearing above a date that is too long is cut and still
    // ends in a zero.
    std::memcpy(entry->data, originalDate->c_str(), std::min<size_t>(originalDate->size(), entry->size - 1));
    exif_entry_unref(entry);
  }
  unsigned char* block = nullptr;
  unsigned int length = 0;
  exif_data_save_data(exif, &block, &length);
  exif_data_unref(exif);
  // An APP1 segment right after the start-of-image marker.
  unsigned segment = length + 2;
  std::vector<uint8_t> out(jpeg.size() + 4 + length);
  // The segment length counts its own two bytes but not the marker, and is big-endian whatever the
  // EXIF byte order. A block of 300 bytes gives 302, stored as 0x01 0x2E.
  const uint8_t marker[] = {0xFF, 0xE1, uint8_t(segment >> 8), uint8_t(segment & 0xFF)};
  std::memcpy(out.data(), jpeg.data(), 2);
  std::memcpy(out.data() + 2, marker, 4);
  std::memcpy(out.data() + 6, block, length);
  std::memcpy(out.data() + 6 + length, jpeg.data() + 2, jpeg.size() - 2);
  std::free(block);
  return out;
}

Rgba PixelOf(const Image& image, int x, int y) {
  uint32_t v = image.PixelAt(x, y);
  int a = int(v >> 24), r = int((v >> 16) & 0xFF), g = int((v >> 8) & 0xFF), b = int(v & 0xFF);
  if (a == 0) return {0, 0, 0, 0};
  // Multiplying first keeps the precision: green 0x80 at alpha 0x80 gives 128 * 255 / 128 = 255.
  // Zero alpha has returned above, so this does not divide by zero.
  return {r * 255 / a, g * 255 / a, b * 255 / a, a};
}

bool Near(const Rgba& got, const Rgba& want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

std::string CompareWithGolden(const Image& image, const std::string& name, int tolerance, int maxBadPixels) {
  return TestSupport::CompareWithGoldenFile(image, std::string(TARNWICK_GRAPHICS_GOLDEN_DIR) + "/" + name + ".png",
                                            tolerance, maxBadPixels);
}

}  // namespace GraphicsFixtures
