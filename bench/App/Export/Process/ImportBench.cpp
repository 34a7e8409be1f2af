// A generated 500 MB project archive imported through the export page (received from another
// app: the import stage up to the page's end) beside the archive engine's import alone, in the
// same process: ratio_page_over_engine should stay within 1.05. TARNWICK_IMPORT_BENCH_MB sets the
// amount of media.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/Export/Archive/ArchiveEngine.h"
#include "bench/App/Export/Support/GeneratedMedia.h"
#include "bench/App/Export/Support/LaunchedApp.h"
#include "App/Export/ExportProcessViewController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/RunLoop.h"
#include "Platform/Paths/PI_Paths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Packs generated media into one archive, then imports it twice in the same process, first by the
// engine alone and then through the export page, and reports the page's time over the engine's.
// Both imports end later than the call that starts them, so the main run loop is turned until a
// flag or the page's stage shows the end. What the first import made is removed before the second
// starts, so that both begin from the same state.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Records how the page ends for its delegate. The timing goes by the page's stage instead; `ended`
// serves to wait until the page has gone.
class EndListener : public Export::ExportImportDelegate {
 public:
  bool ended = false;
  bool failed = false;
  // A cancelled import counts as both ended and failed, as no completion call is awaited after it.
  void exportImportCancelled() override { ended = failed = true; }
  void exportImportCompleteWithError(const Export::ExportErrorRef& error,
                                     const std::optional<std::vector<std::string>>&) override {
    // A null error means success.
    failed = error != nullptr;
    ended = true;
  }
};

// An archive of `total` bytes of media in eight files.
bool MakeArchive(const std::string& archive, uint64_t total) {
  const std::string source = PI_Paths_GetDocumentsPath() + "/UserVideos";
  const std::vector<Archive::MediaInfo> list = BenchSupport::WriteGeneratedMedia(source, total, 8, 11);
  // No clips are put on the project: the media reach the engine through the list set on it below.
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Bench", TimelineModel::tc30);
  bool done = false, failed = false;
  auto pack = Archive::ArchiveEngine::exportArchiveWithFormat(Archive::kFormatTWiOS, timeline, archive, nullptr,
                                                              [&](const Archive::ArchiveResult& e) {
                                                                failed = e.has_value();
                                                                done = true;
                                                              });
  // The list has to be in place before writeArchive starts the packing.
  pack->setMediaInfoArray(list);
  pack->writeArchive();
  Dispatch::RunLoop::Main().RunUntil([&] { return done; });
  // The sources may go only after the callback has fired, since the engine packs from these files.
  // Without them, the import has the archive as its one source.
  fs::remove_all(source);
  return !failed;
}

// Undoes one import: its media under each Imported folder, then its project, then the manager's
// list is refreshed to match the disk. The name must not be empty, or the paths would be the
// Imported and Projects folders themselves.
void RemoveImported(const std::string& name) {
  // Taking the error code keeps a failed removal from throwing out of the benchmark.
  std::error_code ignored;
  const std::string documents = PI_Paths_GetDocumentsPath();
  for (const char* folder : {"UserVideos", "UserPhotos", "UserAudio"})
    fs::remove_all(documents + "/" + folder + "/Imported/" + name, ignored);
  fs::remove_all(documents + "/Projects/" + name, ignored);
  TimelineModel::GetTimelineManager()->Refresh();
}

void BM_ArchiveImportThroughThePageBesideTheEngine(benchmark::State& state) {
  // Made before anything else, because the home, the library and the project manager used below
  // are set up by its constructor.
  BenchSupport::LaunchedApp app;
  auto& home = app.home();
  auto& harness = app.harness();
  auto& globals = Shell::KivGlobals::sharedGlobals();
  const char* megabytes = std::getenv("TARNWICK_IMPORT_BENCH_MB");
  // 500 becomes 524,288,000 bytes, before the writer rounds each file up to whole blocks.
  const uint64_t total = uint64_t(megabytes ? std::atoi(megabytes) : 500) << 20;
  const std::string archive = home.path() + "/Bench.rado";
  if (!MakeArchive(archive, total)) {
    state.SkipWithError("the archive could not be made");
    return;
  }
  double engineSeconds = 0, pageSeconds = 0;
  for (auto _ : state) {
    // The floor: the engine alone.
    bool done = false, failed = false;
    auto engine = Archive::ArchiveEngine::importArchiveWithFilePath(archive, nullptr, [&](const Archive::ArchiveResult& e) {
      failed = e.has_value();
      done = true;
    });
    // The engine is already made here, so its time covers the processing alone.
    Clock::time_point start = Clock::now();
    engine->processArchive();
    Dispatch::RunLoop::Main().RunUntil([&] { return done; });
    engineSeconds = Seconds(start);
    if (failed) state.SkipWithError("the engine did not import the archive");
    RemoveImported(engine->importProjectName());

    // The page, with the archive received from another app (outside the Inbox, so it stays).
    auto listener = std::make_shared<EndListener>();
    auto page = std::dynamic_pointer_cast<Export::ExportProcessViewController>(
        globals.exportStoryboard()->instantiateViewControllerWithIdentifier("export-process-page"));
    page->setProcessType(Export::ExportProcessImportProject);
    page->setProviderName("AirDrop");
    page->setImportURL(PI_Paths_FileURLForPath(archive));
    page->setDelegate(listener);
    // Presenting the page sets the import going, so its type, URL and delegate are set beforehand
    // and the clock starts just before.
    start = Clock::now();
    Shell::KivStyle::presentOverlayViewController(page, false);
    // Waiting for the stage and not for the listener keeps the closing animation out of the page's
    // time. Both final stages are tested, as a failed import would otherwise never end the wait.
    Dispatch::RunLoop::Main().RunUntil([&] {
      return page->processStage() == Export::ExportStageDone || page->processStage() == Export::ExportStageFailed;
    });
    pageSeconds = Seconds(start);
    if (page->processStage() != Export::ExportStageDone) {
      // A page that failed without an error object is reported as cancelled.
      const std::string why = page->processError() ? page->processError()->text() : "cancelled";
      state.SkipWithError(("the page did not import the archive: " + why).c_str());
    }
    // The page goes with its animation, on the harness's clock.
    for (int i = 0; i < 40 && !listener->ended; ++i) harness.advance(0.25);
    RemoveImported(page->importedProjectName());
  }
  state.counters["MB"] = static_cast<double>(total >> 20);
  state.counters["engine_s"] = engineSeconds;
  state.counters["page_s"] = pageSeconds;
  // An engine time of 10 s and a page time of 10.4 s give 1.04, within the goal; the test avoids a
  // division by zero.
  state.counters["ratio_page_over_engine"] = engineSeconds > 0 ? pageSeconds / engineSeconds : 0;
  std::error_code ignored;
  fs::remove(archive, ignored);
  // Queued work is run out before the shell it may refer to is reset.
  harness.runUntilIdle();
  AppTest::ResetShell();
}
BENCHMARK(BM_ArchiveImportThroughThePageBesideTheEngine)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
