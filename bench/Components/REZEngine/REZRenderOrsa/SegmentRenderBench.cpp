// Many animated segments through the render bridge and the real render engine, headless at
// 1280x720, at 30 fps: 2,000 quads of one material whose every segment moves and changes colour
// each frame, and beside them a real text layer of 2,000 letters (raster provider glyphs, a face
// detail) whose every letter does the same while the layer itself is animated. Reported per
// frame, and as the share of the 33 ms a frame may take ("frame_share"); the bridge alone is
// measured beside the whole frame. The text runs frame by frame alternately with the quads in
// the same process, and reports its time over theirs ("over_quads").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZObjectsStandard/ImageGlyphCache2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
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
// The text: 40 lines of 50 drawn letters each, with spaces between the words (spaces and line
// breaks draw nothing).
constexpr int kTextLines = 40;
constexpr int kLettersPerLine = 50;
constexpr int kLetters = kTextLines * kLettersPerLine;

std::string LongText() {
  const std::string words = "Quick brown foxes jump over lazy dogs at dawn; ";
  std::string text;
  size_t at = 0;
  for (int line = 0; line < kTextLines; ++line) {
    if (line > 0) text += '\n';
    for (int drawn = 0; drawn < kLettersPerLine; at = (at + 1) % words.size()) {
      const char letter = words[at];
      if (letter == ' ' && (drawn == 0 || text.back() == ' ')) continue;
      text += letter;
      if (letter != ' ') ++drawn;
    }
  }
  return text;
}

constexpr double kFPS = 30.0;
constexpr int32_t kTextPoints = 9;

Orsa::ImageSettings BGRA(int32_t width, int32_t height) { return Orsa::TopDownImage(Orsa::pfBGRA32, width, height); }

enum class Content { kQuads, kText };

// The render back end and the title object types, for the titles made while it lives.
struct TitleTypes {
  TitleTypes() {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
    while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
    REZRenderOrsaTest::UseTypesWithTestSegments();
    GraphFactory::Initialize();
  }
  ~TitleTypes() { GraphFactory::Shutdown(); }
};

struct Title {
  explicit Title(Content content) {
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
    factory->SetResolution(kWidth, kHeight, 1.0);
    bridge = std::dynamic_pointer_cast<REZRenderOrsa::RenderOrsa>(factory->CreateObject("RenderOrsa", true));
    scene = factory->CreateObject("Scene", true);
    // The title scene has the picture's size, so its text is laid out for it.
    scene->GetParameterList().FindParameter("SceneWidth").SetValue(Value(kWidth));
    scene->GetParameterList().FindParameter("SceneHeight").SetValue(Value(kHeight));
    scene->GetParameterList().FindParameter("ScenePixelAspect").SetValue(Value(1.0));
    if (content == Content::kQuads) {
      MakeQuads();
    } else if (!MakeText()) {
      return;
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
    text.reset();
    scene.reset();
    factory->DestroyAllObjects();
    factory.reset();
    GraphFactory::Shutdown();
    output.reset();
    sample.reset();
    orsaScene.reset();
    if (instance) instance->Shutdown();
  }
  // A page of small quads of one material, 50 to a row.
  void MakeQuads() {
    segments = std::dynamic_pointer_cast<REZRenderOrsaTest::TestSegments>(factory->CreateObject("TestSegments", true));
    factory->CreateConnection(ctSceneToRoot, scene, segments);
    std::shared_ptr<Object> material = factory->CreateObject("Material", true);
    factory->CreateConnection(ctObjectToMaterial, segments, material);
    for (int i = 0; i < kQuads; ++i) {
      segments->AddRootSegment(segments->Piece(false, material->GetObjectID(), -0.5 + (i % 50) / 50.0,
                                               0.4 - (i / 50) / 50.0, 0.015, 0.015));
    }
  }
  // A page of text in a small font with a one-detail look, built as the engine builds a layer
  // after a new font and look: laid out, its glyphs drawn into the atlas.
  bool MakeText() {
    std::shared_ptr<Object> look = factory->CreateObject("Look", true);
    factory->CreateConnection(ctSceneToLook, scene, look);
    std::shared_ptr<Object> face = factory->CreateObject("Detail", true);
    factory->CreateConnection(ctLookToDetail, look, face);
    std::shared_ptr<Object> font = factory->CreateObject("Font", true);
    font->GetParameterList().FindParameter("PointsHeight").SetValue(Value(int32_t{kTextPoints}));
    text = std::dynamic_pointer_cast<REZObjectsStandard::TextLayer>(factory->CreateObject("TextLayer", true));
    if (!text) return false;
    ParameterList& p = text->GetParameterList();
    p.FindParameter("CurrentFontID").SetValue(Value(font->GetObjectID()));
    p.FindParameter("CurrentLookID").SetValue(Value(look->GetObjectID()));
    p.FindParameter("TextString").SetValue(Value(LongText()));
    text->Rebuild();
    factory->CreateConnection(ctSceneToRoot, scene, text);
    std::shared_ptr<REZObjectsStandard::ImageGlyphCache2> cache = text->GetGlyphCache();
    const REZObjectsStandard::ImageGlyphCache2::GlyphMap* map = cache ? cache->GetGlyphMap(0) : nullptr;
    return text->GetDetailMaterialCount() == 1 && map && !map->usedRects.empty() &&
           text->GetItemCount(REZObjectsStandard::TextLayer::kDetails) == kLetters;
  }
  // Every segment (every letter) bobs and fades with its own phase; the text layer also moves
  // as a whole, so it places its letters again every frame.
  void Animate(int frame) {
    const double t = frame / kFPS;
    if (text) {
      const int32_t count = text->GetItemCount(REZObjectsStandard::TextLayer::kLetters);
      for (int32_t i = 0; i < count; ++i) Bob(*text->GetSegment(REZObjectsStandard::TextLayer::kLetters, i), t, i);
      text->GetParameterList().FindParameter("PositionX").SetValue(Value(0.02 * std::sin(t)));
      text->SetHaveCalcValuesChanged(true);
      return;
    }
    for (int i = 0; i < kQuads; ++i) Bob(*segments->GetRootSegment(i), t, i);
    segments->SetHaveCalcValuesChanged(true);
  }
  static void Bob(Segment& segment, double t, int i) {
    ParameterList& p = segment.GetParameterList();
    p.GetParameter(Segment::indexPositionY).SetValue(Value(0.01 * std::sin(t * 3.0 + i * 0.1)));
    p.GetParameter(Segment::indexObjectColorAlpha).SetValue(Value(0.5 + 0.5 * std::cos(t + i * 0.05)));
  }
  bool Render() {
    return instance->RenderSample(orsaScene, sample) && instance->DoReadback(sample);
  }

  std::shared_ptr<GraphFactory> factory;
  std::shared_ptr<REZRenderOrsa::RenderOrsa> bridge;
  std::shared_ptr<Object> scene;
  std::shared_ptr<REZRenderOrsaTest::TestSegments> segments;
  std::shared_ptr<REZObjectsStandard::TextLayer> text;
  std::shared_ptr<Orsa::IEngine> engine;
  std::shared_ptr<Orsa::IInstance> instance;
  std::shared_ptr<Orsa::IScene> orsaScene;
  std::shared_ptr<Orsa::ISample> sample;
  std::shared_ptr<Orsa::IBuffer> output;
  bool ok = false;
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Runs the title's frames, each timed on its own; the text also runs a frame of the quads after
// each of its own, so both see the same load, and reports its time over theirs.
void Frames(benchmark::State& state, Content content, bool render) {
  TitleTypes types;
  Title title(content);
  std::unique_ptr<Title> quads = content == Content::kText ? std::make_unique<Title>(Content::kQuads) : nullptr;
  if (!title.ok || (quads && !quads->ok)) {
    state.SkipWithError("no headless render instance, or the title was not built");
    return;
  }
  const auto frame = [render](Title& t, int number) {
    t.Animate(number);
    return t.bridge->Process() && (!render || t.Render());
  };
  double seconds = 0.0, quadSeconds = 0.0;
  int number = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool drawn = frame(title, number);
    const double elapsed = Seconds(start, Clock::now());
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    if (!drawn) state.SkipWithError("the frame was not drawn");
    if (quads) {
      const Clock::time_point quadStart = Clock::now();
      if (!frame(*quads, number)) state.SkipWithError("the quads' frame was not drawn");
      quadSeconds += Seconds(quadStart, Clock::now());
    }
    ++number;
  }
  if (number == 0) return;
  const double perFrame = seconds / number;
  state.counters["ms_per_frame"] = perFrame * 1000.0;
  state.counters["frame_share"] = perFrame * kFPS;
  if (quads && quadSeconds > 0.0) {
    state.counters["quads_ms_per_frame"] = quadSeconds / number * 1000.0;
    state.counters["over_quads"] = seconds / quadSeconds;
  }
}

void BridgeOnly(benchmark::State& state, Content content) { Frames(state, content, false); }
void BridgeAndRender(benchmark::State& state, Content content) { Frames(state, content, true); }

void BM_AnimatedSegmentsBridgeOnly(benchmark::State& state) { BridgeOnly(state, Content::kQuads); }
BENCHMARK(BM_AnimatedSegmentsBridgeOnly)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_AnimatedSegmentsBridgeAndRender(benchmark::State& state) { BridgeAndRender(state, Content::kQuads); }
BENCHMARK(BM_AnimatedSegmentsBridgeAndRender)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_AnimatedTextBridgeOnly(benchmark::State& state) { BridgeOnly(state, Content::kText); }
BENCHMARK(BM_AnimatedTextBridgeOnly)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_AnimatedTextBridgeAndRender(benchmark::State& state) { BridgeAndRender(state, Content::kText); }
BENCHMARK(BM_AnimatedTextBridgeAndRender)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
