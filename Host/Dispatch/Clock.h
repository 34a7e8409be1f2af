// The clock every timer, timed wait and sleep of the process reads: the monotonic clock, or a
// virtual clock that only moves when a test advances it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <mutex>

namespace Dispatch {

constexpr double kForever = std::numeric_limits<double>::infinity();

// Seconds on the monotonic clock, or on the virtual clock while one is in use.
double Now();

// Blocks the calling thread for `seconds` of clock time (on the virtual clock: until it has been
// advanced that far).
void SleepFor(double seconds);

// Puts the whole process on virtual time while it lives: time stands still until Advance moves
// it, so timers, timed waits and sleeps end without any real waiting. One at a time.
class VirtualClock {
 public:
  explicit VirtualClock(double start = 0.0);
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  static bool IsActive();
  // Moves virtual time forward (never back) and wakes every timed wait, from any thread. Timers
  // of the main run loop fire when the loop next runs; RunLoop::RunFor steps through them in order.
  static void Advance(double seconds);
  // Sets virtual time to `time` when that is later than now.
  static void AdvanceTo(double time);
  // How many threads are blocked in a wait with a deadline: lets a test advance time only once
  // the thread it drives has started waiting.
  static size_t TimedWaiterCount();
};

namespace Detail {

// Waits on `wakeUp` with `lock` held until `ready()` is true or the clock reaches `deadline`
// (kForever: no deadline). Whoever makes `ready()` true must do so under `lock` and notify
// `wakeUp`. Returns ready().
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& wakeUp, double deadline,
               const std::function<bool()>& ready);

}  // namespace Detail
}  // namespace Dispatch
