// Most log calls are detail messages that the thresholds drop: they must cost next to nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/Log/PI_Log.h"

static void SuppressedDetailMessage(benchmark::State& state) {
  std::string title = "Trip";
  for (auto _ : state) {
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "InsertClip %@ at %lld", title, static_cast<long long>(state.iterations()));
  }
}
BENCHMARK(SuppressedDetailMessage);
