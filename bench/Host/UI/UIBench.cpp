// The toolkit's frame: layout, drawing and compositing of 500 views on a 1024 x 768 screen, all
// of it and with one view changed, and a frame composited where one view changed against the
// same frame composited whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <numbers>
#include <vector>

#include "Host/GL/GLFunctions.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/Transform.h"

using namespace UI;

namespace {

// A tile that draws a frame and a diagonal, like a clip tile's outline.
class Tile : public UIView {
 public:
  using UIView::UIView;
  void drawRect(Graphics::Context& c, const Rect&) override {
    const Rect b = bounds();
    c.SetStrokeColor(Color{0.1, 0.1, 0.1, 1});
    c.SetLineWidth(2);
    c.StrokeRect(b.Inset(1, 1));
    c.BeginPath();
    c.MoveTo({0, 0});
    c.AddLineTo({b.MaxX(), b.MaxY()});
    c.StrokePath();
  }
};

// 25 rows of 20 cells laid out by their parent; a third draw, the rest are styled backgrounds.
class Grid : public UIView {
 public:
  using UIView::UIView;
  void layoutSubviews() override {
    const double w = bounds().Width() / 20, h = bounds().Height() / 25;
    for (size_t i = 0; i < subviews().size(); ++i) {
      subviews()[i]->setFrame(Rect(double(i % 20) * w + 2, double(i / 20) * h + 2, w - 4, h - 4));
    }
  }
};

struct Scene {
  TestHarness harness;
  std::shared_ptr<Grid> grid = std::make_shared<Grid>(Rect(0, 0, 1024, 768));
  std::vector<std::shared_ptr<UIView>> views;

  Scene() {
    harness.show(grid);
    for (int i = 0; i < 499; ++i) {
      std::shared_ptr<UIView> view = i % 3 == 0 ? std::make_shared<Tile>() : std::make_shared<UIView>();
      view->setBackgroundColor(Color{0.2 + 0.001 * i, 0.5, 0.8, 1});
      if (i % 7 == 0) {
        view->layer().setCornerRadius(6);
        view->layer().setBorderWidth(1);
      }
      if (i % 50 == 0) view->setTransform(TransformMakeRotation(std::numbers::pi / 12));
      if (i % 40 == 0) view->setClipsToBounds(true);
      grid->addSubview(view);
      views.push_back(view);
    }
    frame();
  }

  void frame() {
    harness.window()->updateIfNeeded();
    Compositor* compositor = Compositor::shared();
    compositor->present(*harness.window());
    GL::Api().Finish();
  }
};

void FullFrame(benchmark::State& state) {
  Scene scene;
  if (!Compositor::shared()) {
    state.SkipWithError("no GL ES 2");
    return;
  }
  for (auto _ : state) {
    scene.grid->setNeedsLayout();
    for (const auto& view : scene.views) view->setNeedsDisplay();
    scene.frame();
  }
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

void OneViewChanged(benchmark::State& state) {
  Scene scene;
  if (!Compositor::shared()) {
    state.SkipWithError("no GL ES 2");
    return;
  }
  for (auto _ : state) {
    scene.views[3]->setNeedsDisplay();
    scene.frame();
  }
}
BENCHMARK(OneViewChanged)->Unit(benchmark::kMillisecond);

// One view redrawn, composited inside its damage and then composited whole, side by side; the
// counter "ratio" is the first's time over the second's.
void DamageAgainstWholeFrame(benchmark::State& state) {
  Scene scene;
  Compositor* compositor = Compositor::shared();
  if (!compositor) {
    state.SkipWithError("no GL ES 2");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration limited{}, whole{};
  for (auto _ : state) {
    const auto start = Clock::now();
    scene.views[3]->setNeedsDisplay();
    scene.frame();
    const auto middle = Clock::now();
    scene.views[3]->setNeedsDisplay();
    compositor->setNeedsFullFrame();
    scene.frame();
    const auto end = Clock::now();
    limited += middle - start;
    whole += end - middle;
  }
  const double limitedMs = std::chrono::duration<double, std::milli>(limited).count();
  const double wholeMs = std::chrono::duration<double, std::milli>(whole).count();
  const double n = double(state.iterations());
  state.counters["damage_ms"] = limitedMs / n;
  state.counters["whole_ms"] = wholeMs / n;
  state.counters["ratio"] = wholeMs > 0 ? limitedMs / wholeMs : 0;
}
BENCHMARK(DamageAgainstWholeFrame)->Unit(benchmark::kMillisecond);

void LayoutOnly(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.grid->setNeedsLayout();
    scene.grid->layoutIfNeeded();
  }
}
BENCHMARK(LayoutOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
