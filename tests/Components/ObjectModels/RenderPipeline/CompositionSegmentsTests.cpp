// The segment operations: sources and their substitutes, range repairs, and how a source is laid
// over its target (gaps, speed, held frames, silence).
#include <gtest/gtest.h>

#include <cmath>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/RenderPipeline/CompositionSegments.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Platform/Log/PI_Log.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Components/ObjectModels/RenderPipeline/CompositionDescriptions.h"

using namespace RenderModel;
using AV::Time;
using AV::TimeRange;
using CompositionTest::Describe;

namespace {

// Checks the steps from a media to the segments of a track, each on its own with hand-made input.
// The source functions choose file, track and range for a media, FixAssetRange repairs a range
// that cannot be played, AddMediaSegments lays the source over a target and moves the cursor, and
// AddLayerInstruction places the picture. Results are mostly turned into short texts and compared
// with a table. One frame of this mode is 20 ticks, which is the length the repairs fall back to.
constexpr TimelineModel::Timecode kMode = TimelineModel::tc30;  // 30 fps at 600

TimeRange Range(int64_t start, int64_t duration) { return TimeRange{Time(start, 600), Time(duration, 600)}; }

TEST(AddMediaSegmentsTest, FitsSourcesToTargetsAsTheModeSays) {
  struct Case {
    const char* what;
    // The mode decides where a shortage shows. From the start, the source plays first and the rest
    // is held or silent; to the end, the filler comes first so that the material ends with the
    // target. With 300 ticks for a target of 600, the latter gives 300 of filler, then the 300.
    SegmentMode mode;
    TimeRange source;
    TimeRange target;
    // Marks where the track ends so far. With the cursor at 1200 and the target at 1800, the 600
    // ticks between become an empty segment.
    int64_t cursor;
    // Source ticks used for each target tick: 1200 at speed 0.5 take 600. Speed 0 takes a single
    // tick and stretches it over the target.
    double speed;
    // Volume 0 turns the pieces into empty segments but keeps the cut where the source runs out,
    // so two silent ones appear side by side.
    double volume;
    bool isAudio;
    // A substitute keeps its whole range at any speed: at speed 2 its 60 ticks still cover the
    // target, while a real range of 60 becomes 120. The flag tells them apart, not the length.
    bool substitute;
    // The end of the material in source ticks. A start at 1200 with a maximum of 1800 leaves 600
    // to play, and a still wanting 600 x 4 = 2400 is cut to 1800.
    int64_t maximum;
    std::string want;
  } cases[] = {
      {"a gap before the target stays empty", smVideoFromStart, Range(0, 600), Range(1800, 600), 1200, 1, 1, false,
       false, 6000, "-@1200+600 | f 0+600@1800+600"},
      {"half speed plays half as much source", smVideoFromStart, Range(300, 1200), Range(0, 1200), 0, 0.5, 1, false,
       false, 6000, "f 300+600@0+1200"},
      {"a video source that runs out holds its last frame", smVideoFromStart, Range(1200, 1200), Range(0, 1200), 0, 1,
       1, false, false, 1800, "f 1200+600@0+600 | f 1800+1@600+600"},
      {"an audio source that runs out goes silent", smAudioFromStart, Range(1200, 1200), Range(0, 1200), 0, 1, 1, true,
       false, 1800, "f 1200+600@0+600 | -@600+600"},
      {"an incoming side short of material holds its first frame", smVideoToEnd, Range(0, 300), Range(600, 600), 600,
       1, 1, false, false, 6000, "f 0+1@600+300 | f 0+300@900+300"},
      {"an incoming sound short of material starts silent", smAudioToEnd, Range(0, 300), Range(600, 600), 600, 1, 1,
       true, false, 6000, "-@600+300 | f 0+300@900+300"},
      {"an incoming side with enough material ends at the in-point", smVideoToEnd, Range(300, 600), Range(0, 600), 0, 1,
       1, false, false, 6000, "f 300+600@0+600"},
      {"a substitute stretches over the target whatever the speed", smStill, Range(0, 60), Range(0, 3000), 0, 2, 1,
       false, true, kNoLimit, "f 0+60@0+3000"},
      {"a real 60-tick range is scaled by its speed", smVideoFromStart, Range(0, 60), Range(0, 60), 0, 2, 1, false,
       false, 6000, "f 0+120@0+60"},
      {"sound at volume 0 is silent throughout", smAudioFromStart, Range(1200, 1200), Range(0, 1200), 0, 1, 0, true,
       false, 1800, "-@0+600 | -@600+600"},
      {"speed 0 holds one frame over the target", smVideoFromStart, Range(300, 600), Range(0, 600), 0, 0, 1, false,
       false, 6000, "f 300+1@0+600"},
      {"a still takes its length at the speed, capped by the maximum", smStill, Range(0, 600), Range(0, 600), 0, 4, 1,
       false, false, 1800, "f 0+1800@0+600"},
  };
  for (const Case& c : cases) {
    std::vector<AV::CompositionTrackSegment> segments;
    SegmentRequest request;
    // The tables show this path by its stem alone, so the segments read as "f".
    request.path = "/media/f.mov";
    request.trackID = 1;
    request.mode = c.mode;
    request.maximum = c.maximum;
    request.speed = c.speed;
    request.volume = c.volume;
    request.isAudio = c.isAudio;
    request.substitute = c.substitute;
    TimeRange source = c.source;
    Time cursor(c.cursor, 600);
    AddMediaSegments(segments, request, source, c.target, cursor, kMode);
    EXPECT_EQ(Describe(segments), c.want) << c.what;
    // The cursor ends at the target's end in each case, also when the source is short or silent,
    // so the next clip never lands on a hole.
    EXPECT_EQ(cursor, c.target.End()) << c.what;
  }
}

// A start outside the material or an empty length leaves one frame of 20 ticks. At the upper end
// the start steps back by that frame, 6000 - 20 = 5980, so that the frame still lies inside.
TEST(FixAssetRangeTest, RepairsImpossibleRanges) {
  // Each repair also logs a warning (below the media area's fixed threshold, so not written).
  struct Case {
    TimeRange range;
    int64_t maximum;
    std::string want;
  } cases[] = {
      {Range(-20, 600), 6000, "0+20"},       // a start below 0
      {Range(100, 0), 6000, "100+20"},       // no length
      {Range(6000, 600), 6000, "5980+20"},   // a start at the maximum
      {Range(-20, 0), 6000, "0+20"},
      {Range(100, 600), 6000, "100+600"},
  };
  for (const Case& c : cases) {
    TimeRange range = c.range;
    FixAssetRange(range, c.maximum, kMode);
    EXPECT_EQ(std::to_string(range.start.value) + "+" + std::to_string(range.duration.value), c.want);
    // The values above are compared as bare numbers, which mean the same time only if the scale is
    // still 600.
    EXPECT_EQ(range.start.timescale, 600);
  }
}

class SegmentSourceTest : public ::testing::Test {
 protected:
  // Picture and sound have different track numbers, so the text of a source shows which one was
  // taken. The start of 300 and length of 900 likewise tell a media's own range from the fixed
  // 0+60 of a stretched one.
  std::shared_ptr<TimelineModel::Media> MediaOf(LibraryModel::AssetType type, const std::string& title) {
    auto asset = std::make_shared<LibraryModel::Asset>();
    asset->SetAssetType(type);
    asset->SetURL("file:///media/" + title);
    asset->SetTitle(title);
    auto media = std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
    media->SetVideoTrackID(7);
    media->SetAudioTrackID(8);
    media->SetStartTime(TimelineModel::Time(300, 600));
    media->SetDuration(TimelineModel::Time(900, 600));
    // Only a video runs out of material, here at 6000 ticks; the other types can last as long as
    // they like.
    media->SetMaxDuration(type == LibraryModel::atVideo ? TimelineModel::Time(6000, 600)
                                                        : TimelineModel::Time(TimelineModel::Time::kInfiniteValue, 600));
    // A full 1920 x 1080 picture with square pixels makes the expected placement a plain scale.
    media->SetCleanApertureWidth(1920);
    media->SetCleanApertureHeight(1080);
    media->SetPresentationWidth(1920);
    media->SetPresentationHeight(1080);
    media->SetPixelAspectHorizontalSpacing(1);
    media->SetPixelAspectVerticalSpacing(1);
    return media;
  }
  // Shows only the file's name, because the folders differ between media, rendered movies and the
  // bundle.
  static std::string Text(const SegmentSource& s) {
    std::ostringstream out;
    out << std::filesystem::path(s.path).filename().string() << " #" << s.trackID << " " << s.range.start.value << "+"
        << s.range.duration.value << " max " << (s.maximum == kNoLimit ? std::string("none") : std::to_string(s.maximum))
        << (s.substitute ? " substitute" : "");
    return out.str();
  }
};

TEST_F(SegmentSourceTest, PresentMissingAndStillMediaFindTheirFiles) {
  auto video = MediaOf(LibraryModel::atVideo, "clip.mov");
  auto missing = MediaOf(LibraryModel::atVideo, "gone.mov");
  missing->SetMissing(true);
  auto missingPhoto = MediaOf(LibraryModel::atPhoto, "gone.jpg");
  missingPhoto->SetMissing(true);
  auto photo = MediaOf(LibraryModel::atPhoto, "photo.jpg");
  auto renderedPhoto = MediaOf(LibraryModel::atPhoto, "shot.jpg");
  renderedPhoto->SetRenderedURL("file:///render/shot.mp4", false);
  auto title = MediaOf(LibraryModel::atTitle, "title.rez");
  const struct {
    const char* what;
    // The fallback is given only for the title without a movie of its own, and it then supplies
    // file, tracks and range in the title's place.
    std::shared_ptr<TimelineModel::Media> media, fallback;
    std::string video, audio;
  } cases[] = {
      {"a video plays its file from its in-point", video, nullptr, "clip.mov #7 300+900 max 6000",
       "clip.mov #8 300+900 max 6000"},
      {"a missing video plays the missing-video movie", missing, nullptr,
       "MissingVideo.mov #1 0+60 max none substitute", "MissingVideo.mov #-1 0+60 max none substitute"},
      {"a missing photo plays the missing-photo movie", missingPhoto, nullptr,
       "MissingPhoto.mov #1 0+60 max none substitute", "MissingPhoto.mov #-1 0+60 max none substitute"},
      {"a photo without a movie is blank", photo, nullptr, "BlankVideo.mov #1 0+60 max none substitute",
       "BlankVideo.mov #-1 0+60 max none substitute"},
      {"a photo's movie is stretched; its sound is none", renderedPhoto, nullptr,
       "shot.mp4 #7 0+60 max none substitute", "BlankVideo.mov #-1 0+60 max none substitute"},
      {"an unrendered title shows its first input", title, video, "clip.mov #7 300+900 max 6000",
       "clip.mov #8 300+900 max 6000"},
  };
  for (const auto& c : cases) {
    SegmentSource v, a;
    ASSERT_TRUE(GetVideoSegmentSource(c.media, c.fallback, 1280, 720, v, kMode)) << c.what;
    ASSERT_TRUE(GetAudioSegmentSource(c.media, c.fallback, a, kMode)) << c.what;
    EXPECT_EQ(Text(v), c.video) << c.what;
    EXPECT_EQ(Text(a), c.audio) << c.what;
    // The source names the media it really shows, so for the title this is the fallback.
    EXPECT_EQ(v.media, c.fallback ? c.fallback : c.media) << c.what;
    // Track 1 picks out the movies that come with the app, whose path must begin with the bundle
    // folder. A photo's own movie also counts as a substitute, but it has track 7 and lies
    // elsewhere.
    if (v.substitute && v.trackID == 1) {
      EXPECT_EQ(v.path.rfind(Foundation::BundleFolder(), 0), 0u) << c.what;
    }
  }
  SegmentSource untouched;
  untouched.trackID = 42;
  // Without a media there is no source, even if a fallback is given, and the caller's value is
  // left alone.
  EXPECT_FALSE(GetVideoSegmentSource(nullptr, video, 1280, 720, untouched, kMode));
  EXPECT_EQ(untouched.trackID, 42);
}

TEST_F(SegmentSourceTest, PicturesArePlacedFinitely) {
  // A sound file has no picture size; a substitute stands in with a finite placement.
  auto sound = MediaOf(LibraryModel::atAudio, "song.m4a");
  // Scaling to fit divides by the picture's size, so a width or height of 0 could give an infinite
  // or undefined placement.
  sound->SetCleanApertureWidth(0);
  sound->SetCleanApertureHeight(0);
  auto missing = MediaOf(LibraryModel::atVideo, "gone.mov");
  missing->SetMissing(true);
  auto video = MediaOf(LibraryModel::atVideo, "clip.mov");
  for (const auto& media : {sound, missing, video}) {
    SegmentSource v;
    ASSERT_TRUE(GetVideoSegmentSource(media, nullptr, 1280, 720, v, kMode));
    for (double x : {v.transform.a, v.transform.b, v.transform.c, v.transform.d, v.transform.tx, v.transform.ty}) {
      EXPECT_TRUE(std::isfinite(x)) << media->GetAsset()->GetTitle();
    }
  }
  SegmentSource v;
  GetVideoSegmentSource(missing, nullptr, 1280, 720, v, kMode);
  EXPECT_EQ(v.transform, Graphics::TransformMakeScale(2, 2));  // the 640 x 360 substitute over 1280 x 720
  GetVideoSegmentSource(video, nullptr, 960, 540, v, kMode);
  // 960 / 1920 = 0.5, so the media's own size is used here and not that of the substitute.
  EXPECT_NEAR(v.transform.a, 0.5, 1e-6);
}

TEST(AddLayerInstructionTest, PlacesOneOpaqueLayerOverTheRange) {
  AV::CompositionTrack track(5, AV::MediaType::Video);
  std::vector<AV::VideoCompositionInstruction> list;
  const Graphics::AffineTransform placement{0.5, 0, 0, 0.5, 10, 20};
  // The result refers to the list's last element. Adding another instruction can move the
  // elements, so the reference is not used after the second call at the end.
  AV::VideoCompositionInstruction& made = AddLayerInstruction(list, Range(600, 1200), track, true, placement);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(&made, &list.back());
  // The fourth argument is turned round: true switches post-processing off and false, as in the
  // last check, leaves it on.
  EXPECT_FALSE(made.enablePostProcessing);
  EXPECT_EQ(made.timeRange.start, Time(600, 600));
  ASSERT_EQ(made.layerInstructions.size(), 1u);
  EXPECT_EQ(made.layerInstructions[0].TrackID(), 5);
  // Tick 1200 lies inside the range of 600 to 1800, where the placement and full opacity must
  // hold.
  EXPECT_EQ(made.layerInstructions[0].TransformAt(Time(1200, 600)), placement);
  EXPECT_EQ(made.layerInstructions[0].OpacityAt(Time(1200, 600)), 1.0f);
  EXPECT_TRUE(AddLayerInstruction(list, Range(0, 600), track, false, placement).enablePostProcessing);
}

}  // namespace
