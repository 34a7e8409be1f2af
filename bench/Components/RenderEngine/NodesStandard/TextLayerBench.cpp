// A 2,000-letter text layer through the text layer node and the target, side by side in one process:
// at 1280x720 plain (the filter pass only) and with a blur, at 960x540 supersampled (drawn at
// 1920x1080) plain and with a blur, against the floor of the same mesh drawn by the custom geometry
// node without passes at 1280x720. Counters: milliseconds per frame of each and their ratios.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaInstance.h"
#include "Host/GL/GLFunctions.h"

namespace {

using Clock = std::chrono::steady_clock;

// At 10 vertices a letter this grid makes 20,000 vertices, within reach of the 16-bit indices in
// SetLetters. Those can address 6,553 letters; with more, the base index would wrap.
constexpr int kColumns = 80;
constexpr int kRows = 25;  // 2,000 letters

Orsa::ImageSettings Format(int32_t width, int32_t height) {
  Orsa::ImageSettings image;
  image.width = width;
  image.height = height;
  image.pixelFormat = Orsa::pfBGRA32;
  image.pixelAspect = 1.0;
  image.rowOrder = Orsa::roTopDown;
  Orsa::ComputeImageSizes(image);
  return image;
}

// The size is in bytes, so callers multiply their element count by 4 for floats and by 2 for
// indices. The largest block, the colours, is 20,000 x 4 x 4 = 320,000 bytes.
Orsa::Value Data(const void* bytes, size_t size) {
  return Orsa::Value(static_cast<const uint8_t*>(bytes), static_cast<uint32_t>(size));
}

// Each letter: a body of two triangles, a convex curve triangle and a concave one; 10 vertices.
void SetLetters(Orsa::INode& node) {
  std::vector<float> positions, coordinates, curves, colours;
  std::vector<uint16_t> indices;
  const float cellW = 1.0f / kColumns, cellH = 1.0f / kRows;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // The grid starts at -0.5 and spans 1 both ways, so adding 0.5 to a position gives its
      // texture coordinate between 0 and 1.
      const float x = -0.5f + column * cellW, y = -0.5f + row * cellH;
      const float w = cellW * 0.8f, h = cellH * 0.8f;
      // Vertices 0 to 3 are a rectangle over the left half, 4 to 6 a triangle pointing right from
      // it, 7 to 9 a flat one along the y edge. Corners that coincide are repeated because their
      // curve coordinates differ.
      const float px[10] = {x, x + w * 0.5f, x + w * 0.5f, x, x + w * 0.5f, x + w, x + w * 0.5f,
                            x, x + w * 0.5f, x + w};
      const float py[10] = {y, y, y + h, y + h, y + h, y + h * 0.5f, y, y, y + h * 0.3f, y};
      // (0, 0), (0.5, 0), (1, 1) are the usual coordinates of a quadratic curve, on which u * u -
      // v is zero. The body's constant (0, 1) gives -1 everywhere, so no edge crosses it. The
      // concave triangle carries the convex values negated.
      const float cu[10] = {0, 0, 0, 0, 0, 0.5f, 1, -0.0f, -0.5f, -1};
      const float cv[10] = {1, 1, 1, 1, 0, 0, 1, -0.0f, -0.0f, -1};
      // Taken before this letter's vertices are appended: with one letter stored, 30 floats / 3
      // gives 10, and the second letter's first triangle becomes 10, 11, 12.
      const auto base = static_cast<uint16_t>(positions.size() / 3);
      for (int i = 0; i < 10; ++i) {
        positions.insert(positions.end(), {px[i], py[i], 0.0f});
        coordinates.insert(coordinates.end(), {px[i] + 0.5f, py[i] + 0.5f});
        curves.insert(curves.end(), {cu[i], cv[i]});
        colours.insert(colours.end(), {1.0f, 0.5f + 0.5f * i / 10.0f, 0.2f, 1.0f});
      }
      for (int i : {0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 9}) indices.push_back(static_cast<uint16_t>(base + i));
    }
  }
  node.SetParameterValue("CustomVB", Data(positions.data(), positions.size() * 4));
  node.SetParameterValue("CustomIB", Data(indices.data(), indices.size() * 2));
  node.SetParameterValue("CustomTB0", Data(coordinates.data(), coordinates.size() * 4));
  node.SetParameterValue("UsageTB2", Orsa::Value("txuFloat2"));
  node.SetParameterValue("CustomTB2", Data(curves.data(), curves.size() * 4));
  node.SetParameterValue("UsageTB3", Orsa::Value("txuColor"));
  node.SetParameterValue("CustomTB3", Data(colours.data(), colours.size() * 4));
}

// One instance drawing the letters through a node class into a read-back output.
struct Variant {
  Variant(int32_t width, int32_t height, const char* nodeClass, int32_t blur) {
    instance = std::static_pointer_cast<Orsa::OrsaInstance>(Orsa::GetEngine()->CreateInstance());
    Orsa::InstanceSettings settings(nullptr, width, height, Orsa::pfBGRA32, 1.0, 0, true, "");
    settings.input = settings.output = Format(width, height);
    if (!instance->Initialize(settings)) {
      // A null instance is the sign of failure that the benchmark tests; scene and sample are
      // still null then, and the destructor copes with that.
      instance.reset();
      return;
    }
    scene = instance->CreateScene();
    auto text = scene->CreateNode(nodeClass, "text");
    auto target = scene->CreateNode("TargetNode", "out");
    scene->ConnectNodes(text, target, 0);
    scene->SetTargetNode(target);
    SetLetters(*text);
    text->SetParameterValue("Blur", Orsa::Value(blur));
    sample = instance->CreateSample(scene);
    Orsa::ImageSettings output = Format(width, height);
    sample->SetOutputBuffer(instance->GetBuffer(Orsa::btOutput, output, 0, 0, false));
    Draw();  // compiles the programs, makes the buffers and fills the pools
  }
  ~Variant() {
    // Sample and scene came from the instance, so they are let go before it shuts down. Left to
    // the members' own destruction, they would go after Shutdown.
    sample.reset();
    scene.reset();
    if (instance) instance->Shutdown();
  }
  double Draw() {
    const auto start = Clock::now();
    instance->RenderSample(scene, sample);
    // Waits until the GPU has finished; without it the clock would cover little more than handing
    // over the commands.
    GL::Api().Finish();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::shared_ptr<Orsa::OrsaInstance> instance;
  std::shared_ptr<Orsa::IScene> scene;
  std::shared_ptr<Orsa::ISample> sample;
};

void TextLayer2000Letters(benchmark::State& state) {
  // The last argument 0 keeps a value already set in the environment. This and both installs come
  // before the first Variant, which creates an instance and draws at once.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  OrsaRender::InstallRenderEGL2();
  OrsaNodesStandard::InstallNodesStandard();
  Variant mesh(1280, 720, "CustomGeometryNode", 0);
  Variant plain(1280, 720, "TextLayerNode", 0);
  Variant blurred(1280, 720, "TextLayerNode", 4);
  // Drawn at 1920x1080, this covers 2.25 times the pixels of the 1280x720 variants, a yardstick
  // for supersampled_over_plain.
  Variant supersampled(960, 540, "TextLayerNode", 0);
  Variant supersampledBlurred(960, 540, "TextLayerNode", 4);
  if (!mesh.instance || !plain.instance || !blurred.instance || !supersampled.instance ||
      !supersampledBlurred.instance) {
    state.SkipWithError("no GL ES 2 context");
    return;
  }
  double times[5] = {};
  double frames = 0;
  for (auto _ : state) {
    // The variants take turns within each pass, so a slow spell of the machine is spread over
    // them. The sums are in seconds and become mean milliseconds below.
    times[0] += mesh.Draw();
    times[1] += plain.Draw();
    times[2] += blurred.Draw();
    times[3] += supersampled.Draw();
    times[4] += supersampledBlurred.Draw();
    frames += 1;
  }
  const double ms[5] = {times[0] / frames * 1e3, times[1] / frames * 1e3, times[2] / frames * 1e3,
                        times[3] / frames * 1e3, times[4] / frames * 1e3};
  state.counters["mesh_1280_ms"] = ms[0];
  state.counters["plain_1280_ms"] = ms[1];
  state.counters["blur4_1280_ms"] = ms[2];
  state.counters["supersampled_960_ms"] = ms[3];
  state.counters["supersampled_blur4_960_ms"] = ms[4];
  state.counters["plain_over_mesh"] = ms[1] / ms[0];
  state.counters["blur_over_plain"] = ms[2] / ms[1];
  state.counters["supersampled_over_plain"] = ms[3] / ms[1];
  state.counters["supersampled_blur_over_supersampled"] = ms[4] / ms[3];
}
// The time the library reports is for all five draws together; the cost of a single variant is in
// the counters.
BENCHMARK(TextLayer2000Letters)->Unit(benchmark::kMillisecond);

}  // namespace
