// The main run loop: a FIFO of posted blocks, a list of timers and a list of descriptor sources,
// turned by the main thread.
#include "Host/Dispatch/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Dispatch {

// Gathers work under one mutex and runs it on the loop's thread with that mutex released, so
// blocks and handlers may post, schedule or cancel in turn. RunReady is one turn: posted blocks,
// then due timers, then ready sources. RunOnce adds a wait, in poll when there are sources on the
// real clock, else on the condition, and the other run methods loop over these two. Code that adds
// work changes the lists, ends the inner wait under the lock, then calls the outside handler
// without it.
RunLoop& RunLoop::Main() {
  static RunLoop* loop = new RunLoop();  // never destroyed: other threads may post until exit
  return *loop;
}

void RunLoop::Post(Block block) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(block));
    WakeUpLocked();
  }
  WakeUp();
}

std::shared_ptr<Timer> RunLoop::ScheduleTimer(double interval, bool repeats, TimerBlock block) {
  return Schedule(interval, repeats, std::move(block), nullptr);
}

void RunLoop::PerformAfterDelay(double delay, Block block, const void* target) {
  Schedule(delay, false, [block = std::move(block)](Timer&) { block(); }, target);
}

std::shared_ptr<Timer> RunLoop::Schedule(double interval, bool repeats, TimerBlock block, const void* target) {
  if (repeats) {
    interval = std::max(interval, 0.0001);
  } else if (!(interval > 0)) {
    // A one-shot with a zero, negative or NaN interval is due at once, in the next turn that looks
    // at timers.
    interval = 0;
  }
  std::shared_ptr<Timer> timer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    timer.reset(new Timer(Now(), interval, repeats, std::move(block), target, nextOrder_++));
    timers_.push_back(timer);
    // Ends a wait on the condition even though nothing was posted, so that its deadline is worked
    // out again.
    timersChanged_ = true;
    WakeUpLocked();
  }
  WakeUp();
  return timer;
}

void RunLoop::CancelPerforms(const void* target) {
  if (!target) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& timer : timers_) {
    if (timer->target_ == target) timer->Invalidate();
  }
}

void RunLoop::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Outside Run the request is dropped, else it would linger and end a later Run at once.
    if (runDepth_ == 0) return;
    stopRequested_ = true;
    WakeUpLocked();
  }
  WakeUp();
}

std::shared_ptr<FileDescriptorSource> RunLoop::AddReadSource(int fd, FileDescriptorHandler handler) {
  std::shared_ptr<FileDescriptorSource> source(new FileDescriptorSource(fd, std::move(handler)));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (wakeFd_ < 0) wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    sources_.push_back(source);
    timersChanged_ = true;  // a waiting loop starts over and waits for the new descriptor too
    WakeUpLocked();
  }
  WakeUp();
  return source;
}

void RunLoop::WakeUpLocked() {
  wake_.notify_all();
  // The loop waits either on the condition or in poll, and poll cannot see the condition, so it
  // gets a write to its eventfd.
  if (pollWaiting_ && wakeFd_ >= 0) {
    const uint64_t one = 1;
    // A full counter already wakes the poll; nothing else can go wrong with an eventfd write.
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
  }
}

void RunLoop::SetWakeUpHandler(Block handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  wakeUpHandler_ = std::move(handler);
}

void RunLoop::WakeUp() {
  Block handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied so that the handler runs unlocked and may call back into the loop.
    handler = wakeUpHandler_;
  }
  if (handler) handler();
}

double RunLoop::EarliestFireDateLocked() const {
  double earliest = kForever;
  for (const auto& timer : timers_) {
    if (timer->IsValid()) earliest = std::min(earliest, timer->FireDate());
  }
  return earliest;
}

// Runs one turn and returns how many blocks, timers and source handlers ran.
size_t RunLoop::RunReady() {
  std::deque<Block> blocks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping fixes this turn's blocks: one posted by a running block waits for the next turn, so
    // a block that reposts itself cannot starve the timers.
    blocks.swap(posted_);
  }
  size_t ran = 0;
  for (auto& block : blocks) {
    block();
    ++ran;
  }

  // One reading serves the whole timer pass, so choosing, rescheduling and removing agree on what
  // is due.
  const double now = Now();
  std::vector<std::shared_ptr<Timer>> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(timers_, [](const std::shared_ptr<Timer>& timer) { return !timer->IsValid(); });
    for (const auto& timer : timers_) {
      if (timer->FireDate() <= now) due.push_back(timer);
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
      double fa = a->FireDate(), fb = b->FireDate();
      // Equal dates fire in the order scheduled: two timers due at 5.0 with orders 3 and 7 run 3
      // first.
      return fa != fb ? fa < fb : a->order_ < b->order_;
    });
    for (const auto& timer : due) {
      // Moved on before any block runs, so a block that turns the loop again does not find its own
      // timer still due.
      if (timer->repeats_) timer->ScheduleAfter(now);
    }
    std::erase_if(timers_, [now](const auto& timer) { return !timer->repeats_ && timer->FireDate() <= now; });
  }
  for (const auto& timer : due) {
    // A timer fired earlier in this turn may have invalidated this one.
    if (!timer->IsValid()) continue;
    if (timer->repeats_) {
      timer->block_(*timer);
    } else {
      timer->Invalidate();
      // Moved into a local so that what the block captured is released after this firing, even if
      // someone still holds the timer.
      TimerBlock block = std::move(timer->block_);
      block(*timer);
    }
    ++ran;
  }
  return ran + ServeSources();
}

std::vector<int> RunLoop::ReadSourceDescriptors() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int> descriptors;
  for (const auto& source : sources_) {
    if (source->IsValid()) descriptors.push_back(source->fd_);
  }
  return descriptors;
}

size_t RunLoop::ServeSources() {
  std::vector<std::shared_ptr<FileDescriptorSource>> sources;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(sources_, [](const auto& source) { return !source->IsValid(); });
    // Handlers run from this copy, so they may add sources while it is being walked.
    sources = sources_;
  }
  if (sources.empty()) return 0;
  std::vector<pollfd> fds;
  fds.reserve(sources.size());
  for (const auto& source : sources) fds.push_back({source->fd_, POLLIN, 0});
  int ready;
  do {
    ready = poll(fds.data(), fds.size(), 0);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return 0;
  size_t ran = 0;
  for (size_t i = 0; i < sources.size(); ++i) {
    const short events = fds[i].revents;
    if (events & POLLNVAL) {
      sources[i]->Cancel();  // the descriptor was closed under the source
      continue;
    }
    // A handler earlier in this turn may have cancelled this source.
    if (!(events & (POLLIN | POLLHUP | POLLERR)) || !sources[i]->IsValid()) continue;
    sources[i]->handler_(*sources[i]);
    ++ran;
  }
  return ran;
}

// True tells RunOnce to take another turn; false sends it to the wait on the condition.
bool RunLoop::WaitWithSources(double limit) {
  for (;;) {
    std::vector<pollfd> fds;
    double deadline;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!posted_.empty() || stopRequested_) return true;
      timersChanged_ = false;
      deadline = std::min(limit, EarliestFireDateLocked());
      for (const auto& source : sources_) {
        if (source->IsValid()) fds.push_back({source->fd_, POLLIN, 0});
      }
      if (fds.empty() || wakeFd_ < 0) return false;
      fds.push_back({wakeFd_, POLLIN, 0});
      // Set under the same lock as the test for posted work: a post from here on writes to the
      // eventfd, and poll returns at once even if it had not begun.
      pollWaiting_ = true;
    }
    const double now = Now();
    int timeout = -1;
    if (deadline < kForever) {
      // Rounded up, so 0.4 ms left waits 1 ms; rounding down would give 0 and spin until the
      // deadline.
      const double ms = std::ceil(std::max(0.0, deadline - now) * 1000.0);
      timeout = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    }
    int ready = now < deadline ? poll(fds.data(), fds.size(), timeout) : 0;
    const int pollError = ready < 0 ? errno : 0;
    uint64_t count;
    // One read sets the counter back to zero and the next fails without blocking, which ends the
    // loop. Left unread, the counter would end every later poll at once.
    while (read(wakeFd_, &count, sizeof count) > 0) {
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pollWaiting_ = false;
    }
    if (ready < 0 && pollError != EINTR) return true;
    bool sourceReady = false;
    // Leaves out the last entry, the eventfd: with three sources there are four entries and 0 to 2
    // are tested.
    for (size_t i = 0; i + 1 < fds.size(); ++i) sourceReady = sourceReady || fds[i].revents != 0;
    if (sourceReady || Now() >= deadline) return true;
    // Woken by a post, a new timer or Stop: the top of the loop decides.
  }
}

bool RunLoop::RunOnce(double maxWait) {
  if (RunReady() > 0) return true;
  if (!(maxWait > 0)) return false;
  const double limit = maxWait >= kForever ? kForever : Now() + maxWait;
  bool hasSources;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hasSources = !sources_.empty();
  }
  // Poll measures real time, so under a virtual clock the wait goes through the condition, which
  // Advance can wake.
  if (hasSources && !VirtualClock::IsActive() && WaitWithSources(limit)) return RunReady() > 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      timersChanged_ = false;
      double deadline = std::min(limit, EarliestFireDateLocked());
      bool woken = Detail::WaitUntil(lock, wake_, deadline,
                                     [this] { return !posted_.empty() || stopRequested_ || timersChanged_; });
      // A timer scheduled meanwhile may be due earlier than the date waited for.
      if (woken && posted_.empty() && !stopRequested_ && Now() < deadline) continue;
      break;
    }
  }
  return RunReady() > 0;
}

// Ends at the first turn that runs nothing, so work that keeps making itself ready keeps it going.
size_t RunLoop::RunUntilIdle() {
  size_t total = 0;
  while (size_t ran = RunReady()) total += ran;
  return total;
}

void RunLoop::Run() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++runDepth_;
  }
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopRequested_) {
        // Cleared by the Run that returns, so one Stop ends the innermost Run and an outer one
        // goes on.
        stopRequested_ = false;
        --runDepth_;
        return;
      }
    }
    RunOnce(kForever);
  }
}

void RunLoop::RunFor(double seconds) {
  const double end = Now() + seconds;
  if (!VirtualClock::IsActive()) {
    for (double now = Now(); now < end; now = Now()) RunOnce(end - now);
    return;
  }
  for (;;) {
    RunUntilIdle();
    double next;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      next = EarliestFireDateLocked();
    }
    // A timer dated exactly `end` still fires. From 0 for 1 second with one-shots at 0.25 and
    // 0.75, time steps to 0.25, 0.75, then 1.
    if (next > end) {
      VirtualClock::AdvanceTo(end);
      RunUntilIdle();
      return;
    }
    VirtualClock::AdvanceTo(next);
  }
}

bool RunLoop::RunUntil(const std::function<bool()>& done, double timeout) {
  const double end = timeout >= kForever ? kForever : Now() + timeout;
  for (;;) {
    // Tested before the time, so a condition already true succeeds even with a timeout of 0.
    if (done()) return true;
    double now = Now();
    if (now >= end) return false;
    RunOnce(end >= kForever ? kForever : end - now);
  }
}

double RunLoop::TimeUntilNextEvent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!posted_.empty()) return 0;
  double earliest = EarliestFireDateLocked();
  if (earliest >= kForever) return kForever;
  // An overdue timer gives 0, not a negative wait.
  return std::max(0.0, earliest - Now());
}

void RunLoop::ResetTimersForTesting() {
  // Declared outside the locked scope so that it is destroyed after the mutex is released.
  std::vector<std::shared_ptr<Timer>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& timer : timers_) timer->Invalidate();
    dropped.swap(timers_);
    timersChanged_ = true;
  }
  // Their blocks go here, outside the lock: what they hold may schedule again as it goes.
}

}  // namespace Dispatch
