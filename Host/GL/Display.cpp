// EGL displays for headless and windowed GL ES.
#include "Host/GL/Display.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

namespace GL {

namespace {

std::mutex& DefaultMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Display>& DefaultDisplay() {
  static std::shared_ptr<Display> display;
  return display;
}

}  // namespace

Display::~Display() {
  // The surfaceless display lives for the process; EGL displays are shared per platform anyway.
}

std::shared_ptr<Display> Display::Surfaceless() {
  static std::mutex mutex;
  static std::shared_ptr<Display> shared;
  std::lock_guard<std::mutex> lock(mutex);
  if (shared) return shared;
  EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return nullptr;
  if (!eglInitialize(display, nullptr, nullptr)) return nullptr;
  shared.reset(new Display(display, EGL_NO_CONFIG_KHR));
  return shared;
}

std::shared_ptr<Display> Display::ForX11(void* x11Display) {
  EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x11Display, nullptr);
  if (display == EGL_NO_DISPLAY) return nullptr;
  if (!eglInitialize(display, nullptr, nullptr)) return nullptr;
  const EGLint attributes[] = {EGL_SURFACE_TYPE,
                               EGL_WINDOW_BIT,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_ES2_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_ALPHA_SIZE,
                               8,
                               EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return nullptr;
  return std::shared_ptr<Display>(new Display(display, config));
}

std::shared_ptr<Display> Display::None() { return std::shared_ptr<Display>(new Display(EGL_NO_DISPLAY, nullptr)); }

std::shared_ptr<Display> Display::Default() {
  {
    std::lock_guard<std::mutex> lock(DefaultMutex());
    if (DefaultDisplay()) return DefaultDisplay();
  }
  return Surfaceless();
}

void Display::SetDefault(const std::shared_ptr<Display>& display) {
  std::lock_guard<std::mutex> lock(DefaultMutex());
  DefaultDisplay() = display;
}

}  // namespace GL

#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef TARNWICK_ADDRESS_SANITIZER
// Every program that makes a display loads the system's GL driver, which loads the LLVM library
// with thread-local data of its own. The address sanitizer of GCC 12 and LLVM 16 and before
// records such a block's range from what it takes for a glibc 2.19 header whenever the block lands
// 16 bytes past a page boundary (1 in 256 of them): in fact the allocator's own chunk header, so the
// range is garbage and the leak check at exit dies scanning it ("Tracer caught signal 11"), in
// whichever program and on whichever machine the allocations happen to fall so. Without this
// recording the blocks are still scanned, reached from each thread's own table of them. Options
// given in ASAN_OPTIONS still win.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
#endif
