// A scoped lock on one process-wide recursive mutex per tag: each tag type names its own mutex,
// so an operation may call others that lock the same one again.
#pragma once

#include <mutex>

namespace Dispatch {

template <class Tag>
class ProcessLock {
 public:
  ProcessLock() { Mutex().lock(); }
  ~ProcessLock() { Mutex().unlock(); }
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

 private:
  static std::recursive_mutex& Mutex() {
    // Made exactly once, even when two threads lock first together, and never destroyed: owners
    // still lock when static objects are torn down at exit.
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
  }
};

}  // namespace Dispatch
