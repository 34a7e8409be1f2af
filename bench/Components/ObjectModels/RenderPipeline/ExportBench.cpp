// The movie export beside the ffmpeg program transcoding with the same x264 settings, run side by
// side in one process: a 30 s 1080p clip alone (time ratio and the PSNR of the untouched clip on
// each plane), and a simple timeline of two clips with a 1 s dissolve, an overlay clip, a title
// and sound fades (time ratio and peak memory over ffmpeg's own). Inputs are made by ffmpeg's
// test sources at the first run.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/RenderPipeline/CompositionEntries.h"
#include "Components/ObjectModels/RenderPipeline/OfflineRendererStandIn.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Host/Dispatch/RunLoop.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

extern char** environ;

namespace {

using namespace TimelineModel;

constexpr int kWidth = 1920, kHeight = 1080, kMultiplier = 4, kKeyInterval = 30;

// The peak resident memory of a process, from its status file; 0 when it has none (gone).
long HighWaterKB(const std::string& statusFile = "/proc/self/status") {
  std::ifstream status(statusFile);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  long peakKB = 0;
  std::string errorText;
};

// The program with a fixed argument list, never through a shell; its standard error kept.
ChildRun RunProgram(const std::vector<std::string>& arguments, const std::string& errorFile) {
  ChildRun run;
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  // The child's peak is its own memory's high-water mark, read while it runs: its rusage figure
  // would start from this process's peak, which a spawned child inherits up to its exec.
  const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
  int status = 0;
  for (;;) {
    const long mark = HighWaterKB(statusFile);
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0) return run;
    run.peakKB = std::max(run.peakKB, mark);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream in(errorFile);
  std::stringstream text;
  text << in.rdbuf();
  run.errorText = text.str();
  return run;
}

std::string Folder() {
  static TestSupport::TestHome home;
  static const std::string folder = TestSupport::MakeTempFolder("export-bench");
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

// | A 0-15 s | 1 s dissolve | B to 30 s |, B over A from 5 to 10 s on an overlay track, a title
// (drawn by the offline renderer, here its stand-in: nothing), A fading in and B fading out.
std::shared_ptr<Timeline> SimpleTimeline(const std::string& a, const std::string& b, std::string* titleNote) {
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
  RenderModel::OfflineRendererStandIn renderer;
  renderer.RenderClip(nullptr, kWidth, kHeight, titleNote);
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
double ExportTimeline(const std::shared_ptr<Timeline>& timeline, const std::string& path) {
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
BENCHMARK(ExportOneClip1080pAgainstFFmpeg)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void ExportSimpleTimeline1080pAgainstFFmpeg(benchmark::State& state) {
  const std::string a = MakeInput("a.mp4", "testsrc2");
  const std::string b = MakeInput("b.mp4", "testsrc");
  std::string titleNote;
  auto timeline = SimpleTimeline(a, b, &titleNote);
  double ours = 0, peer = 0;
  long peakKB = 0, peerPeakKB = 0;
  for (auto _ : state) {
    ResetHighWater();
    const double seconds = ExportTimeline(timeline, Folder() + "/timeline.mp4");
    peakKB = HighWaterKB();
    const ChildRun run = PeerTranscode(a);
    if (seconds < 0 || !run.ok) {
      state.SkipWithError("an export or the ffmpeg transcode failed");
      return;
    }
    ours += seconds;
    peer += run.seconds;
    peerPeakKB = run.peakKB;
  }
  state.counters["ratio_to_ffmpeg"] = peer > 0 ? ours / peer : 0;
  state.counters["export_s"] = ours / static_cast<double>(state.iterations());
  state.counters["ffmpeg_s"] = peer / static_cast<double>(state.iterations());
  state.counters["peak_rss_over_x264_mb"] = static_cast<double>(peakKB - peerPeakKB) / 1024.0;
  // The two peaks behind it: this whole process's (the harness included) and the ffmpeg process's.
  state.counters["peak_rss_mb"] = static_cast<double>(peakKB) / 1024.0;
  state.counters["ffmpeg_peak_rss_mb"] = static_cast<double>(peerPeakKB) / 1024.0;
  state.SetLabel("title: " + titleNote);
}
BENCHMARK(ExportSimpleTimeline1080pAgainstFFmpeg)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
