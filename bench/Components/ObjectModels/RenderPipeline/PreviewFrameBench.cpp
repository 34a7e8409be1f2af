// The preview's frame time: from a new current time on a montage clip with two 1080p video inputs
// to the render-complete callback, previewed at 1280 x 720 headless, each frame one step on. Run
// side by side in one process with the decoders of single-frame reads kept open and with a new
// reader for every frame, and beside the floor: the same montage without its inputs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/RenderPipeline/PI_FrameReader.h"
#include "Components/ObjectModels/RenderPipeline/Player.h"
#include "Components/ObjectModels/RenderPipeline/SourceProvider.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Host/Dispatch/RunLoop.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Components/ObjectModels/RenderPipeline/FakeTimeline.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

namespace {

using namespace RenderModelTest;

constexpr int kPreviewWidth = 1280;
constexpr int kPreviewHeight = 720;
constexpr int kFrames = 90;  // three seconds of each input

// Two 1080p movies made at the first run.
const std::vector<std::string>& Inputs() {
  static TestSupport::TestHome home;
  static const std::vector<std::string> paths = [] {
    const std::string folder = TestSupport::MakeTempFolder("preview-bench");
    std::vector<std::string> made;
    for (const char* name : {"left.mp4", "right.mp4"}) {
      MediaFixtures::ClipRecipe recipe;
      recipe.width = 1920;
      recipe.height = 1080;
      recipe.frameCount = kFrames;
      recipe.withAudio = false;
      recipe.keyInterval = 30;
      const std::string path = folder + "/" + name;
      if (MediaFixtures::WriteClip(path, recipe)) made.push_back(path);
    }
    return made;
  }();
  return paths;
}

struct Preview {
  std::shared_ptr<FakeTimeline> timeline = std::make_shared<FakeTimeline>();
  std::shared_ptr<RenderModel::SourceProvider> provider = std::make_shared<RenderModel::SourceProvider>(nullptr);
  std::unique_ptr<RenderModel::Player> player;
  std::atomic<int> frames{0};

  explicit Preview(bool withInputs) {
    std::vector<std::string> refIDs;
    auto clip = std::make_shared<FakeSceneClip>(MontageScene(2, &refIDs), Time(0, 600), Time(kFrames * 20, 600));
    if (withInputs) {
      for (size_t i = 0; i < refIDs.size() && i < Inputs().size(); ++i) {
        auto asset = std::make_shared<LibraryModel::Asset>();
        asset->SetAssetType(LibraryModel::atVideo);
        asset->SetURL(PI_Paths_FileURLForPath(Inputs()[i]));
        auto media = std::make_shared<Media>(asset, std::weak_ptr<TimelineArchive>(), false);
        PI_FillMediaFromDevice(*media, tc30);
        media->SetFitMode(fmAspectFit, false);
        clip->AddInput(media, refIDs[i]);
      }
    }
    timeline->track->clips.push_back(clip);
    player = std::make_unique<RenderModel::Player>(nullptr, provider);
    player->SetRenderCompleteCallback([](void* context) { ++*static_cast<std::atomic<int>*>(context); }, &frames);
    player->Initialize(nullptr, kPreviewWidth, kPreviewHeight, timeline, 1.0, 30.0);
  }
  ~Preview() { player.reset(); }

  // Seconds from the new time to the render-complete callback on the main queue.
  double Frame(int index) {
    const int before = frames;
    const auto start = std::chrono::steady_clock::now();
    player->SetCurrentTime(Time(static_cast<int64_t>(index % kFrames) * 20, 600));
    Dispatch::RunLoop::Main().RunUntil([&] { return frames > before; }, 30.0);
    const auto end = std::chrono::steady_clock::now();
    // Let the machine come to rest before the next time.
    RenderModel::GetPlayerQueue().Sync([] {});
    return std::chrono::duration<double>(end - start).count();
  }
};

double FloorSeconds() {
  static const double floor = [] {
    Preview preview(false);
    preview.Frame(0);  // the scene load
    double total = 0;
    for (int i = 1; i <= 20; ++i) total += preview.Frame(i);
    return total / 20;
  }();
  return floor;
}

void RunPreview(benchmark::State& state, size_t keptDecoders) {
  setenv("EGL_PLATFORM", "surfaceless", 0);
  OrsaRender::InstallRenderEGL2();
  OrsaNodesStandard::InstallNodesStandard();
  if (Inputs().size() < 2) {
    state.SkipWithError("the input movies could not be made");
    return;
  }
  const double floor = FloorSeconds();
  PI_SetKeptDecoderLimit(keptDecoders);
  Preview preview(true);
  preview.Frame(0);  // the scene load and the first frames
  int index = 1;
  double total = 0;
  for (auto _ : state) {
    const double seconds = preview.Frame(index++);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double mean = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
  state.counters["msPerFrame"] = mean * 1000;
  state.counters["floorMsPerFrame"] = floor * 1000;
  state.counters["ratioToFloor"] = floor > 0 ? mean / floor : 0;
  PI_SetKeptDecoderLimit(4);
  PI_EndKeptDecoders();
}

void BM_PreviewFrameKeptDecoders(benchmark::State& state) { RunPreview(state, 4); }
void BM_PreviewFrameNewReaderEachFrame(benchmark::State& state) { RunPreview(state, 0); }

BENCHMARK(BM_PreviewFrameKeptDecoders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_PreviewFrameNewReaderEachFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
