// The project browser filling and scrolling through 200 projects with stored icons, against its
// floor: opening those projects' rows (open mode 0) and reading their icons, without any view.
// Reports the ratio (goal: at most 2) and the time a cell (goal: under 5 ms) as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "App/Projects/Browser/ProjectViewController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/TestHarness.h"
#include "bench/Support/BestOf.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kProjects = 200;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<uint8_t> Icon(int i) {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{160, 90}, 1);
  context.SetFillColor(Graphics::Color{0.1 + (i % 7) * 0.1, 0.4, 0.8 - (i % 5) * 0.1, 1});
  context.FillRect(Graphics::Rect(0, 0, 160, 90));
  context.SetFillColor(Graphics::Color::White());
  context.FillRect(Graphics::Rect(10 + i % 50, 20, 40, 30));
  return Graphics::EncodeJPEG(context.MakeImage(), 0.8);
}

// The projects of the process's own home, each with its icon stored.
std::shared_ptr<TimelineModel::ITimelineManager> Projects() {
  static std::shared_ptr<TimelineModel::ITimelineManager> manager = [] {
    static TestSupport::TestHome home;
    auto shared = TimelineModel::GetTimelineManager();
    shared->Refresh();
    for (int i = 0; i < kProjects; ++i) {
      auto timeline = shared->CreateTimeline("Project " + std::to_string(1000 + i), TimelineModel::Timecode(3));
      const std::vector<uint8_t> icon = Icon(i);
      if (timeline) timeline->SetIcon(int32_t(icon.size()), icon.data());
    }
    return shared;
  }();
  return manager;
}

void BM_BrowserRowsAgainstProjectReads(benchmark::State& state) {
  auto manager = Projects();
  UI::TestHarness harness(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, false));
  Wiring::RegisterScenes();
  Shell::KivGlobals::sharedGlobals();
  auto page = std::make_shared<Projects::ProjectViewController>(false);
  page->view()->setFrame(UI::Rect(0, 0, 1024, 768));
  harness.show(page->view());
  page->view()->layoutIfNeeded();
  auto table = page->tableView();
  int cells = 0;

  // Every row once: the table filled anew, then scrolled a screen at a time to its end.
  auto browse = [&] {
    const auto start = Clock::now();
    page->reloadTable();
    cells = 0;
    const double height = table->bounds().size.height;
    const double end = table->contentSize().height;
    for (double y = table->minimumContentOffset().y; y < end; y += height) {
      table->setContentOffset(UI::Point{0, y}, false);
      table->layoutIfNeeded();
      cells += int(table->visibleCells().size());
    }
    return Seconds(start);
  };
  auto floor = [&] {
    const auto start = Clock::now();
    size_t bytes = 0;
    for (int i = 0; i < manager->GetTimelineCount(); ++i) {
      auto timeline = manager->OpenTimeline(i, 0);
      if (timeline && timeline->GetIconSize() > 0) bytes += timeline->GetIcon().size();
    }
    benchmark::DoNotOptimize(bytes);
    return Seconds(start);
  };
  browse();  // warms the fonts and pictures
  const auto [subject, peer] = BenchSupport::BestOf(state, browse, floor);
  state.counters["browseMs"] = subject * 1e3;
  state.counters["floorMs"] = peer * 1e3;
  state.counters["cellsShown"] = cells;
  state.counters["msPerCell"] = cells > 0 ? subject * 1e3 / cells : 0;  // goal: under 5
  state.counters["ratioToFloor"] = peer > 0 ? subject / peer : 0;       // goal: at most 2
}

BENCHMARK(BM_BrowserRowsAgainstProjectReads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
