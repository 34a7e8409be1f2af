// Track facts of movies written by the writer: kinds, order, timing, sizes, transforms, aspect.
#include <gtest/gtest.h>

#include "Host/AV/Asset.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;

namespace {

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The file type picks the container to write, and the extension only ends the path.
struct ContainerCase {
  const char* name;
  AV::FileType fileType;
  const char* extension;
};

class AssetContainerTest : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(AssetContainerTest, ReportsTheTracksOfAWrittenClip) {
  std::string path = TestSupport::MakeTempFolder("asset") + "/clip." + GetParam().extension;
  // The recipe's defaults set the facts expected below: one second of 320 x 240 video at 30 frames
  // a second, with stereo sound at 44100 Hz.
  ClipRecipe spec;
  spec.fileType = GetParam().fileType;
  ASSERT_TRUE(WriteClip(path, spec));

  AV::Error error;
  auto asset = AV::Asset::Open(path, &error);
  ASSERT_TRUE(asset) << error;
  // Both containers must report a format name that contains "mov", so the test looks for a part of
  // it, not the whole.
  EXPECT_NE(asset->FormatName().find("mov"), std::string::npos);
  // Stops the case here if a track is missing, because the references below index the list
  // directly.
  ASSERT_EQ(asset->Tracks().size(), 2u);

  const AV::AssetTrack& video = asset->Tracks()[0];
  EXPECT_EQ(video.mediaType, AV::MediaType::Video);
  EXPECT_EQ(video.trackID, 1);
  EXPECT_EQ(video.codecName, "h264");
  EXPECT_EQ(video.naturalTimeScale, 600);
  EXPECT_EQ(video.timeRange.start, AV::Time(0, 600));
  // 600 ticks at 600 per second are one second. A frame at 30 per second takes 20 whole ticks, so
  // the video's length can be compared exactly.
  EXPECT_EQ(video.timeRange.duration, AV::Time(600, 600));
  EXPECT_EQ(video.naturalWidth, 320);
  EXPECT_EQ(video.naturalHeight, 240);
  EXPECT_DOUBLE_EQ(video.PresentationWidth(), 320);
  EXPECT_EQ(video.preferredTransform, Graphics::AffineTransform{});
  EXPECT_FLOAT_EQ(video.nominalFrameRate, 30.0f);
  EXPECT_GT(video.estimatedDataRate, 0);

  const AV::AssetTrack& audio = asset->Tracks()[1];
  EXPECT_EQ(audio.mediaType, AV::MediaType::Audio);
  EXPECT_EQ(audio.trackID, 2);
  EXPECT_EQ(audio.codecName, "aac");
  EXPECT_EQ(audio.channelCount, 2);
  EXPECT_EQ(audio.sampleRate, 44100);
  EXPECT_EQ(audio.naturalTimeScale, 44100);
  // AAC packs 1024 samples in a frame, so one second is not a whole number of frames: 44 frames
  // are 45056 samples, about 1.022 s. The tolerance of 0.03 allows for that.
  EXPECT_NEAR(audio.timeRange.duration.Seconds(), 1.0, 0.03);
  EXPECT_GT(audio.estimatedDataRate, 0);

  EXPECT_NEAR(asset->Duration().Seconds(), 1.0, 0.03);
  // Compares addresses: the lookups return pointers into the asset's own track list, so they must
  // not be used after the asset is gone.
  EXPECT_EQ(asset->FirstTrack(AV::MediaType::Audio), &audio);
  EXPECT_EQ(asset->TrackWithID(1), &video);
  EXPECT_EQ(asset->TracksWithMediaType(AV::MediaType::Video).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Containers, AssetContainerTest,
                         ::testing::Values(ContainerCase{"MPEG4", AV::FileType::MPEG4, "mp4"},
                                           ContainerCase{"QuickTime", AV::FileType::QuickTimeMovie, "mov"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the audio written first, the list must begin with audio, so tracks are not sorted by kind.
TEST(AssetTest, KeepsTheFileOrderOfTracksAndReadsAudioOnlyFiles) {
  std::string folder = TestSupport::MakeTempFolder("order");
  ClipRecipe audioFirst;
  audioFirst.audioFirst = true;
  ASSERT_TRUE(WriteClip(folder + "/af.mp4", audioFirst));
  auto asset = AV::Asset::Open(folder + "/af.mp4");
  ASSERT_TRUE(asset);
  ASSERT_EQ(asset->Tracks().size(), 2u);
  EXPECT_EQ(asset->Tracks()[0].mediaType, AV::MediaType::Audio);
  EXPECT_EQ(asset->Tracks()[1].mediaType, AV::MediaType::Video);

  ClipRecipe audioOnly;
  audioOnly.withVideo = false;
  audioOnly.sampleRate = 48000;
  ASSERT_TRUE(WriteClip(folder + "/a.m4a", audioOnly));
  asset = AV::Asset::Open(folder + "/a.m4a");
  ASSERT_TRUE(asset);
  // A kind the file lacks gives null, so callers must check before they use the track.
  EXPECT_EQ(asset->FirstTrack(AV::MediaType::Video), nullptr);
  ASSERT_NE(asset->FirstTrack(AV::MediaType::Audio), nullptr);
  EXPECT_EQ(asset->FirstTrack(AV::MediaType::Audio)->sampleRate, 48000);
  EXPECT_NEAR(asset->Duration().Seconds(), 1.0, 0.03);
}

// The six numbers are a, b, c, d, tx, ty, with x' = a*x + c*y + tx and y' = b*x + d*y + ty. The
// last two move the turned picture back so that its corner is at the origin.
struct TransformCase {
  const char* name;
  Graphics::AffineTransform transform;  // as the recording device stores it, for a 320 x 240 picture
  double displayWidth, displayHeight;
};

class AssetTransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(AssetTransformTest, DisplayMatrixGivesThePreferredTransform) {
  std::string folder = TestSupport::MakeTempFolder("turn");
  ClipRecipe spec;
  spec.withAudio = false;
  // The clip is first written without a turn, then copied with the matrix set, so the transform
  // read back can come only from the copy.
  ASSERT_TRUE(WriteClip(folder + "/plain.mp4", spec));
  ASSERT_TRUE(Remux(folder + "/plain.mp4", folder + "/turned.mp4", GetParam().transform, std::nullopt));
  auto asset = AV::Asset::Open(folder + "/turned.mp4");
  ASSERT_TRUE(asset);
  const AV::AssetTrack* video = asset->FirstTrack(AV::MediaType::Video);
  ASSERT_TRUE(video);
  EXPECT_EQ(video->preferredTransform, GetParam().transform);
  // The stored size does not change with the turn; only the display size swaps.
  EXPECT_EQ(video->naturalWidth, 320);
  EXPECT_DOUBLE_EQ(video->DisplayWidth(), GetParam().displayWidth);
  EXPECT_DOUBLE_EQ(video->DisplayHeight(), GetParam().displayHeight);
}

// The clockwise turn gives x' = 240 - y and y' = x, so the corner (320, 240) lands on (0, 320) and
// the picture becomes 240 x 320. The half turn and the mirror keep 320 x 240.
INSTANTIATE_TEST_SUITE_P(
    Orientations, AssetTransformTest,
    ::testing::Values(TransformCase{"QuarterTurnClockwise", {0, 1, -1, 0, 240, 0}, 240, 320},
                      TransformCase{"HalfTurn", {-1, 0, 0, -1, 320, 240}, 320, 240},
                      TransformCase{"QuarterTurnCounterClockwise", {0, -1, 1, 0, 0, 320}, 240, 320},
                      TransformCase{"MirroredLeftToRight", {-1, 0, 0, 1, 320, 0}, 320, 240}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixels of aspect 4:3 widen the picture when shown: 360 * 4 / 3 = 480, while the height stays
// 240.
TEST(AssetTest, AnamorphicPixelAspectGivesTheDisplaySize) {
  std::string folder = TestSupport::MakeTempFolder("sar");
  ClipRecipe spec;
  spec.width = 360;
  spec.height = 240;
  spec.withAudio = false;
  ASSERT_TRUE(WriteClip(folder + "/square.mov", spec));
  ASSERT_TRUE(Remux(folder + "/square.mov", folder + "/wide.mov", std::nullopt, std::make_pair(4, 3)));

  auto square = AV::Asset::Open(folder + "/square.mov");
  ASSERT_TRUE(square);
  // The clip without a pixel aspect is shown at its stored width.
  EXPECT_DOUBLE_EQ(square->FirstTrack(AV::MediaType::Video)->PresentationWidth(), 360);

  auto wide = AV::Asset::Open(folder + "/wide.mov");
  ASSERT_TRUE(wide);
  const AV::AssetTrack* video = wide->FirstTrack(AV::MediaType::Video);
  ASSERT_TRUE(video);
  EXPECT_TRUE(video->hasPixelAspect);
  EXPECT_EQ(video->pixelAspect.horizontalSpacing, 4);
  EXPECT_EQ(video->pixelAspect.verticalSpacing, 3);
  // The aspect does not touch the stored width, so code that sizes pixel buffers and code that
  // lays out the picture need different values.
  EXPECT_EQ(video->naturalWidth, 360);
  EXPECT_DOUBLE_EQ(video->PresentationWidth(), 480);
  EXPECT_DOUBLE_EQ(video->PresentationHeight(), 240);
  // There is no turn here, so the display width equals the presentation width.
  EXPECT_DOUBLE_EQ(video->DisplayWidth(), 480);
}

}  // namespace
