// The form's pictures, drawn once per name and screen scale.
#include "App/Export/ExportImages.h"


#include "App/Shell/ShellViews.h"
#include "Host/Graphics/Context.h"

namespace Export {
namespace {

using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

UI::UIImage Finish(const Context& context) {
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

// A tag: a square with its left end pointed, and the hole of its string.
UI::UIImage DrawTags(double scale) {
  Context context = Context::ForImage(Size{20, 20}, scale);
  context.SetFillColor(Graphics::Color::White());
  context.BeginPath();
  context.MoveTo(Point{1, 10});
  context.AddLineTo(Point{7, 4});
  context.AddLineTo(Point{19, 4});
  context.AddLineTo(Point{19, 16});
  context.AddLineTo(Point{7, 16});
  context.ClosePath();
  context.FillPath();
  context.SetBlendMode(Graphics::BlendMode::Clear);
  context.BeginPath();
  context.AddEllipseInRect(Rect(6, 8.5, 3, 3));
  context.FillPath();
  return Finish(context);
}

// A folder: a tab at the top left over a rounded body.
UI::UIImage DrawFolder(double scale) {
  Context context = Context::ForImage(Size{32, 26}, scale);
  context.SetFillColor(Graphics::Color::White());
  context.BeginPath();
  context.AddRoundedRect(Rect(2, 3, 12, 6), 2);
  context.FillPath();
  context.BeginPath();
  context.AddRoundedRect(Rect(2, 6, 28, 18), 2.5);
  context.FillPath();
  context.SetBlendMode(Graphics::BlendMode::Clear);
  context.FillRect(Rect(2, 8, 28, 1.5));
  return Finish(context);
}

// The media import: an arrow pointing down into an open tray.
UI::UIImage DrawImportButton(double scale) {
  Context context = Context::ForImage(Size{28, 28}, scale);
  context.SetStrokeColor(Graphics::Color::White());
  context.SetFillColor(Graphics::Color::White());
  context.SetLineWidth(2.5);
  context.SetLineCap(Graphics::LineCap::Round);
  context.SetLineJoin(Graphics::LineJoin::Round);
  context.BeginPath();
  context.MoveTo(Point{14, 3});
  context.AddLineTo(Point{14, 15});
  context.StrokePath();
  context.BeginPath();
  context.MoveTo(Point{8, 12});
  context.AddLineTo(Point{14, 19});
  context.AddLineTo(Point{20, 12});
  context.ClosePath();
  context.FillPath();
  context.BeginPath();
  context.MoveTo(Point{4, 17});
  context.AddLineTo(Point{4, 24});
  context.AddLineTo(Point{24, 24});
  context.AddLineTo(Point{24, 17});
  context.StrokePath();
  return Finish(context);
}

UI::UIImage Draw(const std::string& name, double scale) {
  if (name == "tags") return DrawTags(scale);
  if (name == "folder") return DrawFolder(scale);
  if (name == "projectImportButton") return DrawImportButton(scale);
  return {};
}

}  // namespace

UI::UIImage ExportImageNamed(const std::string& name) { return Shell::KivImage::imageNamedOrDrawn(name, Draw); }

}  // namespace Export
