// The main run loop on a virtual clock: posted blocks, timers, delayed performs, waking and stopping.
#include "Host/Dispatch/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Host/Dispatch/MainQueue.h"

using Dispatch::RunLoop;
using Dispatch::Timer;
using Dispatch::VirtualClock;

namespace {

struct Firing {
  std::string name;
  double at;
  bool operator==(const Firing&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Firing& f) { return os << f.name << "@" << f.at; }

void WaitForTimedWaiters(size_t count) {
  while (VirtualClock::TimedWaiterCount() < count) std::this_thread::yield();
}

TEST(RunLoop, TimersAndPerformsFireInDateOrderThenInTheOrderTheyWereMade) {
  VirtualClock clock;
  RunLoop& loop = RunLoop::Main();
  std::vector<Firing> fired;
  auto record = [&](std::string name) {
    return [&fired, name](Timer&) { fired.push_back({name, Dispatch::Now()}); };
  };
  loop.ScheduleTimer(0.3, false, record("late"));
  loop.ScheduleTimer(0.1, false, record("first"));
  loop.PerformAfterDelay(0.2, [&] { fired.push_back({"perform", Dispatch::Now()}); });
  loop.ScheduleTimer(0.1, false, record("tied"));

  loop.RunFor(0.05);
  EXPECT_TRUE(fired.empty()) << "nothing is due before its date";
  EXPECT_DOUBLE_EQ(loop.TimeUntilNextEvent(), 0.05);

  loop.RunFor(1.0);
  const std::vector<Firing> want = {{"first", 0.1}, {"tied", 0.1}, {"perform", 0.2}, {"late", 0.3}};
  EXPECT_EQ(fired, want);
  EXPECT_DOUBLE_EQ(Dispatch::Now(), 1.05);
  EXPECT_EQ(loop.TimeUntilNextEvent(), Dispatch::kForever);
}

TEST(RunLoop, RepeatingTimersFireOnTheirOwnGridUntilInvalidated) {
  VirtualClock clock;
  RunLoop& loop = RunLoop::Main();
  std::vector<double> quarter;
  int tenths = 0;
  auto quarterTimer = loop.ScheduleTimer(0.25, true, [&](Timer& timer) {
    quarter.push_back(Dispatch::Now());
    if (quarter.size() == 3) timer.Invalidate();
  });
  // 0.1 is not exact in binary: ten firings must still land within one second.
  auto tenthTimer = loop.ScheduleTimer(0.1, true, [&](Timer&) { ++tenths; });

  loop.RunFor(1.0);
  EXPECT_EQ(quarter, (std::vector<double>{0.25, 0.5, 0.75}));
  EXPECT_FALSE(quarterTimer->IsValid());
  EXPECT_EQ(tenths, 10);
  loop.RunFor(1.0);
  EXPECT_EQ(quarter.size(), 3u);
  EXPECT_EQ(tenths, 20);
  tenthTimer->Invalidate();  // the main loop outlives this case: its counter must not
}

TEST(RunLoop, ATimerDroppedByItsCallerStillFiresAndAnInvalidatedOneNever) {
  VirtualClock clock;
  RunLoop& loop = RunLoop::Main();
  int kept = 0, dropped = 0;
  auto handle = loop.ScheduleTimer(0.5, false, [&](Timer&) { ++kept; });
  loop.ScheduleTimer(0.5, false, [&](Timer&) { ++dropped; });
  handle->Invalidate();
  loop.RunFor(1.0);
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(dropped, 1);
}

TEST(RunLoop, DelayedPerformsAreCancelledByTarget) {
  VirtualClock clock;
  RunLoop& loop = RunLoop::Main();
  int a = 0, b = 0;
  std::vector<std::string> fired;
  loop.PerformAfterDelay(0.25, [&] { fired.push_back("a1"); }, &a);
  loop.PerformAfterDelay(0.5, [&] { fired.push_back("b"); }, &b);
  loop.PerformAfterDelay(0.75, [&] { fired.push_back("a2"); }, &a);
  loop.CancelPerforms(&a);
  // A perform can schedule itself again, as a poll does.
  loop.PerformAfterDelay(0.6, [&] {
    fired.push_back("poll");
    loop.PerformAfterDelay(0.6, [&] { fired.push_back("poll again"); }, &a);
  });
  loop.RunFor(1.0);
  loop.CancelPerforms(&a);
  loop.RunFor(1.0);
  EXPECT_EQ(fired, (std::vector<std::string>{"b", "poll"}));
}

// What the test main does between cases: timers and delayed performs of one case never fire in
// the next; posted blocks still run.
TEST(RunLoop, TheResetBetweenTestCasesDropsTimersAndDelayedPerformsButNotPosts) {
  VirtualClock clock;
  RunLoop& loop = RunLoop::Main();
  std::vector<std::string> fired;
  auto repeating = loop.ScheduleTimer(0.1, true, [&](Timer&) { fired.push_back("timer"); });
  loop.PerformAfterDelay(0.2, [&] { fired.push_back("perform"); }, &fired);
  loop.Post([&] { fired.push_back("post"); });
  loop.ResetTimersForTesting();
  EXPECT_FALSE(repeating->IsValid());
  EXPECT_EQ(loop.TimeUntilNextEvent(), 0);
  loop.RunFor(1.0);
  EXPECT_EQ(fired, (std::vector<std::string>{"post"}));
  EXPECT_EQ(loop.TimeUntilNextEvent(), Dispatch::kForever);
}

TEST(RunLoop, PostedBlocksRunInOrderOneBatchPerTurnBeforeDueTimers) {
  VirtualClock clock;
  RunLoop& loop = RunLoop::Main();
  std::vector<std::string> ran;
  loop.PerformAfterDelay(0, [&] { ran.push_back("timer"); });
  loop.Post([&] {
    ran.push_back("one");
    loop.Post([&] { ran.push_back("posted by one"); });
  });
  loop.Post([&] { ran.push_back("two"); });

  EXPECT_TRUE(loop.RunOnce());
  EXPECT_EQ(ran, (std::vector<std::string>{"one", "two", "timer"}));
  EXPECT_EQ(loop.TimeUntilNextEvent(), 0);
  EXPECT_EQ(loop.RunUntilIdle(), 1u);
  EXPECT_EQ(ran.back(), "posted by one");
  EXPECT_FALSE(loop.RunOnce());
}

TEST(RunLoop, PostsFromOtherThreadsWakeTheLoopAndItsWakeUpHandler) {
  VirtualClock clock;
  RunLoop& loop = RunLoop::Main();
  std::atomic<int> wakeUps{0};
  loop.SetWakeUpHandler([&] { ++wakeUps; });
  std::vector<int> received;
  std::vector<std::thread> posters;
  for (int i = 0; i < 4; ++i) {
    posters.emplace_back([&, i] { Dispatch::MainQueue().Async([&, i] { received.push_back(i); }); });
  }
  EXPECT_TRUE(loop.RunUntil([&] { return received.size() == 4; }));
  for (auto& poster : posters) poster.join();
  EXPECT_GE(wakeUps.load(), 4);
  loop.SetWakeUpHandler(nullptr);
}

TEST(RunLoop, ATimerScheduledFromAnotherThreadWhileTheLoopWaitsFiresWhenTimeReachesIt) {
  VirtualClock clock;
  RunLoop& loop = RunLoop::Main();
  // The loop first waits for a far timer; a nearer one arrives during the wait.
  bool farFired = false;
  auto far = loop.ScheduleTimer(10.0, false, [&](Timer&) { farFired = true; });
  double firedAt = -1;
  std::thread other([&] {
    WaitForTimedWaiters(1);
    loop.ScheduleTimer(0.5, false, [&](Timer&) { firedAt = Dispatch::Now(); });
    VirtualClock::Advance(0.5);
  });
  EXPECT_TRUE(loop.RunUntil([&] { return firedAt >= 0; }));
  other.join();
  EXPECT_DOUBLE_EQ(firedAt, 0.5);
  EXPECT_FALSE(farFired);
  far->Invalidate();  // the main loop outlives this case: its flag must not
}

TEST(RunLoop, RunEndsAtStopAndStopOutsideRunIsIgnored) {
  RunLoop& loop = RunLoop::Main();
  loop.Stop();  // not running: ignored, so the next Run is not cut short
  std::vector<std::string> ran;
  loop.Post([&] { ran.push_back("first"); });
  std::thread other([&] {
    loop.Post([&] {
      ran.push_back("stopping");
      loop.Stop();
    });
  });
  loop.Run();
  other.join();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "stopping"}));
}

TEST(MainQueue, SyncFromAnotherThreadRunsOnTheMainThreadAndWaits) {
  RunLoop& loop = RunLoop::Main();
  EXPECT_TRUE(Dispatch::MainQueue().IsCurrent());
  bool done = false;
  bool ranOnMain = false;
  bool otherIsCurrent = true;
  std::thread other([&] {
    otherIsCurrent = Dispatch::MainQueue().IsCurrent();
    Dispatch::MainQueue().Sync([&] { ranOnMain = Dispatch::IsMainThread(); });
    Dispatch::MainQueue().Async([&] { done = true; });
  });
  EXPECT_TRUE(loop.RunUntil([&] { return done; }));
  other.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_FALSE(otherIsCurrent);
  // On the main thread itself Sync runs at once.
  int inline_ = 0;
  Dispatch::MainQueue().Sync([&] { inline_ = 1; });
  EXPECT_EQ(inline_, 1);
}

}  // namespace
