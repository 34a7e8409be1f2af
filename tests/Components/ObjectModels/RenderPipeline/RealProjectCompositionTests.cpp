// A project on movies written at test time, filled from its files as the app fills media: its
// timeline composition plays through the player and exports through the export pump with the
// expected pictures before, inside and after a cross-dissolve.
#include <gtest/gtest.h>

#include <mutex>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Host/AV/Asset.h"
#include "Host/AV/CompositionExport.h"
#include "Host/AV/ImageGenerator.h"
#include "Host/AV/VideoCompositor.h"
#include "Host/AV/Player.h"
#include "Host/AV/VideoReader.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/RunLoop.h"
#include "tests/Components/ObjectModels/RenderPipeline/TimelineCompositionFixture.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;
using namespace RenderModel;

namespace {

class RealProjectTest : public CompositionTest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    PI_Media_RegisterFillHook();
    folder_ = TestSupport::MakeTempFolder("project");
    ClipRecipe spec;
    spec.frameCount = 64;  // 64 distinct colours over 2.13 s
    ASSERT_TRUE(WriteClip(folder_ + "/a.mp4", spec));
    ASSERT_TRUE(WriteClip(folder_ + "/b.mp4", spec));
    // | A (frames 0-29) | 1 s cross-dissolve | B (from frame 24) |
    NewProject();
    Place(Primary(), Movie("a"), 0, 600, 0);
    Place(Primary(), TransitionAsset("Cross Dissolve"), 600, 600);
    Place(Primary(), Movie("b"), 1200, 600, 480);
    project->UpdateTransitionFlags();
    project->UpdateDuration();
    set_ = BuildTimelineComposition(project, 320, 240, true, false);
  }

  std::shared_ptr<LibraryModel::IAsset> Movie(const std::string& name) {
    return Known(MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(folder_ + "/" + name + ".mp4"), 64 / 30.0,
                           name));
  }

  // What the picture's centre should show at a time of the project.
  static void ExpectPicture(const AV::VideoFrame& frame, double seconds) {
    const Colour centre = PixelAt(frame, 160, 120);
    if (seconds < 1.0) {
      EXPECT_EQ(IndexOfColour(centre), static_cast<int>(seconds * 30 + 0.5)) << seconds;
    } else if (seconds < 2.0) {
      // Half-way: A past its out-point (frame 45) over B before its in-point (frame 9), at half.
      const Colour a = FrameColour(45), b = FrameColour(9);
      EXPECT_TRUE(Near(centre, Colour{(a.b + b.b) / 2, (a.g + b.g) / 2, (a.r + b.r) / 2}, 24))
          << centre.b << "," << centre.g << "," << centre.r;
    } else {
      EXPECT_EQ(IndexOfColour(centre), 24 + static_cast<int>((seconds - 2.0) * 30 + 0.5)) << seconds;
    }
  }

  std::string folder_;
  CompositionSet set_;
};

TEST_F(RealProjectTest, TheCompositionNamesTheFilesAndTracksTheMediaStored) {
  const auto video = set_.composition->TracksWithMediaType(AV::MediaType::Video);
  ASSERT_EQ(video.size(), 2u);
  const auto asset = AV::Asset::Open(folder_ + "/a.mp4");
  ASSERT_TRUE(asset);
  EXPECT_EQ(video[0]->Segments()[0].trackID, asset->FirstTrack(AV::MediaType::Video)->trackID);
  EXPECT_EQ(set_.composition->TracksWithMediaType(AV::MediaType::Audio).size(), 2u);
  EXPECT_EQ(set_.composition->Duration(), AV::Time(1800, 600));
}

TEST_F(RealProjectTest, PlaysWithTheExpectedPictures) {
  Dispatch::VirtualClock clock;
  auto item = std::make_shared<AV::PlayerItem>(set_.composition, *set_.videoComposition, *set_.audioMix);
  AV::Player player(item);
  std::mutex mutex;
  std::shared_ptr<const AV::VideoFrame> shown;
  player.SetFrameSink([&](std::shared_ptr<const AV::VideoFrame> frame) {
    std::lock_guard lock(mutex);
    shown = std::move(frame);
  });
  Dispatch::RunLoop::Main().RunUntil([&] { return item->Status() != AV::PlayerItemStatus::Unknown; });
  ASSERT_EQ(item->Status(), AV::PlayerItemStatus::ReadyToPlay) << item->GetError();
  for (double seconds : {0.5, 1.5, 2.5}) {
    bool done = false;
    player.SeekToTime(AV::Time(static_cast<int64_t>(seconds * 600), 600), [&](bool) { done = true; });
    Dispatch::RunLoop::Main().RunUntil([&] { return done; });
    std::lock_guard lock(mutex);
    ASSERT_TRUE(shown);
    ExpectPicture(*shown, seconds);
  }
}

TEST_F(RealProjectTest, ExportsWithTheExpectedPictures) {
  const std::string path = folder_ + "/export.mp4";
  auto writer = AV::AssetWriter::Create(path, AV::FileType::MPEG4);
  ASSERT_TRUE(writer);
  AV::VideoEncoderSettings video;
  video.width = 320;
  video.height = 240;
  ASSERT_TRUE(writer->AddVideoInput(video));
  ASSERT_TRUE(writer->AddAudioInput({}));
  AV::CompositionReader reader(set_.composition, *set_.videoComposition, *set_.audioMix);
  AV::Error error;
  ASSERT_TRUE(AV::ExportComposition(reader, *writer, {}, nullptr, &error)) << error;

  const auto movie = AV::Asset::Open(path);
  ASSERT_TRUE(movie);
  EXPECT_NEAR(movie->Duration().Seconds(), 3.0, 0.05);
  auto frames = AV::VideoReader::Create(*movie, *movie->FirstTrack(AV::MediaType::Video), {}, {});
  ASSERT_TRUE(frames);
  int index = 0;
  while (auto frame = frames->CopyNextFrame()) {
    if (index == 15 || index == 45 || index == 75) ExpectPicture(*frame, index / 30.0);
    ++index;
  }
  EXPECT_EQ(index, 90);
  EXPECT_TRUE(movie->FirstTrack(AV::MediaType::Audio));
}

// Movies of non-square pixels, a red left half and a blue right half as stored, placed in a
// 1280 x 720 frame by each fit mode: the stored picture is stretched by its pixel aspect first.
struct PixelAspectCase {
  const char* name;
  const char* sar;        // of a 480 x 360 stored picture
  TimelineModel::FitMode fitMode;
  int left, right;        // where the picture lies across the frame
};

void PrintTo(const PixelAspectCase& c, std::ostream* os) { *os << c.name; }

class PixelAspectTest : public CompositionTest::ProjectTest,
                        public ::testing::WithParamInterface<PixelAspectCase> {};

TEST_P(PixelAspectTest, TheStoredPictureIsStretchedByItsPixelAspectBeforeItIsPlaced) {
  PI_Media_RegisterFillHook();
  const std::string folder = TestSupport::MakeTempFolder("aspect");
  const std::string movie = folder + "/anamorphic.mov";
  std::string why;
  ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "color=red:size=240x360:rate=30:duration=1", "-f", "lavfi", "-i",
                         "color=blue:size=240x360:rate=30:duration=1", "-filter_complex",
                         std::string("[0][1]hstack,setsar=") + GetParam().sar, "-c:v", "libx264", "-pix_fmt",
                         "yuv420p", movie},
                        &why))
      << why;
  NewProject();
  std::shared_ptr<TimelineModel::IClip> clip =
      Place(Primary(), Known(MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(movie), 1.0, "anamorphic")), 0,
            600);
  clip->GetMedia(0)->SetFitMode(GetParam().fitMode, false);
  project->UpdateDuration();
  const CompositionSet set = BuildTimelineComposition(project, 1280, 720, true, false);
  ASSERT_TRUE(set);

  // Export and preview compose alike.
  AV::VideoCompositor compositor(set.composition, *set.videoComposition);
  AV::Error error;
  std::shared_ptr<AV::VideoFrame> frame = compositor.Compose(AV::Time(300, 600), &error);
  ASSERT_TRUE(frame) << error;
  const int middle = (GetParam().left + GetParam().right) / 2;
  for (int x : {4, GetParam().left + 8, middle - 8, middle + 8, GetParam().right - 8, 1275}) {
    const Colour expected = x < GetParam().left || x >= GetParam().right ? Colour{0, 0, 0}
                            : x < middle                                 ? Colour{0, 0, 255}
                                                                         : Colour{255, 0, 0};
    for (int y : {8, 360, 711}) {
      const Colour seen = PixelAt(*frame, x, y);
      EXPECT_TRUE(Near(seen, expected, 48)) << "at " << x << "," << y << ": " << seen.b << "," << seen.g << ","
                                            << seen.r;
    }
  }

  // A thumbnail is the picture as shown.
  AV::ImageGenerator thumbnails(AV::Asset::Open(movie));
  thumbnails.SetAppliesPreferredTrackTransform(true);
  std::shared_ptr<AV::VideoFrame> still = thumbnails.CopyImageAtTime(AV::Time(300, 600), nullptr, &error);
  ASSERT_TRUE(still) << error;
  const int width = std::string(GetParam().sar) == "4/3" ? 640 : 360;
  EXPECT_EQ(still->Width(), width);
  EXPECT_EQ(still->Height(), 360);
  EXPECT_TRUE(Near(PixelAt(*still, width / 4, 180), Colour{0, 0, 255}, 48));
  EXPECT_TRUE(Near(PixelAt(*still, width * 3 / 4, 180), Colour{255, 0, 0}, 48));
}

// 4:3 pixels show the picture 640 x 360, the frame's own shape; 3:4 pixels show it square.
INSTANTIATE_TEST_SUITE_P(
    FitModes, PixelAspectTest,
    ::testing::Values(PixelAspectCase{"WideFit", "4/3", TimelineModel::fmAspectFit, 0, 1280},
                      PixelAspectCase{"WideFill", "4/3", TimelineModel::fmAspectFill, 0, 1280},
                      PixelAspectCase{"WideStretch", "4/3", TimelineModel::fmStretchToFill, 0, 1280},
                      PixelAspectCase{"WideFillFocus", "4/3", TimelineModel::fmAspectFillFocus, 0, 1280},
                      PixelAspectCase{"NarrowFit", "3/4", TimelineModel::fmAspectFit, 280, 1000},
                      PixelAspectCase{"NarrowFill", "3/4", TimelineModel::fmAspectFill, 0, 1280},
                      PixelAspectCase{"NarrowStretch", "3/4", TimelineModel::fmStretchToFill, 0, 1280},
                      PixelAspectCase{"NarrowFillFocus", "3/4", TimelineModel::fmAspectFillFocus, 0, 1280}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
