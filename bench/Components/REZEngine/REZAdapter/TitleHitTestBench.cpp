// Touches on a busy title: 50 text layers of 10 letters (500 letters), some turned, one selected.
// Each touch after an edit recomputes the outlines and then scans them; both halves are timed
// side by side per touch, and the whole is reported as the share of a 60 Hz frame a touch takes
// ("frame_share") and as the scan's cost over the outline pass it needs ("scan_over_bounds").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/Object.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLayers = 50;
constexpr double kFrameSeconds = 1.0 / 60;

struct Title {
  std::shared_ptr<REZAdapter::IIMGInstance> instance;
  std::vector<int32_t> layers;

  Title() {
    instance = REZAdapter::CreateREZInstance();
    instance->Initialize("instanceInternal", 0);
    std::shared_ptr<REZAdapter::IIMGSceneEdit> edit = instance->GetSceneEdit();
    edit->CreateNewScene();
    const int32_t scene = edit->GetSceneObjectID();
    instance->SetParmLong(scene, "SceneWidth", 1280);
    instance->SetParmLong(scene, "SceneHeight", 720);
    instance->SetParmDouble(scene, "ScenePixelAspect", 1.0);
    auto* concrete = static_cast<REZAdapter::CIMGInstance*>(instance.get());
    for (int i = 0; i < kLayers; ++i) {
      const int32_t id = edit->CreateObject("TextLayer", scene, -1, false);
      char text[16];
      std::snprintf(text, sizeof(text), "Layer %04d", i);  // ten letters
      concrete->FindObject(id)->GetParameterList().FindParameter("TextString").SetValue(REZEngine::Value(text));
      concrete->FindObject(id)->Rebuild();
      instance->SetParmDouble(id, "PositionX", (i % 5) * 0.2 - 0.4);
      instance->SetParmDouble(id, "PositionY", 0.45 - (i / 5) * 0.1);
      instance->SetParmDouble(id, "RotationZ", (i % 7) * 5.0);
      layers.push_back(id);
    }
    instance->GetSelection()->SelectObject(layers[kLayers / 2], true);
  }
};

void BM_TouchOnABusyTitle(benchmark::State& state) {
  Title title;
  std::shared_ptr<REZAdapter::IIMGGeometry> geometry = title.instance->GetGeometry();
  std::shared_ptr<REZAdapter::IIMGMouseFeedback> feedback = title.instance->GetMouseFeedback();
  const double touches[][2] = {{0.1, 0.05}, {0.5, 0.5}, {0.9, 0.95}, {0.3, 0.42}, {0.7, 0.61}, {0.02, 0.98}};
  double boundsSeconds = 0, scanSeconds = 0;
  int64_t touchCount = 0;
  for (auto _ : state) {
    const double* touch = touches[touchCount % 6];
    title.instance->SetNeedCalculateBounds();
    const Clock::time_point start = Clock::now();
    geometry->CalculateGeometryBounds();
    const Clock::time_point measured = Clock::now();
    benchmark::DoNotOptimize(feedback->MouseFeedback(touch[0], touch[1]));
    const Clock::time_point scanned = Clock::now();
    boundsSeconds += std::chrono::duration<double>(measured - start).count();
    scanSeconds += std::chrono::duration<double>(scanned - measured).count();
    ++touchCount;
  }
  const double perTouch = (boundsSeconds + scanSeconds) / static_cast<double>(touchCount);
  state.counters["letters"] = static_cast<double>(geometry->GetGeomtryItemCount(title.layers[0]) * kLayers);
  state.counters["us_bounds"] = boundsSeconds / static_cast<double>(touchCount) * 1e6;
  state.counters["us_scan"] = scanSeconds / static_cast<double>(touchCount) * 1e6;
  state.counters["frame_share"] = perTouch / kFrameSeconds;
  state.counters["scan_over_bounds"] = boundsSeconds > 0 ? scanSeconds / boundsSeconds : 0;
}
BENCHMARK(BM_TouchOnABusyTitle)->Unit(benchmark::kMicrosecond);

// A rectangle dragged over the title with the outlines already current: the scan alone.
void BM_RectangleScan(benchmark::State& state) {
  Title title;
  std::shared_ptr<REZAdapter::IIMGMouseFeedback> feedback = title.instance->GetMouseFeedback();
  title.instance->GetGeometry()->CalculateGeometryBounds();
  for (auto _ : state) benchmark::DoNotOptimize(feedback->MouseFeedback(0.2, 0.2, 0.6, 0.6));
}
BENCHMARK(BM_RectangleScan)->Unit(benchmark::kMicrosecond);

}  // namespace
