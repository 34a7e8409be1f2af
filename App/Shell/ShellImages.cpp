// Drawing the shell's own pictures with the 2D drawing context.
#include "App/Shell/ShellImages.h"

#include "App/Shell/PictureShapes.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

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

// A play triangle in a ring: the link strip of a popup help bubble.
UI::UIImage VideoPlay(double scale) {
  Context context = Context::ForImage(Size{22, 22}, scale);
  context.SetStrokeColor(Color::White());
  context.SetLineWidth(1.5);
  context.BeginPath();
  context.AddEllipseInRect(Rect(1.5, 1.5, 19, 19));
  context.StrokePath();
  context.SetFillColor(Color::White());
  context.BeginPath();
  context.MoveTo(Point{8.5, 6.5});
  context.AddLineTo(Point{16, 11});
  context.AddLineTo(Point{8.5, 15.5});
  context.ClosePath();
  context.FillPath();
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

// A pair of joined eighth notes: audio clips and assets.
UI::UIImage AudioIcon(double scale) {
  Context context = Context::ForImage(Size{64, 64}, scale);
  context.SetFillColor(Color::White(0.85));
  // One path, filled once, so that the parts do not show where they overlap.
  context.BeginPath();
  for (double x : {14.0, 40.0}) {
    context.AddEllipseInRect(Rect(x, 40, 14, 10));
    context.AddRect(Rect(x + 11, 14, 3, 31));
  }
  // The beam, rising to the right.
  context.MoveTo(Point{25, 14});
  context.AddLineTo(Point{54, 8});
  context.AddLineTo(Point{54, 15});
  context.AddLineTo(Point{25, 21});
  context.ClosePath();
  context.FillPath();
  return context.MakeImage();
}

// Red diagonal bands that join up when repeated: drawn, tiled, where a media file is missing.
UI::UIImage MissingMedia(double scale) {
  constexpr double kSide = 12;
  Context context = Context::ForImage(Size{kSide, kSide}, scale);
  context.SetFillColor(Color{0.75, 0.1, 0.1, 0.65});
  // The bands where (x + y) mod 12 lies within 0 to 5.
  for (double c = 0; c <= 2 * kSide; c += kSide) {
    context.BeginPath();
    context.MoveTo(Point{c, 0});
    context.AddLineTo(Point{c + 5, 0});
    context.AddLineTo(Point{c + 5 - kSide, kSide});
    context.AddLineTo(Point{c - kSide, kSide});
    context.ClosePath();
    context.FillPath();
  }
  return context.MakeImage();
}

// A ring round a play sign: a scene clip still to be rendered.
UI::UIImage StoryboardRenderIcon(double scale) {
  Context context = Context::ForImage(Size{26, 26}, scale);
  context.SetStrokeColor(Color::White());
  context.SetLineWidth(2.5);
  context.BeginPath();
  context.AddEllipseInRect(Rect(1.5, 1.5, 23, 23));
  context.StrokePath();
  context.SetFillColor(Color::White());
  context.BeginPath();
  context.MoveTo(Point{10, 7.5});
  context.AddLineTo(Point{19, 13});
  context.AddLineTo(Point{10, 18.5});
  context.ClosePath();
  context.FillPath();
  return context.MakeImage();
}

// A bold T: a title clip.
UI::UIImage StoryboardTitleIcon(double scale) {
  Context context = Context::ForImage(Size{26, 26}, scale);
  context.SetFillColor(Color::White());
  context.FillRect(Rect(3, 3, 20, 5));
  context.FillRect(Rect(10.5, 3, 5, 20));
  return context.MakeImage();
}

// Two chevrons pointing on: a clip played at another speed.
UI::UIImage SpeedClipIcon(double scale) {
  Context context = Context::ForImage(Size{16, 12}, scale);
  context.SetFillColor(Color::White());
  for (double x : {1.0, 8.0}) {
    context.BeginPath();
    context.MoveTo(Point{x, 1});
    context.AddLineTo(Point{x + 7, 6});
    context.AddLineTo(Point{x, 11});
    context.ClosePath();
    context.FillPath();
  }
  return context.MakeImage();
}


// The trim grip: a bar the height of the clip with a knob at its foot, whose arrows show where
// the edge can still go. The caps keep the knob (bottom 34) and the bar's top whole.
UI::UIImage TrimHandleImage(double scale, bool left, bool right) {
  Context context = Context::ForImage(Size{29, 60}, scale);
  const Color gold{1.0, 0.78, 0.18, 1};
  context.SetFillColor(gold);
  context.BeginPath();
  context.AddRoundedRect(Rect(12, 0, 5, 40), 2);
  context.FillPath();
  context.BeginPath();
  context.AddRoundedRect(Rect(3, 30, 23, 28), 5);
  context.FillPath();
  context.SetFillColor(Color::Gray(0.15));
  auto arrow = [&](double tip, double base) {
    context.BeginPath();
    context.MoveTo(Point{tip, 44});
    context.AddLineTo(Point{base, 38});
    context.AddLineTo(Point{base, 50});
    context.ClosePath();
    context.FillPath();
  };
  if (left) arrow(6, 13);
  if (right) arrow(23, 16);
  if (!left && !right) context.FillRect(Rect(11, 38, 7, 12));
  return context.MakeImage();
}

// The precision trimmer's grip: a plain bar with a small head.
UI::UIImage PrecisionTrimHandle(double scale) {
  Context context = Context::ForImage(Size{29, 8}, scale);
  context.SetFillColor(Color{1.0, 0.78, 0.18, 1});
  context.FillRect(Rect(8, 0, 13, 4));
  context.FillRect(Rect(12.5, 4, 4, 4));
  return context.MakeImage();
}

// A dashed frame round an arrow pointing down: where the storyboard takes a drop.
UI::UIImage DropHere(double scale) {
  Context context = Context::ForImage(Size{64, 44}, scale);
  context.SetStrokeColor(Color::White());
  context.SetLineWidth(2);
  context.SetLineDash(0, {5, 3});
  context.BeginPath();
  context.AddRoundedRect(Rect(1, 1, 62, 42), 6);
  context.StrokePath();
  context.SetLineDash(0, {});
  context.SetFillColor(Color::White());
  context.FillRect(Rect(29, 9, 6, 14));
  context.BeginPath();
  context.MoveTo(Point{21, 22});
  context.AddLineTo(Point{43, 22});
  context.AddLineTo(Point{32, 34});
  context.ClosePath();
  context.FillPath();
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

// A film camera: the video tab and the video track.
UI::UIImage TabVideo(double scale) {
  Context context = Context::ForImage(Size{30, 30}, scale);
  context.SetFillColor(Color::White());
  context.BeginPath();
  context.AddRoundedRect(Rect(2, 9, 18, 14), 3);
  context.FillPath();
  context.BeginPath();
  context.MoveTo(Point{21, 16});
  context.AddLineTo(Point{28, 10});
  context.AddLineTo(Point{28, 22});
  context.ClosePath();
  context.FillPath();
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

// One eighth note: the music tab and each audio track.
UI::UIImage TabMusic(double scale) {
  Context context = Context::ForImage(Size{30, 30}, scale);
  context.SetFillColor(Color::White());
  context.BeginPath();
  context.AddEllipseInRect(Rect(6, 19, 11, 8));
  context.AddRect(Rect(14, 4, 3, 19));
  context.MoveTo(Point{17, 4});
  context.AddLineTo(Point{25, 9});
  context.AddLineTo(Point{25, 13});
  context.AddLineTo(Point{17, 8});
  context.ClosePath();
  context.FillPath();
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

// The playhead line: a white line with a red core under a small downward head; stretched between
// its head and its foot.
UI::UIImage Playhead(double scale) {
  Context context = Context::ForImage(Size{11, 24}, scale);
  context.SetFillColor(Color::White());
  context.BeginPath();
  context.MoveTo(Point{0, 0});
  context.AddLineTo(Point{11, 0});
  context.AddLineTo(Point{11, 5});
  context.AddLineTo(Point{5.5, 10});
  context.AddLineTo(Point{0, 5});
  context.ClosePath();
  context.FillPath();
  context.FillRect(Rect(4, 9, 3, 15));
  context.SetFillColor(Color{0.9, 0.15, 0.1, 1});
  context.FillRect(Rect(5, 2, 1, 22));
  return context.MakeImage().Resizable(Graphics::EdgeInsets{12, 0, 2, 0});
}

// The frame around the storyboard tile being played: a rounded orange ring, stretched between
// its 10-point caps.
UI::UIImage PlaybackHighlight(double scale) {
  Context context = Context::ForImage(Size{30, 30}, scale);
  context.SetStrokeColor(Color{234 / 255.0, 159 / 255.0, 42 / 255.0, 1});
  context.SetLineWidth(3);
  context.BeginPath();
  context.AddRoundedRect(Rect(1.5, 1.5, 27, 27), 6);
  context.StrokePath();
  return context.MakeImage();
}

// A picture of an asset without an icon: a light mark on a dark ground, 64 x 64 points.
UI::UIImage AssetTypePicture(double scale, const std::function<void(Context&)>& draw) {
  Context context = Context::ForImage(Size{64, 64}, scale);
  context.SetFillColor(Color{0.16, 0.17, 0.19, 1});
  context.FillRect(Rect(0, 0, 64, 64));
  context.SetFillColor(Color::White(0.8));
  context.SetStrokeColor(Color::White(0.8));
  context.SetLineWidth(3);
  context.SetLineCap(Graphics::LineCap::Round);
  context.SetLineJoin(Graphics::LineJoin::Round);
  draw(context);
  return context.MakeImage();
}

// A movie camera: its body and its lens.
UI::UIImage VideoAssetIcon(double scale) {
  return AssetTypePicture(scale, [](Context& c) {
    c.BeginPath();
    c.AddRoundedRect(Rect(10, 18, 32, 28), 4);
    c.FillPath();
    Polygon(c, {{44, 28}, {56, 20}, {56, 44}, {44, 36}});
  });
}

UI::UIImage PhotoAssetIcon(double scale) {
  return AssetTypePicture(scale, [](Context& c) { Photo(c, Rect(10, 14, 44, 36)); });
}

// Two notes joined by a beam.
UI::UIImage AudioAssetIcon(double scale) {
  return AssetTypePicture(scale, [](Context& c) {
    Disc(c, {22, 44}, 7);
    Disc(c, {44, 40}, 7);
    Line(c, {28, 44}, {28, 16});
    Line(c, {50, 40}, {50, 12});
    Polygon(c, {{28, 16}, {50, 12}, {50, 19}, {28, 23}});
  });
}

}  // namespace

void Polygon(Context& c, std::initializer_list<Point> points, bool fill) {
  c.BeginPath();
  bool first = true;
  for (Point p : points) {
    if (first) c.MoveTo(p); else c.AddLineTo(p);
    first = false;
  }
  c.ClosePath();
  if (fill) c.FillPath(); else c.StrokePath();
}

void Line(Context& c, Point a, Point b) {
  c.BeginPath();
  c.MoveTo(a);
  c.AddLineTo(b);
  c.StrokePath();
}

void Disc(Context& c, Point centre, double radius) {
  c.BeginPath();
  c.AddEllipseInRect(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
  c.FillPath();
}

void Photo(Context& c, Rect r) {
  c.BeginPath();
  c.AddRoundedRect(r, 2);
  c.StrokePath();
  Polygon(c, {{r.origin.x + 2, r.origin.y + r.size.height - 2},
              {r.origin.x + r.size.width * 0.4, r.origin.y + r.size.height * 0.45},
              {r.origin.x + r.size.width * 0.65, r.origin.y + r.size.height * 0.7},
              {r.origin.x + r.size.width * 0.8, r.origin.y + r.size.height * 0.55},
              {r.origin.x + r.size.width - 2, r.origin.y + r.size.height - 2}});
  Disc(c, {r.origin.x + r.size.width * 0.72, r.origin.y + r.size.height * 0.3}, 2);
}

namespace {

std::vector<ImageDrawer>& Drawers() {
  static auto* drawers = new std::vector<ImageDrawer>();
  return *drawers;
}

}  // namespace

void AddImageDrawer(ImageDrawer drawer) { Drawers().push_back(std::move(drawer)); }

UI::UIImage DrawShellImage(const std::string& name, double scale) {
  if (name == "picker-arrow") return PickerArrow(scale);
  if (name == "back-arrow") return BackArrow(scale);
  if (name == "sliderThumb") return SliderThumb(scale);
  if (name == "background-text") return BackgroundText(scale);
  if (name == "video-play") return VideoPlay(scale);
  if (name == "audioicon") return AudioIcon(scale);
  if (name == "missingMedia") return MissingMedia(scale);
  if (name == "editorStoryboardRenderIcon") return StoryboardRenderIcon(scale);
  if (name == "editorStoryboardTitleIcon") return StoryboardTitleIcon(scale);
  if (name == "speedClipIcon") return SpeedClipIcon(scale);
  if (name == "editorTrimHandle") return TrimHandleImage(scale, true, true);
  if (name == "editorTrimHandleLeftMeat") return TrimHandleImage(scale, true, false);
  if (name == "editorTrimHandleRightMeat") return TrimHandleImage(scale, false, true);
  if (name == "precisionTrimmerTrimHandle") return PrecisionTrimHandle(scale);
  if (name == "editorDropHere") return DropHere(scale);
  if (name == "tab-video") return TabVideo(scale);
  if (name == "tab-music") return TabMusic(scale);
  if (name == "editorPlayhead") return Playhead(scale);
  if (name == "editorStoryboardPlaybackHighlight") return PlaybackHighlight(scale);
  if (name == "videoicon") return VideoAssetIcon(scale);
  if (name == "photoicon") return PhotoAssetIcon(scale);
  if (name == "libraryDefaultAudioIcon") return AudioAssetIcon(scale);
  for (const auto& drawer : Drawers())
    if (auto image = drawer(name, scale)) return image;
  return {};
}

}  // namespace Shell
