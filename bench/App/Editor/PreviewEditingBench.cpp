// A live move event on a title in the preview at 960 x 540 (parameters set, the frame rendered and
// shown) over the render-model player's render of the same scene alone (ratio_to_render).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "App/Editor/CompositionController.h"
#include "App/Editor/EditorController.h"
#include "App/Editor/EditorFactories.h"
#include "App/Shell/EAGLView.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Folders.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIPanGestureRecognizer.h"
#include "Platform/Paths/PI_Paths.h"
#include "bench/Support/Headless.h"
#include "tests/App/Support/MediaDoubles.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/App/Support/ShellReset.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
using TimelineModel::Time;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A pan driven by hand: the handler is given whatever point was stored last, whichever view it
// asks about, and the bench sets the gesture's state directly.
class Pan : public UI::UIPanGestureRecognizer {
 public:
  UI::Point at;
  UI::Point locationInView(const UI::UIView*) const override { return at; }
  void to(UI::UIGestureRecognizerState state) { setState(state); }
};

// One title is placed on a timeline and opened in the editor, then a single pan is held open while
// move events and bare renders are timed in turn. The set-up steps depend on each other: the
// library is open before the asset is added, and the controllers exist before the timeline is
// handed over.
void BM_TitleMoveEvent_960x540(benchmark::State& state) {
  BenchSupport::UseHeadlessDrivers();
  TestSupport::TestHome home;
  AppTest::ResetShell();
  Wiring::RegisterStartHooks();
  const std::string path = Foundation::BundleContentFolder() + "/Titles/Standard Titles/01 - Centered.ixl";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("no built-in title");
    return;
  }
  auto library = LibraryModel::AssetLibrary::Shared();
  library->OpenLibrary(true);
  auto asset = AppTest::MakeAsset(LibraryModel::atTitle, PI_Paths_FileURLForPath(path), 4.0);
  library->AddAsset(asset);

  UI::TestHarness harness(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, false));
  Wiring::RegisterScenes();
  auto delegate = std::make_shared<Shell::KivAppDelegate>(std::make_shared<AppTest::NoLibrary>());
  delegate->setWindow(harness.window());
  auto& globals = Shell::KivGlobals::sharedGlobals();
  // Set before the controllers are created, so that any of them reading it at creation already
  // finds 960.
  globals.setSetting("kivPreviewResolution", std::string("960"));
  globals.createControllers(*delegate);
  globals.switchToProjects();
  harness.runUntilIdle();
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Bench", TimelineModel::tc30);
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  auto clip = track->CreateClip(asset);
  track->InsertClip(clip, nullptr);
  // The timeline's length is set from the track by hand, after the clip is in.
  timeline->SetDuration(track->GetDuration());
  globals.setTimeline(timeline);
  globals.switchToEditor();
  auto editor = std::dynamic_pointer_cast<Editor::EditorController>(globals.editor());
  harness.advance(0.6);
  auto comp = editor->composition();
  auto player = comp->primaryPlayer();
  globals.setSelectedClip(clip, nullptr, false);
  // Two seconds, written in the project's time scale, is halfway through the four-second title, so
  // the playhead is over the clip when the pan begins.
  globals.setCurrentTime(Time(2 * globals.timeScale(), globals.timeScale()), nullptr);
  // The test clock moved a frame at a time with no rest in between, so no idle wait is timed.
  const auto frame = [&] { harness.advance(1.0 / 60); };
  const auto settle = [&](const std::function<bool()>& done) {
    return bool(AppTest::PumpUntil(done, frame, AppTest::kHungWaitSeconds, 0));
  };
  auto rm = globals.getRMPlayer();
  // The tests run from left to right, so the view and the render player are checked for null
  // before use. The code below dereferences both without asking again and relies on this wait
  // having succeeded.
  if (!settle([&] { return player->viewType() == Editor::PlayerViewRender && player->compView() &&
                           player->compView()->shownFrameCount() > 0 && rm && rm->IsSceneReady(); })) {
    state.SkipWithError("the title is not shown live");
    return;
  }
  // A reference into the player's view, so the player must be kept until the last timed run is
  // over.
  auto& view = *player->compView();
  // Until the frame asked for is on screen.
  const auto shown = [&](uint64_t before) { return settle([&] { return view.shownFrameCount() > before; }); };

  auto pan = std::make_shared<Pan>();
  pan->at = UI::Point{100, 100};
  // The pan begins once, outside the timing; the runs below send only Changed events. The clip it
  // touched is checked next, since without one the moves would have no title to act on.
  pan->to(UI::UIGestureRecognizerState::Began);
  comp->playerMoveGesture(*pan);
  if (!comp->touchClip()) {
    state.SkipWithError("the title is not under the playhead");
    return;
  }
  double x = 100;
  const auto moveRun = [&] {
    // The count is taken before the event is sent. Taken afterwards, it could already include the
    // new frame, and the wait would then be for one more.
    const uint64_t before = view.shownFrameCount();
    const Clock::time_point start = Clock::now();
    // Each event moves one point further, 101 to 120 over the 20 events, so none repeats the
    // position before it.
    x += 1;
    pan->at = UI::Point{x, 100};
    pan->to(UI::UIGestureRecognizerState::Changed);
    comp->playerMoveGesture(*pan);
    shown(before);
    return Seconds(start);
  };
  const auto renderRun = [&] {
    const uint64_t before = view.shownFrameCount();
    const Clock::time_point start = Clock::now();
    // The same wait for a shown frame as in moveRun, but with no gesture or parameter change, so
    // the ratio shows what the event adds to a render.
    rm->RenderSample();
    shown(before);
    return Seconds(start);
  };
  double move = 0, render = 0;
  constexpr int kEvents = 20;
  for (auto _ : state) {
    // The two kinds alternate and the fastest of each is kept, so a passing load on the machine
    // touches both and slow runs drop out. The 1e9 start is beaten by the first real time.
    double bestMove = 1e9, bestRender = 1e9;
    for (int i = 0; i < kEvents; ++i) {
      bestRender = std::min(bestRender, renderRun());
      bestMove = std::min(bestMove, moveRun());
    }
    move = bestMove;
    render = bestRender;
    // Only the best move is reported as the iteration's time; the renders appear in the counters
    // alone.
    state.SetIterationTime(move);
  }
  // The gesture is closed before the editor is left, so no pan is still open during the teardown.
  pan->to(UI::UIGestureRecognizerState::Ended);
  comp->playerMoveGesture(*pan);
  harness.runUntilIdle();

  globals.switchToProjects();
  harness.advance(0.6);
  // The local pointers are dropped before the main loop is drained, so work queued by their
  // release runs before the shell is reset.
  editor.reset();
  comp.reset();
  player.reset();
  rm.reset();
  Dispatch::RunLoop::Main().RunUntilIdle();
  AppTest::ResetShell();
  Editor::ResetEditorFactoriesForTesting();
  library->CloseLibrary();
  state.counters["move_event_ms"] = move * 1000;
  state.counters["render_alone_ms"] = render * 1000;
  state.counters["ratio_to_render"] = render > 0 ? move / render : 0;
}
// Manual time goes with SetIterationTime in the loop and keeps the long set-up out of the figure.
// One iteration is enough, as it already holds 20 events of each kind.
BENCHMARK(BM_TitleMoveEvent_960x540)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
