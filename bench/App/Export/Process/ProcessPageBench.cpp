// A generated 30 s project written as a movie through the export page (render stage, the movie
// entry, the session, up to the hand-off) beside the movie entry and its session alone, in the
// same process and with the same settings: ratio_page_over_session should stay within 1.05.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "App/Export/ExportProcessViewController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIApplication.h"
#include "Platform/Paths/PI_Paths.h"
#include "bench/App/Export/Support/LaunchedApp.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Builds a project of one generated clip and writes it as a movie twice, first through the export
// page and then by making and running an export session directly, and reports the page's time over
// the session's. Page timers and animations move on the harness's clock, while the writing itself
// is awaited by turning the main run loop. The page finds its project in the shared globals, so
// the project is set there before the page is made.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One movie clip of 30 s on the main track.
std::shared_ptr<TimelineModel::ITimeline> MakeProject(const std::string& folder) {
  MediaFixtures::ClipRecipe recipe;
  recipe.width = 640;
  recipe.height = 360;
  // 900 frames, which is 30 s at 30 frames a second.
  recipe.frameCount = 30 * 30;
  const std::string path = folder + "/thirty.mp4";
  // Each step that can fail returns null, and the benchmark then skips with an error before it
  // times anything.
  if (!MediaFixtures::WriteClip(path, recipe)) return nullptr;
  auto library = LibraryModel::AssetLibrary::Shared();
  auto asset = library->CreateAsset();
  asset->SetURL(PI_Paths_FileURLForPath(path));
  asset->SetAssetType(LibraryModel::atVideo);
  asset->SetAssetSource(LibraryModel::asUserFile);
  asset->SetTitle("thirty.mp4");
  if (!library->AddAsset(asset)) return nullptr;
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Bench", TimelineModel::tc30);
  if (!timeline) return nullptr;
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  // The asset is asked for again by its URL, so that the clip is made from the one the library
  // holds.
  auto clip = track->CreateClip(library->GetAssetForURL(asset->GetURL()));
  if (!clip || !track->InsertClip(clip, nullptr)) return nullptr;
  return timeline;
}

// The page has to go first: the settings are read from it, changed, and then used again for the
// session, which keeps the two movies comparable.
void BM_MovieThroughThePageBesideTheSession(benchmark::State& state) {
  BenchSupport::LaunchedApp app;
  auto& harness = app.harness();
  auto& globals = Shell::KivGlobals::sharedGlobals();
  auto timeline = MakeProject(TestSupport::MakeTempFolder("bench"));
  if (!timeline) {
    state.SkipWithError("the project could not be made");
    return;
  }
  globals.setTimeline(timeline);
  const std::string documents = PI_Paths_GetDocumentsPath();
  double sessionSeconds = 0, pageSeconds = 0;
  for (auto _ : state) {
    // The page: from its render stage to the movie handed on.
    auto page = std::dynamic_pointer_cast<Export::ExportProcessViewController>(
        globals.exportStoryboard()->instantiateViewControllerWithIdentifier("export-process-page"));
    page->setProcessType(Export::ExportProcessShareMovie);
    page->setProviderName("file");
    Shell::KivStyle::presentOverlayViewController(page, false);
    harness.runUntilIdle();  // signed in to "file", the form is up
    // The settings are changed in a local copy, so they take effect on the page only through
    // setOutputSettings below.
    RenderModel::OutputSettings settings = page->outputSettings();
    // Twice the generated clip's 640 by 360 in each direction, so the pictures have to be scaled.
    settings.resolutionSettings = {1280, 720};
    settings.compressionSettings.bitRateMultiplier = 4;
    page->setOutputSettings(settings);
    page->setOutputFilePath(documents + "/render.mp4");
    Clock::time_point start = Clock::now();
    page->startRenderClips();
    // Moving the harness's clock by one interval fires the poll without a real wait, which would
    // otherwise count in the page's time.
    harness.advance(Export::ExportProcessViewController::kPollInterval);  // the poll finds no job
    // `>=` also ends the wait if the page has moved past the publish stage; the check after the
    // clock then accepts that stage alone.
    Dispatch::RunLoop::Main().RunUntil([&] { return page->processStage() >= Export::ExportStagePublish; });
    pageSeconds = Seconds(start);
    if (page->processStage() != Export::ExportStagePublish) state.SkipWithError("the page did not write the movie");
    // From here the page is taken down off the clock, with the queue run out after each step, so
    // that its leftover work does not fall into the session's time.
    Foundation::NotificationCenter::Default().Post(UI::UIApplicationDidEnterBackgroundNotification);
    harness.runUntilIdle();
    Shell::KivStyle::dismissLastOverlayViewControllerAnimated(false);
    harness.runUntilIdle();

    // The floor: the entry and its session alone.
    std::shared_ptr<RenderModel::PIAssetExportSession> session;
    bool done = false;
    start = Clock::now();
    // The session arrives through a callback, so the loop turns until the pointer is set. The
    // clock already runs: making the session is part of the floor.
    PI_CreateIOSCompositionForExport(timeline, TimelineModel::Time(0, globals.timeScale()), timeline->GetDuration(), settings,
                                     [&](std::shared_ptr<RenderModel::PIAssetExportSession> made) { session = made; });
    Dispatch::RunLoop::Main().RunUntil([&] { return session != nullptr; });
    session->setOutputURL(PI_Paths_FileURLForPath(documents + "/floor.mp4"));
    // The completion posts to the main loop, so `done` is written on the same thread that reads
    // it, and the loop has an event to wake for.
    session->ExportAsynchronously([&] { Dispatch::RunLoop::Main().Post([&] { done = true; }); });
    Dispatch::RunLoop::Main().RunUntil([&] { return done; });
    sessionSeconds = Seconds(start);
    if (session->status() != 3) state.SkipWithError("the session did not write the movie");
    std::error_code ignored;
    // Removed so that another pass does not find a file at its output path.
    fs::remove(documents + "/floor.mp4", ignored);
  }
  state.counters["session_s"] = sessionSeconds;
  state.counters["page_s"] = pageSeconds;
  // A session of 20 s and a page of 20.6 s give 1.03.
  state.counters["ratio_page_over_session"] = sessionSeconds > 0 ? pageSeconds / sessionSeconds : 0;
  harness.runUntilIdle();
  AppTest::ResetShell();
}
BENCHMARK(BM_MovieThroughThePageBesideTheSession)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
