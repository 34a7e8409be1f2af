// Counting semaphore over a mutex and a condition, waiting through the process clock.
#include "Host/Dispatch/Semaphore.h"

#include "Host/Dispatch/Clock.h"

namespace Dispatch {

Semaphore::Semaphore(int64_t initialCount) : count_(initialCount) {}

void Semaphore::Signal() {
  // Notified under the lock: a waiter that returns may destroy the semaphore at once.
  std::lock_guard<std::mutex> lock(mutex_);
  ++count_;
  available_.notify_one();
}

void Semaphore::Wait() { Wait(kForever); }

bool Semaphore::Wait(double timeoutSeconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  double deadline = timeoutSeconds >= kForever ? kForever : Now() + timeoutSeconds;
  if (!Detail::WaitUntil(lock, available_, deadline, [this] { return count_ > 0; })) return false;
  --count_;
  return true;
}

}  // namespace Dispatch
