// A place for GL ES drawing to show: an on-screen window (an SDL2 window with an EGL window
// surface; making one sets its display as the default for new contexts, so they can share with the
// window's), or a texture layer that a view of the compositor shows.
#pragma once

#include <memory>
#include <string>

#include "Host/GL/Display.h"
#include "Host/GL/TextureLayer.h"

namespace GL {

class Window {
 public:
  // Null when there is no window system (SDL's dummy video driver) or it is not X11.
  static std::unique_ptr<Window> Create(const std::string& title, int width, int height);
  // Drawing goes into textures of `share`'s group (see TextureLayer), with no window system.
  static std::unique_ptr<Window> CreateTextureLayer(Context& share, int pixelWidth, int pixelHeight);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int PixelWidth() const;
  int PixelHeight() const;
  const std::shared_ptr<Display>& GetDisplay() const { return display_; }
  void* Surface() const { return surface_; }
  // Null for an on-screen window.
  TextureLayer* GetTextureLayer() const { return textureLayer_.get(); }
  // Pumps the window system's events so the window stays responsive.
  void PumpEvents();
  // Brings the window to the front (a file was handed to the app that runs).
  void Raise();

 private:
  Window() = default;
  void* window_ = nullptr;  // SDL_Window
  std::shared_ptr<Display> display_;
  void* surface_ = nullptr;  // EGLSurface
  std::unique_ptr<TextureLayer> textureLayer_;
};

}  // namespace GL
