// An EGL display on which GL ES contexts are made: the surfaceless one for headless drawing into
// framebuffer objects, or a window system's for on-screen windows. Contexts share only within one.
#pragma once

#include <memory>

namespace GL {

class Display {
 public:
  // The display new contexts use: a window's once one was made, else the surfaceless one. Null when
  // EGL cannot be set up.
  static std::shared_ptr<Display> Default();
  static void SetDefault(const std::shared_ptr<Display>& display);
  static std::shared_ptr<Display> Surfaceless();
  // For windows of an X11 connection; the config can draw into windows.
  static std::shared_ptr<Display> ForX11(void* x11Display);
  // A display that gives no contexts: what a machine without GL ES looks like.
  static std::shared_ptr<Display> None();

  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  void* Handle() const { return display_; }
  // The config of new contexts and surfaces; no config on the surfaceless display.
  void* Config() const { return config_; }

 private:
  Display(void* display, void* config) : display_(display), config_(config) {}
  void* display_;
  void* config_;
};

}  // namespace GL
