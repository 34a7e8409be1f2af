// Sources whose data ends before their index says (a half-copied file: the index in front, the
// data cut short), made at test time by remuxing with ffmpeg and cutting: readers and exports
// fail with the file and the time it breaks, never answering a frame for a time it does not show;
// a file cut while an export reads it fails that export; playback shows every frame the file has
// and holds the last good one past the break, telling it once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/CompositionExport.h"
#include "Host/AV/ImageGenerator.h"
#include "Host/AV/Player.h"
#include "Host/AV/VideoCompositor.h"
#include "Host/AV/VideoReader.h"
#include "Host/AV/Warning.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Host/AV/PlayerTicks.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;
using AV::Time;
using AV::TimeRange;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 64;  // 2.13 s at 30 frames a second, each frame its own colour

// A good movie (or sound) with its index in front, cut to `share` of its bytes.
std::string CutShort(const std::string& folder, const std::string& name, bool withVideo, double share) {
  ClipRecipe spec;
  spec.frameCount = kFrames;
  spec.withVideo = withVideo;
  const std::string extension = withVideo ? ".mp4" : ".m4a";
  const std::string good = folder + "/" + name + "-good" + extension;
  const std::string path = folder + "/" + name + extension;
  if (!WriteClip(good, spec)) return "";
  std::string why;
  if (!RunFfmpeg({"-i", good, "-c", "copy", "-movflags", "+faststart", path}, &why)) {
    ADD_FAILURE() << why;
    return "";
  }
  fs::resize_file(path, static_cast<uintmax_t>(static_cast<double>(fs::file_size(path)) * share));
  return path;
}

// How many frames from the first on, in order, ffmpeg's own decoder still gets out of the movie:
// what the file has (frames after a lost one do not count).
int FramesFfmpegDecodes(const std::string& path) {
  const std::string raw = path + ".bgr";
  std::string why;
  if (!RunFfmpeg({"-i", path, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr24", raw}, &why)) {
    ADD_FAILURE() << why;
    return -1;
  }
  std::ifstream in(raw, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t frame = 320 * 240 * 3, centre = (120 * 320 + 160) * 3;
  int count = 0;
  for (size_t at = 0; at + frame <= bytes.size(); at += frame) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at + centre);
    if (IndexOfColour(Colour{p[0], p[1], p[2]}) != count) break;
    ++count;
  }
  return count;
}

std::unique_ptr<AV::AssetWriter> MovieWriter(const std::string& path, bool withVideo) {
  auto writer = AV::AssetWriter::Create(path, AV::FileType::MPEG4);
  AV::VideoEncoderSettings video;
  video.width = 320;
  video.height = 240;
  if (withVideo) {
    EXPECT_TRUE(writer->AddVideoInput(video));
  }
  EXPECT_TRUE(writer->AddAudioInput({}));
  return writer;
}

// The file as one clip from 0 for `length`, with its sound.
std::shared_ptr<AV::Composition> OneClip(const AV::Asset& asset, const Time& length) {
  auto composition = std::make_shared<AV::Composition>();
  const TimeRange range{Time(0, 600), length};
  if (const AV::AssetTrack* video = asset.FirstTrack(AV::MediaType::Video)) {
    composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({{asset.Path(), video->trackID, range, range}});
  }
  const AV::AssetTrack* audio = asset.FirstTrack(AV::MediaType::Audio);
  composition->AddMutableTrack(AV::MediaType::Audio, 2)->SetSegments({{asset.Path(), audio->trackID, range, range}});
  return composition;
}

AV::VideoComposition At320x240() {
  AV::VideoComposition v;
  v.renderSize = {320, 240};
  v.frameDuration = Time(20, 600);
  return v;
}

struct DamageCase {
  const char* name;
  bool withVideo;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class CutShortTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  void SetUp() override {
    folder_ = TestSupport::MakeTempFolder("cut");
    path_ = CutShort(folder_, "source", GetParam().withVideo, 0.4);
    ASSERT_FALSE(path_.empty());
    AV::Error error;
    asset_ = AV::Asset::Open(path_, &error);
    ASSERT_TRUE(asset_) << error;
    // The index still says the whole length.
    ASSERT_NEAR(asset_->Duration().Seconds(), kFrames / 30.0, 0.05);
  }
  void ExpectNamesTheBreak(const AV::Error& error) {
    EXPECT_EQ(error.code, AV::ErrorCode::Damaged) << error;
    EXPECT_NE(error.description.find(path_), std::string::npos) << error;
    EXPECT_NE(error.description.find("breaks off at "), std::string::npos) << error;
  }

  std::string folder_, path_;
  std::shared_ptr<const AV::Asset> asset_;
};

TEST_P(CutShortTest, ReadersDeliverWhatTheFileHasThenFailNamingTheBreak) {
  for (const AV::AssetTrack& track : asset_->Tracks()) {
    if (track.mediaType == AV::MediaType::Video) {
      auto reader = AV::VideoReader::Create(*asset_, track, {}, {});
      ASSERT_TRUE(reader);
      int index = 0;
      while (auto frame = reader->CopyNextFrame()) {
        EXPECT_EQ(IndexOfColour(PixelAt(*frame, 160, 120)), index) << "frame " << index;
        EXPECT_EQ(frame->presentationTime, Time(index * 20, 600));
        ++index;
      }
      EXPECT_GT(index, 10);
      EXPECT_LT(index, kFrames);
      EXPECT_EQ(reader->status(), AV::ReaderStatus::Failed);
      ExpectNamesTheBreak(reader->error());

      // A picture asked for past the break is not the last good one.
      AV::ImageGenerator generator(asset_);
      AV::Error error;
      EXPECT_TRUE(generator.CopyImageAtTime(Time(100, 600), nullptr, &error)) << error;
      EXPECT_FALSE(generator.CopyImageAtTime(Time(1200, 600), nullptr, &error));
      ExpectNamesTheBreak(error);

      // Composed: no picture past the break, with its reason, also after a picture before it.
      AV::VideoCompositor compositor(OneClip(*asset_, Time(kFrames * 20, 600)), At320x240());
      for (int frame : {kFrames - 4, 3, kFrames - 4}) {
        std::shared_ptr<AV::VideoFrame> picture = compositor.Compose(Time(frame * 20, 600), &error);
        if (frame == 3) {
          ASSERT_TRUE(picture) << error;
          EXPECT_EQ(IndexOfColour(PixelAt(*picture, 160, 120)), 3);
        } else {
          EXPECT_FALSE(picture);
          ExpectNamesTheBreak(error);
        }
      }
    } else if (track.mediaType == AV::MediaType::Audio) {
      auto reader = AV::AudioReader::Create(*asset_, track, {}, {});
      ASSERT_TRUE(reader);
      int64_t frames = 0;
      while (auto buffer = reader->CopyNextBuffer()) frames += buffer->frameCount;
      EXPECT_GT(frames, 0);
      EXPECT_LT(frames, 44100 * kFrames / 30);
      EXPECT_EQ(reader->status(), AV::ReaderStatus::Failed);
      ExpectNamesTheBreak(reader->error());
    }
  }
}

TEST_P(CutShortTest, AnExportOverTheBreakFailsAndLeavesNoMovie) {
  const std::string output = folder_ + "/export.mp4";
  auto writer = MovieWriter(output, GetParam().withVideo);
  AV::CompositionReader reader(OneClip(*asset_, Time(kFrames * 20, 600)), At320x240(), {});
  AV::Error error;
  EXPECT_FALSE(AV::ExportComposition(reader, *writer, {}, nullptr, &error));
  ExpectNamesTheBreak(error);
  EXPECT_FALSE(fs::exists(output));
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().string().find("export.mp4"), std::string::npos) << entry.path();
  }
}

TEST_P(CutShortTest, AnExportOfWhatTheFileHasStillWorks) {
  const std::string output = folder_ + "/export.mp4";
  auto writer = MovieWriter(output, GetParam().withVideo);
  AV::CompositionReader reader(OneClip(*asset_, Time(180, 600)), At320x240(), {});
  AV::Error error;
  ASSERT_TRUE(AV::ExportComposition(reader, *writer, {}, nullptr, &error)) << error;
  auto movie = AV::Asset::Open(output, &error);
  ASSERT_TRUE(movie) << error;
  EXPECT_NEAR(movie->Duration().Seconds(), 0.3, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Sources, CutShortTest,
                         ::testing::Values(DamageCase{"Movie", true}, DamageCase{"SoundOnly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cut at several places, with frames stored out of their order (B-frames): the reader gives every
// frame ffmpeg still decodes, in order, and no other; a picture is there for a time up to the
// first frame lost, and none from it on.
TEST(CutShortFramesTest, EveryFrameTheFileStillHasIsDelivered) {
  const std::string folder = TestSupport::MakeTempFolder("cuts");
  for (const double share : {0.4, 0.5, 0.6, 0.7}) {
    SCOPED_TRACE(share);
    const std::string path = CutShort(folder, "cut" + std::to_string(static_cast<int>(share * 10)), true, share);
    ASSERT_FALSE(path.empty());
    const int has = FramesFfmpegDecodes(path);
    ASSERT_GT(has, 10);
    ASSERT_LT(has, kFrames);
    auto asset = AV::Asset::Open(path);
    ASSERT_TRUE(asset);
    auto reader = AV::VideoReader::Create(*asset, *asset->FirstTrack(AV::MediaType::Video), {}, {});
    ASSERT_TRUE(reader);
    std::vector<int> delivered;
    while (auto frame = reader->CopyNextFrame()) delivered.push_back(IndexOfColour(PixelAt(*frame, 160, 120)));
    std::vector<int> expected(static_cast<size_t>(has));
    for (int i = 0; i < has; ++i) expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(reader->status(), AV::ReaderStatus::Failed);

    AV::ImageGenerator generator(asset);
    AV::Error error;
    std::shared_ptr<AV::VideoFrame> last = generator.CopyImageAtTime(Time((has - 1) * 20 + 10, 600), nullptr, &error);
    ASSERT_TRUE(last) << error;
    EXPECT_EQ(IndexOfColour(PixelAt(*last, 160, 120)), has - 1);
    EXPECT_FALSE(generator.CopyImageAtTime(Time(has * 20, 600), nullptr, &error));
    EXPECT_NE(error.description.find("breaks off at "), std::string::npos) << error;
  }
}

TEST(CutDuringExportTest, ASourceCutWhileItIsExportedFailsTheExport) {
  const std::string folder = TestSupport::MakeTempFolder("cutting");
  const std::string path = CutShort(folder, "source", true, 1.0);
  ASSERT_FALSE(path.empty());
  auto asset = AV::Asset::Open(path);
  ASSERT_TRUE(asset);
  const std::string output = folder + "/export.mp4";
  auto writer = MovieWriter(output, true);
  AV::CompositionReader reader(OneClip(*asset, Time(kFrames * 20, 600)), At320x240(), {});
  AV::CompositionExportOptions options;
  bool cut = false;
  options.progress = [&](double done) {
    if (!cut && done >= 0.3) {
      fs::resize_file(path, fs::file_size(path) / 10);
      cut = true;
    }
    return true;
  };
  AV::Error error;
  EXPECT_FALSE(AV::ExportComposition(reader, *writer, options, nullptr, &error));
  EXPECT_TRUE(cut);
  EXPECT_NE(error.description.find(path), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(output));
}

// Playback of a clip over the whole of a movie cut short.
class CutShortPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AV::SetWarningHandler([this](const std::string& text) {
      std::lock_guard lock(mutex_);
      warnings_.push_back(text);
    });
    const std::string folder = TestSupport::MakeTempFolder("playback");
    path_ = CutShort(folder, "source", true, 0.4);
    ASSERT_FALSE(path_.empty());
    auto asset = AV::Asset::Open(path_);
    ASSERT_TRUE(asset);
    // The frames the file still has, as ffmpeg decodes them.
    kept_ = FramesFfmpegDecodes(path_);
    ASSERT_GT(kept_, 15);
    ASSERT_LT(kept_, kFrames);

    item_ = std::make_shared<AV::PlayerItem>(OneClip(*asset, Time(kFrames * 20, 600)), At320x240(), AV::AudioMix{});
    player_ = std::make_unique<AV::Player>(item_);
    player_->SetFrameSink([this](std::shared_ptr<const AV::VideoFrame> frame) {
      {
        std::lock_guard lock(mutex_);
        shown_.push_back(IndexOfColour(PixelAt(*frame, 160, 120)));
      }
      Dispatch::MainQueue().Async([] {});  // wakes a main loop waiting for the picture
    });
    Dispatch::RunLoop::Main().RunUntil([&] { return item_->Status() != AV::PlayerItemStatus::Unknown; });
    ASSERT_EQ(item_->Status(), AV::PlayerItemStatus::ReadyToPlay) << item_->GetError();
  }
  void TearDown() override { AV::SetWarningHandler(nullptr); }

  int SeekAndLook(int frame) {
    std::optional<bool> finished;
    const size_t before = Shown().size();
    player_->SeekToTime(Time(frame * 20 + 5, 600), [&](bool ok) { finished = ok; });
    Dispatch::RunLoop::Main().RunUntil([&] { return finished.has_value(); });
    EXPECT_TRUE(*finished);
    const std::vector<int> shown = Shown();
    EXPECT_EQ(shown.size(), before + 1) << "no picture for frame " << frame;
    return shown.size() > before ? shown.back() : -2;
  }
  std::vector<int> Shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

  Dispatch::VirtualClock clock_;
  std::string path_;
  int kept_ = 0;
  std::shared_ptr<AV::PlayerItem> item_;
  std::unique_ptr<AV::Player> player_;
  std::mutex mutex_;
  std::vector<int> shown_;
  std::vector<std::string> warnings_;
};

TEST_F(CutShortPlaybackTest, ShowsEveryFrameTheFileHasAndHoldsTheLastPastTheBreak) {
  const int last = kept_ - 1;
  struct Seek {
    int frame;
    int expected;
  };
  const Seek seeks[] = {{kFrames - 4, last}, {15, 15}, {kFrames - 20, last}, {3, 3}, {last, last}, {kept_, last}};
  for (const Seek& seek : seeks) EXPECT_EQ(SeekAndLook(seek.frame), seek.expected) << "seek to frame " << seek.frame;

  // Playback below waits for each picture: without them it would wait for ever.
  ASSERT_FALSE(HasFailure());

  // Played from frame 9 to the end, tick by tick (each picture shown before the next tick):
  // every frame up to the last good one, then it.
  SeekAndLook(9);
  const size_t before = Shown().size();
  const int64_t droppedBefore = player_->FramesDropped();
  PlayToTheEndTickByTick(*player_, [&] { return Shown().size(); });
  const std::vector<int> shown = Shown();
  std::vector<int> distinct;
  for (auto it = shown.begin() + static_cast<std::ptrdiff_t>(before); it != shown.end(); ++it) {
    if (distinct.empty() || distinct.back() != *it) distinct.push_back(*it);
  }
  std::vector<int> expected;
  for (int i = 9; i <= last; ++i) expected.push_back(i);
  EXPECT_EQ(distinct, expected);
  EXPECT_EQ(player_->FramesDropped(), droppedBefore);
  EXPECT_EQ(item_->Status(), AV::PlayerItemStatus::ReadyToPlay);

  std::lock_guard lock(mutex_);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find(path_), std::string::npos) << warnings_[0];
}

}  // namespace
