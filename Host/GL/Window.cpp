// On-screen GL ES windows over SDL2 and EGL.
#include "Host/GL/Window.h"

#include <EGL/egl.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace GL {

// Sets up and tears down a drawing target that is either an SDL window on X11 with an EGL window
// surface, or a texture layer with no window at all. Both factories fill in a bare Window field by
// field, and the other methods branch on which fields are set. Because each resource is stored as
// soon as it is known to be good, a failed step can return null and leave the destructor to
// release what was reached.
std::unique_ptr<Window> Window::Create(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  SDL_Window* sdlWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                           height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!sdlWindow) {
    // No Window owns anything yet, so the subsystem is given back by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<Window> window(new Window());
  window->window_ = sdlWindow;
  SDL_SysWMinfo info;
  // SDL reads this version to learn the layout of the struct, and the query fails without it.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  window->display_ = Display::ForX11(info.info.x11.display);
  if (!window->display_) return nullptr;
  EGLNativeWindowType native = static_cast<EGLNativeWindowType>(info.info.x11.window);
  EGLSurface surface = eglCreateWindowSurface(window->display_->Handle(), window->display_->Config(), native, nullptr);
  if (surface == EGL_NO_SURFACE) return nullptr;
  window->surface_ = surface;
  Display::SetDefault(window->display_);
  return window;
}

std::unique_ptr<Window> Window::CreateTextureLayer(Context& share, int pixelWidth, int pixelHeight) {
  std::unique_ptr<Window> window(new Window());
  window->display_ = share.GetDisplay();
  window->textureLayer_ = std::make_unique<TextureLayer>(share, pixelWidth, pixelHeight);
  return window;
}

Window::~Window() {
  if (surface_) {
    // EGL puts off destroying a surface that is still current, so it is unbound first and is gone
    // before its native window.
    eglMakeCurrent(display_->Handle(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display_->Handle(), surface_);
    Display::SetDefault(nullptr);
  }
  if (window_) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    // SDL counts these calls; this one balances the SDL_InitSubSystem in Create.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

int Window::PixelWidth() const {
  if (textureLayer_) return textureLayer_->PixelWidth();
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(window_), &width, &height);
  return width;
}

int Window::PixelHeight() const {
  if (textureLayer_) return textureLayer_->PixelHeight();
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(window_), &width, &height);
  return height;
}

void Window::PumpEvents() {
  if (window_) SDL_PumpEvents();
}

void Window::Raise() {
  if (window_) SDL_RaiseWindow(static_cast<SDL_Window*>(window_));
}

}  // namespace GL
