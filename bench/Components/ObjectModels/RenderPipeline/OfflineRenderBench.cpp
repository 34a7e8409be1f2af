// The offline renderer's frames per second on a 10 s 1080p title (render, read-back, BGRA to
// YUV conversion and H.264 encode), beside the ffmpeg program encoding as many frames of a test
// picture with the same x264 settings, run side by side in one process.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Paths/PI_Paths.h"
#include "bench/Components/ObjectModels/RenderPipeline/ChildProgram.h"
#include "bench/Components/ObjectModels/RenderPipeline/TitleClips.h"
#include "tests/Support/TestHome.h"

namespace {

using namespace TimelineModel;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int64_t kTicks = 6000;            // 10 s at 600 ticks a second
constexpr int kFrames = kTicks / 20 + 1;    // the end is inclusive

std::string Folder() {
  static TestSupport::TestHome home;
  static const std::string folder = TestSupport::MakeTempFolder("offline-render-bench");
  return folder;
}

// A new project with one 10 s title clip on its main track.
std::shared_ptr<IClip> TitleProject(std::shared_ptr<Timeline>* timeline, int run) {
  PI_Media_RegisterFillHook();
  std::filesystem::create_directories(PI_Paths_GetDocumentsPath() + "/Projects");
  const std::string name = "Title bench " + std::to_string(run);
  *timeline = std::make_shared<Timeline>(name, PI_Paths_GetDocumentsPath() + "/Projects/" + name, tc30, omEdit);
  const std::string sceneFile = Folder() + "/title.ixl";
  if (!BenchSupport::WriteTitleScene(sceneFile)) return nullptr;
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(LibraryModel::atTitle);
  asset->SetURL(PI_Paths_FileURLForPath(sceneFile));
  asset->SetTitle("Title");
  asset->SetDuration(10);
  auto& track = static_cast<Track&>(*(*timeline)->GetTrackOfType(ttPrimaryVideo, 0));
  auto clip = std::static_pointer_cast<Clip>(track.CreateClipWithDuration(asset, Time(kTicks, 600)));
  clip->SetStartTime(Time(0, 600));
  track.AppendLoadedClip(clip);
  (*timeline)->UpdateDuration();
  return clip;
}

// ffmpeg encoding the same number of frames of its test picture: H.264 High, w x h x 10 bit/s,
// a key frame every 10 frames, the writer's x264 preset, no audio.
BenchSupport::ChildRun PeerEncode() {
  return BenchSupport::RunProgram(
      {"ffmpeg", "-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
       "testsrc2=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=30", "-frames:v",
       std::to_string(kFrames), "-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high", "-b:v",
       std::to_string(int64_t(kWidth) * kHeight * 10), "-g", "10", "-pix_fmt", "yuv420p", "-an",
       Folder() + "/peer.mp4"},
      Folder() + "/peer.log");
}

void RenderTitle10s1080pAgainstFFmpeg(benchmark::State& state) {
  double ours = 0, peer = 0;
  int run = 0;
  for (auto _ : state) {
    std::shared_ptr<Timeline> timeline;
    const std::shared_ptr<IClip> clip = TitleProject(&timeline, ++run);
    if (!clip) {
      state.SkipWithError("the title scene could not be made");
      return;
    }
    const BenchSupport::TitleRenderRun rendered = BenchSupport::RenderTitleClip(clip, timeline, kWidth, kHeight);
    const BenchSupport::ChildRun encoded = PeerEncode();
    if (!rendered.ok || !encoded.ok) {
      state.SkipWithError("the title render or the ffmpeg encode failed");
      return;
    }
    ours += rendered.seconds;
    peer += encoded.seconds;
  }
  const double frames = static_cast<double>(kFrames) * static_cast<double>(run);
  const double fps = ours > 0 ? frames / ours : 0, peerFPS = peer > 0 ? frames / peer : 0;
  state.counters["fps"] = fps;
  state.counters["ffmpeg_fps"] = peerFPS;
  state.counters["fps_ratio_to_ffmpeg"] = peerFPS > 0 ? fps / peerFPS : 0;
}
BENCHMARK(RenderTitle10s1080pAgainstFFmpeg)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
