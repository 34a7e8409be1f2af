// A timer of the main run loop: fires once or repeatedly until it is invalidated.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace Dispatch {

class Timer;
using TimerBlock = std::function<void(Timer&)>;

class Timer {
 public:
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // From any thread: the timer never fires again and the run loop lets go of it.
  void Invalidate() { valid_ = false; }
  bool IsValid() const { return valid_; }
  // The clock time (Dispatch::Now) of its next firing.
  double FireDate() const { return fireDate_; }
  double Interval() const { return interval_; }
  bool Repeats() const { return repeats_; }

 private:
  friend class RunLoop;
  Timer(double start, double interval, bool repeats, TimerBlock block, const void* target, uint64_t order);
  // Moves the fire date past `now` on the timer's own grid (start + n * interval), so a late
  // loop skips the firings it missed and repeated firings do not drift.
  void ScheduleAfter(double now);

  std::atomic<bool> valid_{true};
  const double start_;
  std::atomic<double> fireDate_;
  const double interval_;
  const bool repeats_;
  TimerBlock block_;
  const void* const target_;  // set for delayed performs, which are cancelled by target
  const uint64_t order_;      // timers due at one date fire in the order they were made
};

}  // namespace Dispatch
