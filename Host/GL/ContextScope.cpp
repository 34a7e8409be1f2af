// Scoped current contexts.
#include "Host/GL/ContextScope.h"

#include <EGL/egl.h>

namespace GL {

// Records the thread's EGL binding, then switches to the given context unless it is already
// current. Members are initialised in declaration order, so the old binding is read before
// MakeCurrent replaces it.
ContextScope::ContextScope(Context& context)
    : previousDisplay_(eglGetCurrentDisplay()),
      previousDraw_(eglGetCurrentSurface(EGL_DRAW)),
      previousRead_(eglGetCurrentSurface(EGL_READ)),
      previousContext_(eglGetCurrentContext()),
      display_(context.GetDisplay()->Handle()),
      current_(context.IsCurrent() || context.MakeCurrent()) {}

ContextScope::~ContextScope() {
  if (previousContext_ == EGL_NO_CONTEXT) {
    // With no previous context previousDisplay_ may be EGL_NO_DISPLAY, so the unbinding goes
    // through the scope's own display.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  } else if (previousContext_ != eglGetCurrentContext() || previousDraw_ != eglGetCurrentSurface(EGL_DRAW)) {
    eglMakeCurrent(previousDisplay_, previousDraw_, previousRead_, previousContext_);
  }
}

}  // namespace GL
