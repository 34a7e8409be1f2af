// GL ES 2 contexts over EGL.
#include "Host/GL/Context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Host/GL/GLFunctions.h"
#include "Host/GL/Window.h"

namespace GL {

// Creates an EGL context for OpenGL ES and routes its binding and presentation through the display
// and optional window it was given. Create hands back a context that is not yet current, so
// MakeCurrent must succeed before GL calls can reach it. The window pointer is borrowed, and its
// surface is asked for again at each bind and swap.
std::unique_ptr<Context> Context::Create(const std::shared_ptr<Display>& display, const Context* share,
                                         Window* window) {
  if (!display) return nullptr;
  if (share && share->display_ != display) return nullptr;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return nullptr;
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display->Handle(), display->Config(),
                                        share ? share->context_ : EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return nullptr;
  return std::unique_ptr<Context>(new Context(display, context, window));
}

Context::~Context() {
  // EGL puts off destroying a context while it is current, so unbinding it from this thread first
  // lets the destroy take effect.
  if (IsCurrent()) ClearCurrent();
  eglDestroyContext(display_->Handle(), context_);
}

bool Context::MakeCurrent() {
  EGLSurface surface = window_ ? window_->Surface() : EGL_NO_SURFACE;
  return eglMakeCurrent(display_->Handle(), surface, surface, context_) == EGL_TRUE;
}

bool Context::IsCurrent() const { return eglGetCurrentContext() == context_; }

void Context::ClearCurrent() {
  EGLDisplay display = eglGetCurrentDisplay();
  if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool Context::SwapBuffers() {
  if (!window_) {
    Api().Flush();
    return true;
  }
  return eglSwapBuffers(display_->Handle(), window_->Surface()) == EGL_TRUE;
}

}  // namespace GL
