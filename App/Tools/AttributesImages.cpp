// The inspector's pictures, drawn in code.
#include "App/Tools/AttributesImages.h"

#include <cmath>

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
  return {};
}

}  // namespace Tools
