// A split in the editor on a 100-clip project until the preview's new item is ready, over the
// platform's own build of a playback composition of that timeline alone (ratio_to_composition).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "App/Editor/CompositionController.h"
#include "App/Editor/EditorController.h"
#include "App/Editor/EditorFactories.h"
#include "App/Editor/PlaybackEntries.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/RenderPipeline/CompositionEntries.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/AV/Player.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/TestHarness.h"
#include "Platform/Paths/PI_Paths.h"
#include "bench/Support/Headless.h"
#include "tests/App/Support/MediaDoubles.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/App/Support/ShellReset.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

namespace {

using Clock = std::chrono::steady_clock;
using TimelineModel::Time;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

bool Ready(const std::shared_ptr<AV::PlayerItem>& item) {
  return item && item->Status() != AV::PlayerItemStatus::Unknown;
}

void BM_SplitUntilNewItemReady_100Clips(benchmark::State& state) {
  BenchSupport::UseHeadlessDrivers();
  TestSupport::TestHome home;
  AppTest::ResetShell();
  Wiring::RegisterStartHooks();
  const std::string path = TestSupport::MakeTempFolder("split") + "/clip.mp4";
  MediaFixtures::ClipRecipe recipe;
  recipe.frameCount = 60;
  if (!MediaFixtures::WriteClip(path, recipe)) {
    state.SkipWithError("the movie could not be written");
    return;
  }
  auto library = LibraryModel::AssetLibrary::Shared();
  library->OpenLibrary(true);
  auto asset = AppTest::MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(path), 2.0);
  library->AddAsset(asset);

  double split = 0, alone = 0;
  for (auto _ : state) {
    UI::TestHarness harness;
    Wiring::RegisterScenes();
    auto delegate = std::make_shared<Shell::KivAppDelegate>(std::make_shared<AppTest::NoLibrary>());
    delegate->setWindow(harness.window());
    auto& globals = Shell::KivGlobals::sharedGlobals();
    globals.createControllers(*delegate);
    globals.switchToProjects();
    harness.runUntilIdle();
    auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Bench", TimelineModel::tc30);
    auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    for (int i = 0; i < 100; ++i) track->InsertClip(track->CreateClip(asset), nullptr);
    timeline->SetDuration(track->GetDuration());
    globals.setTimeline(timeline);
    globals.switchToEditor();
    auto editor = std::dynamic_pointer_cast<Editor::EditorController>(globals.editor());
    harness.advance(0.6);
    auto player = editor->composition()->primaryPlayer();
    bool came = bool(AppTest::PumpUntil([&] { return Ready(player->playerItem()); }));
    harness.runUntilIdle();

    // The floor: the composition of the same timeline, built alone.
    {
      std::shared_ptr<AV::PlayerItem> built;
      std::shared_ptr<AV::Player> reader;
      const Clock::time_point start = Clock::now();
      PI_CreateIOSCompositionForPlayback(timeline, {}, {}, false, [&](std::shared_ptr<AV::PlayerItem> item) {
        built = item;
        // An item is checked once a player holds it, as the preview's is.
        if (item) reader = std::make_shared<AV::Player>(item);
      });
      came = AppTest::PumpUntil([&] { return Ready(built); }) && came;
      alone += Seconds(start);
      reader.reset();
      PI_ReleaseIOSCompositionForPlayback(built);
    }
    // The split from the tool bar, until the preview holds the rebuilt item.
    const auto middle = track->GetClip(50);
    globals.setCurrentTime(middle->GetStartTime() + Time::FractionOf(middle->GetDuration(), TimelineModel::tc30, 0.5),
                           nullptr);
    harness.runUntilIdle();
    const auto before = player->playerItem();
    const Clock::time_point start = Clock::now();
    editor->composition()->splitVideoTrack();
    // The player's delayed steps run on the test clock, moved a frame at a time with no rest in
    // between; the build itself runs on its own threads in real time.
    const auto rebuilt = [&] { return player->playerItem() != before && Ready(player->playerItem()); };
    const auto frame = [&] { harness.advance(1.0 / 60); };
    came = AppTest::PumpUntil(rebuilt, frame, AppTest::kHungWaitSeconds, 0) && came;
    split += Seconds(start);
    if (track->GetClipCount() != 101 || !came) state.SkipWithError("an item or the split did not come");

    globals.switchToProjects();
    harness.advance(0.6);
    editor.reset();
    player.reset();
    Dispatch::RunLoop::Main().RunUntilIdle();
    AppTest::ResetShell();
    Editor::ResetEditorFactoriesForTesting();
  }
  library->CloseLibrary();
  const double n = double(state.iterations());
  state.counters["split_to_item_ready_ms"] = split / n * 1000;
  state.counters["composition_alone_ms"] = alone / n * 1000;
  state.counters["ratio_to_composition"] = alone > 0 ? split / alone : 0;
}
BENCHMARK(BM_SplitUntilNewItemReady_100Clips)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
