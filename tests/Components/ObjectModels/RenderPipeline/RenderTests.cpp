// The offline renderer: a title clip rendered to the project's next movie and attached to the
// clip, still frames, progress, and the job queue under cancellation, errors, waits on the media
// queue and input frames that fail.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/RenderPipeline/IManager.h"
#include "Components/ObjectModels/RenderPipeline/Render.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Host/Dispatch/Clock.h"
#include "Platform/Media/PI_Media.h"
#include "tests/Components/ObjectModels/RenderPipeline/MovieProbe.h"
#include "tests/Components/ObjectModels/RenderPipeline/TimelineCompositionFixture.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

namespace {

using namespace RenderModel;
using TimelineModel::Time;

constexpr int kWidth = 96, kHeight = 54;

// What a fake title does, set by each test: its render scene shows input "in" full frame when
// asked, and each processed frame is handed to the test (which may throw).
struct TitleScript {
  bool showInput = false;
  std::function<void(int frame, double time)> onProcess;
};
TitleScript* g_script = nullptr;

class FakeTitle final : public ITitleRenderScene {
 public:
  bool Initialize(const char*, int32_t) override { return true; }
  bool Shutdown() override { return true; }
  bool CreateSceneFromString(const char*, bool) override { return true; }
  bool HaveResourceValuesChanged() override { return false; }
  void InitializeRenderScene(const std::shared_ptr<Orsa::IInstance>&, const std::shared_ptr<Orsa::IScene>& scene,
                             int32_t, int32_t, double, double, double) override {
    frames_ = 0;
    if (!g_script || !g_script->showInput) return;
    auto in = scene->CreateNode("InputNode", "in");
    auto plane = scene->CreateNode("PlaneNode", "plane");
    auto target = scene->CreateNode("TargetNode", "out");
    scene->ConnectNodes(in, plane, 0);
    scene->ConnectNodes(plane, target, 0);
    scene->SetTargetNode(target);
  }
  bool SetOrsaSample(const std::shared_ptr<Orsa::ISample>&) override { return true; }
  void DestroyRenderScene() override {}
  bool ResourceBegin() override { return true; }
  void SetRenderTime(double time) override { time_ = time; }
  bool Process() override {
    if (g_script && g_script->onProcess) g_script->onProcess(frames_, time_);
    ++frames_;
    return true;
  }
  bool ResourceEnd() override { return true; }

 private:
  int frames_ = 0;
  double time_ = 0;
};

std::shared_ptr<ITitleRenderScene> MakeFakeTitle() { return std::make_shared<FakeTitle>(); }

// Job ends as the callbacks report them, waited for without a clock.
struct Outcomes {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<std::shared_ptr<TimelineModel::IClip>, RenderJobResult>> ends;
  Graphics::Image image;

  static void Record(void* context, std::shared_ptr<TimelineModel::IClip> clip, RenderJobResult result, void* image) {
    auto* self = static_cast<Outcomes*>(context);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (image) self->image = *static_cast<Graphics::Image*>(image);
    self->ends.emplace_back(std::move(clip), result);
    self->changed.notify_all();
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return ends.size();
  }
};

class RenderTest : public CompositionTest::ProjectTest {
 protected:
  static void SetUpTestSuite() {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
  }
  void SetUp() override {
    ProjectTest::SetUp();
    PI_Media_RegisterFillHook();
    GetManager()->Initialize();  // the source provider
    folder_ = TestSupport::MakeTempFolder("render");
    g_script = &script_;
    NewProject();
  }
  void TearDown() override {
    renderer_.reset();
    GetManager()->Shutdown();
    g_script = nullptr;
    ProjectTest::TearDown();
  }

  Render& Renderer(TitleRenderSceneFactory factory = &MakeFakeTitle) {
    renderer_ = std::make_unique<Render>(nullptr, factory);
    return *renderer_;
  }
  // A title clip of the given length on the primary track, its scene text in an archive file.
  std::shared_ptr<TimelineModel::IClip> TitleClip(int64_t start, int64_t duration, const std::string& sceneText = "") {
    const std::string file = folder_ + "/title" + std::to_string(++titles_) + ".ixl";
    std::ofstream(file) << (sceneText.empty() ? std::string("<rezDocument/>") : sceneText);
    return Place(Primary(), Known(MakeAsset(LibraryModel::atTitle, PI_Paths_FileURLForPath(file), 4.0, "Title")),
                 start, duration);
  }
  // Input "in" of the clip: a movie of one colour per frame, or one that broke after it was
  // added (no frame of it can be read, and it is not known to be missing).
  std::shared_ptr<TimelineModel::IMedia> AddInput(const std::shared_ptr<TimelineModel::IClip>& clip, bool readable) {
    const std::string path = folder_ + "/input" + std::to_string(++inputs_) + ".mp4";
    MediaFixtures::ClipRecipe spec;
    spec.withAudio = false;
    EXPECT_TRUE(MediaFixtures::WriteClip(path, spec));
    auto asset = Known(MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(path), 1.0, "input"));
    auto media = std::static_pointer_cast<TimelineModel::Clip>(clip)->AddMedia(asset);
    media->SetSourceRefID("in");
    media->SetDuration(clip->GetDuration());
    EXPECT_FALSE(media->IsMissing());
    if (!readable) std::ofstream(path, std::ios::trunc) << "no longer a movie";
    return media;
  }
  std::string RenderFolder() const { return PI_Paths_GetProjectRenderFolder(project->GetTimelineName()); }
  static size_t FilesIn(const std::string& folder) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) return 0;
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
  }
  // Waits (without a clock) until the renderer has nothing left.
  void WaitUntilIdle(Render& render) {
    for (int i = 0; i < 2000000 && render.IsRendering(); ++i) std::this_thread::yield();
    ASSERT_FALSE(render.IsRendering());
    PI_Media_GetQueue()->Sync([] {});
  }

  Dispatch::VirtualClock clock_;
  TitleScript script_;
  Outcomes outcomes_;
  std::unique_ptr<Render> renderer_;
  std::string folder_;
  int titles_ = 0, inputs_ = 0;
};

// A real title through the title adapter: 1 s at 30 frames per second gives frames 0 to 600 of
// 600 (the end is inclusive) in the project's next render file, which media 0 then names, saved.
TEST_F(RenderTest, ATitleClipBecomesTheProjectsNextRenderedMovie) {
  std::string sceneText;
  {
    auto title = REZAdapter::CreateREZInstance();
    ASSERT_TRUE(title->Initialize("instanceInternal", 0));
    auto edit = title->GetSceneEdit();
    ASSERT_TRUE(edit->CreateNewScene());
    edit->CreateObject("Plane", edit->GetSceneObjectID(), -1, false);
    sceneText = edit->WriteSceneToString("");
    title->Shutdown();
  }
  auto clip = TitleClip(0, 600, sceneText);
  Render& render = Renderer(&CreateTitleRenderScene);
  ASSERT_TRUE(render.RenderClip(clip, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  EXPECT_TRUE(render.WaitForCompletion());
  ASSERT_EQ(outcomes_.Count(), 1u);
  EXPECT_EQ(outcomes_.ends[0].second, rjCompleted);
  EXPECT_FALSE(outcomes_.image);

  const std::string movie = RenderFolder() + "/1.mp4";
  ASSERT_TRUE(std::filesystem::exists(movie));
  EXPECT_EQ(FilesIn(RenderFolder()), 1u);
  EXPECT_EQ(clip->GetMedia(0)->GetRenderedURL(), PI_Paths_FileURLForPath(movie));
  EXPECT_NE(TimelineTest::StoredRows(project->GetPath()).find("1.mp4"), std::string::npos);
  const ExportTest::MovieFacts facts = ExportTest::ProbeMovie(movie);
  ASSERT_TRUE(facts.opened);
  EXPECT_EQ(facts.profile, FF_PROFILE_H264_HIGH);
  EXPECT_EQ(facts.width, kWidth);
  EXPECT_EQ(facts.height, kHeight);
  EXPECT_FALSE(facts.hasAudio);
  EXPECT_LE(facts.longestKeyFrameGap, 10);
  ASSERT_EQ(facts.frameTimes.size(), 31u);
  for (size_t i = 0; i < facts.frameTimes.size(); ++i) {
    EXPECT_EQ(facts.frameTimes[i] * 600 / facts.videoTimeScale, int64_t(i) * 20) << i;
  }
  EXPECT_EQ(render.GetProgress(), 0.0);
  render.Shutdown();
  EXPECT_FALSE(render.IsRendering());
}

// The input's first frame drawn full frame comes back as the image, red kept red; progress rises
// frame by frame; a frame past the clip's end is no image.
TEST_F(RenderTest, AStillFrameIsTheInputsPictureAndProgressRises) {
  script_.showInput = true;
  auto clip = TitleClip(0, 600);
  AddInput(clip, true);
  Render& render = Renderer();
  ASSERT_TRUE(render.RenderClipFrame(clip, Time(0, 600), project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  EXPECT_TRUE(render.WaitForCompletion());
  ASSERT_EQ(outcomes_.Count(), 1u);
  EXPECT_EQ(outcomes_.ends[0].second, rjCompleted);
  ASSERT_TRUE(outcomes_.image);
  EXPECT_EQ(outcomes_.image.PixelWidth(), kWidth);
  EXPECT_EQ(outcomes_.image.PixelHeight(), kHeight);
  const uint32_t pixel = outcomes_.image.PixelAt(kWidth / 2, kHeight / 2);
  const MediaFixtures::Colour want = MediaFixtures::FrameColour(0);
  EXPECT_TRUE(MediaFixtures::Near({int(pixel & 0xff), int((pixel >> 8) & 0xff), int((pixel >> 16) & 0xff)}, want, 24))
      << std::hex << pixel;
  EXPECT_EQ(pixel >> 24, 0xffu);

  std::vector<double> progress;
  script_.onProcess = [&](int, double) { progress.push_back(render.GetProgress()); };
  ASSERT_TRUE(render.RenderClip(clip, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  ASSERT_TRUE(render.RenderClipFrame(clip, Time(900, 600), project, &Outcomes::Record, &outcomes_, kWidth, kHeight,
                                     1.0));
  EXPECT_TRUE(render.WaitForCompletion());
  ASSERT_EQ(outcomes_.Count(), 3u);
  EXPECT_EQ(outcomes_.ends[1].second, rjCompleted);
  EXPECT_EQ(outcomes_.ends[2].second, rjError);
  ASSERT_EQ(progress.size(), 31u);
  EXPECT_EQ(progress.front(), 0.0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress.back(), 0.9);
}

// A job is queued behind the running one, a queued job can be taken back but the running one
// not; cancelling everything ends the running job with no callback and no file, and a job queued
// while the cancel waits is not cancelled with it.
TEST_F(RenderTest, CancellingEndsTheJobWithoutACallbackOrAFile) {
  auto running = TitleClip(0, 6000);
  auto queued = TitleClip(6000, 600);
  auto other = TitleClip(6600, 600);
  Render& render = Renderer();
  EXPECT_EQ(render.GetProgress(), 0.0);
  EXPECT_EQ(render.GetJobCount(), 0);
  EXPECT_TRUE(render.WaitForCompletion());  // nothing to wait for

  std::atomic<bool> cancelling{false}, cancelled{false};
  std::atomic<int> framesAfterCancel{0};
  std::thread canceller;
  script_.onProcess = [&](int frame, double) {
    if (frame != 5 || cancelling) {
      if (cancelling && render.GetCurrentClip() == running) ++framesAfterCancel;
      return;
    }
    // Three jobs in hand while this one runs: a queued one can be taken back (both times it was
    // queued), the running one not.
    EXPECT_EQ(render.GetJobCount(), 4);
    EXPECT_FALSE(render.CancelRender(running));
    EXPECT_EQ(render.GetJobCount(), 4);
    EXPECT_EQ(render.GetCurrentClip(), running);
    EXPECT_TRUE(render.CancelRender(queued));
    EXPECT_EQ(render.GetJobCount(), 2);
    cancelling = true;
    canceller = std::thread([&] { cancelled = render.CancelAll(); });
    while (render.GetJobCount() != 1) std::this_thread::yield();  // the queue is emptied first
    // Queued while the cancel waits: this one runs.
    ASSERT_TRUE(render.RenderClip(queued, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  };
  ASSERT_TRUE(render.RenderClip(running, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  ASSERT_TRUE(render.RenderClip(queued, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  ASSERT_TRUE(render.RenderClip(queued, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  ASSERT_TRUE(render.RenderClip(other, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  WaitUntilIdle(render);
  if (canceller.joinable()) canceller.join();
  EXPECT_TRUE(cancelled);
  EXPECT_LE(framesAfterCancel.load(), 1);
  EXPECT_FALSE(running->HasRenderedURL());
  EXPECT_FALSE(other->HasRenderedURL());
  ASSERT_EQ(outcomes_.Count(), 1u);
  EXPECT_EQ(outcomes_.ends[0].first, queued);
  EXPECT_EQ(outcomes_.ends[0].second, rjCompleted);
  ASSERT_TRUE(queued->HasRenderedURL());
  // Only the movie of the job queued afterwards: neither the cancelled movie nor a partial file.
  EXPECT_EQ(FilesIn(RenderFolder()), 1u);
  for (int i = 0; i < 1000 && render.IsWorkerRunning(); ++i) PI_Media_GetQueue()->Sync([] {});
  EXPECT_FALSE(render.IsWorkerRunning());
}

// An exception in a step ends that job with an error (its file removed) and the next job runs;
// a job that cannot be set up (a size the encoder cannot take) fails the same way.
TEST_F(RenderTest, AJobThatThrowsOrCannotStartEndsWithAnErrorAndTheNextRuns) {
  auto throwing = TitleClip(0, 600);
  auto odd = TitleClip(600, 600);
  auto fine = TitleClip(1200, 600);
  script_.onProcess = [&](int frame, double) {
    if (frame == 3 && !throwing->HasRenderedURL() && outcomes_.Count() == 0) throw std::runtime_error("broken");
  };
  Render& render = Renderer();
  ASSERT_TRUE(render.RenderClip(throwing, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  ASSERT_TRUE(render.RenderClip(odd, project, &Outcomes::Record, &outcomes_, kWidth + 1, kHeight, 1.0));
  ASSERT_TRUE(render.RenderClip(fine, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  EXPECT_TRUE(render.WaitForCompletion());
  ASSERT_EQ(outcomes_.Count(), 3u);
  EXPECT_EQ(outcomes_.ends[0].first, throwing);
  EXPECT_EQ(outcomes_.ends[0].second, rjError);
  EXPECT_EQ(outcomes_.ends[1].first, odd);
  EXPECT_EQ(outcomes_.ends[1].second, rjError);
  EXPECT_EQ(outcomes_.ends[2].first, fine);
  EXPECT_EQ(outcomes_.ends[2].second, rjCompleted);
  EXPECT_FALSE(throwing->HasRenderedURL());
  EXPECT_FALSE(odd->HasRenderedURL());
  ASSERT_TRUE(fine->HasRenderedURL());
  EXPECT_EQ(FilesIn(RenderFolder()), 1u);
}

// Waiting on the media queue, where the job's own steps run, gives up at once instead of holding
// them up; Shutdown called there still ends the job (without a callback) and frees everything.
TEST_F(RenderTest, WaitingOnTheMediaQueueDoesNotHoldTheJobUp) {
  auto clip = TitleClip(0, 600);
  Render& render = Renderer();
  PI_Media_GetQueue()->Sync([&] {
    ASSERT_TRUE(render.RenderClip(clip, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
    EXPECT_FALSE(render.WaitForCompletion());
    EXPECT_TRUE(render.CancelAll());  // the job was only queued: it is gone at once
  });
  WaitUntilIdle(render);
  EXPECT_EQ(outcomes_.Count(), 0u);

  std::atomic<bool> shutDown{false};
  script_.onProcess = [&](int frame, double) {
    if (frame != 2 || shutDown.exchange(true)) return;
    render.Shutdown();  // from inside a step, on the media queue
  };
  ASSERT_TRUE(render.RenderClip(clip, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  WaitUntilIdle(render);
  EXPECT_TRUE(shutDown);
  EXPECT_EQ(outcomes_.Count(), 0u);
  EXPECT_FALSE(clip->HasRenderedURL());
  EXPECT_EQ(FilesIn(RenderFolder()), 0u);

  // The renderer makes its instances again for the next job.
  script_.onProcess = nullptr;
  ASSERT_TRUE(render.RenderClip(clip, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  EXPECT_TRUE(render.WaitForCompletion());
  ASSERT_EQ(outcomes_.Count(), 1u);
  EXPECT_EQ(outcomes_.ends[0].second, rjCompleted);
}

// A frame the source cannot deliver is drawn as nothing, not as what the input's memory held:
// the first job leaves a picture in the pooled input, the second's input cannot be read.
TEST_F(RenderTest, AFailedInputFrameIsNeverDrawnFromOldMemory) {
  script_.showInput = true;
  auto good = TitleClip(0, 600);
  AddInput(good, true);
  auto broken = TitleClip(600, 600);
  AddInput(broken, false);
  Render& render = Renderer();
  ASSERT_TRUE(render.RenderClipFrame(good, Time(0, 600), project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  ASSERT_TRUE(render.RenderClipFrame(broken, Time(0, 600), project, &Outcomes::Record, &outcomes_, kWidth, kHeight,
                                     1.0));
  EXPECT_TRUE(render.WaitForCompletion());
  ASSERT_EQ(outcomes_.Count(), 2u);
  EXPECT_EQ(outcomes_.ends[1].second, rjCompleted);  // a failed source frame is not a failed job
  ASSERT_TRUE(outcomes_.image);
  EXPECT_EQ(outcomes_.image.PixelAt(kWidth / 2, kHeight / 2), 0xff000000u);
}

}  // namespace

namespace {

// Paused at a frame, the job waits (a second at a time on the clock) and goes on from that frame
// once resumed: every frame once, in order.
TEST_F(RenderTest, APausedJobGoesOnFromTheFrameWhereItStopped) {
  auto clip = TitleClip(0, 600);
  Render& render = Renderer();
  render.Pause();  // no instances yet: nothing to pause
  std::vector<double> times;
  std::atomic<int> frames{0};
  script_.onProcess = [&](int frame, double time) {
    times.push_back(time);
    if (frame == 3) render.Pause();
    ++frames;
  };
  ASSERT_TRUE(render.RenderClip(clip, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
  for (int i = 0; i < 2000000 && Dispatch::VirtualClock::TimedWaiterCount() == 0; ++i) std::this_thread::yield();
  ASSERT_GT(Dispatch::VirtualClock::TimedWaiterCount(), 0u);
  EXPECT_EQ(frames.load(), 4);
  Dispatch::VirtualClock::Advance(1.0);  // one more second paused
  for (int i = 0; i < 2000000 && Dispatch::VirtualClock::TimedWaiterCount() == 0; ++i) std::this_thread::yield();
  EXPECT_EQ(frames.load(), 4);
  render.Resume();
  // The step asleep wakes at the next second; one that had not yet gone to sleep does not sleep.
  for (int i = 0; i < 2000000 && render.IsRendering(); ++i) {
    Dispatch::VirtualClock::Advance(1.0);
    std::this_thread::yield();
  }
  EXPECT_FALSE(render.IsRendering());
  ASSERT_EQ(outcomes_.Count(), 1u);
  EXPECT_EQ(outcomes_.ends[0].second, rjCompleted);
  ASSERT_EQ(times.size(), 31u);
  for (size_t i = 0; i < times.size(); ++i) EXPECT_DOUBLE_EQ(times[i], static_cast<double>(i) / 30.0) << i;
}

}  // namespace

namespace {

// A movie that cannot be made at its path, or cannot be put there once written (something took
// the path meanwhile), is a failed job that names no movie.
TEST_F(RenderTest, AMovieThatCannotBeWrittenOrFinishedIsAFailedJob) {
  Render& render = Renderer();
  for (const bool takenAtStart : {true, false}) {
    SCOPED_TRACE(takenAtStart ? "taken at the start" : "taken at the end");
    NewProject();
    outcomes_.ends.clear();
    auto clip = TitleClip(0, 300);
    const std::string taken = RenderFolder() + "/1.mp4/taken";
    if (takenAtStart) std::filesystem::create_directories(taken);
    script_.onProcess = [&](int frame, double) {
      if (!takenAtStart && frame == 3) std::filesystem::create_directories(taken);
    };
    ASSERT_TRUE(render.RenderClip(clip, project, &Outcomes::Record, &outcomes_, kWidth, kHeight, 1.0));
    EXPECT_TRUE(render.WaitForCompletion());
    ASSERT_EQ(outcomes_.Count(), 1u);
    EXPECT_EQ(outcomes_.ends[0].second, rjError);
    EXPECT_FALSE(clip->HasRenderedURL());
    EXPECT_EQ(FilesIn(RenderFolder()), 1u);  // only what took the path: no partial movie
  }
}

}  // namespace
