// The one wait of the screens' tests and benchmarks on the main run loop: it turns the loop (and
// moves the virtual clock, for work behind timers) until a condition holds, wakes for work other
// threads post, and gives up only when a hung case has waited far too long, failing at the
// caller's line (ASSERT_TRUE / EXPECT_TRUE on its answer).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/TestHarness.h"

namespace AppTest {

// Real seconds after which a wait counts as hung: far more than any passing case waits, under
// the sanitizer too.
inline constexpr double kHungWaitSeconds = 60;
// The longest a pump rests between turns when nothing was posted: the loop on the virtual clock
// is not woken for descriptor sources or for state another thread sets without a post.
inline constexpr double kPumpRestSeconds = 0.002;

namespace Detail {

// Counts the main loop's wake-ups (work posted, a timer scheduled) while a pump runs.
struct LoopWakes {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t count = 0;
  int pumps = 0;  // pumps running on the main thread, nested ones included
};

inline const std::shared_ptr<LoopWakes>& Wakes() {
  static const std::shared_ptr<LoopWakes> wakes = std::make_shared<LoopWakes>();
  return wakes;
}

}  // namespace Detail

// Turns the main run loop until `done()` holds. A turn runs `turn` (say, a step of the virtual
// clock), or without one what is ready on the loop. When a turn leaves nothing ready, the pump
// rests until another thread posts work, at most `rest` seconds (0: the next turn follows at
// once, for benchmarks, which must not time idle waits). Fails when `seconds` of real time pass.
inline testing::AssertionResult PumpUntil(const std::function<bool()>& done, const std::function<void()>& turn = {},
                                          double seconds = kHungWaitSeconds, double rest = kPumpRestSeconds) {
  using Clock = std::chrono::steady_clock;
  Dispatch::RunLoop& loop = Dispatch::RunLoop::Main();
  const std::shared_ptr<Detail::LoopWakes> wakes = Detail::Wakes();
  if (wakes->pumps++ == 0) {
    loop.SetWakeUpHandler([wakes] {
      std::lock_guard<std::mutex> lock(wakes->mutex);
      ++wakes->count;
      wakes->changed.notify_all();
    });
  }
  struct Uninstall {
    Dispatch::RunLoop& loop;
    Detail::LoopWakes& wakes;
    ~Uninstall() {
      if (--wakes.pumps == 0) loop.SetWakeUpHandler({});
    }
  } uninstall{loop, *wakes};

  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  const auto restFor = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(rest));
  for (;;) {
    if (done()) return testing::AssertionSuccess();
    if (Clock::now() > deadline)
      return testing::AssertionFailure() << "still not done after " << seconds << " s of real time: the wait hangs";
    if (turn) {
      turn();
    } else if (loop.RunOnce(0)) {
      continue;
    }
    if (!(rest > 0) || done()) continue;
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(wakes->mutex);
      seen = wakes->count;
    }
    if (loop.TimeUntilNextEvent() == 0) continue;
    std::unique_lock<std::mutex> lock(wakes->mutex);
    wakes->changed.wait_until(lock, std::min(Clock::now() + restFor, deadline), [&] { return wakes->count != seen; });
  }
}

// The same with the harness's virtual clock moved `step` seconds a turn; the main queue is run
// until idle at the end.
inline testing::AssertionResult PumpUntil(UI::TestHarness& harness, const std::function<bool()>& done,
                                          double seconds = kHungWaitSeconds, double step = 0.05) {
  const auto turn = [&] { harness.advance(step); };
  testing::AssertionResult result = PumpUntil(done, turn, seconds);
  harness.runUntilIdle();
  return result;
}

}  // namespace AppTest
