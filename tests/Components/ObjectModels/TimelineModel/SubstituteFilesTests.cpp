// The bundle's substitute files that the build writes: the movies for missing media play a picture
// with a (silent) sound track, the blank video lasts 4 s, the photo substitute and the countdown
// tone are readable, and a project made of them opens for editing with its media in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/TimelineModel/TimelineManager.h"
#include "Host/AV/Asset.h"
#include "Host/Foundation/Folders.h"
#include "Host/Graphics/ImageCodec.h"
#include "TimelineFixture.h"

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

// Every substitute and the blank video, read by the media bridge, put in a project and opened again
// for editing: the repairs keep each media where it was. The blank video has no end, so its
// media is never past its source.
class SubstituteClipsTest : public TimelineTest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    PI_Media_RegisterFillHook();
  }
};

TEST_F(SubstituteClipsTest, AProjectOfEverySubstituteOpensForEditingWithItsMediaInPlace) {
  using namespace TimelineModel;
  struct Substitute {
    const char* file;
    LibraryModel::AssetType type;
    double seconds;
  };
  const Substitute substitutes[] = {{"MissingPhoto.png", LibraryModel::atPhoto, 0},
                                    {"MissingPhoto.mov", LibraryModel::atVideo, 4},
                                    {"MissingVideo.mov", LibraryModel::atVideo, 4},
                                    {"BlankVideo.mov", LibraryModel::atVideo, 4},
                                    {"tone.aif", LibraryModel::atAudio, 0.25}};
  const std::string bundle = Foundation::BundleFolder();
  for (const Substitute& substitute : substitutes) {
    const std::shared_ptr<LibraryModel::IAsset> asset =
        MakeAsset(substitute.type, PI_Paths_FileURLForPath(bundle + "/" + substitute.file), substitute.seconds,
                  substitute.file);
    library->Add(asset);
    if (std::string(substitute.file) == "BlankVideo.mov") library->blankVideo = asset;
  }

  TimelineManager manager;
  ASSERT_TRUE(manager.CreateTimeline("Substitutes", tc30));
  std::map<std::string, Time> placed;  // file -> media duration
  {
    const std::shared_ptr<ITimeline> timeline = manager.OpenTimeline(manager.GetTimelineIndexForName("Substitutes"), 2);
    ASSERT_TRUE(timeline);
    for (const Substitute& substitute : substitutes) {
      SCOPED_TRACE(substitute.file);
      const bool audio = substitute.type == LibraryModel::atAudio;
      const std::shared_ptr<ITrack> track = timeline->GetTrackOfType(audio ? ttBackgroundAudio : ttPrimaryVideo, 0);
      const std::string url = PI_Paths_FileURLForPath(bundle + "/" + substitute.file);
      const std::shared_ptr<IClip> clip = track->CreateClipWithDuration(library->GetAssetForURL(url), Time(60, 600));
      ASSERT_TRUE(clip);
      ASSERT_TRUE(audio ? track->InsertClipAtTime(clip, Time(0, 600)) : track->InsertClip(clip, nullptr));
      const std::shared_ptr<IMedia> media = clip->GetMedia(0);
      ASSERT_TRUE(media);
      EXPECT_FALSE(media->IsMissing());
      EXPECT_EQ(TimelineTest::Text(media->GetStartTime()), "0/600");
      placed[substitute.file] = media->GetDuration();
    }
  }

  const std::shared_ptr<ITimeline> reopened = manager.OpenTimeline(manager.GetTimelineIndexForName("Substitutes"), 2);
  ASSERT_TRUE(reopened);
  size_t seen = 0;
  for (int32_t t = 0; t < reopened->GetTrackCount(); ++t) {
    const std::shared_ptr<ITrack> track = reopened->GetTrack(t);
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      const std::shared_ptr<IMedia> media = track->GetClip(c)->GetMedia(0);
      ASSERT_TRUE(media);
      const std::string file = std::filesystem::path(PI_Paths_PathForFileURL(media->GetAsset()->GetURL())).filename();
      SCOPED_TRACE(file);
      ASSERT_TRUE(placed.contains(file));
      EXPECT_EQ(TimelineTest::Text(media->GetStartTime()), "0/600");
      EXPECT_EQ(TimelineTest::Text(media->GetDuration()), TimelineTest::Text(placed[file]));
      ++seen;
    }
  }
  EXPECT_EQ(seen, std::size(substitutes));
}

}  // namespace
