// The preview player's two hot paths, each beside its floor in the same process:
// - a scrub of the playhead to its seek complete on a 1080p H.264 movie (2 s between key frames),
//   over the media player's bare exact seek on the same file (ratio_to_bare_seek);
// - the main thread's share of a playback tick with 100 clips on the timeline over 1 clip
//   (ratio_100_over_1), and as a share of the frame period at 30 fps.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "App/Editor/PlaybackEntries.h"
#include "App/Editor/PlayerController.h"
#include "App/Shell/KivGlobals.h"
#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/TestHarness.h"
#include "Platform/Paths/PI_Paths.h"
#include "bench/Support/Headless.h"
#include "tests/App/Support/MediaDoubles.h"
#include "tests/App/Support/SettlePlayer.h"
#include "tests/App/Support/ShellReset.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
using TimelineModel::Time;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Headless, as the tests run: no window system, no sound card.
void Headless() {
  BenchSupport::UseHeadlessDrivers();
}

// Frames of a 4 s movie at 30 fps, spread over its two-second groups of pictures.
const std::vector<int> kSeekFrames = {100, 7, 61, 33, 90, 15, 119, 45, 74, 2, 58, 110};

// Hears the seeks the globals object completes.
class SeekCount : public Shell::KivObserverProtocol {
 public:
  int seen = 0;
  void observeSeekComplete(const void*) override { ++seen; }
};

// A primary player on screen, showing the globals object's timeline once its item is ready.
std::shared_ptr<Editor::PlayerController> ShowTimeline(UI::TestHarness& harness) {
  auto controller = std::make_shared<Editor::PlayerController>(std::weak_ptr<Editor::PlayerControllerDelegate>(), true);
  controller->view()->setFrame(UI::Rect(0, 0, 640, 360));
  harness.window()->addSubview(controller->view());
  Dispatch::RunLoop::Main().RunUntil([&] {
    return controller->playerItem() && controller->playerItem()->Status() != AV::PlayerItemStatus::Unknown &&
           controller->playerState() == Editor::PlayerStateIdle;
  });
  AppTest::SettlePlayer(*controller);  // the follow seek to the current time begins
  Dispatch::RunLoop::Main().RunUntil([&] { return controller->followSeekCount() == controller->followSeekStartCount(); });
  harness.advance(0.05);
  AppTest::SettlePlayer(*controller);
  return controller;
}

void BM_ScrubToSeekComplete_1080p(benchmark::State& state) {
  Headless();
  TestSupport::TestHome home;
  AppTest::ResetShell();
  OrsaRender::InstallRenderEGL2();
  OrsaNodesStandard::InstallNodesStandard();
  PI_Media_RegisterFillHook();
  const std::string folder = TestSupport::MakeTempFolder("scrub");
  const std::string path = folder + "/1080p.mp4";
  MediaFixtures::ClipRecipe recipe;
  recipe.width = 1920;
  recipe.height = 1080;
  recipe.frameCount = 120;
  recipe.keyInterval = 60;
  if (!MediaFixtures::WriteClip(path, recipe)) {
    state.SkipWithError("the movie could not be written");
    return;
  }
  double bare = 0, scrub = 0;
  int seeks = 0;
  for (auto _ : state) {
    UI::TestHarness harness;
    // The floor: the media player's own exact seeks on the file.
    {
      auto player = std::make_shared<AV::Player>(AV::PlayerItem::WithFile(path));
      Dispatch::RunLoop::Main().RunUntil([&] { return player->Item()->Status() != AV::PlayerItemStatus::Unknown; });
      for (int frame : kSeekFrames) {
        bool done = false;
        const Clock::time_point start = Clock::now();
        player->SeekToTime(AV::Time(frame * 20, 600), [&](bool) { done = true; });
        Dispatch::RunLoop::Main().RunUntil([&] { return done; });
        bare += Seconds(start);
      }
    }
    // The scrub: the playhead moves, the preview follows and the seek complete is posted.
    auto& globals = Shell::KivGlobals::sharedGlobals();
    auto timeline = globals.timeline();
    auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    track->InsertClip(track->CreateClip(AppTest::MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(path), 4.0)), nullptr);
    timeline->SetDuration(track->GetDuration());
    auto listener = std::make_shared<SeekCount>();
    globals.addObserver(listener, Shell::KivObserveSeekComplete);
    auto controller = ShowTimeline(harness);
    for (int frame : kSeekFrames) {
      const int before = listener->seen;
      const Clock::time_point start = Clock::now();
      globals.setCurrentTime(Time(frame * 20, 600), nullptr);
      Dispatch::RunLoop::Main().RunUntil([&] { return controller->isObserveSeeking(); });
      Dispatch::RunLoop::Main().RunUntil(
          [&] { return controller->followSeekCount() == controller->followSeekStartCount(); });
      // The 0.05 s before finishSeek is the player's own pause, on the clock it runs on.
      Dispatch::VirtualClock::Advance(0.05);
      Dispatch::RunLoop::Main().RunUntil([&] { return listener->seen > before; });
      scrub += Seconds(start);
      ++seeks;
    }
    controller->view()->removeFromSuperview();
    controller.reset();
    Dispatch::RunLoop::Main().RunUntilIdle();
    AppTest::ResetShell();
  }
  state.counters["bare_seek_ms"] = bare / seeks * 1000;
  state.counters["scrub_to_seek_complete_ms"] = scrub / seeks * 1000;
  state.counters["ratio_to_bare_seek"] = bare > 0 ? scrub / bare : 0;
  TimelineModel::SetFillMediaHook({});
}
BENCHMARK(BM_ScrubToSeekComplete_1080p)->Unit(benchmark::kMillisecond)->Iterations(1);

// Main-thread seconds of one playback tick (the median over `ticks` ticks, steadier than the mean
// on a busy machine) on a timeline of `clips` photos.
double TickSeconds(int clips, int ticks) {
  UI::TestHarness harness;
  auto& globals = Shell::KivGlobals::sharedGlobals();
  auto timeline = globals.timeline();
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  for (int i = 0; i < clips; ++i) {
    auto asset = AppTest::MakeAsset(LibraryModel::atPhoto, "file:///photo" + std::to_string(i) + ".jpg", 1.0);
    track->InsertClip(track->CreateClipWithDuration(asset, Time(600, 600)), nullptr);
  }
  timeline->SetDuration(track->GetDuration());
  auto controller = ShowTimeline(harness);
  controller->play();
  globals.setIsPlaying(true);  // as the composition area does on state 1
  AppTest::SettlePlayer(*controller);
  // Ticks through the whole timeline, whatever its length.
  const int64_t span = timeline->GetDuration().value / 20;
  const uint64_t steps = controller->timeStepCount();
  std::vector<double> main;
  for (int tick = 1; tick <= ticks; ++tick) {
    const AV::Time at((tick % span) * 20, 600);
    controller->playerQueue().Sync([&] { controller->updateFromTimelinePlayer(at); });
    const Clock::time_point start = Clock::now();
    Dispatch::RunLoop::Main().RunUntilIdle();
    main.push_back(Seconds(start));
  }
  std::nth_element(main.begin(), main.begin() + main.size() / 2, main.end());
  if (controller->timeStepCount() - steps != uint64_t(ticks)) return -1;  // a tick went astray: no figure
  controller->pause();
  controller->view()->removeFromSuperview();
  controller.reset();
  Dispatch::RunLoop::Main().RunUntilIdle();
  return main[main.size() / 2];
}

void BM_PlaybackTickMainThread_100ClipsOver1(benchmark::State& state) {
  Headless();
  TestSupport::TestHome home;
  AppTest::ResetShell();
  OrsaRender::InstallRenderEGL2();
  OrsaNodesStandard::InstallNodesStandard();
  // Items without files: the tick's own work, not a composition's.
  Editor::PlaybackEntries entries = Editor::PlaybackEntries::Platform();
  entries.createComposition = [](const std::shared_ptr<TimelineModel::ITimeline>&, Time, Time duration, bool,
                                 PI_PlaybackCompletion completion) {
    completion(AppTest::BlankItem(Time::ToSeconds(duration)));
  };
  Editor::SetPlaybackEntries(entries);
  // Rounds taking turns, the fastest of each kind: the two see the same machine.
  const int ticks = 400, rounds = 15;
  double one = 1e9, hundred = 1e9;
  for (auto _ : state) {
    TickSeconds(1, ticks);  // warms the caches and the first-use set-ups; not counted
    AppTest::ResetShell();
    for (int round = 0; round < rounds; ++round) {
      one = std::min(one, TickSeconds(1, ticks));
      AppTest::ResetShell();
      hundred = std::min(hundred, TickSeconds(100, ticks));
      AppTest::ResetShell();
    }
  }
  if (one <= 0 || hundred <= 0) {
    state.SkipWithError("not every tick reached the main queue");
    return;
  }
  Editor::SetPlaybackEntries(std::nullopt);
  state.counters["tick_us_1_clip"] = one * 1e6;
  state.counters["tick_us_100_clips"] = hundred * 1e6;
  state.counters["ratio_100_over_1"] = hundred / one;
  state.counters["share_of_frame_period"] = hundred / (20.0 / 600);
}
BENCHMARK(BM_PlaybackTickMainThread_100ClipsOver1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
