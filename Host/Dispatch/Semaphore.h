// A counting semaphore whose timed waits run on the process clock (virtual in tests).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Dispatch {

class Semaphore {
 public:
  explicit Semaphore(int64_t initialCount = 0);
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // Adds one to the count and wakes one waiter.
  void Signal();
  // Takes one from the count, waiting while it is 0.
  void Wait();
  // As Wait, but gives up after `timeoutSeconds`; false when it gave up (the count is unchanged).
  bool Wait(double timeoutSeconds);

 private:
  std::mutex mutex_;
  std::condition_variable_any available_;
  int64_t count_;
};

}  // namespace Dispatch
