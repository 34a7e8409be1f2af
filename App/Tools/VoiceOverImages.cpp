// Drawing the voice-over overlay's pictures.
#include "App/Tools/VoiceOverImages.h"

#include <cmath>

#include "App/Tools/VoiceOverController.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"

namespace Tools {
namespace {

using Graphics::Color;
using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

// Each painter draws into a new image context and returns the finished picture; DrawVoiceOverImage
// picks the painter by exact name. Record and Countdown both start from the same Ring on a square
// canvas of kButton points, so the button keeps its size when one picture replaces another.
// Coordinates are in points, and the scale goes only to the context.
constexpr double kButton = 72;
const Color kRecordRed{0.86, 0.1, 0.1, 1};

// The path is inset by 1 so that the 2-point outline, centred on it, covers 0 to 2 points from the
// edge and is not cut off. The corners end at 1 + 14 = 15 points, inside the 16-point caps, so
// stretching does not bend them. A larger radius needs larger caps.
UI::UIImage Panel(double scale, bool outline) {
  const double w = VoiceOverController::kPanelWidth, h = VoiceOverController::kPanelHeight;
  Context c = Context::ForImage(Size{w, h}, scale);
  c.BeginPath();
  c.AddRoundedRect(Rect(1, 1, w - 2, h - 2), 14);
  if (outline) {
    c.SetStrokeColor(Color::White());
    c.SetLineWidth(2);
    c.StrokePath();
  } else {
    c.SetFillColor(Color::White());
    c.FillPath();
  }
  // Stretched between its rounded ends when the panel is narrower.
  return c.MakeImage().Resizable(Graphics::EdgeInsets{16, 16, 16, 16});
}

// A light ring around the button's face.
void Ring(Context& c) {
  c.SetStrokeColor(Color{0.92, 0.92, 0.92, 1});
  c.SetLineWidth(4);
  c.BeginPath();
  // A 4-point line centred 4 points in covers 2 to 6 points from the edge, clear of the faces,
  // which start at 10 or further in.
  c.AddEllipseInRect(Rect(4, 4, kButton - 8, kButton - 8));
  c.StrokePath();
}

UI::UIImage Record(double scale, bool recording) {
  Context c = Context::ForImage(Size{kButton, kButton}, scale);
  Ring(c);
  c.SetFillColor(recording ? Color{1, 0.35, 0.3, 1} : kRecordRed);
  c.BeginPath();
  if (recording) {
    // Centred only while kButton is 72 (24 + 24 + 24); the circles follow kButton, this square
    // does not.
    c.AddRoundedRect(Rect(24, 24, 24, 24), 4);
  } else {
    c.AddEllipseInRect(Rect(14, 14, kButton - 28, kButton - 28));
  }
  c.FillPath();
  return c.MakeImage();
}

UI::UIImage Countdown(double scale, int step) {
  Context c = Context::ForImage(Size{kButton, kButton}, scale);
  Ring(c);
  c.SetFillColor(Color{0.15, 0.15, 0.15, 0.9});
  c.BeginPath();
  c.AddEllipseInRect(Rect(10, 10, kButton - 20, kButton - 20));
  c.FillPath();
  Graphics::TextStyle style;
  style.font = Graphics::Font{"HelveticaNeue-Bold", 34};
  style.color = Color::White();
  style.alignment = Graphics::TextAlignment::Center;
  style.verticalAlignment = Graphics::VerticalAlignment::Center;
  Graphics::DrawText(c, std::to_string(step), Rect(10, 10, kButton - 20, kButton - 20), style);
  return c.MakeImage();
}

// Three grip lines over a down arrow: the panel moves to the next audio track.
UI::UIImage TrackDown(double scale) {
  Context c = Context::ForImage(Size{26, 40}, scale);
  c.SetFillColor(Color::White());
  // The bars start at y 6, 11 and 16; the last ends at 18, above the arrow's top at 24.
  for (int i = 0; i < 3; ++i) c.FillRect(Rect(5, 6 + i * 5, 16, 2));
  c.BeginPath();
  c.MoveTo(Point{5, 24});
  c.AddLineTo(Point{21, 24});
  c.AddLineTo(Point{13, 34});
  c.ClosePath();
  c.FillPath();
  return c.MakeImage();
}

}  // namespace

UI::UIImage DrawVoiceOverImage(const std::string& name, double scale) {
  if (name == "voiceoverPanel") return Panel(scale, false);
  if (name == "voiceoverPanelOutline") return Panel(scale, true);
  if (name == "voiceoverRecord") return Record(scale, false);
  if (name == "recording") return Record(scale, true);
  if (name == "voiceoverCountdown3") return Countdown(scale, 3);
  if (name == "voiceoverCountdown2") return Countdown(scale, 2);
  if (name == "voiceoverCountdown1") return Countdown(scale, 1);
  if (name == "voiceoverTrackDown") return TrackDown(scale);
  return UI::UIImage();
}

}  // namespace Tools
