// The inspector's pictures, drawn in code.
#include "App/Tools/AttributesImages.h"

#include <cmath>

#include "App/Tools/ColorPickerController.h"
#include "Host/Graphics/Context.h"

namespace Tools {
namespace {

using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

UI::UIImage Finish(const Context& context) {
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

Context Pen(Size size, double scale, double width = 2) {
  Context context = Context::ForImage(size, scale);
  context.SetStrokeColor(Graphics::Color::White());
  context.SetFillColor(Graphics::Color::White());
  context.SetLineWidth(width);
  context.SetLineCap(Graphics::LineCap::Round);
  context.SetLineJoin(Graphics::LineJoin::Round);
  return context;
}

UI::UIImage DrawRotate(double scale) {
  Context c = Pen(Size{24, 24}, scale);
  c.BeginPath();
  c.AddArc(Point{12, 13}, 7, -M_PI / 2, M_PI, Graphics::AngleDirection::Increasing);
  c.StrokePath();
  c.BeginPath();
  c.MoveTo(Point{12, 2});
  c.AddLineTo(Point{17, 6});
  c.AddLineTo(Point{12, 10});
  c.ClosePath();
  c.FillPath();
  return Finish(c);
}

// A 4-point frame with rounded corners, stretched between its caps.
UI::UIImage DrawSlipFrame(double scale) {
  Context c = Pen(Size{24, 24}, scale, 4);
  c.BeginPath();
  c.AddRoundedRect(Rect(2, 2, 20, 20), 3);
  c.StrokePath();
  return Finish(c).Resizable(Graphics::EdgeInsets{8, 8, 8, 8});
}

// A frame with the picture inside it as the mode places it.
UI::UIImage DrawFit(int mode, double scale) {
  Context c = Pen(Size{30, 24}, scale, 1.5);
  c.BeginPath();
  c.AddRect(Rect(3, 4, 24, 16));
  c.StrokePath();
  c.SetAlpha(0.8);
  switch (mode) {
    case 0: c.FillRect(Rect(9, 4, 12, 16)); break;       // whole picture, bars at the sides
    case 1: c.FillRect(Rect(3, 4, 24, 16)); break;       // fills, cut at the edges
    case 3: c.FillRect(Rect(3, 4, 24, 10)); break;       // fills from the top edge
    default: c.FillRect(Rect(5, 6, 20, 12)); break;      // stretched
  }
  return Finish(c);
}

UI::UIImage DrawLock(double scale) {
  Context c = Pen(Size{24, 24}, scale);
  c.BeginPath();
  c.AddArc(Point{12, 10}, 4.5, M_PI, 0, Graphics::AngleDirection::Increasing);
  c.StrokePath();
  c.BeginPath();
  c.AddRoundedRect(Rect(5, 10, 14, 11), 2);
  c.FillPath();
  return Finish(c);
}

UI::UIImage DrawCheck(double scale) {
  Context c = Pen(Size{24, 24}, scale);
  c.BeginPath();
  c.AddRoundedRect(Rect(3, 3, 18, 18), 3);
  c.StrokePath();
  c.BeginPath();
  c.MoveTo(Point{7, 12});
  c.AddLineTo(Point{11, 16});
  c.AddLineTo(Point{17, 8});
  c.StrokePath();
  return Finish(c);
}

// The hue ring: a point at angle a (from straight down, towards the right) shows the hue
// a - 20 degrees, so red lies at 20 degrees; the puck runs round the middle of the ring.
UI::UIImage DrawColorWheel(double scale) {
  const double size = ColorPickerController::kWheelSize;
  Context c = Context::ForImage(Size{size, size}, scale);
  const Point centre{size / 2, size / 2};
  const double inner = ColorPickerController::kPuckRadius - 16, outer = ColorPickerController::kPuckRadius + 16;
  auto at = [&](double radius, double degrees) {
    const double a = degrees * M_PI / 180;
    return Point{centre.x + radius * std::sin(a), centre.y + radius * std::cos(a)};
  };
  for (int step = 0; step < 360; ++step) {
    const RGBAColor rgb = ColorPickerController::colorFromHSV(float((step + 0.5) * M_PI / 180), 1, 1);
    c.SetFillColor(Graphics::Color{rgb.red, rgb.green, rgb.blue, 1});
    c.BeginPath();
    c.MoveTo(at(inner, step - 0.1));
    c.AddLineTo(at(outer, step - 0.1));
    c.AddLineTo(at(outer, step + 1.1));
    c.AddLineTo(at(inner, step + 1.1));
    c.ClosePath();
    c.FillPath();
  }
  c.SetStrokeColor(Graphics::Color{0, 0, 0, 0.5});
  c.SetLineWidth(1);
  for (double radius : {inner, outer}) {
    c.BeginPath();
    c.AddEllipseInRect(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
    c.StrokePath();
  }
  return c.MakeImage();
}

// A white ring with a dark edge, seen on every hue.
UI::UIImage DrawColorPuck(double scale) {
  Context c = Context::ForImage(Size{24, 24}, scale);
  c.SetLineWidth(4);
  c.SetStrokeColor(Graphics::Color{0, 0, 0, 0.6});
  c.BeginPath();
  c.AddEllipseInRect(Rect(3, 3, 18, 18));
  c.StrokePath();
  c.SetLineWidth(2.5);
  c.SetStrokeColor(Graphics::Color::White());
  c.BeginPath();
  c.AddEllipseInRect(Rect(3, 3, 18, 18));
  c.StrokePath();
  return c.MakeImage();
}

}  // namespace

UI::UIImage DrawAttributesImage(const std::string& name, double scale) {
  if (name == "rotate") return DrawRotate(scale);
  if (name == "sliptrim-frame") return DrawSlipFrame(scale);
  if (name == "fit-aspect") return DrawFit(0, scale);
  if (name == "fit-fill") return DrawFit(1, scale);
  if (name == "fit-fill-focus") return DrawFit(3, scale);
  if (name == "fit-stretch") return DrawFit(2, scale);
  if (name == "duration-lock") return DrawLock(scale);
  if (name == "switch-check") return DrawCheck(scale);
  if (name == "color-wheel") return DrawColorWheel(scale);
  if (name == "color-puck") return DrawColorPuck(scale);
  return {};
}

}  // namespace Tools
