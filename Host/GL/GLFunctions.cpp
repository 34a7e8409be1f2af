// The GL ES function table.
#include "Host/GL/GLFunctions.h"

#include <EGL/egl.h>

#include <atomic>

namespace GL {

namespace {

// Fills a table of GL entry points through eglGetProcAddress, once, and serves callers that table
// unless another has been installed.
Functions LoadDriverFunctions() {
  Functions table;
// For Clear this expands to a lookup of "glClear" stored in table.Clear.
#define TARNWICK_GL_LOAD(name) \
  table.name = reinterpret_cast<decltype(table.name)>(eglGetProcAddress("gl" #name));
  TARNWICK_GL_FUNCTIONS(TARNWICK_GL_LOAD)
#undef TARNWICK_GL_LOAD
  return table;
}

std::atomic<const Functions*> installed{nullptr};

}  // namespace

const Functions& DriverApi() {
  static const Functions table = LoadDriverFunctions();
  return table;
}

const Functions& Api() {
  const Functions* table = installed.load(std::memory_order_acquire);
  return table ? *table : DriverApi();
}

// The release store pairs with the acquire load in Api, so a thread that sees the pointer also
// sees the filled table. Only the pointer is kept: the table must outlive its use.
void SetApi(const Functions* table) { installed.store(table, std::memory_order_release); }

}  // namespace GL
