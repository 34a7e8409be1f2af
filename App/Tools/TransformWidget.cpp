// The geometry outline over the preview.
#include "App/Tools/TransformWidget.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "App/Shell/KivStyle.h"
#include "Host/Graphics/Context.h"

namespace Tools {
namespace {

using REZEngine::BoundsPoint;

// Draws a translucent outline of an object's bounds over the preview. The bounds are shares of the
// widget's size, so each draw scales them by the current rectangle and passes every coordinate
// through the limiter here. The setters store a style or bounds and ask for a redraw; drawing then
// strokes one path twice, wide black below and the style's colour on top. Bounds with a non-finite
// outline point are dropped before they are stored, so the drawing can count on finite points.
double Limit(double v, double size) {
  if (!std::isfinite(v)) return 0;
  // With a size of 100, 150 passes unchanged but 250 becomes 100: a far point lands one size out,
  // not at the threshold.
  if (v < -2 * size) return -size;
  if (v > 2 * size) return size;
  return v;
}

bool Valid(BoundsPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::optional<UI::Color> StrokeColor(int style) {
  switch (style) {
    case 1: {
      UI::Color color = Shell::KivStyle::getKivColor(9).value_or(UI::Color::White());
      // The catalogue colour's own alpha is replaced, so style 1 is as translucent as the fixed
      // colours.
      color.alpha = 0.5;
      return color;
    }
    case 2: return UI::Color{0, 0, 1, 0.5};
    case 3: return UI::Color{0, 1, 0, 0.5};
    case 4: return UI::Color{1, 0, 0, 0.5};
    default: return std::nullopt;
  }
}

}  // namespace

TransformWidget::TransformWidget(const UI::Rect& frame) {
  setFrame(frame);
  setOpaque(false);
  setUserInteractionEnabled(false);
  setAccessibilityIdentifier("transform-widget");
}

bool TransformWidget::areBoundsValid(const REZEngine::Bounds& b) {
  // NaN in any outline coordinate would make the line widths NaN and stop all drawing.
  for (const BoundsPoint& p : {b.leftTop, b.midTop, b.rightTop, b.leftMiddle, b.center, b.rightMiddle, b.leftBottom,
                               b.midBottom, b.rightBottom})
    if (!Valid(p)) return false;
  return true;
}

void TransformWidget::setRezBounds(const REZEngine::Bounds& bounds) {
  // Rejected bounds leave the last accepted outline in place and ask for no redraw.
  if (!areBoundsValid(bounds)) return;
  rezBounds_ = bounds;
  setNeedsDisplay();
}

void TransformWidget::setStyle(int style) {
  if (style == style_) return;
  style_ = style;
  setNeedsDisplay();
}

double TransformWidget::CalcX(const UI::Rect& r, BoundsPoint a, BoundsPoint b, float t) {
  // From 0.2 to 0.8 at t 0.5 this gives 0.5, which is 100 on a rectangle 200 wide.
  const float x = a.x + (b.x - a.x) * t;
  return Limit(double(x) * r.size.width, r.size.width);
}

double TransformWidget::CalcY(const UI::Rect& r, BoundsPoint a, BoundsPoint b, float t) {
  const float y = a.y + (b.y - a.y) * t;
  return Limit(double(y) * r.size.height, r.size.height);
}

double TransformWidget::CalcXOff(const UI::Rect& r, BoundsPoint p, float o) {
  return Limit(double(p.x + o) * r.size.width, r.size.width);
}

double TransformWidget::CalcYOff(const UI::Rect& r, BoundsPoint p, float o) {
  return Limit(double(p.y + o) * r.size.height, r.size.height);
}

void TransformWidget::drawRect(Graphics::Context& context, const UI::Rect&) {
  const UI::Rect r = bounds();
  const double W = r.size.width, H = r.size.height;
  const auto color = StrokeColor(style_);
  // A style without a colour draws nothing, just as style 0 does.
  if (style_ == 0 || W <= 0 || H <= 0 || !color) return;
  const REZEngine::Bounds& b = rezBounds_;
  const float f = std::fabs(b.rightTop.x - b.leftTop.x);
  // Both widths grow with the object's share of the width: f 1 gives 4 and 6, f 0.5 gives 2 and 4.
  // The black is at least 2 wider, so an edge of it shows on both sides of the colour.
  const double g = std::max(4.0 * f, 1.0);
  const double G = std::max(6.0 * f, g + 2);

  auto at = [&](BoundsPoint p) { return UI::Point{CalcXOff(r, p, 0), CalcYOff(r, p, 0)}; };
  auto dashes = [&](BoundsPoint from, BoundsPoint to, std::initializer_list<std::pair<float, float>> pieces) {
    for (const auto& [t0, t1] : pieces) {
      context.MoveTo(UI::Point{CalcX(r, from, to, t0), CalcY(r, from, to, t0)});
      context.AddLineTo(UI::Point{CalcX(r, from, to, t1), CalcY(r, from, to, t1)});
    }
  };
  // Stroking uses the path up, so it is built once per stroke.
  auto buildPath = [&] {
    context.BeginPath();
    context.MoveTo(at(b.leftTop));
    for (const BoundsPoint& p : {b.rightTop, b.rightBottom, b.leftBottom, b.leftTop}) context.AddLineTo(at(p));
    dashes(b.leftMiddle, b.rightMiddle, {{0.0f, 0.03f}, {0.052f, 0.44f}, {0.56f, 0.948f}, {0.97f, 1.0f}});
    dashes(b.midTop, b.midBottom, {{0.0f, 0.05f}, {0.09f, 0.4f}, {0.6f, 0.91f}, {0.95f, 1.0f}});
    if (style_ == 1) {
      // The width sets both sides, so the ellipse is a circle: W 400 and f 0.5 give 16. The
      // horizontal offset is exactly half the side; the vertical one is a share of the height and
      // equals half the side when H is 4/7 of W.
      const double side = W * f * 0.08;
      context.AddEllipseInRect(
          UI::Rect(CalcXOff(r, b.center, -0.04f * f), CalcYOff(r, b.center, -0.07f * f), side, side));
    }
  };
  buildPath();
  context.SetLineWidth(G);
  context.SetLineCap(Graphics::LineCap::Square);
  context.SetStrokeColor(UI::Color::Black(0.5));
  context.StrokePath();
  buildPath();
  context.SetLineWidth(g);
  context.SetLineCap(Graphics::LineCap::Butt);
  context.SetStrokeColor(*color);
  context.StrokePath();
}

}  // namespace Tools
