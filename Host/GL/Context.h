// A GL ES 2 context over EGL, current on one thread at a time. Headless contexts draw only into
// framebuffer objects; a window's context draws into the window's own framebuffer (name 0).
#pragma once

#include <memory>

#include "Host/GL/Display.h"

namespace GL {

class Window;

class Context {
 public:
  // Null when the display cannot give a GL ES 2 (or later) context. Objects are shared with share,
  // which must be on the same display.
  static std::unique_ptr<Context> Create(const std::shared_ptr<Display>& display, const Context* share = nullptr,
                                         Window* window = nullptr);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  bool MakeCurrent();
  bool IsCurrent() const;
  static void ClearCurrent();
  // Shows the window's back buffer; a headless context only flushes.
  bool SwapBuffers();

  Window* GetWindow() const { return window_; }
  const std::shared_ptr<Display>& GetDisplay() const { return display_; }
  void* Handle() const { return context_; }

 private:
  Context(std::shared_ptr<Display> display, void* context, Window* window)
      : display_(std::move(display)), context_(context), window_(window) {}
  std::shared_ptr<Display> display_;
  void* context_;
  Window* window_;
};

}  // namespace GL
