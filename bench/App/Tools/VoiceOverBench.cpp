// A voice-over take's start: from the playhead move that ends the countdown to the first samples
// written into the take, against a prepared recorder's Record alone, in one run; the quickest of
// 20 takes on each side. The ratio to the peer is reported as a counter (goal: at most 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "App/Shell/KivGlobals.h"
#include "App/Tools/VoiceOverController.h"
#include "App/Wiring/Wiring.h"
#include "bench/Support/BestOf.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/AV/AudioRecorder.h"
#include "Host/Dispatch/RunLoop.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/FakeRenderModel.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
using TimelineModel::Time;
constexpr int kTakes = 20;

// A microphone whose first buffer arrives as it starts; the time after it was written is kept.
class PromptSource final : public AV::AudioSampleSource {
 public:
  explicit PromptSource(Clock::time_point* written) : written_(written) {}
  bool Start(int, int, Deliver deliver, AV::Error*) override {
    static const std::vector<int16_t> buffer(1024, 1000);
    deliver(buffer.data(), 1024);
    *written_ = Clock::now();
    return true;
  }
  void Stop() override {}

 private:
  Clock::time_point* written_;
};

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

void BM_TakeStartAgainstRecord(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static TestSupport::TestHome home;
  Wiring::RegisterStartHooks();
  Shell::KivGlobals::resetForTesting();
  auto& globals = Shell::KivGlobals::sharedGlobals();
  globals.setRenderModelForTesting(std::make_shared<AppTest::FakeRenderModel>());
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Bench Voice", TimelineModel::tc30);
  if (!timeline) return state.SkipWithError("no project");
  auto blank = std::make_shared<LibraryModel::Asset>();
  blank->SetAssetType(LibraryModel::atPhoto);
  blank->SetAssetID(1);
  blank->SetURL(PI_Paths_FileURLForPath("/nonexistent/blank.png"));
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  track->InsertClip(track->CreateClipWithDuration(blank, Time(600 * 60, 600)), nullptr);
  globals.setTimeline(timeline);
  auto& loop = Dispatch::RunLoop::Main();
  const Time start(1900, 600);
  globals.setCurrentTime(start, nullptr);
  loop.RunUntilIdle();

  Clock::time_point written;
  Tools::VoiceOverController::setSampleSourceFactoryForTesting(
      [&written] { return std::make_unique<PromptSource>(&written); });
  auto overlay = Tools::VoiceOverController::create();
  overlay->view();
  // The countdown runs while the project plays.
  globals.setIsPlaying(true);
  const void* player = &loop;
  auto move = [&](int64_t value) {
    globals.setCurrentTime(Time(value, 600), player);
    loop.RunUntilIdle();
  };

  // Each take: the countdown's steps, then the timed move that ends it; stop and retake after.
  auto takeStarts = [&] {
    double best = 1e9;
    for (int i = 0; i < kTakes; ++i) {
      if (overlay->mode() != Tools::VoiceOverModeCountdown) overlay->doRecord();
      loop.RunUntilIdle();
      move(1300);
      move(1301);
      move(1302);
      const auto from = Clock::now();
      globals.setCurrentTime(start, player);
      loop.RunUntil([&] { return overlay->mode() == Tools::VoiceOverModeRecording; });
      best = std::min(best, Seconds(from, written));
      overlay->doRecord();  // stop: mode 4
      overlay->doRecord();  // retake: a new countdown
      loop.RunUntilIdle();
    }
    return best;
  };
  const std::string path = PI_Paths_GetDocumentsPath() + "/bench-take.caf";
  auto bareRecords = [&] {
    double best = 1e9;
    for (int i = 0; i < kTakes; ++i) {
      AV::AudioRecorder recorder(path, {}, std::make_unique<PromptSource>(&written));
      recorder.SetMeteringEnabled(true);
      recorder.PrepareToRecord();
      const auto from = Clock::now();
      recorder.Record();
      best = std::min(best, Seconds(from, written));
      recorder.Stop();
      recorder.DeleteRecording();
      loop.RunUntilIdle();
    }
    return best;
  };
  const auto [subject, peer] = BenchSupport::BestOf(state, takeStarts, bareRecords);
  state.counters["takeStartUs"] = subject * 1e6;
  state.counters["peerUs"] = peer * 1e6;
  state.counters["ratioToPeer"] = peer > 0 ? subject / peer : 0;
  overlay.reset();
  loop.RunUntilIdle();
  Tools::VoiceOverController::setSampleSourceFactoryForTesting(nullptr);
  Shell::KivGlobals::resetForTesting();
}

BENCHMARK(BM_TakeStartAgainstRecord)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace
