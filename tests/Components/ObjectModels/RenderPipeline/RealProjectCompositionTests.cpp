// A project on movies written at test time, filled from its files as the app fills media: its
// timeline composition plays through the player and exports through the export pump with the
// expected pictures before, inside and after a cross-dissolve; pictures of non-square pixels and
// pictures turned by the user or stored turned, placed by each fit mode; photos turned by the user.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/RenderPipeline/PhotoToVideo.h"
#include "Host/AV/Asset.h"
#include "Host/AV/CompositionExport.h"
#include "Host/AV/ImageGenerator.h"
#include "Host/AV/VideoCompositor.h"
#include "Host/AV/Player.h"
#include "Host/AV/VideoReader.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "tests/Components/ObjectModels/RenderPipeline/TimelineCompositionFixture.h"
#include "tests/Components/ObjectModels/RenderPipeline/TurnedPhoto.h"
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

// `set` exported to `path` at `width` x `height`, and its fifth frame read back; null, with the
// failure said, when either step fails.
std::shared_ptr<AV::VideoFrame> ExportedFifthFrame(const CompositionSet& set, const std::string& path, int width,
                                                   int height) {
  auto writer = AV::AssetWriter::Create(path, AV::FileType::MPEG4);
  AV::VideoEncoderSettings video;
  video.width = width;
  video.height = height;
  if (!writer || !writer->AddVideoInput(video)) {
    ADD_FAILURE() << "cannot write " << path;
    return nullptr;
  }
  AV::CompositionReader reader(set.composition, *set.videoComposition, *set.audioMix);
  AV::Error error;
  if (!AV::ExportComposition(reader, *writer, {}, nullptr, &error)) {
    ADD_FAILURE() << "the export failed: " << error;
    return nullptr;
  }
  const auto exported = AV::Asset::Open(path);
  auto frames = exported ? AV::VideoReader::Create(*exported, *exported->FirstTrack(AV::MediaType::Video), {}, {})
                         : nullptr;
  std::shared_ptr<AV::VideoFrame> frame;
  for (int i = 0; frames && i < 5; ++i) frame = frames->CopyNextFrame();
  if (!frame) ADD_FAILURE() << "no fifth frame in " << path;
  return frame;
}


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

namespace {

// A 16:9 movie of eight coloured blocks (four across, two down, as stored), turned by the user or
// stored turned, in each fit mode, exported in a 1280 x 720 frame: the turned picture is placed
// whole by its fit mode as an upright movie of its shape is, read back from the movie.
struct TurnCase {
  const char* name;
  int turns;                   // the user's quarter turns
  int storedTurns;             // the file's own: 1 counter-clockwise, 3 clockwise
  TimelineModel::FitMode fitMode;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class TurnTest : public CompositionTest::ProjectTest, public ::testing::WithParamInterface<TurnCase> {
 protected:
  static constexpr int kStoredWidth = 640, kStoredHeight = 360, kFrameWidth = 1280, kFrameHeight = 720;

  // The colour the frame shows at (x, y), or nothing near an edge where the picture is blurred.
  static std::optional<Colour> Expected(const TurnCase& c, double x, double y) {
    const int turns = (c.turns + c.storedTurns) % 4;
    const double aspect = turns % 2 ? double(kStoredHeight) / kStoredWidth : double(kStoredWidth) / kStoredHeight;
    const double frameAspect = double(kFrameWidth) / kFrameHeight;
    double width = kFrameWidth, height = kFrameHeight;
    const bool fill = c.fitMode == TimelineModel::fmAspectFill || c.fitMode == TimelineModel::fmAspectFillFocus;
    if (c.fitMode == TimelineModel::fmAspectFit) {
      if (aspect >= frameAspect) height = kFrameWidth / aspect; else width = kFrameHeight * aspect;
    } else if (fill) {
      if (aspect >= frameAspect) width = kFrameHeight * aspect; else height = kFrameWidth / aspect;
    }
    const double left = (kFrameWidth - width) / 2;
    const double top = c.fitMode == TimelineModel::fmAspectFillFocus ? 0 : (kFrameHeight - height) / 2;
    const double u = (x - left) / width, v = (y - top) / height;  // across and down the picture shown
    const double margin = 12.0 / std::min(width, height);
    auto near = [&](double t, double step) { return std::fabs(t / step - std::round(t / step)) * step < margin; };
    if (near(u, 1) || near(v, 1)) return std::nullopt;
    if (u < 0 || u > 1 || v < 0 || v > 1) return Colour{0, 0, 0};
    // Back to the stored picture: a quarter turn counter-clockwise shows its right edge on top.
    double sx = u, sy = v;
    if (turns == 1) sx = 1 - v, sy = u;
    if (turns == 2) sx = 1 - u, sy = 1 - v;
    if (turns == 3) sx = v, sy = 1 - u;
    if (near(sx, 0.25) || near(sy, 0.5)) return std::nullopt;
    return kBlocks[(sy < 0.5 ? 0 : 4) + std::min(3, int(sx * 4))].colour;
  }

  struct Block {
    const char* name;  // as ffmpeg knows it
    Colour colour;
  };
  static constexpr Block kBlocks[8] = {{"red", {0, 0, 255}},       {"lime", {0, 255, 0}},   {"blue", {255, 0, 0}},
                                       {"white", {255, 255, 255}}, {"yellow", {0, 255, 255}}, {"magenta", {255, 0, 255}},
                                       {"cyan", {255, 255, 0}},    {"gray", {128, 128, 128}}};
};

TEST_P(TurnTest, TheTurnedPictureIsPlacedWholeByItsFitMode) {
  const TurnCase& c = GetParam();
  PI_Media_RegisterFillHook();
  const std::string folder = TestSupport::MakeTempFolder("turns");
  std::string movie = folder + "/blocks.mov";
  std::string why;
  std::vector<std::string> arguments;
  for (const Block& block : kBlocks) {
    arguments.insert(arguments.end(),
                     {"-f", "lavfi", "-i", std::string("color=") + block.name + ":size=160x180:rate=30:duration=0.4"});
  }
  arguments.insert(arguments.end(), {"-filter_complex",
                                     "[0][1][2][3]hstack=inputs=4[top];[4][5][6][7]hstack=inputs=4[bottom];"
                                     "[top][bottom]vstack",
                                     "-c:v", "libx264", "-pix_fmt", "yuv420p", movie});
  ASSERT_TRUE(RunFfmpeg(arguments, &why)) << why;
  if (c.storedTurns != 0) {
    const Graphics::AffineTransform stored = c.storedTurns == 1
                                                 ? Graphics::AffineTransform{0, -1, 1, 0, 0, double(kStoredWidth)}
                                                 : Graphics::AffineTransform{0, 1, -1, 0, double(kStoredHeight), 0};
    ASSERT_TRUE(Remux(movie, folder + "/stored.mov", stored, std::nullopt));
    movie = folder + "/stored.mov";
  }
  NewProject();
  std::shared_ptr<TimelineModel::IClip> clip =
      Place(Primary(), Known(MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(movie), 0.4, "blocks")), 0,
            200);
  clip->GetMedia(0)->SetFitMode(c.fitMode, false);
  clip->GetMedia(0)->SetRotation(c.turns);
  project->UpdateDuration();
  const CompositionSet set = BuildTimelineComposition(project, kFrameWidth, kFrameHeight, true, true);
  ASSERT_TRUE(set);

  const auto frame = ExportedFifthFrame(set, folder + "/export.mp4", kFrameWidth, kFrameHeight);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->Width(), kFrameWidth);
  int checked = 0;
  for (int gx = 1; gx < 16; ++gx) {
    for (int gy = 1; gy < 12; ++gy) {
      const double x = gx * kFrameWidth / 16.0 + 0.5, y = gy * kFrameHeight / 12.0 + 0.5;
      const std::optional<Colour> expected = Expected(c, x, y);
      if (!expected) continue;
      ++checked;
      const Colour seen = PixelAt(*frame, int(x), int(y));
      EXPECT_TRUE(Near(seen, *expected, 48)) << "at " << int(x) << "," << int(y) << ": " << seen.b << "," << seen.g
                                             << "," << seen.r << " for " << expected->b << "," << expected->g << ","
                                             << expected->r;
    }
  }
  EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnTest,
    ::testing::Values(TurnCase{"QuarterFit", 1, 0, TimelineModel::fmAspectFit},
                      TurnCase{"QuarterFill", 1, 0, TimelineModel::fmAspectFill},
                      TurnCase{"QuarterStretch", 1, 0, TimelineModel::fmStretchToFill},
                      TurnCase{"QuarterFillFocus", 1, 0, TimelineModel::fmAspectFillFocus},
                      TurnCase{"HalfFit", 2, 0, TimelineModel::fmAspectFit},
                      TurnCase{"HalfFillFocus", 2, 0, TimelineModel::fmAspectFillFocus},
                      TurnCase{"ThreeQuartersFit", 3, 0, TimelineModel::fmAspectFit},
                      TurnCase{"ThreeQuartersFill", 3, 0, TimelineModel::fmAspectFill},
                      TurnCase{"ThreeQuartersStretch", 3, 0, TimelineModel::fmStretchToFill},
                      TurnCase{"ThreeQuartersFillFocus", 3, 0, TimelineModel::fmAspectFillFocus},
                      // Movies stored in portrait, the same pictures as shown: the reference.
                      TurnCase{"StoredCounterClockwiseFit", 0, 1, TimelineModel::fmAspectFit},
                      TurnCase{"StoredCounterClockwiseFillFocus", 0, 1, TimelineModel::fmAspectFillFocus},
                      TurnCase{"StoredClockwiseFit", 0, 3, TimelineModel::fmAspectFit},
                      TurnCase{"StoredClockwiseFillFocus", 0, 3, TimelineModel::fmAspectFillFocus},
                      // A portrait movie turned back by the user fills the frame upright.
                      TurnCase{"StoredClockwiseTurnedBack", 1, 3, TimelineModel::fmAspectFit}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A portrait photo (grey, its top-left corner marked white) turned by the user in each fit mode,
// written as the photo's movie and played by the composition: the preview's composed frame and
// the exported movie show it turned as its tile does, counter-clockwise a quarter a turn, with
// its own proportions.
struct PhotoTurnCase {
  const char* name;
  int turns;
  TimelineModel::FitMode fitMode;
};

void PrintTo(const PhotoTurnCase& c, std::ostream* os) { *os << c.name; }

class PhotoTurnTest : public CompositionTest::ProjectTest, public ::testing::WithParamInterface<PhotoTurnCase> {
 protected:
  static constexpr int kFrameWidth = 480, kFrameHeight = 270;
  static int Check(const PhotoTurnCase& c, const AV::VideoFrame& frame, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(frame.Width(), kFrameWidth);
    EXPECT_EQ(frame.Height(), kFrameHeight);
    return TurnedPhoto::CheckFrame(c.turns, c.fitMode, kFrameWidth, kFrameHeight,
                                   [&](int x, int y) { return PixelAt(frame, x, y); });
  }
};

TEST_P(PhotoTurnTest, TheTurnedPhotoIsShownAsItsTileShowsIt) {
  const PhotoTurnCase& c = GetParam();
  PI_Media_RegisterFillHook();
  const std::string folder = TestSupport::MakeTempFolder("photo-turns");
  const std::string photo = folder + "/portrait.png";
  ASSERT_TRUE(TurnedPhoto::WritePhoto(photo));
  NewProject();
  std::shared_ptr<TimelineModel::IClip> clip =
      Place(Primary(), Known(MakeAsset(LibraryModel::atPhoto, PI_Paths_FileURLForPath(photo), 1.0, "portrait")), 0,
            200);
  clip->GetMedia(0)->SetFitMode(c.fitMode, false);
  clip->GetMedia(0)->SetRotation(c.turns);
  project->UpdateDuration();
  std::atomic<bool> written{false};
  // Told on the main queue, which wakes its loop.
  RenderPhotosToVideo(project, PhotoRunCompletion([&] { Dispatch::MainQueue().Async([&] { written = true; }); }));
  ASSERT_TRUE(Dispatch::RunLoop::Main().RunUntil([&] { return written.load(); }, 60.0));
  ASSERT_TRUE(clip->GetMedia(0)->HasRenderedURL());
  const CompositionSet set = BuildTimelineComposition(project, kFrameWidth, kFrameHeight, true, true);
  ASSERT_TRUE(set);

  // The preview composes its frames as the export does.
  AV::VideoCompositor compositor(set.composition, *set.videoComposition);
  AV::Error error;
  std::shared_ptr<AV::VideoFrame> composed = compositor.Compose(AV::Time(100, 600), &error);
  ASSERT_TRUE(composed) << error;
  EXPECT_GT(Check(c, *composed, "preview"), 200);

  const auto frame = ExportedFifthFrame(set, folder + "/export.mp4", kFrameWidth, kFrameHeight);
  ASSERT_TRUE(frame);
  EXPECT_GT(Check(c, *frame, "exported"), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, PhotoTurnTest,
    ::testing::Values(PhotoTurnCase{"UprightFit", 0, TimelineModel::fmAspectFit},
                      PhotoTurnCase{"QuarterFit", 1, TimelineModel::fmAspectFit},
                      PhotoTurnCase{"HalfFit", 2, TimelineModel::fmAspectFit},
                      PhotoTurnCase{"ThreeQuartersFit", 3, TimelineModel::fmAspectFit},
                      PhotoTurnCase{"UprightFillFocus", 0, TimelineModel::fmAspectFillFocus},
                      PhotoTurnCase{"QuarterFillFocus", 1, TimelineModel::fmAspectFillFocus},
                      PhotoTurnCase{"HalfFill", 2, TimelineModel::fmAspectFill},
                      PhotoTurnCase{"ThreeQuartersFillFocus", 3, TimelineModel::fmAspectFillFocus}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
