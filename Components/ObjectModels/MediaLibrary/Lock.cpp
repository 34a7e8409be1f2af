// The asset library's process-wide recursive mutex.
#include "Components/ObjectModels/MediaLibrary/Lock.h"

#include <mutex>

namespace LibraryModel {
namespace {

std::recursive_mutex& LibraryMutex() {
  // Made exactly once, even when two threads lock first together, and never destroyed: the
  // library singleton still locks when static objects are torn down at exit.
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

}  // namespace

Lock::Lock() { LibraryMutex().lock(); }

Lock::~Lock() { LibraryMutex().unlock(); }

}  // namespace LibraryModel
