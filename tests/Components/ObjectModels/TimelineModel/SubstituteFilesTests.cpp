// The bundle's substitute files that the build writes: the movies for missing media play a picture
// with a (silent) sound track, the blank video lasts 4 s, the photo substitute and the countdown
// tone are readable.
#include <gtest/gtest.h>

#include "Host/AV/Asset.h"
#include "Host/Foundation/Folders.h"
#include "Host/Graphics/ImageCodec.h"

namespace {

TEST(SubstituteFilesTest, TheBundleHoldsReadableSubstitutes) {
  const std::string bundle = Foundation::BundleFolder();
  for (const char* movie : {"MissingPhoto.mov", "MissingVideo.mov"}) {
    SCOPED_TRACE(movie);
    AV::Error error;
    const std::shared_ptr<const AV::Asset> asset = AV::Asset::Open(bundle + "/" + movie, &error);
    ASSERT_TRUE(asset) << error;
    EXPECT_NEAR(asset->Duration().Seconds(), 4.0, 0.1);
    const auto video = asset->TracksWithMediaType(AV::MediaType::Video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]->codecName, "h264");
    EXPECT_EQ(video[0]->naturalWidth, 640);
    EXPECT_EQ(asset->TracksWithMediaType(AV::MediaType::Audio).size(), 1u);
  }
  // The blank video is as long as its library asset says (4 s), picture only.
  AV::Error blankError;
  const std::shared_ptr<const AV::Asset> blank = AV::Asset::Open(bundle + "/BlankVideo.mov", &blankError);
  ASSERT_TRUE(blank) << blankError;
  EXPECT_NEAR(blank->Duration().Seconds(), 4.0, 0.1);
  EXPECT_EQ(blank->TracksWithMediaType(AV::MediaType::Video).size(), 1u);
  EXPECT_TRUE(blank->TracksWithMediaType(AV::MediaType::Audio).empty());

  const Graphics::DecodedImage photo = Graphics::LoadImageFile(bundle + "/MissingPhoto.png");
  ASSERT_TRUE(photo) << photo.error;
  EXPECT_EQ(photo.image.PixelWidth(), 640);

  AV::Error error;
  const std::shared_ptr<const AV::Asset> tone = AV::Asset::Open(bundle + "/tone.aif", &error);
  ASSERT_TRUE(tone) << error;
  EXPECT_NEAR(tone->Duration().Seconds(), 0.25, 0.01);
  const auto audio = tone->TracksWithMediaType(AV::MediaType::Audio);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0]->sampleRate, 44100);
  EXPECT_EQ(audio[0]->channelCount, 1);
}

}  // namespace
