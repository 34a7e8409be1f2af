// Many animated segments through the render bridge and the real render engine, headless at
// 1280x720: 2,000 quads of one material (standing for a long text) whose every segment moves and
// changes colour each frame at 30 fps. Reported per frame, and as the share of the 33 ms a frame
// may take ("frame_share"); the bridge alone is measured beside the whole frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/IEngine.h"
#include "Components/RenderEngine/InstanceSettings.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "tests/Components/REZEngine/REZRenderOrsa/TestSegments.h"

namespace {

using namespace REZEngine;

constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kQuads = 2000;
constexpr double kFPS = 30.0;

Orsa::ImageSettings BGRA(int32_t width, int32_t height) {
  Orsa::ImageSettings image;
  image.width = width;
  image.height = height;
  image.pixelFormat = Orsa::pfBGRA32;
  image.pixelAspect = 1.0;
  image.rowOrder = Orsa::roTopDown;
  image.preMultiplied = true;
  Orsa::ComputeImageSizes(image);
  return image;
}

struct Title {
  Title() {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
    REZRenderOrsaTest::UseTypesWithTestSegments();
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
    factory->SetResolution(kWidth, kHeight, 1.0);
    bridge = std::dynamic_pointer_cast<REZRenderOrsa::RenderOrsa>(factory->CreateObject("RenderOrsa", true));
    scene = factory->CreateObject("Scene", true);
    segments = std::dynamic_pointer_cast<REZRenderOrsaTest::TestSegments>(factory->CreateObject("TestSegments", true));
    factory->CreateConnection(ctSceneToRoot, scene, segments);
    std::shared_ptr<Object> material = factory->CreateObject("Material", true);
    factory->CreateConnection(ctObjectToMaterial, segments, material);
    // A page of small quads, 50 to a row.
    for (int i = 0; i < kQuads; ++i) {
      segments->AddRootSegment(segments->Piece(false, material->GetObjectID(), -0.5 + (i % 50) / 50.0,
                                               0.4 - (i / 50) / 50.0, 0.015, 0.015));
    }
    engine = Orsa::GetEngine();
    instance = engine->CreateInstance();
    Orsa::InstanceSettings settings(nullptr, kWidth, kHeight, Orsa::pfBGRA32, 1.0, 0, true, "");
    settings.input = BGRA(kWidth, kHeight);
    settings.output = BGRA(kWidth, kHeight);
    ok = instance->Initialize(settings);
    if (!ok) return;
    orsaScene = instance->CreateScene();
    sample = instance->CreateSample(orsaScene);
    Orsa::ImageSettings image = BGRA(kWidth, kHeight);
    output = instance->GetBuffer(Orsa::btOutput, image, 0, 0, false);
    sample->SetOutputBuffer(output);
    bridge->SetOrsaInterfaces(instance, orsaScene);
    bridge->SetOrsaSample(sample);
    factory->CreateConnection(ctRenderToScene, bridge, scene);
    ok = bridge->ResourceBegin();
  }
  ~Title() {
    if (ok) bridge->ResourceEnd();
    bridge.reset();
    segments.reset();
    scene.reset();
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
    output.reset();
    sample.reset();
    orsaScene.reset();
    if (instance) instance->Shutdown();
  }
  // Every segment bobs and fades with its own phase.
  void Animate(int frame) {
    const double t = frame / kFPS;
    for (int i = 0; i < kQuads; ++i) {
      ParameterList& p = segments->GetRootSegment(i)->GetParameterList();
      p.GetParameter(Segment::indexPositionY).SetValue(Value(0.01 * std::sin(t * 3.0 + i * 0.1)));
      p.GetParameter(Segment::indexObjectColorAlpha).SetValue(Value(0.5 + 0.5 * std::cos(t + i * 0.05)));
    }
    segments->SetHaveCalcValuesChanged(true);
  }
  bool Render() {
    return instance->RenderSample(orsaScene, sample) && instance->DoReadback(sample);
  }

  std::shared_ptr<GraphFactory> factory;
  std::shared_ptr<REZRenderOrsa::RenderOrsa> bridge;
  std::shared_ptr<Object> scene;
  std::shared_ptr<REZRenderOrsaTest::TestSegments> segments;
  std::shared_ptr<Orsa::IEngine> engine;
  std::shared_ptr<Orsa::IInstance> instance;
  std::shared_ptr<Orsa::IScene> orsaScene;
  std::shared_ptr<Orsa::ISample> sample;
  std::shared_ptr<Orsa::IBuffer> output;
  bool ok = false;
};

// Rates over the wall time: milliseconds a frame, and that time over a frame's 1/30 s.
void Report(benchmark::State& state) {
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / kFPS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AnimatedSegmentsBridgeOnly(benchmark::State& state) {
  Title title;
  if (!title.ok) {
    state.SkipWithError("no headless render instance");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    title.Animate(frame++);
    if (!title.bridge->Process()) state.SkipWithError("the bridge refused the frame");
  }
  Report(state);
}
BENCHMARK(BM_AnimatedSegmentsBridgeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimatedSegmentsBridgeAndRender(benchmark::State& state) {
  Title title;
  if (!title.ok) {
    state.SkipWithError("no headless render instance");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    title.Animate(frame++);
    if (!title.bridge->Process() || !title.Render()) state.SkipWithError("the frame was not drawn");
  }
  Report(state);
}
BENCHMARK(BM_AnimatedSegmentsBridgeAndRender)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
