// The movie export beside the ffmpeg program transcoding with the same x264 settings: a 30 s
// 1080p clip alone (time ratio and the PSNR of the untouched clip on each plane), and a simple
// timeline of two clips with a 1 s dissolve, an overlay clip, a title and sound fades (time ratio,
// where the time went, and peak memory over ffmpeg's own). The timeline is exported in a process
// of its own, this program started again for that one benchmark, so that its peak is its own and
// not what earlier benchmarks left behind. Inputs are made by ffmpeg's test sources at the first
// run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/RenderPipeline/CompositionEntries.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Host/Dispatch/RunLoop.h"
#include "Platform/Paths/PI_Paths.h"
#include "bench/Components/ObjectModels/RenderPipeline/ChildProgram.h"
#include "bench/Components/ObjectModels/RenderPipeline/TitleClips.h"
#include "tests/Support/TestHome.h"

namespace {

using namespace TimelineModel;
using BenchSupport::ChildRun;
using BenchSupport::HighWaterKB;
using BenchSupport::RunProgram;

constexpr int kWidth = 1920, kHeight = 1080, kMultiplier = 4, kKeyInterval = 30;

// The child that exports the timeline is told by its environment what to do and where; it never
// starts a child of its own (its parent benchmarks are not even registered).
constexpr char kChildFolder[] = "TARNWICK_EXPORT_BENCH_CHILD_FOLDER";
constexpr char kChildResult[] = "TARNWICK_EXPORT_BENCH_CHILD_RESULT";
constexpr char kChildBenchmark[] = "ExportSimpleTimelineInItsOwnProcess";

bool IsChild() { return getenv(kChildFolder) != nullptr; }

std::string Folder() {
  static TestSupport::TestHome home;
  static const std::string folder = IsChild() ? std::string(getenv(kChildFolder))
                                              : TestSupport::MakeTempFolder("export-bench");
  return folder;
}

// 30 s of a moving test picture with a tone, 1080p at 30 frames per second.
std::string MakeInput(const std::string& name, const std::string& source) {
  const std::string path = Folder() + "/" + name;
  if (std::filesystem::exists(path)) return path;
  RunProgram({"ffmpeg", "-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
              source + "=size=1920x1080:rate=30:duration=30", "-f", "lavfi", "-i",
              "sine=frequency=440:sample_rate=44100:duration=30", "-ac", "2", "-c:v", "libx264", "-preset",
              "veryfast", "-b:v", "12M", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path},
             Folder() + "/make.log");
  return path;
}

// ffmpeg transcoding the clip with the export's x264 settings, default threading.
ChildRun PeerTranscode(const std::string& input) {
  return RunProgram({"ffmpeg", "-y", "-nostdin", "-loglevel", "error", "-i", input, "-c:v", "libx264", "-preset",
                     "veryfast", "-profile:v", "high", "-b:v", std::to_string(kWidth * kHeight * kMultiplier), "-g",
                     std::to_string(kKeyInterval), "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "176400", "-ar",
                     "44100", "-ac", "2", Folder() + "/peer.mp4"},
                    Folder() + "/peer.log");
}

// PSNR of each plane of `movie` against `reference`, by ffmpeg's psnr filter.
bool PlanePSNR(const std::string& movie, const std::string& reference, double psnr[3]) {
  const ChildRun run = RunProgram({"ffmpeg", "-nostdin", "-i", movie, "-i", reference, "-lavfi", "psnr", "-f", "null", "-"},
                                  Folder() + "/psnr.log");
  std::smatch match;
  static const std::regex line(R"(PSNR y:([0-9.inf]+) u:([0-9.inf]+) v:([0-9.inf]+))");
  if (!run.ok || !std::regex_search(run.errorText, match, line)) return false;
  for (int i = 0; i < 3; ++i) psnr[i] = match[i + 1] == "inf" ? 99.0 : std::stod(match[i + 1]);
  return true;
}

std::shared_ptr<LibraryModel::IAsset> Source(LibraryModel::AssetType type, const std::string& path, double seconds) {
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(type);
  asset->SetURL(PI_Paths_FileURLForPath(path));
  asset->SetTitle(std::filesystem::path(path).filename().string());
  asset->SetDuration(seconds);
  return asset;
}

std::shared_ptr<IClip> Place(Track& track, const std::shared_ptr<LibraryModel::IAsset>& asset, int64_t start,
                             int64_t duration, int64_t in = 0) {
  auto clip = std::static_pointer_cast<Clip>(track.CreateClipWithDuration(asset, Time(duration, 600)));
  clip->SetStartTime(Time(start, 600));
  if (auto media = clip->GetMedia(0)) media->SetStartTime(Time(in, 600));
  track.AppendLoadedClip(clip);
  return clip;
}

std::shared_ptr<Timeline> NewTimeline(const std::string& name) {
  PI_Media_RegisterFillHook();
  std::filesystem::create_directories(PI_Paths_GetDocumentsPath() + "/Projects");
  const std::string path = PI_Paths_GetDocumentsPath() + "/Projects/" + name;
  std::filesystem::remove(path);
  return std::make_shared<Timeline>(name, path, tc30, omEdit);
}

std::shared_ptr<Timeline> OneClip(const std::string& clip) {
  auto timeline = NewTimeline("One clip");
  Place(static_cast<Track&>(*timeline->GetTrackOfType(ttPrimaryVideo, 0)), Source(LibraryModel::atVideo, clip, 30),
        0, 18000);
  timeline->UpdateTransitionFlags();
  timeline->UpdateDuration();
  return timeline;
}

// | A 0-15 s | 1 s dissolve | B to 30 s |, B over A from 5 to 10 s on an overlay track, a 2 s
// title from 12 s on the overlay track (rendered to its movie by the offline renderer first, as
// the export screens have it done), A fading in and B fading out.
std::shared_ptr<Timeline> SimpleTimeline(const std::string& a, const std::string& b, std::string* titleNote,
                                         double* titleSeconds) {
  auto timeline = NewTimeline("Simple timeline");
  auto& primary = static_cast<Track&>(*timeline->GetTrackOfType(ttPrimaryVideo, 0));
  auto first = Place(primary, Source(LibraryModel::atVideo, a, 30), 0, 9000);
  auto dissolve = Source(LibraryModel::atVTransition, Folder() + "/Cross Dissolve.mov", 1);
  dissolve->SetInput(0, false, "a", "", 0.0, 0.5);
  dissolve->SetInput(1, false, "b", "", 0.0, 0.5);
  Place(primary, dissolve, 9000, 600);
  auto second = Place(primary, Source(LibraryModel::atVideo, b, 30), 9600, 8400, 600);
  first->GetMedia(0)->SetFadeInDuration(Time(600, 600));
  second->GetMedia(0)->SetFadeOutDuration(Time(1200, 600));
  auto overlay = timeline->CreateTrack(ttVideo);
  timeline->InsertTrack(overlay, nullptr);
  Place(static_cast<Track&>(*overlay), Source(LibraryModel::atVideo, b, 30), 3000, 3000, 3000);
  const std::string sceneFile = Folder() + "/title.ixl";
  *titleNote = "not rendered";
  if (BenchSupport::WriteTitleScene(sceneFile)) {
    auto title = Place(static_cast<Track&>(*overlay), Source(LibraryModel::atTitle, sceneFile, 4), 7200, 1200);
    const BenchSupport::TitleRenderRun run = BenchSupport::RenderTitleClip(title, timeline, kWidth, kHeight);
    if (run.ok) *titleNote = "rendered";
    *titleSeconds = run.seconds;
  }
  timeline->UpdateTransitionFlags();
  timeline->UpdateDuration();
  return timeline;
}

RenderModel::OutputSettings Settings() {
  RenderModel::OutputSettings settings;
  settings.resolutionSettings = {kWidth, kHeight};
  settings.compressionSettings = {0, 1, 10, kMultiplier, kKeyInterval};
  settings.audioSettings.audioSampleRate = 44100;
  settings.timeStep = 20;
  settings.timeScale = 600;
  return settings;
}

// Through the export entry and the session, as the export screens run it; the seconds of the
// session's export, or a negative number on failure.
double ExportTimeline(const std::shared_ptr<Timeline>& timeline, const std::string& path,
                      AV::CompositionExportCounts* counts = nullptr) {
  std::shared_ptr<RenderModel::PIAssetExportSession> session;
  bool made = false;
  PI_CreateIOSCompositionForExport(timeline, {}, {}, Settings(), [&](auto s) {
    session = std::move(s);
    made = true;
  });
  Dispatch::RunLoop::Main().RunUntil([&] { return made; });
  if (!session) return -1;
  session->setExportFolderForTesting(Folder());
  session->setOutputURL(path);
  std::atomic<bool> done{false};
  const auto start = std::chrono::steady_clock::now();
  session->ExportAsynchronously([&] { done = true; });
  while (!done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (counts) *counts = session->exportCounts();
  return session->status() == RenderModel::kExportCompleted ? seconds : -1;
}

void ResetHighWater() { std::ofstream("/proc/self/clear_refs") << "5"; }

void ExportOneClip1080pAgainstFFmpeg(benchmark::State& state) {
  const std::string clip = MakeInput("a.mp4", "testsrc2");
  auto timeline = OneClip(clip);
  double ours = 0, peer = 0;
  for (auto _ : state) {
    const double seconds = ExportTimeline(timeline, Folder() + "/one clip.mp4");
    const ChildRun run = PeerTranscode(clip);
    if (seconds < 0 || !run.ok) {
      state.SkipWithError("an export or the ffmpeg transcode failed");
      return;
    }
    ours += seconds;
    peer += run.seconds;
  }
  double psnr[3] = {0, 0, 0};
  PlanePSNR(Folder() + "/one clip.mp4", clip, psnr);
  state.counters["ratio_to_ffmpeg"] = peer > 0 ? ours / peer : 0;
  state.counters["export_s"] = ours / static_cast<double>(state.iterations());
  state.counters["ffmpeg_s"] = peer / static_cast<double>(state.iterations());
  state.counters["psnr_y"] = psnr[0];
  state.counters["psnr_u"] = psnr[1];
  state.counters["psnr_v"] = psnr[2];
}

// What the child found, as "name value" lines in its result file.
struct TimelineRun {
  bool ok = false;
  std::map<std::string, double> figures;
  std::string titleNote;
};

void ExportSimpleTimelineInItsOwnProcess(benchmark::State& state) {
  const std::string a = MakeInput("a.mp4", "testsrc2");
  const std::string b = MakeInput("b.mp4", "testsrc");
  std::ofstream result(getenv(kChildResult));
  for (auto _ : state) {
    std::string titleNote;
    double titleSeconds = 0;
    auto timeline = SimpleTimeline(a, b, &titleNote, &titleSeconds);
    // Only what the export adds counts: the peak from here on.
    ResetHighWater();
    AV::CompositionExportCounts counts;
    const double seconds = ExportTimeline(timeline, Folder() + "/timeline.mp4", &counts);
    const long peakKB = HighWaterKB();
    if (seconds < 0) return;
    result << "export_s " << seconds << "\npeak_kb " << peakKB << "\ntitle_render_s " << titleSeconds << "\ndecode_s "
           << counts.decodeSeconds << "\ncompose_s " << counts.composeSeconds << "\nencode_s " << counts.encodeSeconds << "\nsound_s " << counts.soundSeconds << "\nwait_s " << counts.waitSeconds
           << "\npassed_through " << counts.passedThroughFrames << "\ncomposed " << counts.composedFrames
           << "\ntitle " << titleNote << "\n";
  }
}

TimelineRun ExportSimpleTimelineInAChild() {
  TimelineRun run;
  if (IsChild()) return run;  // a child never starts another
  const std::string resultFile = Folder() + "/child-result.txt";
  std::filesystem::remove(resultFile);
  const ChildRun child = RunProgram({"/proc/self/exe", std::string("--benchmark_filter=^") + kChildBenchmark + "/"},
                                    Folder() + "/child.log",
                                    {std::string(kChildFolder) + "=" + Folder(), std::string(kChildResult) + "=" + resultFile});
  std::ifstream in(resultFile);
  std::string name;
  while (in >> name) {
    if (name == "title") {
      std::getline(in >> std::ws, run.titleNote);
    } else {
      in >> run.figures[name];
    }
  }
  run.ok = child.ok && run.figures.count("export_s");
  return run;
}

void ExportSimpleTimeline1080pAgainstFFmpeg(benchmark::State& state) {
  const std::string a = MakeInput("a.mp4", "testsrc2");
  MakeInput("b.mp4", "testsrc");
  double ours = 0, peer = 0;
  long peerPeakKB = 0;
  TimelineRun run;
  for (auto _ : state) {
    run = ExportSimpleTimelineInAChild();
    const ChildRun transcode = PeerTranscode(a);
    if (!run.ok || !transcode.ok) {
      state.SkipWithError("the export (in its own process) or the ffmpeg transcode failed");
      return;
    }
    ours += run.figures["export_s"];
    peer += transcode.seconds;
    peerPeakKB = transcode.peakKB;
  }
  const double n = static_cast<double>(state.iterations());
  const long peakKB = static_cast<long>(run.figures["peak_kb"]);
  state.counters["ratio_to_ffmpeg"] = peer > 0 ? ours / peer : 0;
  state.counters["export_s"] = ours / n;
  state.counters["ffmpeg_s"] = peer / n;
  // Where the time went: the title's render before the export, and in the export the sources'
  // decoding, the composing of drawn pictures and the encoding, each on the thread that did it
  // (the picture thread runs ahead of the encoder, so the three overlap), the sound's mixing and
  // encoding on its own thread, and the pictures' encoder waiting for pictures or the sound.
  for (const char* figure : {"title_render_s", "decode_s", "compose_s", "encode_s", "sound_s", "wait_s"}) {
    state.counters[figure] = run.figures[figure];
  }
  state.counters["frames_passed_through"] = run.figures["passed_through"];
  state.counters["frames_composed"] = run.figures["composed"];
  state.counters["peak_rss_over_x264_mb"] = static_cast<double>(peakKB - peerPeakKB) / 1024.0;
  // The two peaks behind it: the exporting process's from the export's start, and ffmpeg's.
  state.counters["peak_rss_mb"] = static_cast<double>(peakKB) / 1024.0;
  state.counters["ffmpeg_peak_rss_mb"] = static_cast<double>(peerPeakKB) / 1024.0;
  state.SetLabel("title: " + run.titleNote);
}

// The parent's benchmarks in a parent only, the child's in the child only.
[[maybe_unused]] const bool registered = [] {
  if (IsChild()) {
    benchmark::RegisterBenchmark(kChildBenchmark, ExportSimpleTimelineInItsOwnProcess)->Iterations(1)->UseRealTime();
  } else {
    benchmark::RegisterBenchmark("ExportOneClip1080pAgainstFFmpeg", ExportOneClip1080pAgainstFFmpeg)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ExportSimpleTimeline1080pAgainstFFmpeg", ExportSimpleTimeline1080pAgainstFFmpeg)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
