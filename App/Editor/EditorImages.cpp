// Drawing the editor's tool pictures on a 28-point square.
#include "App/Editor/EditorImages.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "Host/Graphics/Context.h"

namespace Editor {
namespace {

using Graphics::Color;
using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

// Turns a picture name into a small drawing: the name is looked up in a table of functions, a
// square canvas is prepared with white paint, a 2-point pen and round ends, and the function found
// draws on it. The drawing functions set no colours and count on that preparation. Their
// coordinates are written for a side of 28 with y growing downwards, so changing this constant
// alone would crop or pad the pictures, not scale them.
constexpr double kSide = 28;

// Filled without a stroke, so the corners stay sharp and the shape ends exactly at the given
// points.
void Triangle(Context& c, Point a, Point b, Point d) {
  c.BeginPath();
  c.MoveTo(a);
  c.AddLineTo(b);
  c.AddLineTo(d);
  c.ClosePath();
  c.FillPath();
}

// The round ends reach half the pen width past both points: with the 2-point pen, a line from y 3
// to 25 covers 2 to 26.
void Line(Context& c, Point a, Point b) {
  c.BeginPath();
  c.MoveTo(a);
  c.AddLineTo(b);
  c.StrokePath();
}

void Play(Context& c) { Triangle(c, {8, 5}, {23, 14}, {8, 23}); }
void Pause(Context& c) {
  c.FillRect(Rect(7, 6, 5, 16));
  c.FillRect(Rect(16, 6, 5, 16));
}
void JumpToStart(Context& c) {
  c.FillRect(Rect(5, 6, 3, 16));
  Triangle(c, {22, 6}, {9, 14}, {22, 22});
}
// Mirrors the jump to the start with x replaced by 28 - x: the bar from 5 to 8 becomes 20 to 23
// and the tip moves from 9 to 19.
void JumpToEnd(Context& c) {
  c.FillRect(Rect(20, 6, 3, 16));
  Triangle(c, {6, 6}, {19, 14}, {6, 22});
}
// The sign of d turns the arms inwards. For in, the spine is at 6, the arms reach 11 and the arrow
// runs from 12 to 22; for out, they are 22, 17 and 16 to 6.
void Bracket(Context& c, bool in) {
  const double x = in ? 6 : 22;
  const double d = in ? 5 : -5;
  Line(c, {x + d, 5}, {x, 5});
  Line(c, {x, 5}, {x, 23});
  Line(c, {x, 23}, {x + d, 23});
  Triangle(c, {in ? 12.0 : 16.0, 9}, {in ? 22.0 : 6.0, 14}, {in ? 12.0 : 16.0, 19});
}
void Split(Context& c) {
  Line(c, {14, 3}, {14, 25});
  Triangle(c, {11, 14}, {4, 9}, {4, 19});
  Triangle(c, {17, 14}, {24, 9}, {24, 19});
}
// The ribs belong to the outlined look only; in the filled one they would vanish into a body of
// the same colour.
void Trash(Context& c, bool filled) {
  c.FillRect(Rect(6, 6, 16, 2));
  c.FillRect(Rect(11, 4, 6, 2));
  c.BeginPath();
  c.MoveTo({8, 9});
  c.AddLineTo({20, 9});
  c.AddLineTo({19, 24});
  c.AddLineTo({9, 24});
  c.ClosePath();
  if (filled) {
    c.FillPath();
  } else {
    c.StrokePath();
    Line(c, {12, 12}, {12, 21});
    Line(c, {16, 12}, {16, 21});
  }
}
// The rails stand at x 7, 14 and 21 with knobs at y 15, 8 and 11; x - 3 centres the 6-point knob
// on its rail.
void Mixer(Context& c) {
  for (int i = 0; i < 3; ++i) {
    const double x = 7 + i * 7;
    Line(c, {x, 5}, {x, 23});
    c.FillRect(Rect(x - 3, i == 1 ? 8 : (i == 0 ? 15 : 11), 6, 4));
  }
}
void Insert(Context& c) {
  c.FillRect(Rect(12, 4, 4, 10));
  Triangle(c, {7, 13}, {21, 13}, {14, 20});
  c.FillRect(Rect(5, 22, 18, 2));
}
// The curve stops one point inside the arrowhead's base, so no gap shows: redo ends at x 20 with
// the base at 19 and the tip at 25. Undo is the same shape with x replaced by 28 - x.
void Curve(Context& c, bool redo) {
  c.BeginPath();
  if (redo) {
    c.MoveTo({6, 22});
    c.AddCurveTo({6, 10}, {12, 9}, {20, 9});
  } else {
    c.MoveTo({22, 22});
    c.AddCurveTo({22, 10}, {16, 9}, {8, 9});
  }
  c.StrokePath();
  if (redo)
    Triangle(c, {19, 4}, {25, 9}, {19, 14});
  else
    Triangle(c, {9, 4}, {3, 9}, {9, 14});
}
void Microphone(Context& c) {
  c.BeginPath();
  c.AddRoundedRect(Rect(10, 3, 8, 14), 4);
  c.FillPath();
  c.BeginPath();
  // With y downwards, the angles from 0 to pi sweep the lower half, from (21, 13) through (14, 20)
  // to (7, 13), so the stem below starts right at the lowest point.
  c.AddArc({14, 13}, 7, 0, M_PI, Graphics::AngleDirection::Increasing);
  c.StrokePath();
  Line(c, {14, 20}, {14, 25});
  Line(c, {9, 25}, {19, 25});
}
void Toolbox(Context& c) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c.FillRect(Rect(5 + i * 7, 5 + j * 7, 5, 5));
}
void Timeline(Context& c) {
  c.FillRect(Rect(4, 7, 20, 4));
  c.FillRect(Rect(8, 13, 14, 3));
  c.FillRect(Rect(4, 18, 12, 3));
}
void Storyboard(Context& c) {
  for (int i = 0; i < 3; ++i) c.FillRect(Rect(3 + i * 8, 9, 6, 10));
}
void Home(Context& c) {
  Triangle(c, {3, 14}, {14, 4}, {25, 14});
  c.FillRect(Rect(7, 14, 14, 10));
}
// The tray's path is left open on purpose of shape: closing it would draw a line from (18, 11) to
// (10, 11) across the arrow's shaft.
void Export(Context& c) {
  c.BeginPath();
  c.MoveTo({10, 11});
  c.AddLineTo({6, 11});
  c.AddLineTo({6, 24});
  c.AddLineTo({22, 24});
  c.AddLineTo({22, 11});
  c.AddLineTo({18, 11});
  c.StrokePath();
  Line(c, {14, 6}, {14, 18});
  Triangle(c, {9, 8}, {14, 2}, {19, 8});
}
void Fullscreen(Context& c) {
  // Each row is a corner and the direction inwards from it: {24, 4, -1, 1} draws from (24, 4) to
  // (17, 4) and to (24, 11).
  for (const auto& [x, y, dx, dy] : {std::array<double, 4>{4, 4, 1, 1}, {24, 4, -1, 1}, {4, 24, 1, -1}, {24, 24, -1, -1}}) {
    Line(c, {x, y}, {x + dx * 7, y});
    Line(c, {x, y}, {x, y + dy * 7});
  }
}
// Eight spokes at 45-degree steps run from radius 7 to 11, the first from (21, 14) to (25, 14).
// The ring has radius 6, and its 2-point stroke reaches out to 7, where the spokes begin.
void Settings(Context& c) {
  c.SetLineWidth(3);
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    Line(c, {14 + 7 * std::cos(a), 14 + 7 * std::sin(a)}, {14 + 11 * std::cos(a), 14 + 11 * std::sin(a)});
  }
  // The thicker pen is for the spokes only; without this the ring would be drawn 3 points wide.
  c.SetLineWidth(2);
  c.BeginPath();
  c.AddEllipseInRect(Rect(8, 8, 12, 12));
  c.StrokePath();
}
void Render(Context& c) {
  c.BeginPath();
  c.AddEllipseInRect(Rect(3, 3, 22, 22));
  c.StrokePath();
  Triangle(c, {11, 8}, {20, 14}, {11, 20});
}

// The inline title editor's clear button: a ring with a cross.
void ClearText(Context& c) {
  c.BeginPath();
  c.AddEllipseInRect(Rect(4, 4, 20, 20));
  c.StrokePath();
  Line(c, {10, 10}, {18, 18});
  Line(c, {18, 10}, {10, 18});
}

// Several names may share one drawing, as the three outlined bins do, and the lambdas fix the flag
// that tells variants apart. A name must match its key exactly, including case.
const std::map<std::string, std::function<void(Context&)>>& Drawings() {
  static const auto* drawings = new std::map<std::string, std::function<void(Context&)>>{
      {"playButton", Play},
      {"pauseButton", Pause},
      {"jumptostartButton", JumpToStart},
      {"jumptoendButton", JumpToEnd},
      {"markinButton", [](Context& c) { Bracket(c, true); }},
      {"markoutButton", [](Context& c) { Bracket(c, false); }},
      {"splitButton", Split},
      {"deleteButton", [](Context& c) { Trash(c, false); }},
      {"projectDelete", [](Context& c) { Trash(c, false); }},
      {"canDeleteButton", [](Context& c) { Trash(c, false); }},
      {"willDeleteButton", [](Context& c) { Trash(c, true); }},
      {"mixerButton", Mixer},
      {"insert-arrow", Insert},
      {"undoButton", [](Context& c) { Curve(c, false); }},
      {"redoButton", [](Context& c) { Curve(c, true); }},
      {"voiceoverButton", Microphone},
      {"toolbox", Toolbox},
      {"timeline-button", Timeline},
      {"storyboard-button", Storyboard},
      {"album-home", Home},
      {"exportButton", Export},
      {"fullscreenButton", Fullscreen},
      {"helpsettingsButton", Settings},
      {"renderButton", Render},
      {"cleartext", ClearText},
  };
  return *drawings;
}

}  // namespace

// The scale changes only the pixel count: at scale 2 the canvas is 56 by 56 pixels, while the
// drawing functions still work in points.
UI::UIImage DrawEditorImage(const std::string& name, double scale) {
  const auto& drawings = Drawings();
  const auto found = drawings.find(name);
  if (found == drawings.end()) return {};
  Context context = Context::ForImage(Size{kSide, kSide}, scale);
  // This has to come before the drawing function runs, since the shapes take their paint and pen
  // from the context.
  context.SetFillColor(Color::White());
  context.SetStrokeColor(Color::White());
  context.SetLineWidth(2);
  context.SetLineCap(Graphics::LineCap::Round);
  context.SetLineJoin(Graphics::LineJoin::Round);
  found->second(context);
  // In template mode only the coverage of the drawing counts, and the view showing it supplies the
  // colour.
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

}  // namespace Editor
