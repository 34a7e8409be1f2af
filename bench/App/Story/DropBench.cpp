// A drag's hover step over the story area, in one run: the storyboard over a 500-clip row against
// a 50-clip row, and the timeline over a 500-clip track against a 50-clip track, the touch moving
// over the same stretch. Each reports its ratio to the peer as a counter (goal: flat, about 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "App/Shell/KivGlobals.h"
#include "App/Story/ClipView.h"
#include "App/Story/StorylineController.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIPanGestureRecognizer.h"
#include "Platform/Paths/PI_Paths.h"
#include "bench/Support/BestOf.h"
#include "tests/App/Story/RecordingService.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
using State = UI::UIGestureRecognizerState;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class Finger : public UI::UIPanGestureRecognizer {
 public:
  UI::Point at;
  UI::Point locationInView(const UI::UIView* view) const override {
    return root && view ? root->convertPointToView(at, view) : at;
  }
  void set(State state, UI::Point point) {
    at = point;
    setState(state);
  }
  const UI::UIView* root = nullptr;
};

// A story area over a project of `count` photo clips, and an album photo dragged over it.
struct Area {
  explicit Area(int count) {
    auto& globals = Shell::KivGlobals::sharedGlobals();
    timeline = TimelineModel::GetTimelineManager()->CreateTemporaryTimeline(TimelineModel::tc30);
    globals.setTimeline(timeline);
    auto asset = std::make_shared<LibraryModel::Asset>();
    asset->SetAssetType(LibraryModel::atPhoto);
    asset->SetAssetID(3);
    asset->SetURL(PI_Paths_FileURLForPath("/nonexistent/photo.png"));
    auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    for (int i = 0; i < count; ++i)
      track->InsertClip(track->CreateClipWithDuration(asset, TimelineModel::Time(600, 600)), nullptr);
    dragged = track->CreateClipWithDuration(asset, TimelineModel::Time(600, 600));
    story = std::make_shared<Story::StorylineController>();
    story->view()->setFrame(UI::Rect(0, 0, 1024, 300));
    story->viewWillLayoutSubviews();
    story->storyboardController()->viewWillLayoutSubviews();
    story->getTimelineController()->viewWillLayoutSubviews();
    tile = Story::ClipView::initWithClip(dragged, 0, 0, -1, UI::Rect(0, 0, 100, 100));
    story->view()->addSubview(tile);
  }
  ~Area() { Shell::KivGlobals::sharedGlobals().dragView.reset(); }

  // Hover steps across 800 points at height y, to the storyboard or the timeline alone.
  double HoverSeconds(bool storyboard, double y) {
    // The floating tile of the drag in progress, held by the globals object as the bracket does.
    Shell::KivGlobals::sharedGlobals().dragView = tile;
    auto& board = *story->storyboardController();
    auto& line = *story->getTimelineController();
    // A new recogniser per drag: one that was cancelled does not begin again.
    finger = std::make_shared<Finger>();
    finger->root = story->view().get();
    finger->set(State::Began, UI::Point(100, y));
    storyboard ? board.dragClip(dragged, *finger) : line.dragClip(dragged, *finger);
    int steps = 0;
    const auto start = Clock::now();
    for (double x = 110; x < 910; x += 4, ++steps) {
      finger->set(State::Changed, UI::Point(x, y));
      storyboard ? board.dragClip(dragged, *finger) : line.dragClip(dragged, *finger);
      Dispatch::RunLoop::Main().RunUntilIdle();
    }
    const double seconds = Seconds(start) / steps;
    finger->set(State::Cancelled, UI::Point(100, 330));
    storyboard ? board.dragClip(dragged, *finger) : line.dragClip(dragged, *finger);
    Dispatch::RunLoop::Main().RunUntilIdle();
    return seconds;
  }

  std::shared_ptr<TimelineModel::ITimeline> timeline;
  std::shared_ptr<TimelineModel::IClip> dragged;
  std::shared_ptr<Story::StorylineController> story;
  std::shared_ptr<Story::ClipView> tile;
  std::shared_ptr<Finger> finger = std::make_shared<Finger>();
};

struct Globals {
  Globals() {
    static TestSupport::TestHome home;
    static UI::TestHarness harness(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, false, 1));
    Wiring::RegisterStartHooks();
    Shell::SetPiconWaveformManagerFactory([] { return std::make_shared<StoryTest::RecordingService>(); });
    Shell::KivGlobals::resetForTesting();
  }
  ~Globals() {
    Shell::KivGlobals::resetForTesting();
    Shell::SetPiconWaveformManagerFactory({});
  }
};

void Run(benchmark::State& state, bool storyboard) {
  const Globals globals;
  const double y = storyboard ? 55 : 150;  // the storyboard row, the timeline's video row
  Area longArea(500), shortArea(50);
  const auto [subject, peer] = BenchSupport::BestOf(
      state, [&] { return longArea.HoverSeconds(storyboard, y); }, [&] { return shortArea.HoverSeconds(storyboard, y); });
  state.counters["longUsPerStep"] = subject * 1e6;
  state.counters["shortUsPerStep"] = peer * 1e6;
  state.counters["ratioToPeer"] = peer > 0 ? subject / peer : 0;  // goal: flat, about 1
}

void BM_StoryboardHoverOver500Clips(benchmark::State& state) { Run(state, true); }
void BM_TimelineHoverOver500Clips(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_StoryboardHoverOver500Clips)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_TimelineHoverOver500Clips)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace
