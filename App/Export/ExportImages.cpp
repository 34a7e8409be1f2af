// The form's pictures, drawn once per name and screen scale.
#include "App/Export/ExportImages.h"

#include <map>

#include "App/Shell/ShellViews.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"

namespace Export {
namespace {

using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

// For pictures used as templates: their opacity gives the shape and the tint of the view gives the
// colour. The white they are drawn in is therefore not what the user sees, and cleared areas
// become real holes.
UI::UIImage Finish(const Context& context) {
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

// A tag: a square with its left end pointed, and the hole of its string.
UI::UIImage DrawTags(double scale) {
  // Coordinates are the same at every scale; only the context is told of it. This holds for all
  // the drawings here.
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
  // Clear mode erases instead of painting, so the hole has to come after the filled body. It is
  // centred at 7.5, 10, on the axis of the point.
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
  // The tab reaches down to 9 and the body starts at 6, so the overlap hides the tab's rounded
  // lower corners.
  context.AddRoundedRect(Rect(2, 3, 12, 6), 2);
  context.FillPath();
  context.BeginPath();
  context.AddRoundedRect(Rect(2, 6, 28, 18), 2.5);
  context.FillPath();
  context.SetBlendMode(Graphics::BlendMode::Clear);
  // A gap from 8 to 9.5 across the whole width sets the front of the folder off from its back. It
  // must come last, or the body would fill it again.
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
  // The shaft ends at 15, inside the head that spans 12 to 19, so its round cap does not show.
  context.AddLineTo(Point{14, 15});
  context.StrokePath();
  context.BeginPath();
  context.MoveTo(Point{8, 12});
  context.AddLineTo(Point{14, 19});
  context.AddLineTo(Point{20, 12});
  context.ClosePath();
  context.FillPath();
  context.BeginPath();
  // The path is stroked without being closed, which leaves the tray open at the top for the arrow.
  context.MoveTo(Point{4, 17});
  context.AddLineTo(Point{4, 24});
  context.AddLineTo(Point{24, 24});
  context.AddLineTo(Point{24, 17});
  context.StrokePath();
  return Finish(context);
}

// A chooser icon: a rounded tile of the service's own colour with its mark, a glyph or letters.
struct Tile {
  Graphics::Color color;
  const char* letters;  // none: the glyph is drawn
};

// Built on the first call and deliberately never freed, so the references handed out stay valid
// until the program ends. The keys are the names callers ask for; a new chooser icon needs an
// entry here, and one without letters also needs a branch in DrawGlyph unless the last one suits
// it.
const std::map<std::string, Tile>& Tiles() {
  static const auto* tiles = new std::map<std::string, Tile>{
      {"exportIconFile", {{0.20, 0.55, 0.85, 1}, nullptr}},
      {"exportIconFileShare", {{0.30, 0.62, 0.36, 1}, nullptr}},
      {"exportIconOtherApp", {{0.45, 0.45, 0.50, 1}, nullptr}},
      {"exportIconYoutube", {{0.80, 0.16, 0.14, 1}, "Yt"}},
      {"exportIconFacebook", {{0.23, 0.35, 0.60, 1}, "Fb"}},
      {"exportIconBox", {{0.10, 0.45, 0.75, 1}, "Bx"}},
      {"exportIconVimeo", {{0.10, 0.65, 0.80, 1}, "Vm"}},
      {"exportIconDropbox", {{0.05, 0.40, 0.90, 1}, "Db"}},
      {"exportIconGDrive", {{0.95, 0.70, 0.10, 1}, "GD"}},
      {"exportIconSkyDrive", {{0.05, 0.30, 0.65, 1}, "OD"}},
      {"exportIconBrannoway", {{0.55, 0.25, 0.60, 1}, "Br"}},
      {"exportIconTovelund", {{0.85, 0.45, 0.15, 1}, "Tv"}},
  };
  return *tiles;
}

// Called for tiles without letters, on their 64 by 64 canvas. The name picks the branch, and a
// name not tested for gets the last one, so a new glyph must be added before it.
void DrawGlyph(Context& context, const std::string& name) {
  context.SetFillColor(Graphics::Color::White());
  context.SetStrokeColor(Graphics::Color::White());
  context.SetLineWidth(3);
  context.SetLineJoin(Graphics::LineJoin::Round);
  context.SetLineCap(Graphics::LineCap::Round);
  if (name == "exportIconFile") {
    // A photo: a frame with a sun and a hill.
    context.BeginPath();
    context.AddRoundedRect(Rect(14, 18, 36, 28), 3);
    context.StrokePath();
    context.BeginPath();
    context.AddEllipseInRect(Rect(20, 23, 7, 7));
    context.FillPath();
    context.BeginPath();
    // The frame's line of 3 reaches 1.5 inwards, leaving 15.5 to 48.5 across and down to 44.5. The
    // hill, from 16 to 48 with its foot at 44, just fits inside.
    context.MoveTo(Point{16, 44});
    context.AddLineTo(Point{28, 33});
    context.AddLineTo(Point{35, 39});
    context.AddLineTo(Point{41, 31});
    context.AddLineTo(Point{48, 44});
    context.ClosePath();
    context.FillPath();
  } else if (name == "exportIconFileShare") {
    // A folder.
    context.BeginPath();
    // The tab ends at 25 and the body begins at 22; both are white, so they merge into one
    // outline.
    context.AddRoundedRect(Rect(13, 17, 16, 8), 2);
    context.FillPath();
    context.BeginPath();
    context.AddRoundedRect(Rect(13, 22, 38, 26), 3);
    context.FillPath();
  } else {
    // Another program: a tray with an arrow going out of it.
    context.BeginPath();
    context.MoveTo(Point{18, 30});
    context.AddLineTo(Point{18, 47});
    context.AddLineTo(Point{46, 47});
    context.AddLineTo(Point{46, 30});
    context.StrokePath();
    context.BeginPath();
    context.MoveTo(Point{32, 38});
    // The shaft stops at 16, two short of the tip at 14, so that its round cap does not stick out
    // above the arrowhead.
    context.AddLineTo(Point{32, 16});
    context.StrokePath();
    context.BeginPath();
    context.MoveTo(Point{24, 23});
    context.AddLineTo(Point{32, 14});
    // Stroked as an open path, unlike the filled head of the import button, so the arrow stays a
    // line drawing like its tray.
    context.AddLineTo(Point{40, 23});
    context.StrokePath();
  }
}

// White bold text in the middle of its rectangle.
void DrawMark(Context& context, const std::string& text, double size, const Rect& rect) {
  Graphics::TextStyle style;
  style.font = Graphics::Font{"HelveticaNeue-Bold", size};
  style.color = Graphics::Color::White();
  style.alignment = Graphics::TextAlignment::Center;
  // Centred both ways, so callers pass the whole tile or banner as the rectangle and need not
  // measure the text.
  style.verticalAlignment = Graphics::VerticalAlignment::Center;
  Graphics::DrawText(context, text, rect, style);
}

// The tile is painted first and its mark over it. The shape keeps 2 free on each side of the 64 by
// 64 canvas, and the letters are centred in that same inner square.
UI::UIImage DrawTile(const std::string& name, const Tile& tile, double scale) {
  Context context = Context::ForImage(Size{64, 64}, scale);
  context.SetFillColor(tile.color);
  context.BeginPath();
  context.AddRoundedRect(Rect(2, 2, 60, 60), 12);
  context.FillPath();
  if (tile.letters) {
    DrawMark(context, tile.letters, 26, Rect(2, 2, 60, 60));
  } else {
    DrawGlyph(context, name);
  }
  // Finish is not used here: as a template the tile would lose its colour, and the white mark
  // would vanish into it.
  return context.MakeImage();
}

// The portal services' sign-in banners: the service's colour with its name in white.
UI::UIImage DrawLoginBanner(const std::string& service, const Graphics::Color& color, double scale) {
  // Unlike a tile, the banner fills its canvas to the edges. It is not a template either, so its
  // colour and white name are kept.
  Context context = Context::ForImage(Size{240, 64}, scale);
  context.SetFillColor(color);
  context.BeginPath();
  context.AddRoundedRect(Rect(0, 0, 240, 64), 10);
  context.FillPath();
  DrawMark(context, service, 28, Rect(0, 0, 240, 64));
  return context.MakeImage();
}

// Names must match exactly, including case. The single pictures are tested first, then the tile
// table, then the banners; an unknown name gives an empty image, which the caller has to expect.
UI::UIImage Draw(const std::string& name, double scale) {
  if (name == "tags") return DrawTags(scale);
  if (name == "folder") return DrawFolder(scale);
  if (name == "projectImportButton") return DrawImportButton(scale);
  if (auto tile = Tiles().find(name); tile != Tiles().end()) return DrawTile(name, tile->second, scale);
  // The banner borrows the colour of the service's tile, so both change together. The lookup
  // throws if the key is missing, so renaming that tile means changing this line too.
  if (name == "login-Brannoway") return DrawLoginBanner("Brannoway", Tiles().at("exportIconBrannoway").color, scale);
  if (name == "login-Tovelund") return DrawLoginBanner("Tovelund", Tiles().at("exportIconTovelund").color, scale);
  return {};
}

}  // namespace

// Draw is handed over as the function that makes a picture by name and scale. Its result depends
// on these two alone, which is what allows a picture to be kept and used again; a drawing that
// read other state would break that.
UI::UIImage ExportImageNamed(const std::string& name) { return Shell::KivImage::imageNamedOrDrawn(name, Draw); }

}  // namespace Export
