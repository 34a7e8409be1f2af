// The engine-wide lock: owner thread and depth over a semaphore of one.
#include "Components/REZEngine/REZAdapter/APILock.h"

#include <atomic>
#include <semaphore>
#include <thread>

#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {
namespace {

struct LockState {
  std::binary_semaphore semaphore{1};
  std::atomic<std::thread::id> owner{};
  int32_t depth = 0;
};

// Made once, also when two threads make their first acquisition together.
LockState& State() {
  static LockState state;
  return state;
}

}  // namespace

APILock::APILock() {
  LockState& state = State();
  const std::thread::id self = std::this_thread::get_id();
  if (state.owner.load(std::memory_order_acquire) != self) {
    state.semaphore.acquire();
    state.owner.store(self, std::memory_order_release);
  }
  ++state.depth;
}

APILock::~APILock() {
  LockState& state = State();
  if (--state.depth == 0) {
    state.owner.store(std::thread::id(), std::memory_order_release);
    state.semaphore.release();
  }
}

int32_t APILock::HeldDepth() {
  LockState& state = State();
  return state.owner.load(std::memory_order_acquire) == std::this_thread::get_id() ? state.depth : 0;
}

void LogCaughtException(const char* word, const void* receiver, const char* operation) {
  REZEngine::Log(REZEngine::kLogAdapterException, "%s(%X)::%s() - EXCEPTION CAUGHT!\n", word, receiver, operation);
}

}  // namespace REZAdapter
