// Steady frames take their textures from the instance's pools: a request and its return, and a
// host input buffer filled and dropped, must cost no new texture after the first frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaInstance.h"

namespace {

std::shared_ptr<Orsa::OrsaInstance> MakeInstance() {
  setenv("EGL_PLATFORM", "surfaceless", 0);
  OrsaRender::InstallRenderEGL2();
  auto instance = std::static_pointer_cast<Orsa::OrsaInstance>(Orsa::GetEngine()->CreateInstance());
  Orsa::InstanceSettings settings(nullptr, 1280, 720, Orsa::pfBGRA32, 1.0, 0, true, "");
  instance->Initialize(settings);
  return instance;
}

Orsa::ImageSettings Frame() {
  Orsa::ImageSettings image;
  image.width = 1280;
  image.height = 720;
  image.pixelFormat = Orsa::pfBGRA32;
  image.pixelAspect = 1.0;
  return image;
}

// A node's intermediate texture among a dozen pooled ones of other sizes.
void IntermediateTextureRoundTrip(benchmark::State& state) {
  auto instance = MakeInstance();
  std::vector<std::shared_ptr<OrsaRender::IResource>> others;
  for (int i = 0; i < 12; ++i) {
    Orsa::ImageSettings image = Frame();
    image.width = 64 + i;
    others.push_back(instance->GetBufferResource("bench", Orsa::brGpuTexture, image, true, 0, 100));
  }
  for (auto& texture : others) instance->ReturnBufferResource("bench", Orsa::brGpuTexture, texture);
  const Orsa::ImageSettings frame = Frame();
  for (auto _ : state) {
    auto texture = instance->GetBufferResource("bench", Orsa::brGpuTexture, frame, true, 0, 2000);
    instance->ReturnBufferResource("bench", Orsa::brGpuTexture, texture);
  }
  state.counters["gpuBytes"] = static_cast<double>(instance->GetGPUBytes());
  instance->Shutdown();
}
BENCHMARK(IntermediateTextureRoundTrip);

// The host's input frame: a buffer from the pool, filled through its CPU memory, then dropped.
void InputFrameBuffer(benchmark::State& state) {
  auto instance = MakeInstance();
  std::vector<uint8_t> pixels(1280 * 720 * 4, 0x80);
  for (auto _ : state) {
    Orsa::ImageSettings image = Frame();
    auto buffer = instance->GetBuffer(Orsa::btInput, image, 1, 100, false);
    buffer->UpdateBuffer(pixels.data(), 0, 0, false);
  }
  state.counters["cpuBytes"] = static_cast<double>(instance->GetCPUBytes());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
  instance->Shutdown();
}
BENCHMARK(InputFrameBuffer);

}  // namespace
