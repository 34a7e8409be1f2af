// The precision trimmer's one-frame step on a 500-clip project, from the press to the state it
// posts, against the same trim made as a bare undo unit of the model, in one run. The ratio to
// the peer is reported as a counter (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "App/Tools/PrecisionTrimController.h"
#include "App/Wiring/Wiring.h"
#include "bench/Support/BestOf.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/FakeRenderModel.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
using TimelineModel::Time;
// Kept even, so that half the project is a whole number of clips and the playhead falls on a cut,
// not inside a clip.
constexpr int kClips = 500;
// Even as well: 40 steps are 20 forward and 20 back, so a run ends with as many steps one way as
// the other.
constexpr int kSteps = 40;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Counts the trimmer states posted. A timed step is over once the count has passed the value it
// had before the press.
class StateListener : public Shell::KivObserverProtocol {
 public:
  void observePrecisionTrimmerState(const void*) override { ++states; }
  int states = 0;
};

// A project of 500 one-second photo clips, the playhead on the cut in the middle.
std::shared_ptr<TimelineModel::ITimeline> MakeProject() {
  // Static, so the home is set up on the first call, before the folder is made, and lasts until
  // the process exits.
  static TestSupport::TestHome home;
  const std::string folder = TestSupport::MakeTempFolder("tools-bench");
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{16, 16});
  context.SetFillColor(Graphics::Color{0.3, 0.6, 0.2, 1});
  context.FillRect(Graphics::Rect(0, 0, 16, 16));
  const auto png = Graphics::EncodePNG(context.MakeImage());
  // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
  // closes the picture before the asset is given its URL.
  std::ofstream(folder + "/p.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(LibraryModel::atPhoto);
  asset->SetAssetID(1);
  asset->SetURL(PI_Paths_FileURLForPath(folder + "/p.png"));
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Bench", TimelineModel::tc30);
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  // One asset serves all the clips; each lasts 600/600, one second.
  for (int i = 0; i < kClips; ++i) track->InsertClip(track->CreateClipWithDuration(asset, Time(600, 600)), nullptr);
  return timeline;
}

void BM_OneFrameStepAgainstBareUnit(benchmark::State& state) {
  Wiring::RegisterStartHooks();
  Shell::KivGlobals::resetForTesting();
  auto& globals = Shell::KivGlobals::sharedGlobals();
  globals.setRenderModelForTesting(std::make_shared<AppTest::FakeRenderModel>());
  auto timeline = MakeProject();
  globals.setTimeline(timeline);
  // 600 * 500 / 2 = 150000 units of 1/600 s, which is 250 seconds: the end of the 250th clip and
  // the start of the next.
  const Time cut(600 * kClips / 2, 600);
  globals.setCurrentTime(cut, nullptr);
  auto& loop = Dispatch::RunLoop::Main();
  loop.RunUntilIdle();
  auto listener = std::make_shared<StateListener>();
  globals.addObserver(listener, Shell::KivObservePrecisionTrimmerState);
  auto trimmer = std::make_shared<Tools::PrecisionTrimController>();
  trimmer->view();
  trimmer->selectIn(nullptr);
  loop.RunFor(0.5);
  // Both timed sides depend on this selection, since the bare units trim the clip that the trimmer
  // holds.
  if (!trimmer->inClip() || trimmer->currentSelected() != Tools::PrecisionTrimController::SelectedIn)
    return state.SkipWithError("the trimmer found no cut");
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  const Time frame = globals.singleStepTime();

  // Later, then earlier again, so every round starts from the same project.
  auto trimmerSteps = [&] {
    const auto start = Clock::now();
    for (int i = 0; i < kSteps; ++i) {
      // Read before the press, so that a state posted during the press itself still ends the wait
      // below.
      const int before = listener->states;
      if (i % 2 == 0)
        trimmer->forwardOnePressed();
      else
        trimmer->backOnePressed();
      // The wait is inside the timed span, so a step's cost includes whatever the main loop runs
      // before the state arrives.
      loop.RunUntil([&] { return listener->states > before; });
    }
    return Seconds(start) / kSteps;
  };
  auto bareUnits = [&] {
    const auto start = Clock::now();
    for (int i = 0; i < kSteps; ++i) {
      const auto clip = trimmer->inClip();
      timeline->BeginTransaction("", globals.currentTime(), clip);
      // The flag alternates 1, 0, 1, 0 with the same one-frame amount, in step with the forward
      // and back presses above.
      track->TrimClip(clip, 0, i % 2 == 0 ? 1 : 0, frame);
      timeline->CommitTransaction(globals.currentTime(), clip);
    }
    return Seconds(start) / kSteps;
  };
  const auto [subject, peer] = BenchSupport::BestOf(state, trimmerSteps, bareUnits);
  state.counters["stepMs"] = subject * 1000;
  state.counters["peerMs"] = peer * 1000;
  state.counters["ratioToPeer"] = peer > 0 ? subject / peer : 0;
  // The trimmer is dismissed and released first, then the loop drains what that queued, and only
  // then are the globals it used reset.
  trimmer->viewWillDisappear(false);
  trimmer.reset();
  loop.RunUntilIdle();
  Shell::KivGlobals::resetForTesting();
}

BENCHMARK(BM_OneFrameStepAgainstBareUnit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
