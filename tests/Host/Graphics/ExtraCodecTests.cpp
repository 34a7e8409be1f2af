// The picture formats beyond PNG and JPEG: each decodes to the same quadrants, and damaged files
// give an error, never a picture.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <webp/encode.h>

#include <cstring>
#include <string>
#include <vector>

#include "Host/Graphics/ImageCodec.h"
#include "tests/Host/Graphics/Fixtures.h"

using namespace Graphics;

namespace {

// Builds picture files in memory, with outside encoders or by hand, and passes the bytes to
// DecodeImage and PictureExtensionFor. The TIFF, BMP, ICO, WebP and HEIC fixtures all start from
// one 16 x 16 quadrants picture laid out as straight RGBA rows, so the same corner colours can be
// expected of each. The GIF and XBM pictures are tiny and have expected pixels of their own.
// Damaged input is cut from the good fixtures or written as text, and must give a false result
// together with an error message.
constexpr int kSide = 16;

// Straight RGBA of the quadrants picture.
std::vector<uint8_t> QuadrantsRGBA() {
  Image image = GraphicsFixtures::Quadrants(kSide, kSide);
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      GraphicsFixtures::Rgba p = GraphicsFixtures::PixelOf(image, x, y);
      // PixelOf has already divided the colour by alpha, which is the straight form the pixbuf,
      // WebP and HEIF encoders take. Rows follow each other without padding, so the stride is
      // kSide * 4 = 64 bytes.
      rgba.insert(rgba.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b), uint8_t(p.a)});
    }
  }
  return rgba;
}

std::vector<uint8_t> SavedByPixbuf(const char* type) {
  std::vector<uint8_t> rgba = QuadrantsRGBA();
  // The pixbuf borrows these pixels and has no destroy function, so `rgba` must outlive it. That
  // holds because the pixbuf is released before this function returns.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, kSide, kSide, kSide * 4,
                                               nullptr, nullptr);
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    if (error) g_error_free(error);
    // A build of gdk-pixbuf without a writer for `type` ends up here. The empty result is what the
    // decoding test checks for before it tries to decode.
    return {};
  }
  // The saved buffer belongs to GLib's allocator, so the bytes are copied out and the buffer goes
  // back through g_free.
  std::vector<uint8_t> bytes(buffer, buffer + size);
  g_free(buffer);
  return bytes;
}

std::vector<uint8_t> WebP() {
  std::vector<uint8_t> rgba = QuadrantsRGBA();
  uint8_t* out = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba.data(), kSide, kSide, kSide * 4, &out);
  // When encoding fails the size is 0 and `out` is null, which makes an empty vector. WebPFree
  // accepts null as well.
  std::vector<uint8_t> bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

// A 2 x 2 GIF: red, green / blue, white, written out by hand.
std::vector<uint8_t> Gif() {
  return {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0xF1, 0, 0,
          0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // four colours
          0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 3, 0x44, 0x34, 0x05, 0, 0x3B};
}

std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(ExtraCodecs, EachFormatDecodesToTheSamePicture) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {{"tiff", SavedByPixbuf("tiff")}, {"bmp", SavedByPixbuf("bmp")}, {"ico", SavedByPixbuf("ico")},
               {"webp", WebP()}};
  for (const auto& file : files) {
    ASSERT_FALSE(file.bytes.empty()) << file.name;
    DecodedImage decoded = DecodeImage(file.bytes);
    ASSERT_TRUE(decoded) << file.name << ": " << decoded.error;
    EXPECT_EQ(decoded.image.PixelWidth(), kSide) << file.name;
    // Each quadrant is 8 pixels wide and high, so 2 and 13 lie well inside the left or top half
    // and the right or bottom half.
    EXPECT_TRUE(GraphicsFixtures::Near(GraphicsFixtures::PixelOf(decoded.image, 2, 2), {255, 0, 0, 255}, 8)) << file.name;
    EXPECT_TRUE(GraphicsFixtures::Near(GraphicsFixtures::PixelOf(decoded.image, 13, 2), {0, 255, 0, 255}, 8)) << file.name;
    EXPECT_TRUE(GraphicsFixtures::Near(GraphicsFixtures::PixelOf(decoded.image, 2, 13), {0, 0, 255, 255}, 8)) << file.name;
  }

  DecodedImage gif = DecodeImage(Gif());
  ASSERT_TRUE(gif) << gif.error;
  // GIF stores palette colours exactly, hence a tolerance of 0.
  EXPECT_TRUE(GraphicsFixtures::Near(GraphicsFixtures::PixelOf(gif.image, 0, 0), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(GraphicsFixtures::Near(GraphicsFixtures::PixelOf(gif.image, 1, 1), {255, 255, 255, 255}, 0));

  DecodedImage xbm = DecodeImage(Text("#define dot_width 8\n#define dot_height 2\nstatic unsigned char dot_bits[] = {\n   0x01, 0x02};\n"));
  ASSERT_TRUE(xbm) << xbm.error;
  EXPECT_EQ(xbm.image.PixelWidth(), 8);
  // XBM puts the leftmost pixel in the lowest bit, so 0x01 sets pixel (0, 0). The alpha of 255
  // matters: PixelOf gives a transparent pixel as all zeros, which would fail here.
  EXPECT_TRUE(GraphicsFixtures::Near(GraphicsFixtures::PixelOf(xbm.image, 0, 0), {0, 0, 0, 255}, 0));
}

// A picture's type is told by its bytes, whatever its file is called.
TEST(ExtraCodecs, EachFormatIsToldItsExtensionByItsBytes) {
  const std::vector<uint8_t> rgba = QuadrantsRGBA();
  const Image quadrants = Image::FromPixels(kSide, kSide, rgba.data(), kSide * 4);
  const struct {
    const char* extension;
    std::vector<uint8_t> bytes;
  } files[] = {{"tiff", SavedByPixbuf("tiff")},
               {"bmp", SavedByPixbuf("bmp")},
               {"ico", SavedByPixbuf("ico")},
               {"webp", WebP()},
               {"gif", Gif()},
               {"png", EncodePNG(quadrants)},
               {"jpg", EncodeJPEG(quadrants, 0.8)},
               {"xbm", Text("#define dot_width 8\n#define dot_height 2\n")},
               {"", Text("not a picture at all")},
               {"", {}}};
  // Unknown text and empty input both expect an empty extension, so a failure in either of those
  // rows prints no name.
  for (const auto& file : files) EXPECT_EQ(PictureExtensionFor(file.bytes), file.extension) << file.extension;
}

TEST(ExtraCodecs, HeicDecodesWhereAnEncoderCanMakeOne) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
    // GTEST_SKIP returns from the test, so the context has to be freed first.
    heif_context_free(context);
    GTEST_SKIP() << "no HEVC encoder to make a fixture";
  }
  heif_image* image = nullptr;
  heif_image_create(kSide, kSide, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, &image);
  heif_image_add_plane(image, heif_channel_interleaved, kSide, kSide, 8);
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  std::vector<uint8_t> rgba = QuadrantsRGBA();
  // libheif chooses the plane's stride, which may be more than the 64 bytes of a packed row, so
  // rows are copied one at a time.
  for (int y = 0; y < kSide; ++y) std::memcpy(plane + y * stride, rgba.data() + y * kSide * 4, kSide * 4);
  heif_encoder_set_lossy_quality(encoder, 90);
  heif_context_encode_image(context, image, encoder, nullptr, nullptr);
  std::vector<uint8_t> bytes;
  // The lambda captures nothing, so it converts to the plain C callback libheif wants, and the
  // target vector travels through the `out` pointer. Appending keeps the result right even if the
  // data comes in several pieces.
  heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                       auto* target = static_cast<std::vector<uint8_t>*>(out);
                       target->insert(target->end(), static_cast<const uint8_t*>(data),
                                      static_cast<const uint8_t*>(data) + size);
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                     }};
  heif_context_write(context, &writer, &bytes);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  DecodedImage decoded = DecodeImage(bytes);
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.image.PixelWidth(), kSide);
  // The encoder is lossy, so the colour may drift much further than in the formats above.
  EXPECT_TRUE(GraphicsFixtures::Near(GraphicsFixtures::PixelOf(decoded.image, 2, 2), {255, 0, 0, 255}, 40));
}

TEST(ExtraCodecs, DamagedFilesGiveAnErrorAndNoPicture) {
  std::vector<uint8_t> tiff = SavedByPixbuf("tiff");
  std::vector<uint8_t> webp = WebP();
  std::vector<uint8_t> gif = Gif();
  // The cut files keep their first bytes, so they still look like their format. The GIF, for
  // example, keeps its 13 opening bytes and just one byte of its colour table. The XBM text gives
  // a width but no height and no bits.
  const std::vector<uint8_t> damaged[] = {
      {tiff.begin(), tiff.begin() + 16}, {webp.begin(), webp.begin() + 20}, {gif.begin(), gif.begin() + 14},
      Text("BM not really a bitmap"), Text("#define x_width 99999\n"), Text("RIFF\x10\0\0\0WEBPVP8 garbage")};
  for (const std::vector<uint8_t>& bytes : damaged) {
    DecodedImage decoded = DecodeImage(bytes);
    EXPECT_FALSE(decoded);
    EXPECT_FALSE(decoded.error.empty());
  }
}

}  // namespace
