// The clip inspector's two costs, each beside its floor in the same process:
// - a title's scene commit over its parts timed alone: the player's scene text and a one-row
//   undo unit storing it (ratio_to_parts, at most 1.3);
// - opening the inspector on a title, to its first drawn frame, over opening it on a video
//   (ratio_title_over_video, at most 1.5);
// - a step of a title's size slider, to the frame the real preview player shows at 960 x 540,
//   over the same parameter writes and render asked of that player directly
//   (ratio_step_to_direct, at most 1.3).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "App/Shell/KivObserver.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/RenderPipeline/Player.h"
#include "bench/Support/Headless.h"
#include "tests/App/Tools/InspectorFixture.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
using InspectorTest::ClipPtr;
using InspectorTest::InspectorFixture;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void Headless() {
  BenchSupport::UseHeadlessDrivers();
}

// The fixture's test body is never run: it is the set-up alone.
class Bench : public InspectorFixture {
 public:
  void TestBody() override {}
};

constexpr int kRounds = 20;

void BM_TitleSceneCommit(benchmark::State& state) {
  Headless();
  TestSupport::TestHome home;
  auto bench = std::make_unique<Bench>();
  const ClipPtr clip = bench->clipOf(bench->title());
  auto controller = bench->open(clip);
  auto text = controller ? bench->cell<Tools::AttrTextCell>(*controller, "text") : nullptr;
  if (!text) {
    state.SkipWithError("no title row");
    return;
  }
  auto& globals = bench->globals();
  auto layer = bench->player().layer(controller->sections()[0]->objectID);
  // A new text before each, as an edit leaves it: an unchanged scene is not stored again.
  int edits = 0;
  auto change = [&] { layer->ReplaceText(("Take " + std::to_string(++edits)).c_str()); };
  double commit = 0, parts = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      change();
      auto start = Clock::now();
      controller->updateREZForCell(*text);
      commit += Seconds(start);
      bench->runUntilIdle();

      change();
      start = Clock::now();
      const std::string scene = bench->player().WriteSceneToString();
      globals.beginTransaction();
      clip->SetIMGXML(scene, true, false);
      globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeAppearance, nullptr, clip, globals.currentTime());
      globals.commitTransaction();
      parts += Seconds(start);
      bench->runUntilIdle();
    }
  }
  state.counters["commit_ms"] = commit / (kRounds * double(state.iterations())) * 1000;
  state.counters["parts_ms"] = parts / (kRounds * double(state.iterations())) * 1000;
  state.counters["ratio_to_parts"] = parts > 0 ? commit / parts : 0;
}
BENCHMARK(BM_TitleSceneCommit)->Iterations(1)->Unit(benchmark::kMillisecond);

// From the presenter's call to the popover's first drawn frame.
double OpenToFirstFrame(Bench& bench, const ClipPtr& clip) {
  const auto start = Clock::now();
  bench.open(clip);
  const auto image = bench.harness->snapshot();
  const double seconds = Seconds(start);
  Shell::KivStyle::dismissPopover(false);
  bench.runUntilIdle();
  return image ? seconds : -1;
}

void BM_OpenTitleOverVideo(benchmark::State& state) {
  Headless();
  TestSupport::TestHome home;
  auto bench = std::make_unique<Bench>();
  const ClipPtr video = bench->clipOf(bench->movie("video.mp4"));
  const ClipPtr title = bench->clipOf(bench->title());
  double videoTime = 0, titleTime = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      const double v = OpenToFirstFrame(*bench, video);
      const double t = OpenToFirstFrame(*bench, title);
      if (v < 0 || t < 0) {
        state.SkipWithError("no GL ES here");
        return;
      }
      videoTime += v;
      titleTime += t;
    }
  }
  state.counters["video_ms"] = videoTime / (kRounds * double(state.iterations())) * 1000;
  state.counters["title_ms"] = titleTime / (kRounds * double(state.iterations())) * 1000;
  state.counters["ratio_title_over_video"] = videoTime > 0 ? titleTime / videoTime : 0;
}
BENCHMARK(BM_OpenTitleOverVideo)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TitleSizeStep(benchmark::State& state) {
  Headless();
  TestSupport::TestHome home;
  auto bench = std::make_unique<Bench>();
  const ClipPtr clip = bench->clipOf(bench->title());
  auto player = std::make_shared<InspectorTest::RealScenePlayer>(clip, 960, 540);
  if (!player->ready()) {
    state.SkipWithError("no GL ES here");
    return;
  }
  bench->renderModel->player = player;
  auto controller = bench->open(clip);
  auto font = controller ? bench->cell<Tools::AttrFontCell>(*controller, "font") : nullptr;
  auto slider = font ? font->sizeSlider.lock() : nullptr;
  if (!slider || font->fontID == -1) {
    state.SkipWithError("no font row");
    return;
  }
  auto instance = player->GetREZInstance(true);
  const int32_t fontID = font->fontID, layerID = font->objectID;
  double step = 0, direct = 0;
  bool lost = false;
  int size = 30;
  auto next = [&] { size = size >= 90 ? 30 : size + 1; };
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      next();
      int before = player->frames;
      auto start = Clock::now();
      slider->setValue(size + 0.4);
      slider->sendActionsForControlEvents(UI::UIControlEventValueChanged);
      if (!player->WaitForFrame(before)) lost = true;
      step += Seconds(start);
      RenderModel::GetPlayerQueue().Sync([] {});

      next();
      before = player->frames;
      start = Clock::now();
      instance->SetParmDouble(fontID, "PointsHeight", double(size));
      instance->SetParmBool(layerID, "IsTextChanged", true);
      instance->SetParmBool(layerID, "DetailChanged", true);
      player->real().SetResourceValuesChanged();
      player->real().RenderSample();
      if (!player->WaitForFrame(before)) lost = true;
      direct += Seconds(start);
      RenderModel::GetPlayerQueue().Sync([] {});
    }
  }
  if (lost) state.SkipWithError("a frame asked for was not shown");
  state.counters["step_ms"] = step / (kRounds * double(state.iterations())) * 1000;
  state.counters["direct_ms"] = direct / (kRounds * double(state.iterations())) * 1000;
  state.counters["ratio_step_to_direct"] = direct > 0 ? step / direct : 0;
  Shell::KivStyle::dismissPopover(false);
  bench->runUntilIdle();
  bench->renderModel->player = bench->scenePlayer;
}
BENCHMARK(BM_TitleSizeStep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
