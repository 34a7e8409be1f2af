// The album's pictures, drawn once per name and screen scale ("tab-video" and "tab-music", and the
// pictures of assets without an icon, are the shell's).
#include "App/Album/AlbumImages.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "App/Shell/PictureShapes.h"
#include "App/Shell/ShellViews.h"
#include "Host/Graphics/Context.h"

namespace Album {
namespace {

using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;
using Shell::Disc;
using Shell::Line;
using Shell::Photo;
using Shell::Polygon;

// Turns a picture name into vector shapes at the asked screen scale. AlbumImageNamed passes Draw
// to the shell's lookup, and Draw tests the name against a chain of strings. The branches hand a
// lambda to Picture, which prepares a white context, runs the lambda and returns a template image;
// only the in-use mark goes through InUse and keeps its own colours. Coordinates are points with y
// growing downward, on a 28 x 28 square for the template pictures. No state is kept between
// pictures.
constexpr double kSide = 28;
constexpr double kPi = std::numbers::pi;

// Each lambda starts from white fill and stroke, a 2-point line and round caps and joins, so it
// sets only what differs. The context is new for each call, so a blend mode or line width left
// changed by one picture can't reach the next. As a template the image counts by its opacity
// alone, which is why details inside a filled shape have to be cut out instead of drawn in another
// colour.
UI::UIImage Picture(double scale, const std::function<void(Context&)>& draw, double side = kSide) {
  Context context = Context::ForImage(Size{side, side}, scale);
  context.SetFillColor(Graphics::Color::White());
  context.SetStrokeColor(Graphics::Color::White());
  context.SetLineWidth(2);
  context.SetLineCap(Graphics::LineCap::Round);
  context.SetLineJoin(Graphics::LineJoin::Round);
  draw(context);
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

// The line is centred on the radius, so it reaches half its width further out: the face's radius
// 10 around 14 covers 3 to 25 with the 2-point line.
void Ring(Context& c, Point centre, double radius) {
  c.BeginPath();
  c.AddEllipseInRect(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
  c.StrokePath();
}

// A note: a head and a stem with a flag.
void Note(Context& c, Point head, double height) {
  Disc(c, head, 3.5);
  // The stem stands 3 points right of the centre, inside the head's radius of 3.5, so the two
  // join. For a head at (18, 22) and height 9 it runs from (21, 22) up to (21, 13), and the flag
  // ends at (26, 17).
  Line(c, {head.x + 3, head.y}, {head.x + 3, head.y - height});
  Line(c, {head.x + 3, head.y - height}, {head.x + 8, head.y - height + 4});
}

// Two stacked cards behind the category's own mark: an album of that kind.
void Stack(Context& c) {
  c.BeginPath();
  c.AddRoundedRect(Rect(7, 3, 18, 14), 2);
  c.StrokePath();
  c.BeginPath();
  c.AddRoundedRect(Rect(3, 8, 20, 17), 2);
  c.FillPath();
  // Clear is left on for the caller on purpose: whatever it draws next becomes a hole in the
  // filled front card. White drawn on the white card would not show.
  c.SetBlendMode(Graphics::BlendMode::Clear);
}

void Person(Context& c, Point head, double size) {
  Disc(c, head, size * 0.45);
  c.BeginPath();
  // The shoulders are a half disc: going from pi with growing angles passes over the top, and
  // closing the path makes the flat base. For head (11, 9) and size 7 the head's disc ends at y
  // 12.15 and the shoulders start at 13.2, so a gap of about one point separates them.
  c.AddArc({head.x, head.y + size * 1.6}, size, kPi, 0, Graphics::AngleDirection::Increasing);
  c.ClosePath();
  c.FillPath();
}

// The in-use mark: a tick on a green disc, 16 x 16 points.
UI::UIImage InUse(double scale) {
  Context c = Context::ForImage(Size{16, 16}, scale);
  c.SetFillColor(Graphics::Color{0.2, 0.68, 0.3, 1});
  Disc(c, {8, 8}, 7.5);
  c.SetStrokeColor(Graphics::Color::White());
  c.SetLineWidth(2);
  c.SetLineCap(Graphics::LineCap::Round);
  c.SetLineJoin(Graphics::LineJoin::Round);
  c.BeginPath();
  c.MoveTo({4.5, 8.5});
  c.AddLineTo({7, 11});
  c.AddLineTo({11.5, 5.5});
  c.StrokePath();
  // No template mode here, unlike Picture: the green and the white must survive as drawn.
  return c.MakeImage();
}

UI::UIImage Draw(const std::string& name, double scale) {
  if (name == "inuse") return InUse(scale);
  if (name == "tab-photo") return Picture(scale, [](Context& c) { Photo(c, Rect(3, 6, 22, 16)); });
  if (name == "tab-transition") return Picture(scale, [](Context& c) {
      c.BeginPath();
      c.AddRect(Rect(3, 7, 10, 14));
      c.FillPath();
      c.BeginPath();
      c.AddRect(Rect(15, 7, 10, 14));
      c.StrokePath();
      // The arrow runs from x 11 to 17 and so bridges the gap between the filled frame, which ends
      // at 13, and the outlined one, which starts at 15.
      Polygon(c, {{11, 11}, {17, 14}, {11, 17}});
    });
  if (name == "tab-title") return Picture(scale, [](Context& c) {
      c.SetLineWidth(3);
      Line(c, {6, 7}, {22, 7});
      Line(c, {14, 7}, {14, 22});
    });
  if (name == "tab-theme") return Picture(scale, [](Context& c) {
      // A star: the montage themes.
      std::vector<Point> points;
      for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer radius 11 and the inner 4.5.
        // The first is straight up at (14, 4), the second about (16.6, 11.4). The centre is at y
        // 15 because the lower tips reach only to about 23.9, which leaves the star nearly centred
        // in the square.
        const double r = i % 2 ? 4.5 : 11;
        const double a = -kPi / 2 + i * kPi / 5;
        points.push_back({14 + r * std::cos(a), 15 + r * std::sin(a)});
      }
      c.BeginPath();
      c.MoveTo(points[0]);
      for (size_t i = 1; i < points.size(); ++i) c.AddLineTo(points[i]);
      c.ClosePath();
      c.FillPath();
    });
  if (name == "cat-events") return Picture(scale, [](Context& c) {
      // A calendar page.
      c.BeginPath();
      c.AddRoundedRect(Rect(4, 6, 20, 18), 2);
      c.StrokePath();
      c.FillRect(Rect(4, 6, 20, 5));
      Line(c, {9, 3}, {9, 7});
      Line(c, {19, 3}, {19, 7});
      c.FillRect(Rect(8, 14, 4, 3));
      c.FillRect(Rect(16, 18, 4, 3));
    });
  if (name == "cat-albums-video") return Picture(scale, [](Context& c) {
      Stack(c);
      Polygon(c, {{10, 12}, {17, 16.5}, {10, 21}});
    });
  if (name == "cat-albums-photo") return Picture(scale, [](Context& c) {
      Stack(c);
      // Drawn in Clear mode after Stack, so the mountain outline is a hole in the card.
      Polygon(c, {{5, 23}, {11, 15}, {15, 20}, {18, 17}, {21, 23}});
    });
  if (name == "cat-albums-music") return Picture(scale, [](Context& c) {
      Stack(c);
      Disc(c, {11, 20}, 2.5);
      c.FillRect(Rect(12.5, 12, 1.5, 8));
    });
  if (name == "cat-faces") return Picture(scale, [](Context& c) {
      Ring(c, {14, 14}, 10);
      Disc(c, {10.5, 11.5}, 1.5);
      Disc(c, {17.5, 11.5}, 1.5);
      c.BeginPath();
      // Growing angles from 0.2 pi to 0.8 pi pass through the lowest point, y 20, so the arc
      // curves as a smile; the other direction would take the long way over the eyes.
      c.AddArc({14, 15}, 5, 0.2 * kPi, 0.8 * kPi, Graphics::AngleDirection::Increasing);
      c.StrokePath();
    });
  if (name == "cat-artists") return Picture(scale, [](Context& c) {
      Person(c, {11, 9}, 7);
      Note(c, {20, 22}, 9);
    });
  if (name == "cat-playlist") return Picture(scale, [](Context& c) {
      Line(c, {4, 7}, {18, 7});
      Line(c, {4, 13}, {18, 13});
      Line(c, {4, 19}, {12, 19});
      Note(c, {18, 22}, 9);
    });
  if (name == "cat-effects") return Picture(scale, [](Context& c) {
      // A speaker with its sound waves.
      Polygon(c, {{4, 11}, {9, 11}, {15, 5}, {15, 23}, {9, 17}, {4, 17}});
      c.BeginPath();
      // Both waves share the centre (15, 14) on the speaker's edge and open 54 degrees up and down
      // towards the right.
      c.AddArc({15, 14}, 5, -0.3 * kPi, 0.3 * kPi, Graphics::AngleDirection::Increasing);
      c.StrokePath();
      c.BeginPath();
      c.AddArc({15, 14}, 9, -0.3 * kPi, 0.3 * kPi, Graphics::AngleDirection::Increasing);
      c.StrokePath();
    });
  if (name == "cat-") return Picture(scale, [](Context& c) { Ring(c, {14, 14}, 8); });
  if (name == "album-home") return Picture(scale, [](Context& c) {
      Polygon(c, {{3, 14}, {14, 4}, {25, 14}}, false);
      c.BeginPath();
      c.AddRect(Rect(7, 13, 14, 11));
      c.StrokePath();
      c.FillRect(Rect(12, 17, 4, 7));
    });
  if (name == "album-import") return Picture(scale, [](Context& c) {
      // A cloud with an arrow coming down out of it.
      Disc(c, {10, 12}, 5);
      Disc(c, {16, 9}, 6);
      Disc(c, {21, 13}, 4);
      c.FillRect(Rect(10, 12, 11, 5));
      c.SetBlendMode(Graphics::BlendMode::Clear);
      // The slot is 3 points wide, from 12.5 to 15.5, and the shaft drawn into it is 2, from 13 to
      // 15. The half point left on each side keeps the arrow apart from the cloud. Normal mode
      // must be back before the shaft, or it would erase too.
      c.FillRect(Rect(12.5, 10, 3, 9));
      c.SetBlendMode(Graphics::BlendMode::Normal);
      c.FillRect(Rect(13, 12, 2, 10));
      Polygon(c, {{9.5, 19}, {14, 25}, {18.5, 19}});
    });
  if (name == "album-capture") return Picture(scale, [](Context& c) {
      // A camera body, its lens and the record dot.
      c.BeginPath();
      c.AddRoundedRect(Rect(2, 8, 24, 16), 3);
      c.FillPath();
      c.FillRect(Rect(9, 5, 10, 4));
      c.SetBlendMode(Graphics::BlendMode::Clear);
      // A hole of radius 5.5 with a disc of 3.5 inside leaves a clear ring 2 points wide around
      // the lens.
      Disc(c, {14, 16}, 5.5);
      c.SetBlendMode(Graphics::BlendMode::Normal);
      Disc(c, {14, 16}, 3.5);
    });
  // The selected tab of a small screen: a chevron that says the panel closes on a tap.
  if (name == "close-up") return Picture(scale, [](Context& c) {
      c.SetLineWidth(2.5);
      c.BeginPath();
      c.MoveTo({10, 5});
      c.AddLineTo({14, 2});
      c.AddLineTo({18, 5});
      c.StrokePath();
    });
  if (name == "close-left") return Picture(scale, [](Context& c) {
      c.SetLineWidth(2.5);
      c.BeginPath();
      c.MoveTo({5, 10});
      c.AddLineTo({2, 14});
      c.AddLineTo({5, 18});
      c.StrokePath();
    });
  return {};
}

}  // namespace

UI::UIImage AlbumImageNamed(const std::string& name) { return Shell::KivImage::imageNamedOrDrawn(name, Draw); }

}  // namespace Album
