// Picture decoding and encoding, broken files included.
#include "Host/Graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Host/Graphics/Context.h"
#include "Host/Graphics/ExifMetadata.h"
#include "tests/Host/Graphics/Fixtures.h"
#include "tests/Support/TestHome.h"

using namespace Graphics;
using GraphicsFixtures::Near;
using GraphicsFixtures::PixelOf;
using GraphicsFixtures::Rgba;

namespace {

// Checks PNG and JPEG encoding and decoding, EXIF orientation and dates, writing and loading
// files, and scaling. Quadrant pictures show whether pixels end up in the right place, since each
// corner has its own colour, while noise pictures give files with plenty of compressed data to
// damage. Lossy or resampled results are compared with a tolerance, and exact pixel moves with
// none. The broken-file cases patch real encoder output, which is why small checksum and
// byte-order helpers stand here.
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Noise compresses badly, so a cut through the file lands in the picture data.
Image Noise(int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  // The fixed seed gives the same noise on each run, so cuts and damage at computed offsets hit
  // the same pixels.
  std::mt19937 random(7);
  // Each fourth byte is alpha and stays 255, so no colour channel can exceed its alpha, as
  // premultiplied pixels require.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 255 : uint8_t(random());
  return Image::FromPixels(width, height, pixels.data(), size_t(width) * 4);
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is
    // applied only when a 1 bit is shifted out. Together with the starting value and the final
    // inversion this is the CRC that PNG chunks use.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  // The highest byte goes first: 30000 is 0x7530 and is stored as 00 00 75 30. The vector must
  // already reach past `at` + 3.
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

// The colours near the four corners, `inset` pixels in.
void ExpectCorners(const Image& image, int inset, int tolerance, Rgba topLeft, Rgba topRight, Rgba bottomLeft,
                   Rgba bottomRight) {
  // The inset keeps the samples off the outer edge, and must stay under half of each side so that
  // they do not cross into the next quadrant. On a 64 x 48 picture an inset of 7 samples x 7 and
  // 56, y 7 and 40.
  int w = image.PixelWidth(), h = image.PixelHeight();
  EXPECT_TRUE(Near(PixelOf(image, inset, inset), topLeft, tolerance)) << "top left";
  EXPECT_TRUE(Near(PixelOf(image, w - 1 - inset, inset), topRight, tolerance)) << "top right";
  EXPECT_TRUE(Near(PixelOf(image, inset, h - 1 - inset), bottomLeft, tolerance)) << "bottom left";
  EXPECT_TRUE(Near(PixelOf(image, w - 1 - inset, h - 1 - inset), bottomRight, tolerance)) << "bottom right";
}

}  // namespace

TEST(ImageCodec, PngKeepsColourAndAlphaPremultipliedInMemory) {
  Context context = Context::ForImage({4, 1});
  const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 0.5}, {0, 0, 1, 0.25}, {0, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    context.SetFillColor(colors[i]);
    context.FillRect({double(i), 0, 1, 1});
  }
  Image original = context.MakeImage();
  // Half-transparent green is stored as 0x80 alpha with green 0x80 in memory: B, G, R, A.
  const uint8_t* px = original.Data() + 4;
  // The pointer stands on the second pixel, four bytes in, so index 1 is its green and index 3 its
  // alpha.
  EXPECT_EQ(px[1], 0x80);
  EXPECT_EQ(px[3], 0x80);

  DecodedImage decoded = DecodeImage(EncodePNG(original));
  ASSERT_TRUE(decoded) << decoded.error;
  ASSERT_EQ(decoded.image.PixelWidth(), 4);
  for (int x = 0; x < 4; ++x) {
    // PNG stores straight alpha, so the colour is divided by alpha on saving and multiplied again
    // on loading. The tolerance of 2 leaves room for rounding on the half and quarter transparent
    // pixels.
    EXPECT_TRUE(Near(PixelOf(decoded.image, x, 0), PixelOf(original, x, 0), 2)) << x;
  }
}

TEST(ImageCodec, JpegRoundTripAndQualityChangesTheSize) {
  Image quadrants = GraphicsFixtures::Quadrants(64, 48);
  DecodedImage decoded = DecodeImage(EncodeJPEG(quadrants, 0.9));
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.image.PixelWidth(), 64);
  EXPECT_EQ(decoded.image.PixelHeight(), 48);
  ExpectCorners(decoded.image, 7, 12, kRed, kGreen, kBlue, kWhite);

  // Big photos may be decoded reduced for icons, never below the size asked for.
  std::vector<uint8_t> big = EncodeJPEG(GraphicsFixtures::Quadrants(1600, 1200), 0.8);
  struct Reduced {
    int minimumLongSide, width;
  };
  // The long side is 1600 and the reduced sizes are its halvings 800, 400 and 200. Asking for 200
  // gets exactly that, while 201 has to step up to 400 and 801 to the full 1600. A minimum of 0
  // means no reduction.
  for (Reduced r : {Reduced{200, 200}, Reduced{201, 400}, Reduced{800, 800}, Reduced{801, 1600}, Reduced{0, 1600}}) {
    DecodedImage reduced = DecodeImage(big, {.minimumLongSide = r.minimumLongSide});
    ASSERT_TRUE(reduced) << reduced.error;
    EXPECT_EQ(reduced.image.PixelWidth(), r.width) << r.minimumLongSide;
    EXPECT_TRUE(Near(PixelOf(reduced.image, 4, 4), kRed, 12));
  }

  Image noise = Noise(64, 64);
  // Noise is full of fine detail, which a lower quality discards, so the size difference is clear.
  EXPECT_LT(EncodeJPEG(noise, 0.2).size(), EncodeJPEG(noise, 0.9).size());
  // An empty image encodes to no bytes rather than to a file without a picture.
  EXPECT_TRUE(EncodeJPEG(Image(), 0.5).empty());
  EXPECT_TRUE(EncodePNG(Image()).empty());
}

TEST(ImageCodec, APNGFileIsWrittenWholeOrNotAtAll) {
  const std::string folder = TestSupport::MakeTempFolder("png");
  const Image picture = GraphicsFixtures::Quadrants(16, 8);
  ASSERT_TRUE(WritePNGFile(picture, folder + "/a.png"));
  DecodedImage read = LoadImageFile(folder + "/a.png");
  ASSERT_TRUE(read) << read.error;
  // In a 16 x 8 picture the white quadrant starts at (8, 4), so (12, 6) lies inside it. PNG is
  // lossless and the picture opaque, so the match must be exact.
  EXPECT_TRUE(Near(PixelOf(read.image, 12, 6), Rgba{255, 255, 255, 255}, 0));

  EXPECT_FALSE(WritePNGFile(Image(), folder + "/empty.png"));
  // A refused picture must not leave an empty file behind for a later load to trip over.
  EXPECT_FALSE(std::filesystem::exists(folder + "/empty.png"));
  EXPECT_FALSE(WritePNGFile(picture, folder + "/no such folder/a.png"));
  EXPECT_FALSE(WritePNGFile(picture, folder));  // a folder, not a file
  // A device that takes no bytes: the write fails when the file is closed, and says so.
  if (std::filesystem::is_character_file("/dev/full")) {
    EXPECT_FALSE(WritePNGFile(picture, "/dev/full"));
    // Cleaning up after a failed write must check what the path is, or it would try to delete the
    // device itself.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "only a partial regular file is removed";
  }
}

TEST(ImageCodec, ExifOrientationTurnsThePictureUprightWhenAsked) {
  // The camera stored the picture turned: orientation 6 means "turn a quarter clockwise to show".
  Image stored = GraphicsFixtures::Quadrants(64, 32);
  std::vector<uint8_t> file = GraphicsFixtures::JpegWithExif(stored, 6, "2014:07:19 16:05:09");

  DecodedImage asStored = DecodeImage(file);
  ASSERT_TRUE(asStored) << asStored.error;
  // Without `upright` the pixels stay as stored, 64 wide, and the turn is only recorded in the
  // image's orientation.
  EXPECT_EQ(asStored.image.Orientation(), ImageOrientation::Right);
  EXPECT_EQ(asStored.image.PixelWidth(), 64);

  DecodedImage upright = DecodeImage(file, {.upright = true});
  ASSERT_TRUE(upright) << upright.error;
  EXPECT_EQ(upright.image.Orientation(), ImageOrientation::Up);
  ASSERT_EQ(upright.image.PixelWidth(), 32);
  ASSERT_EQ(upright.image.PixelHeight(), 64);
  // Turned clockwise: the stored bottom left (blue) is now top left, red top right.
  ExpectCorners(upright.image, 7, 16, kBlue, kRed, kWhite, kGreen);

  ExifMetadata metadata = ReadExifMetadata(file);
  EXPECT_EQ(metadata.orientation, 6);
  ASSERT_TRUE(metadata.originalDate.has_value());
  EXPECT_EQ(*metadata.originalDate, "2014:07:19 16:05:09");
  std::optional<int64_t> seconds = ExifDateToSeconds(*metadata.originalDate);
  ASSERT_TRUE(seconds.has_value());
  std::time_t t = std::time_t(*seconds);
  std::tm local{};
  localtime_r(&t, &local);
  // The EXIF text has no time zone and is read as local time, so converting back with localtime_r
  // gives the same fields in whatever zone the test runs. tm_year counts from 1900 and tm_mon from
  // 0, so 114 and 6 mean July 2014.
  EXPECT_EQ(local.tm_year, 114);
  EXPECT_EQ(local.tm_mon, 6);
  EXPECT_EQ(local.tm_mday, 19);
  EXPECT_EQ(local.tm_hour, 16);
  EXPECT_EQ(local.tm_min, 5);
  EXPECT_EQ(local.tm_sec, 9);
}

TEST(ImageCodec, EveryExifOrientationComesOutUpright) {
  // Stored pixels: red and green on the top row, blue and white below, 40 × 20. Each EXIF value
  // says where that top row and left column belong when shown.
  struct Case {
    int exif;
    int width, height;
    Rgba topLeft, topRight, bottomLeft, bottomRight;
  };
  // Values 5 to 8 include a quarter turn, so 40 x 20 becomes 20 x 40. Value 3 is a half turn,
  // which brings the stored bottom right, white, to the top left.
  const Case cases[] = {
      {1, 40, 20, kRed, kGreen, kBlue, kWhite},   {2, 40, 20, kGreen, kRed, kWhite, kBlue},
      {3, 40, 20, kWhite, kBlue, kGreen, kRed},   {4, 40, 20, kBlue, kWhite, kRed, kGreen},
      {5, 20, 40, kRed, kBlue, kGreen, kWhite},   {6, 20, 40, kBlue, kRed, kWhite, kGreen},
      {7, 20, 40, kWhite, kGreen, kBlue, kRed},   {8, 20, 40, kGreen, kWhite, kRed, kBlue},
  };
  Image stored = GraphicsFixtures::Quadrants(40, 20);
  for (const auto& c : cases) {
    Image upright = stored.WithOrientation(OrientationFromExif(c.exif)).Upright();
    SCOPED_TRACE(c.exif);
    ASSERT_EQ(upright.PixelWidth(), c.width);
    ASSERT_EQ(upright.PixelHeight(), c.height);
    // No JPEG is involved and turning only moves pixels, so the colours must match exactly.
    ExpectCorners(upright, 2, 0, c.topLeft, c.topRight, c.bottomLeft, c.bottomRight);
  }
  // Values outside 1 to 8 count as upright.
  EXPECT_EQ(OrientationFromExif(0), ImageOrientation::Up);
  EXPECT_EQ(OrientationFromExif(9), ImageOrientation::Up);
}

TEST(ImageCodec, MetadataOfFilesWithoutExifAndMalformedDates) {
  // Without EXIF the orientation reads as 1, the upright value, and there is no date. Empty input
  // gives no date either.
  EXPECT_EQ(ReadExifMetadata(EncodeJPEG(GraphicsFixtures::Quadrants(8, 8), 0.5)).orientation, 1);
  EXPECT_FALSE(ReadExifMetadata(EncodePNG(GraphicsFixtures::Quadrants(8, 8))).originalDate.has_value());
  EXPECT_FALSE(ReadExifMetadata({}).originalDate.has_value());
  // These cover no text at all, dashes for colons in the date, a thirteenth month, a missing time
  // and plain junk.
  for (const char* bad : {"", "2014-07-19 16:05:09", "2014:13:01 00:00:00", "2014:07:19", "junk"}) {
    EXPECT_FALSE(ExifDateToSeconds(bad).has_value()) << bad;
  }
}

TEST(ImageCodec, BrokenFilesGiveAClearErrorAndNoPicture) {
  std::vector<uint8_t> png = EncodePNG(Noise(64, 64));
  std::vector<uint8_t> jpeg = EncodeJPEG(Noise(64, 64), 0.9);

  std::vector<uint8_t> pngCorrupt = png;
  // XOR with a nonzero value changes each of the 16 bytes, and the middle of a noise file is
  // compressed picture data, so the header stays intact.
  for (size_t i = png.size() / 2; i < png.size() / 2 + 16; ++i) pngCorrupt[i] ^= 0x5A;
  // A header that claims a huge picture, with a correct checksum so only the size is wrong.
  std::vector<uint8_t> pngHuge = png;
  // The first chunk follows the 8-byte signature: length at 8, type at 12, width at 16, height at
  // 20. Its checksum covers the type and 13 data bytes, 17 in all from offset 12, and so sits at
  // 29. It has to be computed after both sizes are written.
  PutBigEndian(pngHuge, 16, 30000);
  PutBigEndian(pngHuge, 20, 30000);
  PutBigEndian(pngHuge, 29, Crc32(pngHuge.data() + 12, 17));
  std::vector<uint8_t> jpegGarbage(jpeg.begin(), jpeg.begin() + 4);
  jpegGarbage.insert(jpegGarbage.end(), 200, 0x42);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The cuts end at different depths, from the signature alone to a file that lacks only its tail.
  // Taking 20 bytes off the PNG removes the 12-byte end chunk and 8 bytes before it.
  const Case cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"png cut in half", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"png without its end", std::vector<uint8_t>(png.begin(), png.end() - 20)},
      {"png with damaged data", pngCorrupt},
      {"png claiming 30000 x 30000", pngHuge},
      {"jpeg start marker only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 3)},
      {"jpeg cut in half", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
      {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 700)},
      {"jpeg with garbage", jpegGarbage},
  };
  for (const auto& c : cases) {
    DecodedImage result = DecodeImage(c.bytes);
    // A decoder that hands back the rows it managed to read before the damage would fail here.
    EXPECT_FALSE(result) << c.what;
    EXPECT_FALSE(result.error.empty()) << c.what;
  }
  EXPECT_FALSE(LoadImageFile("/nonexistent/picture.png"));
}

TEST(ImageCodec, LoadsFilesAndScalesAsTheLibraryIconsNeed) {
  std::string folder = TestSupport::MakeTempFolder("codec");
  std::vector<uint8_t> bytes = EncodePNG(GraphicsFixtures::Quadrants(400, 300));
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is loaded below.
  std::ofstream(folder + "/photo.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  DecodedImage loaded = LoadImageFile(folder + "/photo.png", {.scale = 2});
  ASSERT_TRUE(loaded) << loaded.error;
  // Points are pixels divided by the scale: 400 x 300 at scale 2 is 200 x 150.
  EXPECT_EQ(loaded.image.PointSize(), (Size{200, 150}));

  struct Case {
    int w, h;
    int fitW, fitH;    // into 200 × 200, aspect kept
    int fillW, fillH;  // covering 200 × 200, aspect kept
  };
  // For 4000 x 3000, fitting scales by 200 / 4000 and gives 200 x 150. Filling scales by 200 /
  // 3000, and the width of 266.7 rounds to 267. A square comes out the same both ways.
  const Case cases[] = {{4000, 3000, 200, 150, 267, 200}, {3000, 4000, 150, 200, 200, 267}, {500, 500, 200, 200, 200, 200}};
  for (const auto& c : cases) {
    Image source = GraphicsFixtures::Quadrants(c.w, c.h);
    Image fit = source.ScaledToFit(200, 200);
    Image fill = source.ScaledToFill(200, 200);
    EXPECT_EQ(fit.PixelWidth(), c.fitW);
    EXPECT_EQ(fit.PixelHeight(), c.fitH);
    EXPECT_EQ(fill.PixelWidth(), c.fillW);
    EXPECT_EQ(fill.PixelHeight(), c.fillH);
    EXPECT_TRUE(Near(PixelOf(fit, 2, 2), kRed, 4));
    EXPECT_TRUE(Near(PixelOf(fit, fit.PixelWidth() - 3, fit.PixelHeight() - 3), kWhite, 4));
  }
  // Resized takes both sides as given and does not keep the aspect. The outermost pixels are
  // sampled because that is where blending with anything beyond the picture would show.
  Image stretched = GraphicsFixtures::Quadrants(100, 100).Resized(60, 20);
  EXPECT_EQ(stretched.PixelWidth(), 60);
  EXPECT_TRUE(Near(PixelOf(stretched, 0, 0), kRed, 4));  // edges keep their colour
  EXPECT_TRUE(Near(PixelOf(stretched, 59, 19), kWhite, 4));
}
