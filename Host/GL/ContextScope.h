// Makes a context current for a scope and puts back what was current on the thread before:
// another context with its surfaces, or none.
#pragma once

#include "Host/GL/Context.h"

namespace GL {

class ContextScope {
 public:
  explicit ContextScope(Context& context);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

  // False when the context could not be made current.
  bool IsCurrent() const { return current_; }

 private:
  void* previousDisplay_;
  void* previousDraw_;
  void* previousRead_;
  void* previousContext_;
  void* display_;
  bool current_;
};

}  // namespace GL
