// One media item on its own and the blank movie.
#include <gtest/gtest.h>

#include <cmath>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/RenderPipeline/SingleMediaComposition.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "tests/Components/ObjectModels/RenderPipeline/CompositionDescriptions.h"

using namespace RenderModel;
using CompositionTest::Describe;

namespace {

constexpr TimelineModel::Timecode kMode = TimelineModel::tc30;

// Builds a media item that belongs to no archive, with times in ticks of 600 a second. The start
// of 1200 and the duration of 1800 are a trim of 3 s from 2 s in. No expected text below contains
// those numbers, so a composition that followed the trim instead of the whole source would fail.
std::shared_ptr<TimelineModel::Media> MediaOf(LibraryModel::AssetType type, const std::string& name, int64_t length,
                                              int64_t streams) {
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(type);
  asset->SetURL("file:///media/" + name);
  asset->SetTitle(name);
  auto media = std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
  media->SetMaxDuration(TimelineModel::Time(length, 600));
  media->SetStartTime(TimelineModel::Time(1200, 600));
  media->SetDuration(TimelineModel::Time(1800, 600));
  media->SetStreams(streams);
  // Without the video bit the item has neither a video track nor a picture size. The audio track
  // stays 2 whatever the streams are, so the stream bits alone say whether there is sound.
  media->SetVideoTrackID(streams & TimelineModel::kStreamVideo ? 1 : -1);
  media->SetAudioTrackID(2);
  const bool picture = streams & TimelineModel::kStreamVideo;
  media->SetCleanApertureWidth(picture ? 1920 : 0);
  media->SetCleanApertureHeight(picture ? 1080 : 0);
  return media;
}

// Joins the segments of all tracks in track order, so an unexpected extra segment changes the text
// and a composition without segments gives "". In "BlankVideo 0+60@0+3000", 60 ticks of the source
// from 0 fill 3000 ticks (5 s) of the composition from 0.
std::string Segments(const CompositionSet& set) {
  std::string text;
  for (const auto& track : set.composition->Tracks()) text += Describe(track->Segments());
  return text;
}

TEST(SingleMediaCompositionTest, TheWholeSourceSilently) {
  auto video = MediaOf(LibraryModel::atVideo, "trip.mov", 12000, 0x101);
  auto photo = MediaOf(LibraryModel::atPhoto, "shot.jpg", TimelineModel::Time::kInfiniteValue, 0x1);
  auto renderedPhoto = MediaOf(LibraryModel::atPhoto, "beach.jpg", TimelineModel::Time::kInfiniteValue, 0x1);
  renderedPhoto->SetRenderedURL("file:///render/beach.mp4", false);
  auto sound = MediaOf(LibraryModel::atAudio, "song.m4a", 3000, 0x100);
  // Keeps a full length and both streams, so that only the missing flag can lead to the
  // substitute.
  auto missing = MediaOf(LibraryModel::atVideo, "gone.mov", 12000, 0x101);
  missing->SetMissing(true);
  auto nothing = MediaOf(LibraryModel::atVideo, "empty.mov", 12000, 0);
  const struct {
    const char* what;
    std::shared_ptr<TimelineModel::Media> media;
    std::string want;
  } cases[] = {
      {"a clip's media plays its whole 20 s file", video, "trip 0+12000@0+12000"},
      {"a photo without a movie is 0.1 s of blank", photo, "BlankVideo 0+60@0+60"},
      {"a photo with a movie is 0.1 s of it", renderedPhoto, "beach 0+60@0+60"},
      {"a sound file is black for its length", sound, "BlankVideo 0+60@0+3000"},
      {"a missing file is its substitute", missing, "MissingVideo 0+60@0+60"},
      {"neither picture nor sound gives nothing", nothing, ""},
  };
  for (const auto& c : cases) {
    const CompositionSet set = BuildSingleMediaComposition(c.media, 1280, 720, true, kMode);
    EXPECT_EQ(Segments(set), c.want) << c.what;
    EXPECT_TRUE(set.composition->TracksWithMediaType(AV::MediaType::Audio).empty()) << c.what;
    // The item with no streams must get no instruction at all, and the loop below then checks
    // nothing for it.
    EXPECT_EQ(set.videoComposition->instructions.size(), c.want.empty() ? 0u : 1u) << c.what;
    for (const auto& instruction : set.videoComposition->instructions) {
      // The sound file has a clean aperture of 0 x 0. A scale worked out by dividing by that size
      // would be infinite or not a number, which the finite check catches.
      const Graphics::AffineTransform t = instruction.layerInstructions[0].TransformAt(instruction.timeRange.start);
      for (double x : {t.a, t.b, t.c, t.d, t.tx, t.ty}) EXPECT_TRUE(std::isfinite(x)) << c.what;
    }
  }
  // Not the model's own media: nothing to show.
  EXPECT_EQ(Segments(BuildSingleMediaComposition(nullptr, 1280, 720, true, kMode)), "");
}

TEST(BlankCompositionTest, StretchesTheBlankMovieOverTheDuration) {
  // 1800 ticks at 600 a second are 3 s, filled by one 60-tick piece of the blank movie rather than
  // by thirty repeats.
  const CompositionSet set = BuildBlankComposition(1800, 600, 960, 540, false, kMode);
  EXPECT_EQ(Segments(set), "BlankVideo 0+60@0+1800");
  ASSERT_EQ(set.videoComposition->instructions.size(), 1u);
  EXPECT_EQ(set.videoComposition->instructions[0].timeRange.duration, AV::Time(1800, 600));
  EXPECT_TRUE(set.videoComposition->instructions[0].enablePostProcessing);
  EXPECT_EQ(set.videoComposition->renderSize, (Graphics::Size{960, 540}));
  EXPECT_EQ(set.composition->Duration(), AV::Time(1800, 600));
}

}  // namespace
