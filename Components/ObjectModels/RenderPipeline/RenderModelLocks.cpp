// The three mutexes behind the render model's locks, made once on first use.
#include "Components/ObjectModels/RenderPipeline/RenderModelLocks.h"

namespace RenderModel {

// Function-local statics are made once even when two threads arrive together; they are never
// destroyed, so a queue still running at exit can take them.
std::recursive_mutex& PlayerMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

std::recursive_mutex& RenderMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

std::recursive_mutex& SourceMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

}  // namespace RenderModel
