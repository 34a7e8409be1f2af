// Turns SDL's events into the toolkit's: the mouse is one finger, touch screens give their own
// fingers, resizes change the screen profile, and quitting terminates. Window focus and minimising
// leave the application's state alone (the app stays active until it quits).
//
// Two fingers from a mouse: hold Ctrl where the fingers should centre (that point is the anchor),
// then press and drag: the second finger mirrors the first about the anchor (pinch and rotate).
// With Ctrl and Shift the second finger starts at the anchor and moves along with the first
// (two-finger pan, swipe and tap). Ctrl+Alt+M sends a memory warning.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "Host/UI/Geometry.h"
#include "Host/UI/UIWindow.h"

namespace UI {

class SDLEventTranslator {
 public:
  // `hostSize` in the SDL window's own units, `pixelRatio` pixels each.
  SDLEventTranslator(Size hostSize, double pixelRatio);

  // Handles one event; false when it meant nothing to the toolkit.
  bool handle(const SDL_Event& event);

  // Finger identifiers of the mouse's emulated fingers.
  static constexpr uint64_t kMouseFinger = 1;
  static constexpr uint64_t kSecondMouseFinger = 2;

 private:
  enum class MouseFingers { None, One, Mirrored, Parallel };

  bool handleWindowEvent(const SDL_WindowEvent& event);
  bool handleKey(const SDL_KeyboardEvent& event);
  bool handleMouseButton(const SDL_MouseButtonEvent& event);
  bool handleMouseMotion(const SDL_MouseMotionEvent& event);
  bool handleFinger(const SDL_TouchFingerEvent& event);
  // Host units to screen points.
  Point toScreen(Point host) const;
  std::vector<TouchChange> mouseFingers(UITouchPhase phase, Point location) const;
  void send(const std::vector<TouchChange>& changes);

  Size hostSize_;
  double pixelRatio_;
  bool ctrl_ = false;
  bool shift_ = false;
  bool alt_ = false;
  std::optional<Point> mouse_;   // last known pointer position, in screen points
  std::optional<Point> anchor_;  // where the pointer was when Ctrl went down
  MouseFingers mouseFingers_ = MouseFingers::None;
  Point secondFingerOffset_;
};

}  // namespace UI
