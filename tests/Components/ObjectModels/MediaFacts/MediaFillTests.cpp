// Filling media items from files made at test time: streams, ids, sizes, orientation, aspect,
// durations, and what an unreadable file does to a plain and to a rendered item.
#include <gtest/gtest.h>

#include <fstream>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;
using TimelineModel::Time;

namespace {

// Writes small movies into a temp folder, wraps each path in an asset and a media item, runs
// PI_FillMediaFromDevice on the item and reads back what it stored there. The return value and
// IsMissing are checked separately, because a false result does not always mean a missing file.
// Times count 600ths of a second, so one frame at 30 fps lasts 600 / 30 = 20 units, the figure the
// frame duration checks expect.
constexpr TimelineModel::Timecode kMode = TimelineModel::Timecode(3);  // 30 fps at 600

class FillMediaTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = TestSupport::MakeTempFolder("facts"); }

  // The archive pointer is empty, so the item stands on its own. The asset's 6.5 seconds differ
  // from the length of every clip written here, which lets a test tell whether a duration came
  // from the asset or from the file.
  std::shared_ptr<TimelineModel::Media> MediaFor(LibraryModel::AssetType type, const std::string& path,
                                                 const std::string& title = "clip") {
    auto asset = std::make_shared<LibraryModel::Asset>();
    asset->SetAssetType(type);
    asset->SetURL(PI_Paths_FileURLForPath(path));
    asset->SetTitle(title);
    asset->SetDuration(6.5);
    return std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
  }
  std::string Garbage(const std::string& name) {
    std::string path = folder_ + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are on disk before the path is returned. The file exists and is not empty, so a
    // failure comes from reading it, not from finding it.
    std::ofstream(path) << std::string(4096, 'x');
    return path;
  }
  std::string folder_;
};

TEST_F(FillMediaTest, VideoWithAudioAfterItEndsWithTheAudioTimeScaleAndRate) {
  ClipRecipe spec;
  ASSERT_TRUE(WriteClip(folder_ + "/clip.mp4", spec));
  auto media = MediaFor(LibraryModel::atVideo, folder_ + "/clip.mp4");
  ASSERT_TRUE(PI_FillMediaFromDevice(*media, kMode));
  // 0x1 stands for a video stream and 0x100 for an audio stream; the tests below see each of them
  // alone.
  EXPECT_EQ(media->GetStreams(), 0x101);
  EXPECT_EQ(media->GetVideoTrackID(), 1);
  EXPECT_EQ(media->GetAudioTrackID(), 2);
  EXPECT_EQ(media->GetPresentationWidth(), 320);
  EXPECT_EQ(media->GetPresentationHeight(), 240);
  EXPECT_EQ(media->GetCleanApertureWidth(), 320);
  EXPECT_EQ(media->GetFrameDuration(), 20);
  EXPECT_EQ(media->GetAssetTimeScale(), 44100);  // the audio track came after the video
  EXPECT_LT(media->GetEstimatedDataRate(), 320 * 240 * 10);  // the audio's rate, not the video's
  EXPECT_NEAR(Time::ToSeconds(media->GetMaxDuration()), 1.0, 0.03);
  // The item starts with a duration of 0, so the fill gives it the whole usable length, expressed
  // for the project's timecode and not as the raw maximum.
  EXPECT_EQ(media->GetDuration(), media->GetMaxDurationForTimecode(kMode));
  EXPECT_EQ(media->GetPreferredTransform(), TimelineModel::PreferredTransform{});
  EXPECT_FALSE(media->IsMissing());
}

TEST_F(FillMediaTest, AudioOnlyFileHasOnlyTheAudioStream) {
  ClipRecipe spec;
  spec.withVideo = false;
  ASSERT_TRUE(WriteClip(folder_ + "/sound.m4a", spec));
  auto media = MediaFor(LibraryModel::atAudio, folder_ + "/sound.m4a");
  ASSERT_TRUE(PI_FillMediaFromDevice(*media, kMode));
  EXPECT_EQ(media->GetStreams(), 0x100);
  // -1 means there is no such track. Track ids are the file's own: the sound has id 1 here but id
  // 2 in the clip that also has a picture.
  EXPECT_EQ(media->GetVideoTrackID(), -1);
  EXPECT_EQ(media->GetAudioTrackID(), 1);
  EXPECT_EQ(media->GetPresentationWidth(), 0);
  EXPECT_EQ(media->GetAssetTimeScale(), 44100);
  EXPECT_NEAR(Time::ToSeconds(media->GetDuration()), 1.0, 0.04);
}

TEST_F(FillMediaTest, RotatedAndAnamorphicVideosKeepOrientationAndAspect) {
  ClipRecipe spec;
  spec.withAudio = false;
  spec.width = 360;
  spec.profile = AV::H264Profile::Baseline;  // no reordered frames: the remux keeps every length
  ASSERT_TRUE(WriteClip(folder_ + "/plain.mov", spec));
  // The matrix sends (x, y) to (240 - y, x), a quarter turn; the shift of 240, the picture's
  // height, brings the result back to coordinates from 0 up. The pair is the pixel aspect, 4 wide
  // to 3 high.
  ASSERT_TRUE(Remux(folder_ + "/plain.mov", folder_ + "/turned.mov", Graphics::AffineTransform{0, 1, -1, 0, 240, 0},
                    std::make_pair(4, 3)));
  auto media = MediaFor(LibraryModel::atVideo, folder_ + "/turned.mov");
  ASSERT_TRUE(PI_FillMediaFromDevice(*media, kMode));
  EXPECT_EQ(media->GetStreams(), 0x1);
  EXPECT_EQ(media->GetPreferredTransform(), (TimelineModel::PreferredTransform{0, 1, -1, 0, 240, 0}));
  // The aspect is applied to the width: 360 * 4 / 3 = 480. The turn is not applied, so the size
  // stays landscape and whoever draws the item must use the preferred transform as well.
  EXPECT_EQ(media->GetPresentationWidth(), 480);
  EXPECT_EQ(media->GetPresentationHeight(), 240);
  EXPECT_EQ(media->GetPixelAspectHorizontalSpacing(), 4);
  EXPECT_EQ(media->GetPixelAspectVerticalSpacing(), 3);
  // With no audio track to follow, the video's own time scale remains, unlike the 44100 of the
  // clip with sound.
  EXPECT_EQ(media->GetAssetTimeScale(), 600);
  EXPECT_EQ(media->GetFrameDuration(), 20);
  EXPECT_GT(media->GetEstimatedDataRate(), 0);
}

TEST_F(FillMediaTest, UnreadableFileMarksTheMediaMissing) {
  // Two ways to fail, a file that is there but holds no movie and a path with no file, must end in
  // the same state.
  auto media = MediaFor(LibraryModel::atVideo, Garbage("broken.mp4"));
  EXPECT_FALSE(PI_FillMediaFromDevice(*media, kMode));
  EXPECT_TRUE(media->IsMissing());
  EXPECT_EQ(media->GetStreams(), 0);

  auto gone = MediaFor(LibraryModel::atVideo, folder_ + "/no-such-file.mp4");
  EXPECT_FALSE(PI_FillMediaFromDevice(*gone, kMode));
  EXPECT_TRUE(gone->IsMissing());
}

TEST_F(FillMediaTest, UnreadableRenderedFileDropsTheRenderedURL) {
  // No title.ixl is ever written. The item has a rendered URL, so the fill looks at that file and
  // the missing source plays no part.
  auto media = MediaFor(LibraryModel::atTitle, folder_ + "/title.ixl");
  media->SetRenderedURL(PI_Paths_FileURLForPath(Garbage("1.mp4")), false);
  ASSERT_TRUE(media->HasRenderedURL());
  EXPECT_FALSE(PI_FillMediaFromDevice(*media, kMode));
  EXPECT_FALSE(media->HasRenderedURL());
  EXPECT_FALSE(media->IsMissing());  // it is rendered again, not missing
}

TEST_F(FillMediaTest, StillsWithoutRenderOpenNoFile) {
  for (LibraryModel::AssetType type : {LibraryModel::atPhoto, LibraryModel::atMontage, LibraryModel::atTitle,
                                       LibraryModel::atPreset}) {
    // The path has no file behind it, so a true result shows that the fill did not need to open
    // one.
    auto media = MediaFor(type, folder_ + "/not-there.jpg");
    EXPECT_TRUE(PI_FillMediaFromDevice(*media, kMode)) << type;
    // A still has no natural end, so its maximum is the infinite value at scale 600, and it still
    // counts as one video stream.
    EXPECT_EQ(media->GetMaxDuration(), Time(Time::kInfiniteValue, 600)) << type;
    EXPECT_EQ(media->GetStreams(), 0x1) << type;
    EXPECT_FALSE(media->IsMissing()) << type;
  }
}

TEST_F(FillMediaTest, RenderedPhotoReadsItsMovieAndStaysInfinite) {
  ClipRecipe spec;
  spec.withAudio = false;
  // Three frames are 3 * 20 = 60 units, a tenth of a second. The infinite maximum expected below
  // shows that this length does not limit the photo.
  spec.frameCount = 3;
  ASSERT_TRUE(WriteClip(folder_ + "/2.mp4", spec));
  auto media = MediaFor(LibraryModel::atPhoto, folder_ + "/photo.jpg");
  media->SetRenderedURL(PI_Paths_FileURLForPath(folder_ + "/2.mp4"), false);
  ASSERT_TRUE(PI_FillMediaFromDevice(*media, kMode));
  EXPECT_EQ(media->GetMaxDuration(), Time(Time::kInfiniteValue, 600));
  EXPECT_EQ(media->GetStreams(), 0x1);
  // photo.jpg was never written, so the width can only have come from the rendered movie.
  EXPECT_EQ(media->GetPresentationWidth(), 320);
}

TEST_F(FillMediaTest, BlankVideoTakesTheAssetDurationAndNoEnd) {
  ClipRecipe spec;
  spec.withAudio = false;
  // Six frames are 6 * 20 = 120 units, while the asset's 6.5 seconds would be 3900, so the last
  // check shows which of the two was used.
  spec.frameCount = 6;
  ASSERT_TRUE(WriteClip(folder_ + "/BlankVideo.mov", spec));
  // The file name and the title are both BlankVideo.mov; the other video items here are titled
  // "clip" and get a finite maximum from their file.
  auto media = MediaFor(LibraryModel::atVideo, folder_ + "/BlankVideo.mov", "BlankVideo.mov");
  ASSERT_TRUE(PI_FillMediaFromDevice(*media, kMode));
  EXPECT_EQ(media->GetMaxDuration(), Time(Time::kInfiniteValue, 600));
  // A new item's duration of 0 first becomes the file's (6 frames), so the asset's stored
  // duration is not needed.
  EXPECT_EQ(media->GetDuration(), Time(120, 600));
}

TEST_F(FillMediaTest, UnhandledTypesChangeNothing) {
  ClipRecipe spec;
  // The clip is a good one, so the refusal below comes from the asset type and not from the file.
  // The item is left as it was: no streams, and not marked missing.
  ASSERT_TRUE(WriteClip(folder_ + "/clip.mp4", spec));
  auto media = MediaFor(LibraryModel::atVTransition, folder_ + "/clip.mp4");
  EXPECT_FALSE(PI_FillMediaFromDevice(*media, kMode));
  EXPECT_EQ(media->GetStreams(), 0);
  EXPECT_FALSE(media->IsMissing());
  // A pointer to the interface selects the other overload, which must refuse the type in the same
  // way.
  std::shared_ptr<TimelineModel::IMedia> asInterface = media;
  EXPECT_FALSE(PI_FillMediaFromDevice(asInterface, kMode));
}

}  // namespace
