// An on-screen window for GL ES drawing: an SDL2 window with an EGL window surface. Making one
// sets its display as the default for new contexts, so they can share with the window's.
#pragma once

#include <memory>
#include <string>

#include "Host/GL/Display.h"

namespace GL {

class Window {
 public:
  // Null when there is no window system (SDL's dummy video driver) or it is not X11.
  static std::unique_ptr<Window> Create(const std::string& title, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int PixelWidth() const;
  int PixelHeight() const;
  const std::shared_ptr<Display>& GetDisplay() const { return display_; }
  void* Surface() const { return surface_; }
  // Pumps the window system's events so the window stays responsive.
  void PumpEvents();

 private:
  Window() = default;
  void* window_ = nullptr;  // SDL_Window
  std::shared_ptr<Display> display_;
  void* surface_ = nullptr;  // EGLSurface
};

}  // namespace GL
