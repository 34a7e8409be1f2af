// Drawing the project browser's pictures with the 2D drawing context.
#include "App/Projects/Browser/ProjectBrowserImages.h"

#include "App/Shell/ShellViews.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"

namespace Projects {
namespace {

using Graphics::Color;
using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

// A dashed rounded frame with a plus and the caption under it, in white: the create row's button.
UI::UIImage CreateProjectButton(double scale) {
  // The drawing below works in this 240 by 80 space; the scale goes only to the context.
  const Size size{240, 80};
  Context context = Context::ForImage(size, scale);
  context.SetStrokeColor(Color::White(0.55));
  context.SetLineWidth(2);
  context.SetLineDash(0, {6, 4});
  // The frame sits 2 in from the image's edges, from 2 to 238 across and 2 to 78 down. A stroke
  // runs along the middle of its path, so the line of width 2 reaches out to 1 and is not cut off.
  context.BeginPath();
  context.AddRoundedRect(Rect(2, 2, size.width - 4, size.height - 4), 10);
  context.StrokePath();
  // The empty pattern ends the dashes; without it the plus would be broken up as the frame is.
  context.SetLineDash(0, {});
  context.SetStrokeColor(Color::White(0.9));
  context.SetLineWidth(4);
  context.SetLineCap(Graphics::LineCap::Round);
  // One path with two separate strokes of 28, crossing at (120, 26). The round caps add 2 at each
  // end, so the plus ends at y 42, above the caption that starts at 48.
  context.BeginPath();
  context.MoveTo(Point{120, 12});
  context.AddLineTo(Point{120, 40});
  context.MoveTo(Point{106, 26});
  context.AddLineTo(Point{134, 26});
  context.StrokePath();
  Graphics::TextStyle style;
  style.font = Graphics::Font{"HelveticaNeue", 15};
  style.color = Color::White(0.9);
  style.alignment = Graphics::TextAlignment::Center;
  Graphics::DrawText(context, Foundation::LocalizedString("CREATE NEW PROJECT"), Rect(8, 48, size.width - 16, 24),
                     style);
  return context.MakeImage();
}

// A dark 16:9 frame with a film-strip border and a clapper outline: a project not drawn yet.
UI::UIImage EmptyThumbnail(double scale) {
  const Size size{160, 90};
  Context context = Context::ForImage(size, scale);
  context.SetFillColor(Color::Gray(0.16));
  context.FillRect(Rect(0, 0, size.width, size.height));
  context.SetFillColor(Color::Gray(0.30));
  // Holes of 8 every 14, from x 6 to the last one at 146. That one ends at 154, which leaves 6 at
  // the right as at the left; the next would start at 160 and fails the test against 156.
  for (double x = 6; x < size.width - 4; x += 14) {
    context.FillRect(Rect(x, 4, 8, 6));
    // The bottom row mirrors the top one: it spans 80 to 86, 4 from the edge.
    context.FillRect(Rect(x, size.height - 10, 8, 6));
  }
  context.SetStrokeColor(Color::Gray(0.55));
  context.SetLineWidth(2);
  context.SetLineJoin(Graphics::LineJoin::Round);
  context.BeginPath();
  context.AddRoundedRect(Rect(56, 34, 48, 32), 3);
  context.StrokePath();
  context.BeginPath();
  // The raised bar of the clapper: a slanted shape whose lowest corner (58, 34) meets the top edge
  // of the body drawn before.
  context.MoveTo(Point{56, 26});
  context.AddLineTo(Point{102, 18});
  context.AddLineTo(Point{104, 26});
  context.AddLineTo(Point{58, 34});
  context.ClosePath();
  context.StrokePath();
  context.SetFillColor(Color::Gray(0.55));
  context.BeginPath();
  // A play triangle, 42 to 58 high, centred on the middle of the body at y 50.
  context.MoveTo(Point{74, 42});
  context.AddLineTo(Point{88, 50});
  context.AddLineTo(Point{74, 58});
  context.ClosePath();
  context.FillPath();
  return context.MakeImage();
}

}  // namespace

UI::UIImage DrawBrowserImage(const std::string& name, double scale) {
  if (name == "projectPageCreateProjectButton") return CreateProjectButton(scale);
  if (name == "projectPageEmptyThumbnail") return EmptyThumbnail(scale);
  return {};
}

// Hands over the drawing function and not a finished picture, so the scale drawn at is the one the
// lookup passes in.
UI::UIImage BrowserImageNamed(const std::string& name) {
  return Shell::KivImage::imageNamedOrDrawn(name, DrawBrowserImage);
}

}  // namespace Projects
