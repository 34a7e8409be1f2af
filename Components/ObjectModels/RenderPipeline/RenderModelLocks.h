// The render model's scoped locks, each over a process-wide recursive mutex of its own. Order: PLock
// before SrcLock before the title adapter's lock; RLock only around the renderer's own lists.
#pragma once

#include <mutex>

namespace RenderModel {

std::recursive_mutex& PlayerMutex();
std::recursive_mutex& RenderMutex();
std::recursive_mutex& SourceMutex();

template <std::recursive_mutex& (*Mutex)()>
class ScopedRecursiveLock {
 public:
  ScopedRecursiveLock() { Mutex().lock(); }
  ~ScopedRecursiveLock() { Mutex().unlock(); }
  ScopedRecursiveLock(const ScopedRecursiveLock&) = delete;
  ScopedRecursiveLock& operator=(const ScopedRecursiveLock&) = delete;
};

using PLock = ScopedRecursiveLock<PlayerMutex>;    // the player's state
using RLock = ScopedRecursiveLock<RenderMutex>;    // the renderer's job list and flags
using SrcLock = ScopedRecursiveLock<SourceMutex>;  // the source provider's request lists

}  // namespace RenderModel
