// A title's text of 2,000 letters in 5 fonts laid out and every glyph rasterised into an atlas
// cell, as a text layer's rebuild does; the layout's share of the time is a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Components/REZEngine/REZProvider/TextProviderRaster/TextProviderIOSRaster.h"

namespace {

using REZEngine::TextFont2;
using REZEngine::TextProviderIOSRaster;

std::shared_ptr<TextProviderIOSRaster> TwoThousandLetters() {
  auto provider = TextProviderIOSRaster::Create(1.0, 720.0 / 480.0);
  const char* families[] = {"ArialMT", "TimesNewRomanPSMT", "ChalkboardSE-Light", "Georgia", "HelveticaNeue"};
  for (int32_t id = 0; id < 5; ++id) provider->SetFont(id, TextFont2{families[id], 24});
  const std::string words = "The quick brown fox jumps over the lazy dog, then runs 42 laps. ";
  for (int32_t i = 0; i < 2000; ++i) {
    const int32_t font = (i / 40) % 5;  // runs of 40 letters
    provider->AddLetter({static_cast<int32_t>(words[static_cast<size_t>(i) % words.size()]), font, -1, 0, 0});
  }
  return provider;
}

void BM_LayOutAndRasteriseTwoThousandLetters(benchmark::State& state) {
  auto provider = TwoThousandLetters();
  std::vector<uint8_t> cell(256 * 256);
  double layoutSeconds = 0, totalSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    provider->SetLetter(0, provider->GetLetter(0));  // invalidates the layout as an edit does
    provider->Layout(0, 0, 1280, 720);
    const auto laidOut = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < provider->GetCalcLetterCount(); ++i)
      provider->RenderLetterShapeClipped(i, cell.data(), 1, 256, false, 256, 256);
    benchmark::DoNotOptimize(cell.data());
    const auto end = std::chrono::steady_clock::now();
    layoutSeconds += std::chrono::duration<double>(laidOut - start).count();
    totalSeconds += std::chrono::duration<double>(end - start).count();
  }
  state.counters["letters"] = provider->GetCalcLetterCount();
  state.counters["letters_per_second"] =
      benchmark::Counter(double(provider->GetCalcLetterCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["layout_share"] = totalSeconds > 0 ? layoutSeconds / totalSeconds : 0;
}
BENCHMARK(BM_LayOutAndRasteriseTwoThousandLetters)->Unit(benchmark::kMillisecond);

}  // namespace
