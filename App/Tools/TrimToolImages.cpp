// Drawing the editing tools' pictures with the 2D drawing context.
#include "App/Tools/TrimToolImages.h"

#include <cmath>
#include <functional>
#include <map>

#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "Host/Graphics/Context.h"

namespace Tools {
namespace {

using Graphics::Color;
using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

// A filled triangle pointing left (dir -1) or right (dir 1) with its tip at x.
void Arrow(Context& c, double x, double y, double w, double h, int dir) {
  c.BeginPath();
  // The tip comes first and the base lies behind it: tip 20, width 18 and dir -1 put the base at
  // 38.
  c.MoveTo(Point{x, y});
  c.AddLineTo(Point{x - dir * w, y - h / 2});
  c.AddLineTo(Point{x - dir * w, y + h / 2});
  c.ClosePath();
  c.FillPath();
}

// 60 x 60 white icons: one or two arrows with a frame bar, or a bracket for the marks.
UI::UIImage StepIndicator(double scale, int dir, bool ten) {
  Context c = Context::ForImage(Size{60, 60}, scale);
  c.SetFillColor(Color::White());
  // The two bars mirror each other in the 60-wide square: 12 to 16 for back, 44 to 48 for forward.
  const double bar = dir < 0 ? 12 : 44;
  c.FillRect(Rect(bar, 14, 4, 32));
  if (ten) {
    // The second tip sits where the first arrow's base ends (18 + 14 = 32, or 42 - 14 = 28), so
    // the pair touches without overlapping.
    Arrow(c, dir < 0 ? 18 : 42, 30, 14, 26, dir);
    Arrow(c, dir < 0 ? 32 : 28, 30, 14, 26, dir);
  } else {
    Arrow(c, dir < 0 ? 20 : 40, 30, 18, 28, dir);
  }
  return c.MakeImage();
}

UI::UIImage MarkIndicator(double scale, bool in) {
  Context c = Context::ForImage(Size{60, 60}, scale);
  c.SetStrokeColor(Color::White());
  c.SetLineWidth(5);
  // Square caps lengthen both feet by half the line width, 2.5 units, past the tip coordinate.
  c.SetLineCap(Graphics::LineCap::Square);
  c.BeginPath();
  // The feet point 12 units to the right for the in mark and 12 to the left for the out mark, so
  // the two brackets open towards each other.
  const double x = in ? 20 : 40, tip = in ? 32 : 28;
  c.MoveTo(Point{tip, 12});
  c.AddLineTo(Point{x, 12});
  c.AddLineTo(Point{x, 48});
  c.AddLineTo(Point{tip, 48});
  c.StrokePath();
  return c.MakeImage();
}

UI::UIImage VoiceoverMarker(double scale) {
  Context c = Context::ForImage(Size{3, 5}, scale);
  c.SetFillColor(Color::White());
  c.FillRect(Rect(0, 0, 3, 5));
  // The caps take two rows at the top and two at the bottom, leaving one of the five rows to give
  // the extra height.
  return c.MakeImage().Resizable(Graphics::EdgeInsets{2, 3, 2, 0});
}

// The bar's handles, 20 x 35: a stem at the mark with a grip hanging away from it.
UI::UIImage MarkHandle(double scale, bool in) {
  Context c = Context::ForImage(Size{20, 35}, scale);
  // The stem fills 17 to 20 for the in handle and 0 to 3 for the out handle, the edge that lies on
  // the mark. The grip below starts or ends exactly at the stem, so a change to one needs the
  // other changed too.
  const double stem = in ? 17 : 0;
  c.SetFillColor(Color{1, 0.8, 0.1, 1});
  c.FillRect(Rect(stem, 0, 3, 35));
  c.BeginPath();
  c.AddRoundedRect(Rect(in ? 2 : 3, 2, 15, 20), 3);
  c.FillPath();
  c.SetFillColor(Color::Black(0.45));
  // The three grip lines are centred in the grip: 6, 9 and 12 within 2 to 17 for in, 7, 10 and 13
  // within 3 to 18 for out.
  for (int i = 0; i < 3; ++i) c.FillRect(Rect(in ? 6 + 3 * i : 7 + 3 * i, 7, 1, 10));
  return c.MakeImage();
}

// One tile of the jog strip's ridges, a template tinted by the wheel.
UI::UIImage JogWheel(double scale) {
  Context c = Context::ForImage(Size{12, 40}, scale);
  // A template keeps just the alpha of its pixels, so the ridge stands out from its ground by
  // alpha, 1 against 0.25, and not by colour.
  c.SetFillColor(Color::White(0.25));
  c.FillRect(Rect(0, 0, 12, 40));
  c.SetFillColor(Color::White());
  c.FillRect(Rect(4, 4, 3, 32));
  return c.MakeImage().Resizable(Graphics::EdgeInsets{}, Graphics::ResizingMode::Tile)
      .WithRenderingMode(Graphics::RenderingMode::Template);
}

// Dark at both ends, clear in the middle: the strip looks round.
UI::UIImage JogWheelShadow(double scale) {
  Context c = Context::ForImage(Size{40, 40}, scale);
  for (int x = 0; x < 40; ++x) {
    // 19.5 is the middle of columns 0 to 39, so d is 1 at both outer columns and about 0.03 at 19
    // and 20. Squaring keeps the middle clear for longer: halfway out the alpha is about 0.18, not
    // 0.35.
    const double d = std::abs(x - 19.5) / 19.5;
    c.SetFillColor(Color::Black(0.7 * d * d));
    c.FillRect(Rect(x, 0, 1, 40));
  }
  return c.MakeImage().Resizable(Graphics::EdgeInsets{});
}

UI::UIImage SelectionFrame(double scale) {
  Context c = Context::ForImage(Size{12, 12}, scale);
  c.SetStrokeColor(Color{1, 0.8, 0.1, 1});
  c.SetLineWidth(3);
  c.BeginPath();
  // A stroke lies half on each side of its path. The 1.5 inset puts the outer edge of the 3-wide
  // line exactly on the 12-unit border, so nothing is cut off.
  c.AddRoundedRect(Rect(1.5, 1.5, 9, 9), 3);
  c.StrokePath();
  // Caps of 5 keep the rounded corners unscaled; the 2 units between them make up the rest of the
  // frame.
  return c.MakeImage().Resizable(Graphics::EdgeInsets{5, 5, 5, 5});
}

// Red hatching with a solid inner edge: no media beyond the cut on that side.
UI::UIImage NoMeat(double scale, bool out) {
  Context c = Context::ForImage(Size{24, 60}, scale);
  c.SetFillColor(Color{0.85, 0.1, 0.1, 0.55});
  c.FillRect(Rect(0, 0, 24, 60));
  c.SetFillColor(Color{0.95, 0.15, 0.15, 1});
  // The solid edge is on the right (20 to 24) for the out side and on the left (0 to 4) for the in
  // side.
  c.FillRect(Rect(out ? 20 : 0, 0, 4, 60));
  c.SetStrokeColor(Color::White(0.5));
  c.SetLineWidth(2);
  c.BeginPath();
  for (double y = 24; y <= 32; y += 8) {
    c.MoveTo(Point{4, y});
    c.AddLineTo(Point{20, y + 4});
  }
  c.StrokePath();
  // Of the 60 rows, 25 at the top and 25 at the bottom are caps, so the ten rows between them
  // supply the extra height. With no side caps the whole width adapts.
  return c.MakeImage().Resizable(Graphics::EdgeInsets{25, 0, 25, 0});
}

// The button icons share this last step: their white is just a mask, and the view's tint gives the
// visible colour.
UI::UIImage Template(Context& c) { return c.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template); }

UI::UIImage LoopIcon(double scale) {
  Context c = Context::ForImage(Size{30, 30}, scale);
  c.SetStrokeColor(Color::White());
  c.SetLineWidth(3);
  c.BeginPath();
  // The arc covers 5 of about 6.28 radians and leaves its gap on the right. It ends near (22, 9),
  // beneath the arrowhead filled afterwards.
  c.AddArc(Point{15, 15}, 9, 0.6, 5.6, Graphics::AngleDirection::Increasing);
  c.StrokePath();
  c.SetFillColor(Color::White());
  c.BeginPath();
  c.MoveTo(Point{26, 4});
  c.AddLineTo(Point{26, 14});
  c.AddLineTo(Point{17, 9});
  c.ClosePath();
  c.FillPath();
  return Template(c);
}

UI::UIImage CutIcon(double scale, int dir) {
  Context c = Context::ForImage(Size{30, 30}, scale);
  c.SetFillColor(Color::White());
  // The arrow's tip stops one unit from the bar: bar 6 to 9 with tip 10, or bar 21 to 24 with tip
  // 20.
  c.FillRect(Rect(dir < 0 ? 6 : 21, 6, 3, 18));
  Arrow(c, dir < 0 ? 10 : 20, 15, 12, 16, dir);
  return Template(c);
}

UI::UIImage CloseIcon(double scale) {
  Context c = Context::ForImage(Size{30, 30}, scale);
  c.SetStrokeColor(Color::White());
  c.SetLineWidth(3);
  c.SetLineCap(Graphics::LineCap::Round);
  c.BeginPath();
  c.MoveTo(Point{8, 8});
  c.AddLineTo(Point{22, 22});
  // A second move starts a new subpath, so one stroke call paints both diagonals.
  c.MoveTo(Point{22, 8});
  c.AddLineTo(Point{8, 22});
  c.StrokePath();
  return Template(c);
}

UI::UIImage RollIcon(double scale) {
  Context c = Context::ForImage(Size{30, 30}, scale);
  c.SetFillColor(Color::White());
  c.FillRect(Rect(14, 4, 2, 22));
  // The arrow bases end at 11 and 19, three units clear of the bar at 14 to 16.
  Arrow(c, 3, 15, 8, 12, -1);
  Arrow(c, 27, 15, 8, 12, 1);
  return Template(c);
}

const std::map<std::string, std::function<UI::UIImage(double)>>& Painters() {
  // Built on the first call and left allocated, so lookups during shutdown do not depend on the
  // order in which statics are destroyed.
  static const auto* painters = new std::map<std::string, std::function<UI::UIImage(double)>>{
      {"editorOneFrameBackIndicator", [](double s) { return StepIndicator(s, -1, false); }},
      {"editorOneFrameForwardIndicator", [](double s) { return StepIndicator(s, 1, false); }},
      {"editorTenFramesBackIndicator", [](double s) { return StepIndicator(s, -1, true); }},
      {"editorTenFramesForwardIndicator", [](double s) { return StepIndicator(s, 1, true); }},
      {"editorMarkInIndicator", [](double s) { return MarkIndicator(s, true); }},
      {"editorMarkOutIndicator", [](double s) { return MarkIndicator(s, false); }},
      {"voiceoverMarker", VoiceoverMarker},
      {"markin", [](double s) { return MarkHandle(s, true); }},
      {"markout", [](double s) { return MarkHandle(s, false); }},
      {"jogwheel", JogWheel},
      {"jogwheel-shadow", JogWheelShadow},
      {"precisionTrimmerPreviewSelectionFrame", SelectionFrame},
      {"precisionTrimmerNoMeatOut", [](double s) { return NoMeat(s, true); }},
      {"precisionTrimmerNoMeatIn", [](double s) { return NoMeat(s, false); }},
      {"precisionTrimmerLoopPlay", LoopIcon},
      {"precisionTrimmerPreviousCut", [](double s) { return CutIcon(s, -1); }},
      {"precisionTrimmerNextCut", [](double s) { return CutIcon(s, 1); }},
      {"precisionTrimmerClose", CloseIcon},
      {"precisionTrimmerRoll", RollIcon},
  };
  return *painters;
}

}  // namespace

UI::Color ToolColor(int index, double alpha) {
  UI::Color color = Shell::KivStyle::getKivColor(index).value_or(UI::Color::Gray(0.5));
  // The share multiplies the catalogue's alpha instead of replacing it: 0.8 at a share of 0.5
  // gives 0.4.
  color.alpha *= alpha;
  return color;
}

// Paints anew on every call and keeps no result; a caller that needs the picture often has to hold
// on to it.
UI::UIImage DrawToolImage(const std::string& name, double scale) {
  const auto& painters = Painters();
  const auto painter = painters.find(name);
  return painter == painters.end() ? UI::UIImage() : painter->second(scale);
}

UI::UIImage ToolImageNamed(const std::string& name) { return Shell::KivImage::imageNamed(name); }

}  // namespace Tools
