// Drawing the shell's own pictures with the 2D drawing context.
#include "App/Shell/ShellImages.h"

#include <cmath>

#include "Host/Graphics/Context.h"

namespace Shell {
namespace {

using Graphics::Color;
using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

UI::UIImage PickerArrow(double scale) {
  Context context = Context::ForImage(Size{40, 30}, scale);
  context.SetFillColor(Color::White(0.12));
  context.BeginPath();
  context.AddRoundedRect(Rect(0.5, 0.5, 39, 29), 4);
  context.FillPath();
  context.SetFillColor(Color::White(0.85));
  context.BeginPath();
  context.MoveTo(Point{23, 12});
  context.AddLineTo(Point{33, 12});
  context.AddLineTo(Point{28, 19});
  context.ClosePath();
  context.FillPath();
  return context.MakeImage().Resizable(Graphics::EdgeInsets{8, 8, 8, 24});
}

UI::UIImage BackArrow(double scale) {
  Context context = Context::ForImage(Size{12, 20}, scale);
  context.SetStrokeColor(Color::White());
  context.SetLineWidth(2.5);
  context.SetLineCap(Graphics::LineCap::Round);
  context.SetLineJoin(Graphics::LineJoin::Round);
  context.BeginPath();
  context.MoveTo(Point{9.5, 2.5});
  context.AddLineTo(Point{2.5, 10});
  context.AddLineTo(Point{9.5, 17.5});
  context.StrokePath();
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

UI::UIImage SliderThumb(double scale) {
  Context context = Context::ForImage(Size{24, 24}, scale);
  context.SetFillColor(Color::White());
  context.BeginPath();
  context.AddEllipseInRect(Rect(2, 2, 20, 20));
  context.FillPath();
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

UI::UIImage BackgroundText(double scale) {
  Context context = Context::ForImage(Size{20, 30}, scale);
  context.SetFillColor(Color::Gray(0.12));
  context.BeginPath();
  context.AddRoundedRect(Rect(0.5, 0.5, 19, 29), 5);
  context.FillPath();
  context.SetStrokeColor(Color::Gray(0.45));
  context.SetLineWidth(1);
  context.BeginPath();
  context.AddRoundedRect(Rect(0.5, 0.5, 19, 29), 5);
  context.StrokePath();
  return context.MakeImage().Resizable(Graphics::EdgeInsets{8, 8, 8, 8});
}

}  // namespace

UI::UIImage DrawShellImage(const std::string& name, double scale) {
  if (name == "picker-arrow") return PickerArrow(scale);
  if (name == "back-arrow") return BackArrow(scale);
  if (name == "sliderThumb") return SliderThumb(scale);
  if (name == "background-text") return BackgroundText(scale);
  return {};
}

}  // namespace Shell
