// A project on movies written at test time, filled from its files as the app fills media: its
// timeline composition plays through the player and exports through the export pump with the
// expected pictures before, inside and after a cross-dissolve.
#include <gtest/gtest.h>

#include <mutex>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Host/AV/Asset.h"
#include "Host/AV/CompositionExport.h"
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

}  // namespace
