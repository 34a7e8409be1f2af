// The main run loop: runs the blocks posted to the main queue, fires timers and delayed performs,
// and serves file-descriptor sources.
// Any thread may post and schedule; one thread (the main thread) runs the loop. All dates are on
// the process clock (Dispatch::Now), so under a VirtualClock timers fire as time is advanced.
//
// An outside event loop (the SDL event pump) drives it like this:
//   RunLoop& loop = RunLoop::Main();
//   loop.SetWakeUpHandler([] { /* push an event that ends the pump's wait */ });
//   for (;;) { wait for an event at most loop.TimeUntilNextEvent() seconds; handle it; loop.RunOnce(); }
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/FileDescriptorSource.h"
#include "Host/Dispatch/Queue.h"
#include "Host/Dispatch/Timer.h"

namespace Dispatch {

class RunLoop {
 public:
  static RunLoop& Main();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // --- From any thread.
  void Post(Block block);
  // A timer that first fires `interval` seconds from now; a repeating one then every `interval`
  // seconds (at least 0.1 ms) until invalidated. The loop holds the timer while it is scheduled.
  std::shared_ptr<Timer> ScheduleTimer(double interval, bool repeats, TimerBlock block);
  // Runs the block once, `delay` seconds from now; `target` lets CancelPerforms find it.
  void PerformAfterDelay(double delay, Block block, const void* target = nullptr);
  // A source whose handler runs in each turn of the loop in which `fd` can be read, has hung up
  // or failed; the handler must read what is pending (or cancel the source), else every turn
  // calls it again. The loop holds the source until it is cancelled; a descriptor that gets
  // closed cancels its source. Descriptors are polled, without waiting, in every turn; a loop
  // that waits on the real clock also wakes for them, one on a virtual clock does not.
  std::shared_ptr<FileDescriptorSource> AddReadSource(int fd, FileDescriptorHandler handler);
  // The descriptors of the sources, for an outside event wait that must also wake for them.
  std::vector<int> ReadSourceDescriptors() const;
  // Cancels every delayed perform of `target` that has not run yet.
  void CancelPerforms(const void* target);
  // Ends the innermost Run; nothing when the loop is not in Run.
  void Stop();
  // Called on the posting thread whenever work is posted, a timer is scheduled or Stop is asked,
  // so an outside event wait can return and run the loop.
  void SetWakeUpHandler(Block handler);

  // --- On the thread that runs the loop.
  // One turn: runs the blocks posted so far, fires the timers that are due, then serves the
  // sources whose descriptors are ready. When nothing was ready it waits up to `maxWait` seconds
  // for a post, a timer or a ready descriptor and runs that. True when anything ran.
  bool RunOnce(double maxWait = 0);
  // Turns the loop until nothing is ready, without waiting; how many blocks and timers ran.
  size_t RunUntilIdle();
  // Turns the loop, waiting for work, until Stop.
  void Run();
  // Runs the loop for `seconds` of clock time. Under a VirtualClock it advances virtual time
  // from one timer's date to the next, so each fires in order at its own date, with no waiting.
  void RunFor(double seconds);
  // Turns the loop until `done()` is true (true) or `timeout` seconds have passed (false).
  // `done` is tested after each turn, so other threads make it true through a post. It never
  // advances a virtual clock by itself.
  bool RunUntil(const std::function<bool()>& done, double timeout = kForever);
  // Seconds until the loop has something to do: 0 when work is ready, kForever when nothing is
  // posted or scheduled.
  double TimeUntilNextEvent() const;

  // --- For test programs, between cases.
  // Drops every timer and delayed perform, invalidated so that their holders see them end: none
  // that one case scheduled fires in a later one. Posted blocks and sources stay.
  void ResetTimersForTesting();

 private:
  RunLoop() = default;
  std::shared_ptr<Timer> Schedule(double interval, bool repeats, TimerBlock block, const void* target);
  size_t RunReady();
  size_t ServeSources();
  // Waits in poll() for a source, a post, a timer or Stop, until `limit`; false when no source
  // is left to wait for.
  bool WaitWithSources(double limit);
  double EarliestFireDateLocked() const;
  void WakeUpLocked();
  void WakeUp();

  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Block> posted_;
  std::vector<std::shared_ptr<Timer>> timers_;
  uint64_t nextOrder_ = 0;
  bool timersChanged_ = false;
  int runDepth_ = 0;
  bool stopRequested_ = false;
  Block wakeUpHandler_;
  std::vector<std::shared_ptr<FileDescriptorSource>> sources_;
  int wakeFd_ = -1;           // an eventfd that ends a poll() wait; made with the first source
  bool pollWaiting_ = false;  // the loop's thread is inside poll()
};

}  // namespace Dispatch
