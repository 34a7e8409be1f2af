// Still pictures at exact times, fitted to a maximum size and turned upright.
#include <gtest/gtest.h>

#include "Host/AV/Asset.h"
#include "Host/AV/ImageGenerator.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;

namespace {

// Checks the pictures AV::ImageGenerator copies out of a movie by reading their pixels back. The
// fixture writes a silent clip whose frames carry their index as a colour under a white top-left
// quarter, so one pixel tells which frame came back and another which way up it is. The turn tests
// remux that clip with a display matrix before opening it, and the last test makes a sound-only
// file of its own to see the error.
class ImageGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestSupport::MakeTempFolder("generator");
    spec_.withAudio = false;
    spec_.orientationMark = true;
    ASSERT_TRUE(WriteClip(folder_ + "/clip.mp4", spec_));
    asset_ = AV::Asset::Open(folder_ + "/clip.mp4");
    ASSERT_TRUE(asset_);
  }
  ClipRecipe spec_;
  std::string folder_;
  std::shared_ptr<const AV::Asset> asset_;
};

struct TimeCase {
  AV::Time time;
  int index;
};

TEST_F(ImageGeneratorTest, GivesTheFrameOnScreenAtTheTime) {
  AV::ImageGenerator generator(asset_);
  // Out of order on purpose: every request is exact, whatever came before.
  for (TimeCase c : {TimeCase{AV::Time(200, 600), 10}, TimeCase{AV::Time(0, 600), 0}, TimeCase{AV::Time(219, 600), 10},
                     TimeCase{AV::Time(221, 600), 11}, TimeCase{AV::Time(1, 2), 15}, TimeCase{AV::Time(5, 1), 29},
                     TimeCase{AV::Time(13 * 20 + 5, 600), 13}}) {
    AV::Time actual;
    AV::Error error;
    auto image = generator.CopyImageAtTime(c.time, &actual, &error);
    ASSERT_TRUE(image) << error;
    // Pixel (240, 180) lies in the bottom-right quarter of the 320 by 240 picture, clear of the
    // white mark, so its colour gives the frame index.
    EXPECT_EQ(IndexOfColour(PixelAt(*image, 240, 180)), c.index) << "at " << c.time;
    // A frame lasts 20 ticks of 1/600 s, and the time reported is where it starts: 219 falls in
    // frame 10 and gives 200, 221 gives 220. Five seconds is past the 30 frames and gives the last
    // one, at 580.
    EXPECT_EQ(actual, AV::Time(c.index * 20, 600)) << "at " << c.time;
  }
}

TEST_F(ImageGeneratorTest, FitsTheMaximumSizeKeepingTheShape) {
  AV::ImageGenerator generator(asset_);
  generator.SetMaximumSize(100, 100);
  auto image = generator.CopyImageAtTime(AV::Time(0, 600));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 100);
  // The width is the tighter limit: 320 by 240 scaled by 100/320 is 100 by 75.
  EXPECT_EQ(image->Height(), 75);
  // Zero by zero lifts the limit, so the same generator gives the full width again.
  generator.SetMaximumSize(0, 0);
  image = generator.CopyImageAtTime(AV::Time(0, 600));
  EXPECT_EQ(image->Width(), 320);
}

struct TurnCase {
  const char* name;
  Graphics::AffineTransform transform;
  int width, height;
  int markX, markY;  // where the white mark (the stored top-left) is seen
};

class ImageGeneratorTurnTest : public ImageGeneratorTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ImageGeneratorTurnTest, AppliesThePreferredTransform) {
  const TurnCase& c = GetParam();
  ASSERT_TRUE(Remux(folder_ + "/clip.mp4", folder_ + "/turned.mp4", c.transform, std::nullopt));
  auto asset = AV::Asset::Open(folder_ + "/turned.mp4");
  ASSERT_TRUE(asset);
  AV::ImageGenerator generator(asset);
  generator.SetAppliesPreferredTrackTransform(true);
  // The limit holds for the turned picture: 320 by 240 becomes 160 by 120, and a quarter turn
  // makes it 120 by 160.
  generator.SetMaximumSize(160, 160);
  auto image = generator.CopyImageAtTime(AV::Time(100, 600));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), c.width);
  EXPECT_EQ(image->Height(), c.height);
  Colour white{255, 255, 255};
  // The mark fills one quarter: its centre is white, the opposite quarter carries the colour.
  int qx = c.width / 4, qy = c.height / 4;
  // A set flag means the right or bottom half. For the clockwise quarter turn (120 by 160, flags 1
  // and 0) the mark is read at (90, 40) and the colour at (30, 120).
  int mx = c.markX ? c.width - qx : qx, my = c.markY ? c.height - qy : qy;
  int ox = c.markX ? qx : c.width - qx, oy = c.markY ? qy : c.height - qy;
  EXPECT_TRUE(Near(PixelAt(*image, mx, my), white, 16));
  // Tick 100 is where frame 5 starts.
  EXPECT_EQ(IndexOfColour(PixelAt(*image, ox, oy)), 5);
}

// The last two numbers of each transform move the turned picture back to start at (0, 0).
// Clockwise, a stored point (x, y) goes to (240 - y, x), so the stored top-left lands at the top
// right.
INSTANTIATE_TEST_SUITE_P(
    Orientations, ImageGeneratorTurnTest,
    ::testing::Values(TurnCase{"Upright", {1, 0, 0, 1, 0, 0}, 160, 120, 0, 0},
                      TurnCase{"QuarterTurnClockwise", {0, 1, -1, 0, 240, 0}, 120, 160, 1, 0},
                      TurnCase{"HalfTurn", {-1, 0, 0, -1, 320, 240}, 160, 120, 1, 1},
                      TurnCase{"QuarterTurnCounterClockwise", {0, -1, 1, 0, 0, 320}, 120, 160, 0, 1},
                      TurnCase{"MirroredLeftToRight", {-1, 0, 0, 1, 320, 0}, 160, 120, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageGeneratorAudioTest, AudioOnlyAssetGivesAnError) {
  std::string path = TestSupport::MakeTempFolder("sound") + "/a.m4a";
  ClipRecipe spec;
  spec.withVideo = false;
  ASSERT_TRUE(WriteClip(path, spec));
  AV::ImageGenerator generator(AV::Asset::Open(path));
  AV::Error error;
  EXPECT_FALSE(generator.CopyImageAtTime(AV::Time(0, 600), nullptr, &error));
  EXPECT_EQ(error.code, AV::ErrorCode::NoSuchTrack);
}

}  // namespace
