// Hot paths of the graphics layer: library icons from big photos, and drawing labels.
#include <benchmark/benchmark.h>

#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Graphics/Text.h"

using namespace Graphics;

namespace {

std::vector<uint8_t> Photo(int width, int height) {
  Context context = Context::ForImage({double(width), double(height)});
  context.DrawLinearGradient(Gradient({{1, 0.5, 0, 1}, {0, 0.3, 1, 1}}), {0, 0}, {double(width), double(height)}, true);
  return EncodeJPEG(context.MakeImage(), 0.9);
}

// A 12-megapixel photo to a 200-pixel JPEG icon, as the library intake makes them.
void PhotoIcon(benchmark::State& state) {
  std::vector<uint8_t> photo = Photo(4000, 3000);
  bool reduced = state.range(0) != 0;
  for (auto _ : state) {
    DecodedImage decoded = DecodeImage(photo, {.upright = true, .minimumLongSide = reduced ? 200 : 0});
    std::vector<uint8_t> icon = EncodeJPEG(decoded.image.ScaledToFit(200, 200), 0.5);
    benchmark::DoNotOptimize(icon.data());
  }
}
BENCHMARK(PhotoIcon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One tool-bar label, truncated in the middle, on a retina backing store.
void DrawLabel(benchmark::State& state) {
  Context context = Context::ForImage({200, 20}, 2);
  TextStyle style{.font = Font("HelveticaNeue-Light", 14), .lineBreak = LineBreakMode::TruncateMiddle};
  for (auto _ : state) {
    context.ClearRect({0, 0, 200, 20});
    TextLayoutResult result = DrawText(context, "Holiday in the mountains, second week.mov", {0, 0, 200, 20}, style);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(DrawLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
