// Timer: the record the run loop keeps for each scheduled timer and delayed perform.
#include "Host/Dispatch/Timer.h"

#include <cmath>
#include <utility>

namespace Dispatch {

Timer::Timer(double start, double interval, bool repeats, TimerBlock block, const void* target, uint64_t order)
    : start_(start), fireDate_(start + interval), interval_(interval), repeats_(repeats), block_(std::move(block)),
      target_(target), order_(order) {}

void Timer::ScheduleAfter(double now) {
  double steps = std::floor((now - start_) / interval_) + 1;
  double next = start_ + steps * interval_;
  while (next <= now) next = start_ + ++steps * interval_;
  fireDate_ = next;
}

}  // namespace Dispatch
