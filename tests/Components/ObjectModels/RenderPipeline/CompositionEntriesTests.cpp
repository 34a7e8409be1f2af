// Photo-to-video and the playback and export entries on projects of files written at test time:
// the photo movie, a caller during a run, a photo that fails, completions in request order on
// the main queue, the export's own frame rate and a completion also when no session is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/RenderPipeline/CompositionEntries.h"
#include "Components/ObjectModels/RenderPipeline/CompositionSegments.h"
#include "Components/ObjectModels/RenderPipeline/PhotoToVideo.h"
#include "Host/AV/Asset.h"
#include "Host/AV/VideoReader.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Components/ObjectModels/RenderPipeline/MovieProbe.h"
#include "tests/Components/ObjectModels/RenderPipeline/TimelineCompositionFixture.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace RenderModel;

namespace {

// A case that stops half-way never leaves the next one a full disk.
const TestSupport::ResetBeforeEachTest wholeDisk([] { AV::AssetWriter::SetDiskSpaceForTesting(std::nullopt); });

// Runs the photo, playback and export entries on real files and checks both the completions and
// the movies that come out. The set-up writes a clip and a wide photo, the tests place them on the
// primary track and call Settle, and then an entry is started. Completions arrive through the main
// queue, so a test has to turn the main loop with WaitFor and must not simply block. For exports,
// MakeExportSession gets the session and RunExport takes it to its end. Project times are ticks at
// 600 to the second.
class EntriesTest : public CompositionTest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    PI_Media_RegisterFillHook();
    folder_ = TestSupport::MakeTempFolder("entries");
    MediaFixtures::ClipRecipe recipe;  // 1 s, 320 x 240
    ASSERT_TRUE(MediaFixtures::WriteClip(folder_ + "/clip.mp4", recipe));
    // A wide red photo: fitted, it leaves bars above and below.
    std::vector<uint8_t> red(800 * 300 * 4);
    // The bytes of a pixel are blue, green, red and alpha, so 255 at offsets 2 and 3 is opaque
    // red. The pixel checks below use the same order.
    for (size_t i = 0; i < red.size(); i += 4) {
      red[i] = 0, red[i + 1] = 0, red[i + 2] = 255, red[i + 3] = 255;
    }
    ASSERT_TRUE(Graphics::WritePNGFile(Graphics::Image::FromPixels(800, 300, red.data(), 800 * 4), folder_ + "/wide.png"));
    NewProject();
  }

  // The file need not exist: the test of failing photos passes a name with nothing behind it.
  std::shared_ptr<LibraryModel::IAsset> Photo(const std::string& file) {
    return Known(MakeAsset(LibraryModel::atPhoto, PI_Paths_FileURLForPath(folder_ + "/" + file), 3.0, file));
  }
  std::shared_ptr<LibraryModel::IAsset> Movie() {
    return Known(MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(folder_ + "/clip.mp4"), 1.0, "clip"));
  }
  // Gives back the clip's first media, since that is the object on which the run sets the rendered
  // URL and the missing flag. Each photo takes 600 ticks, so two in a row start at 0 and 600.
  std::shared_ptr<TimelineModel::IMedia> PlacePhoto(const std::string& file, int64_t start) {
    auto clip = Place(Primary(), Photo(file), start, 600);
    clip->GetMedia(0)->SetFitMode(TimelineModel::fmAspectFit, false);
    return clip->GetMedia(0);
  }
  // Call this after the last clip is placed and before an entry reads the project.
  void Settle() {
    project->UpdateTransitionFlags();
    project->UpdateDuration();
  }
  // Turns the main loop until `count` completions have come, then until idle.
  static void WaitFor(const std::atomic<int>& calls, int count) {
    // A failed assertion here leaves only this helper, not the test that called it, so callers
    // still check their own results.
    ASSERT_TRUE(Dispatch::RunLoop::Main().RunUntil([&] { return calls.load() >= count; }, 60));
    // Running on until idle lets a second, unwanted completion arrive too, so that a check for
    // exactly one call can catch it.
    Dispatch::RunLoop::Main().RunUntilIdle();
  }
  // The counter is captured by reference and must live until the completion has come.
  static std::function<void()> Counting(std::atomic<int>& calls) {
    return [&calls] {
      ++calls;
      // The empty block gives the main loop something to run, so it looks at the count again even
      // if the completion came from another thread.
      Dispatch::MainQueue().Async([] {});
    };
  }
  // The export entry's session for the project (null when none came).
  std::shared_ptr<PIAssetExportSession> MakeExportSession() {
    std::atomic<int> calls{0};
    std::shared_ptr<PIAssetExportSession> session;
    PI_CreateIOSCompositionForExport(project, {}, {}, Settings(), [&](std::shared_ptr<PIAssetExportSession> made) {
      // The session is stored before the count goes up, because the waiting loop takes the count
      // as the sign that the session is there.
      session = std::move(made);
      ++calls;
    });
    // Waiting here also keeps the locals alive that the completion writes to.
    WaitFor(calls, 1);
    return session;
  }
  // The session's export into the test folder, to its one completion.
  void RunExport(PIAssetExportSession& session, const std::string& name) {
    session.setExportFolderForTesting(folder_);
    session.setOutputURL(folder_ + "/" + name);
    std::atomic<int> done{0};
    session.ExportAsynchronously(Counting(done));
    WaitFor(done, 1);
    EXPECT_EQ(done.load(), 1);
  }
  // The time step is the length of a frame in ticks: 20 at a scale of 600 is 30 frames per second,
  // 25 is 24 frames per second, and 0 describes no usable rate.
  static OutputSettings Settings(int32_t timeStep = 20) {
    OutputSettings settings;
    settings.resolutionSettings = {1280, 720};
    settings.compressionSettings = {0, 1, 4, 2, 30};
    settings.timeStep = timeStep;
    settings.timeScale = 600;
    return settings;
  }

  std::string folder_;
};

// The counter is a plain int and no loop is turned, so the test passes only if the completion runs
// inside the call. A null project counts as one without photos.
TEST_F(EntriesTest, WithoutPhotosTheRunCompletesBeforeItReturns) {
  Place(Primary(), Movie(), 0, 600);
  int calls = 0;
  RenderPhotosToVideo(project, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  RenderPhotosToVideo(nullptr, [&] { ++calls; });
  EXPECT_EQ(calls, 2);
}

TEST_F(EntriesTest, APhotoBecomesThreeFramesOf1080pHigh41WithBarsForAspectFit) {
  const auto media = PlacePhoto("wide.png", 0);
  std::atomic<int> calls{0};
  RenderPhotosToVideo(project, Counting(calls));
  WaitFor(calls, 1);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_FALSE(media->IsMissing());
  const std::string path = PI_Paths_PathForFileURL(media->GetRenderedURL());
  ASSERT_FALSE(path.empty()) << media->GetRenderedURL();
  EXPECT_NE(path.find("RenderFiles"), std::string::npos);

  const ExportTest::MovieFacts movie = ExportTest::ProbeMovie(path);
  EXPECT_EQ(movie.brand, "isom");
  EXPECT_EQ(movie.width, 1920);
  EXPECT_EQ(movie.height, 1080);
  EXPECT_EQ(movie.profile, FF_PROFILE_H264_HIGH);
  EXPECT_EQ(movie.level, 41);
  ASSERT_EQ(movie.videoTimeScale, 600);
  // Frames 20 ticks apart at 600 make 30 frames per second, so the photo's movie is 60 ticks long,
  // whatever length the clip has on the timeline.
  EXPECT_EQ(movie.frameTimes, (std::vector<int64_t>{0, 20, 40}));

  const auto asset = AV::Asset::Open(path);
  ASSERT_TRUE(asset);
  auto reader = AV::VideoReader::Create(*asset, *asset->FirstTrack(AV::MediaType::Video), {}, {});
  ASSERT_TRUE(reader);
  const auto frame = reader->CopyNextFrame();
  ASSERT_TRUE(frame);
  // 800 x 300 fitted to 1920 wide is 720 high: bars of 180 above and below.
  EXPECT_TRUE(MediaFixtures::Near(MediaFixtures::PixelAt(*frame, 960, 540), {0, 0, 255}, 24));
  // Row 90 is the middle of the upper bar and row 1000 lies in the lower one, which starts at 900.
  // The tolerance of 24 allows for the colour shifts of lossy video.
  EXPECT_TRUE(MediaFixtures::Near(MediaFixtures::PixelAt(*frame, 960, 90), {0, 0, 0}, 24));
  EXPECT_TRUE(MediaFixtures::Near(MediaFixtures::PixelAt(*frame, 960, 1000), {0, 0, 0}, 24));

  // Written once: a second run finds its movie.
  const std::string rendered = media->GetRenderedURL();
  // Nothing is left to write, so the completion comes before the call returns and no waiting is
  // needed.
  int again = 0;
  RenderPhotosToVideo(project, [&] { ++again; });
  EXPECT_EQ(again, 1);
  EXPECT_EQ(media->GetRenderedURL(), rendered);
}

TEST_F(EntriesTest, ACallerDuringARunGetsItsCompletionAndItsPhotosWritten) {
  const auto first = PlacePhoto("wide.png", 0);
  std::atomic<int> firstCalls{0}, secondCalls{0};
  RenderPhotosToVideo(project, Counting(firstCalls));
  // The main loop has not been turned since the first call, so that run cannot have finished yet.
  ASSERT_TRUE(PhotoRunIsUnderWay());  // the picture arrives on the main queue
  const auto second = PlacePhoto("wide.png", 600);  // added while the run is under way
  RenderPhotosToVideo(project, Counting(secondCalls));
  // The waits may stand in either order, because counts only go up: if the first caller was
  // answered earlier, the next wait ends at once.
  WaitFor(secondCalls, 1);
  WaitFor(firstCalls, 1);
  EXPECT_EQ(firstCalls.load(), 1);
  EXPECT_EQ(secondCalls.load(), 1);
  EXPECT_FALSE(PhotoRunIsUnderWay());
  // Both clips show the same file, yet each media gets a movie of its own.
  EXPECT_NE(first->GetRenderedURL(), second->GetRenderedURL());
  EXPECT_FALSE(second->IsMissing());
  EXPECT_TRUE(std::filesystem::exists(PI_Paths_PathForFileURL(second->GetRenderedURL())));
}

// A photo that fails is missing and the preview shows the substitute. A photo whose file is gone
// exports as the substitute too; one whose file is there but cut short fails the export as a
// damaged source, naming the file.
TEST_F(EntriesTest, APhotoThatFailsIsMissingAndTheExportShowsTheSubstituteOrNamesTheDamagedFile) {
  const std::string whole = folder_ + "/wide.png";
  const std::string cut = folder_ + "/cut short.png";
  std::filesystem::copy_file(whole, cut);
  // Half a file still exists and begins like a PNG, but its picture data ends too early to decode.
  std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 2);
  struct Case {
    const char* file;
    bool fails;
  } cases[] = {{"no such photo.png", false}, {"cut short.png", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    NewProject();
    Place(Primary(), Movie(), 0, 600);
    const auto broken = PlacePhoto(c.file, 600);
    Settle();
    const std::shared_ptr<PIAssetExportSession> session = MakeExportSession();
    // These hold as soon as the session is made, before any export runs.
    EXPECT_TRUE(broken->IsMissing());
    EXPECT_EQ(PI_Paths_PathForFileURL(broken->GetRenderedURL()), SubstituteMoviePath("MissingPhoto.mov"));
    EXPECT_TRUE(std::filesystem::exists(SubstituteMoviePath("MissingPhoto.mov")));
    // Both cases get a session; the damaged photo shows only as a failed status once the export
    // has run.
    ASSERT_TRUE(session);
    RunExport(*session, "with a broken photo.mp4");
    if (c.fails) {
      EXPECT_EQ(session->status(), kExportFailed);
      EXPECT_EQ(session->error().code, AV::ErrorCode::Damaged) << session->error();
      EXPECT_NE(session->error().description.find("\"" + cut + "\" cannot be decoded"), std::string::npos)
          << session->error();
      // A failed export leaves no file at the output path.
      EXPECT_FALSE(std::filesystem::exists(folder_ + "/with a broken photo.mp4"));
    } else {
      // The substitute plays where the photo was.
      EXPECT_EQ(session->status(), kExportCompleted) << session->error();
    }
    EXPECT_TRUE(broken->IsMissing()) << "the preview keeps the placeholder";
    // Both cases write to the same name. The finished movie of the first would otherwise still be
    // there when the second checks that none exists. Removing a file that is not there is no
    // error.
    std::filesystem::remove(folder_ + "/with a broken photo.mp4");
  }
}

TEST_F(EntriesTest, APhotoWhoseMovieCannotBeWrittenFailsTheExportAndIsWrittenOnceThereIsSpace) {
  Place(Primary(), Movie(), 0, 600);
  const auto photo = PlacePhoto("wide.png", 600);
  Settle();
  auto exportOnce = [&](const std::string& name) {
    std::shared_ptr<PIAssetExportSession> session = MakeExportSession();
    // A fatal assertion cannot be used in a lambda that returns a value, so this one only records
    // the failure and the null session goes back to the caller.
    EXPECT_TRUE(session);
    if (session) RunExport(*session, name);
    return session;
  };

  // The caches' disk is full: the photo is there, its movie cannot be written.
  AV::AssetWriter::SetDiskSpaceForTesting(0);
  const auto failed = exportOnce("full.mp4");
  // Space comes back before the checks, so one that ends the test does so with the disk usable
  // again.
  AV::AssetWriter::SetDiskSpaceForTesting(std::nullopt);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status(), kExportFailed);
  EXPECT_NE(failed->error().description.find("No space left on device"), std::string::npos) << failed->error();
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/full.mp4"));
  // A full disk is not a missing photo. The media keeps no substitute, no rendered URL and no
  // pending mark, which leaves it free for the next export to try again.
  EXPECT_FALSE(photo->IsMissing());
  EXPECT_FALSE(photo->HasRenderedURL());
  EXPECT_FALSE(photo->IsRenderPending());
  // The project file must not have stored the substitute either, or the photo would stay replaced
  // when the project is opened again.
  EXPECT_EQ(TimelineTest::StoredRows(project->GetPath()).find("MissingPhoto"), std::string::npos);

  // With space again the next export writes the photo's movie and shows it.
  const auto written = exportOnce("space.mp4");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->status(), kExportCompleted) << written->error();
  EXPECT_FALSE(photo->IsMissing());
  const std::string movie = PI_Paths_PathForFileURL(photo->GetRenderedURL());
  EXPECT_NE(movie.find("RenderFiles"), std::string::npos) << photo->GetRenderedURL();
  EXPECT_TRUE(std::filesystem::exists(movie));
  const auto exported = AV::Asset::Open(folder_ + "/space.mp4");
  ASSERT_TRUE(exported);
  // The photo fills ticks 600 to 1200, so reading one frame from 900 lands in its middle, well
  // clear of the movie before it.
  auto reader = AV::VideoReader::Create(*exported, *exported->FirstTrack(AV::MediaType::Video),
                                        {}, {AV::Time(900, 600), AV::Time(20, 600)});
  ASSERT_TRUE(reader);
  const auto frame = reader->CopyNextFrame();
  ASSERT_TRUE(frame);
  // The red photo, fitted with bars above and below, where the substitute would show its own picture.
  EXPECT_TRUE(MediaFixtures::Near(MediaFixtures::PixelAt(*frame, 640, 360), {0, 0, 255}, 32));
  // At 1280 wide the 800 x 300 photo is 480 high, which leaves bars of 120, and row 40 lies in the
  // upper one.
  EXPECT_TRUE(MediaFixtures::Near(MediaFixtures::PixelAt(*frame, 640, 40), {0, 0, 0}, 32));
}

TEST_F(EntriesTest, TheExportTakesTheSettingsFrameRateAndLeavesTheProjectsOwn) {
  Place(Primary(), Movie(), 0, 600);
  Settle();
  // Kept for the last check: the export uses its own step of 25 while the project keeps its
  // timecode.
  const TimelineModel::Timecode before = project->GetTimecode();
  std::atomic<int> calls{0};
  std::shared_ptr<PIAssetExportSession> session;
  PI_CreateIOSCompositionForExport(project, {}, {}, Settings(25), [&](std::shared_ptr<PIAssetExportSession> made) {
    EXPECT_TRUE(Dispatch::IsMainThread());
    session = std::move(made);
    ++calls;
  });
  WaitFor(calls, 1);
  ASSERT_TRUE(session);
  const std::string path = folder_ + "/24.mp4";
  session->setExportFolderForTesting(folder_);
  session->setOutputURL(path);
  std::atomic<int> done{0};
  session->ExportAsynchronously(Counting(done));
  WaitFor(done, 1);
  ASSERT_EQ(session->status(), kExportCompleted) << session->error();
  const ExportTest::MovieFacts movie = ExportTest::ProbeMovie(path);
  // One second of 600 ticks holds 600 / 25 = 24 frames, the last of them at 23 x 25 = 575.
  ASSERT_EQ(movie.frameTimes.size(), 24u);
  for (size_t i = 0; i < movie.frameTimes.size(); ++i) EXPECT_EQ(movie.frameTimes[i], int64_t(i) * 25);
  EXPECT_EQ(movie.width, 1280);
  EXPECT_EQ(project->GetTimecode(), before);
}

TEST_F(EntriesTest, ACompletionComesAlsoWhenNoSessionCanBeMade) {
  Place(Primary(), Movie(), 0, 600);
  Settle();
  std::atomic<int> calls{0};
  // Starts as true, so that a completion that never came could not pass for one without a session.
  bool gotSession = true;
  PI_CreateIOSCompositionForExport(project, {}, {}, Settings(0), [&](std::shared_ptr<PIAssetExportSession> made) {
    gotSession = made != nullptr;
    ++calls;
  });
  WaitFor(calls, 1);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_FALSE(gotSession);
}

TEST_F(EntriesTest, CompletionsArriveOnTheMainQueueInRequestOrder) {
  Place(Primary(), Movie(), 0, 600);
  PlacePhoto("wide.png", 600);  // the first request waits for its photo
  Settle();
  std::vector<int> order;
  std::atomic<int> calls{0};
  auto record = [&](int n) {
    // The number is copied, since the parameter is gone when record returns; the list and the
    // counter are shared by all four completions.
    return [&, n](std::shared_ptr<AV::PlayerItem> item) {
      EXPECT_TRUE(Dispatch::IsMainThread());
      EXPECT_TRUE(item);
      // The list needs no lock as long as the completions come on the main thread, which is
      // checked just above.
      order.push_back(n);
      ++calls;
    };
  };
  PI_CreateIOSCompositionForPlayback(project, {}, {}, false, record(0));
  // This request and the next involve no photo and could be ready sooner, but they still have to
  // wait their turn behind request 0.
  PI_CreateIOSBlankMediaCompositionForPlayback(TimelineModel::Time(600, 600), record(1), 3);
  PI_CreateIOSSingleMediaCompositionForPlayback(Primary().GetClip(0)->GetMedia(0), record(2), 3);
  PI_CreateIOSCompositionForPlayback(project, {}, {}, true, record(3));
  // Releasing nothing in the middle of waiting requests must not disturb them or their order.
  PI_ReleaseIOSCompositionForPlayback(nullptr);
  WaitFor(calls, 4);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EntriesTest, PreviewAndExportSizes) {
  // The stored number is the width, and the height follows at 16:9: 960 x 9 / 16 = 540.
  Foundation::UserDefaults::Standard().SetInteger(kPreviewResolutionKey, 960);
  EXPECT_EQ(PI_Media_GetPreviewSize(), (PI_FrameSize{960, 540}));
  Foundation::UserDefaults::Standard().SetInteger(kPreviewResolutionKey, 1280);
  EXPECT_EQ(PI_Media_GetPreviewSize(), (PI_FrameSize{1280, 720}));
  OutputSettings settings;
  settings.resolutionSettings = {640, 360};
  // A 640 x 360 request is raised to 1280 x 720, while 1920 x 1080 below stays as asked.
  EXPECT_EQ(PI_Media_GetExportSize(settings), (PI_FrameSize{1280, 720}));
  settings.resolutionSettings = {1920, 1080};
  EXPECT_EQ(PI_Media_GetExportSize(settings), (PI_FrameSize{1920, 1080}));
}

}  // namespace
