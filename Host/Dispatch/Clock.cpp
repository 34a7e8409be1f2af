// The process clock and the one wait that every timed block of Dispatch goes through.
#include "Host/Dispatch/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace Dispatch {
namespace {

// Serves time from the steady clock or, while virtual time is active, from a stored number that
// Advance and AdvanceTo move forward. Now reads atomics and takes no mutex, so callers may use it
// while holding their own locks. A timed wait puts its condition on a shared list, and each
// forward move, like the end of virtual time, notifies that list. WaitUntil takes the caller's
// lock first and the clock's mutex second.
struct VirtualTime {
  std::atomic<bool> active{false};
  std::atomic<double> now{0.0};
  // Guards changes of virtual time and the list of timed waiters, so no wake-up is lost between
  // a waiter's test of the time and its wait.
  std::mutex mutex;
  std::vector<std::condition_variable_any*> timedWaiters;
};

VirtualTime& Virtual() {
  static VirtualTime state;
  return state;
}

double MonotonicNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The caller's lock and the clock's mutex as one lock: a wait releases and retakes both together.
class CallerAndClockLock {
 public:
  CallerAndClockLock(std::unique_lock<std::mutex>& caller, std::mutex& clock) : caller_(caller), clock_(clock) {}
  void lock() {
    caller_.lock();
    clock_.lock();
  }
  void unlock() {
    clock_.unlock();
    caller_.unlock();
  }

 private:
  std::unique_lock<std::mutex>& caller_;
  std::mutex& clock_;
};

}  // namespace

double Now() {
  VirtualTime& v = Virtual();
  return v.active.load() ? v.now.load() : MonotonicNow();
}

void SleepFor(double seconds) {
  // The negated test also turns away NaN, which `seconds <= 0` would let through.
  if (!(seconds > 0)) return;
  if (!VirtualClock::IsActive()) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return;
  }
  std::mutex mutex;
  std::condition_variable_any never;
  std::unique_lock<std::mutex> lock(mutex);
  // The predicate is never true, so the wait ends by the deadline or by the end of virtual time.
  Detail::WaitUntil(lock, never, Now() + seconds, [] { return false; });
}

VirtualClock::VirtualClock(double start) {
  VirtualTime& v = Virtual();
  std::lock_guard<std::mutex> lock(v.mutex);
  // Stored before the flag, so a Now that sees virtual time active cannot read a value older than
  // `start`.
  v.now = start;
  v.active = true;
}

VirtualClock::~VirtualClock() {
  VirtualTime& v = Virtual();
  std::lock_guard<std::mutex> lock(v.mutex);
  v.active = false;
  for (auto* waiter : v.timedWaiters) waiter->notify_all();
}

bool VirtualClock::IsActive() { return Virtual().active.load(); }

void VirtualClock::Advance(double seconds) {
  if (!(seconds > 0)) return;
  VirtualTime& v = Virtual();
  std::lock_guard<std::mutex> lock(v.mutex);
  v.now = v.now.load() + seconds;
  for (auto* waiter : v.timedWaiters) waiter->notify_all();
}

void VirtualClock::AdvanceTo(double time) {
  VirtualTime& v = Virtual();
  std::lock_guard<std::mutex> lock(v.mutex);
  if (!(time > v.now.load())) return;
  v.now = time;
  for (auto* waiter : v.timedWaiters) waiter->notify_all();
}

size_t VirtualClock::TimedWaiterCount() {
  VirtualTime& v = Virtual();
  std::lock_guard<std::mutex> lock(v.mutex);
  return v.timedWaiters.size();
}

namespace Detail {

bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& wakeUp, double deadline,
               const std::function<bool()>& ready) {
  VirtualTime& v = Virtual();
  const bool timed = deadline < kForever;
  if (!v.active.load()) {
    if (!timed) {
      wakeUp.wait(lock, ready);
      return true;
    }
    // The deadline counts from the steady clock's epoch, as MonotonicNow does, so it converts
    // straight to a time point.
    auto until = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(deadline)));
    return wakeUp.wait_until(lock, until, ready);
  }

  v.mutex.lock();
  if (timed) v.timedWaiters.push_back(&wakeUp);
  CallerAndClockLock both(lock, v.mutex);
  bool isReady = ready();
  // Without a deadline only `ready` ends the loop. With one, reaching it or losing the virtual
  // clock does too, and the result may then be false.
  while (!isReady && !(timed && (!v.active.load() || v.now.load() >= deadline))) {
    wakeUp.wait(both);
    isReady = ready();
  }
  // Taken off before returning, since the condition may be a local of the caller, as in SleepFor.
  // Threads sharing a condition have an entry each and remove one each.
  if (timed) v.timedWaiters.erase(std::find(v.timedWaiters.begin(), v.timedWaiters.end(), &wakeUp));
  v.mutex.unlock();
  return isReady;
}

}  // namespace Detail
}  // namespace Dispatch
