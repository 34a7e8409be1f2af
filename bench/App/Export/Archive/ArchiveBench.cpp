// Packing and unpacking a project archive of generated media beside `cp` of the same files: the
// 32 KiB block copies should stay within twice the plain copy. TARNWICK_ARCHIVE_BENCH_MB sets the
// amount of media (1024 by default).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "App/Export/Archive/ArchiveEngine.h"
#include "bench/App/Export/Support/GeneratedMedia.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/RunLoop.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Times a shell copy, the packing of an archive and its unpacking over the same generated media,
// and reports both engine times as ratios to the copy. The engine tells its end through a callback
// that sets two locals, and RunToEnd turns the main run loop until that has happened. The steps
// depend on their order: the pack writes the archive that the unpack then reads.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Runs one engine to its completion; false on an error.
bool RunToEnd(const std::shared_ptr<Archive::ArchiveEngine>& engine, bool& done, bool& failed, bool direct) {
  // The pack is started with writeArchive and the unpack with processArchive; the end of both is
  // known only from the callback.
  if (direct) {
    engine->writeArchive();
  } else {
    engine->processArchive();
  }
  // `done` and `failed` are the caller's locals, written by the callback while this loop turns, so
  // `failed` has a meaning only once the loop has returned.
  Dispatch::RunLoop::Main().RunUntil([&] { return done; });
  return !failed;
}

void BM_PackAndUnpackBesideCopy(benchmark::State& state) {
  TestSupport::TestHome home;
  Wiring::RegisterStartHooks();
  LibraryModel::AssetLibrary::Shared()->OpenLibrary(true);
  const char* megabytes = std::getenv("TARNWICK_ARCHIVE_BENCH_MB");
  // The shift turns MiB into bytes: 1024 becomes 1,073,741,824, or 134,217,728 for each of the
  // eight files.
  const uint64_t total = uint64_t(megabytes ? std::atoi(megabytes) : 1024) << 20;
  const int files = 8;
  const std::string documents = PI_Paths_GetDocumentsPath();
  const std::string source = documents + "/UserVideos";
  const std::vector<Archive::MediaInfo> list = BenchSupport::WriteGeneratedMedia(source, total, files, 7);
  const std::shared_ptr<TimelineModel::ITimeline> timeline =
      TimelineModel::GetTimelineManager()->CreateTimeline("Bench", TimelineModel::tc30);
  const std::string archive = home.path() + "/Bench.rado";
  double cpSeconds = 0, packSeconds = 0, unpackSeconds = 0;
  for (auto _ : state) {
    // If the folder were still there, `cp -r` would put the source inside it as copy/UserVideos
    // instead of making it anew.
    fs::remove_all(home.path() + "/copy");
    Clock::time_point start = Clock::now();
    // The sync is part of the timed command, so the copy's time includes the flush to disk, as the
    // unpack's does below.
    const std::string copy = "cp -r '" + source + "' '" + home.path() + "/copy' && sync";
    if (std::system(copy.c_str()) != 0) state.SkipWithError("cp failed");
    cpSeconds = Seconds(start);

    bool done = false, failed = false;
    auto pack = Archive::ArchiveEngine::exportArchiveWithFormat(
        Archive::kFormatTWiOS, timeline, archive, nullptr, [&](const Archive::ArchiveResult& e) {
          failed = e.has_value();
          done = true;
        });
    pack->setMediaInfoArray(list);
    start = Clock::now();
    if (!RunToEnd(pack, done, failed, true)) state.SkipWithError("pack failed");
    packSeconds = Seconds(start);

    // Still true from the pack, `done` would end the wait for the unpack at once.
    done = false, failed = false;
    auto unpack = Archive::ArchiveEngine::importArchiveWithFilePath(archive, nullptr,
                                                                    [&](const Archive::ArchiveResult& e) {
                                                                      failed = e.has_value();
                                                                      done = true;
                                                                    });
    start = Clock::now();
    if (!RunToEnd(unpack, done, failed, false)) state.SkipWithError("unpack failed");
    std::system("sync");
    unpackSeconds = Seconds(start);
    // Only the Imported subfolder goes; the generated files beside it are the source of the copy
    // and the pack.
    fs::remove_all(documents + "/UserVideos/Imported");
    fs::remove(documents + "/Projects/" + unpack->importProjectName());
  }
  state.counters["MB"] = static_cast<double>(total >> 20);
  state.counters["cp_s"] = cpSeconds;
  state.counters["pack_s"] = packSeconds;
  state.counters["unpack_s"] = unpackSeconds;
  // A copy of 2 s and a pack of 3 s give 1.5.
  state.counters["pack_vs_cp"] = packSeconds / cpSeconds;
  state.counters["unpack_vs_cp"] = unpackSeconds / cpSeconds;
  fs::remove(archive);
}
BENCHMARK(BM_PackAndUnpackBesideCopy)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
