// The one handler of media warnings.
#include "Host/AV/Warning.h"

#include <cstdio>
#include <mutex>

namespace AV {

namespace {

// Keeps one process-wide handler that SetWarningHandler replaces and Warn reads, both under one
// mutex, so any thread may do either.
std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}

WarningHandler& Handler() {
  static WarningHandler handler;
  return handler;
}

}  // namespace

void SetWarningHandler(WarningHandler handler) {
  std::lock_guard lock(HandlerMutex());
  Handler() = std::move(handler);
}

void Warn(const std::string& text) {
  WarningHandler handler;
  {
    std::lock_guard lock(HandlerMutex());
    // Copied out so the handler runs without the mutex and may itself call Warn or
    // SetWarningHandler.
    handler = Handler();
  }
  if (handler) {
    handler(text);
  } else {
    std::fprintf(stderr, "media: %s\n", text.c_str());
  }
}

}  // namespace AV
