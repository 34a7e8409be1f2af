// Semaphores and sleeps on the virtual clock: counting, timeouts and wake-ups without real waiting.
#include "Host/Dispatch/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Host/Dispatch/Clock.h"

using Dispatch::Semaphore;
using Dispatch::VirtualClock;

namespace {

void WaitForTimedWaiters(size_t count) {
  while (VirtualClock::TimedWaiterCount() < count) std::this_thread::yield();
}

TEST(Semaphore, CountsSignalsAndAZeroTimeoutOnlyTries) {
  Semaphore semaphore(2);
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_FALSE(semaphore.Wait(0));
  semaphore.Signal();
  semaphore.Signal();
  semaphore.Wait();
  EXPECT_TRUE(semaphore.Wait(0));
  EXPECT_FALSE(semaphore.Wait(-1));
}

TEST(Semaphore, ATimedWaitGivesUpExactlyWhenVirtualTimeReachesItsLimit) {
  VirtualClock clock(50.0);
  Semaphore semaphore;
  std::atomic<int> result{-1};
  double endedAt = 0;
  std::thread waiter([&] {
    result = semaphore.Wait(2.0) ? 1 : 0;
    endedAt = Dispatch::Now();
  });
  WaitForTimedWaiters(1);
  VirtualClock::Advance(1.5);
  EXPECT_EQ(result.load(), -1) << "gave up before its limit";
  EXPECT_EQ(VirtualClock::TimedWaiterCount(), 1u);
  VirtualClock::Advance(0.5);
  waiter.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_DOUBLE_EQ(endedAt, 52.0);
  EXPECT_EQ(VirtualClock::TimedWaiterCount(), 0u);
  // The count was left as it was: one signal now is one successful wait.
  semaphore.Signal();
  EXPECT_TRUE(semaphore.Wait(0));
}

TEST(Semaphore, ASignalEndsATimedWaitBeforeItsLimit) {
  VirtualClock clock;
  Semaphore semaphore;
  std::atomic<int> woken{0};
  std::thread a([&] { woken += semaphore.Wait(10.0); });
  std::thread b([&] { woken += semaphore.Wait(10.0); });
  WaitForTimedWaiters(2);
  semaphore.Signal();
  semaphore.Signal();
  a.join();
  b.join();
  EXPECT_EQ(woken.load(), 2);
  EXPECT_DOUBLE_EQ(Dispatch::Now(), 0.0);
}

TEST(Clock, SleepOnTheVirtualClockEndsWhenTimeIsAdvancedFarEnough) {
  VirtualClock clock;
  // As a stop request is waited for: steps of 0.1 s up to a limit.
  std::atomic<int> steps{0};
  std::thread sleeper([&] {
    while (steps < 20) {
      Dispatch::SleepFor(0.1);
      ++steps;
    }
  });
  for (int i = 0; i < 20; ++i) {
    while (steps < i) std::this_thread::yield();
    WaitForTimedWaiters(1);
    VirtualClock::Advance(0.1);
    while (steps == i) std::this_thread::yield();
  }
  sleeper.join();
  EXPECT_EQ(steps.load(), 20);
  EXPECT_NEAR(Dispatch::Now(), 2.0, 1e-9);
}

TEST(Clock, WithoutAVirtualClockTimeIsMonotonic) {
  EXPECT_FALSE(VirtualClock::IsActive());
  double first = Dispatch::Now();
  EXPECT_GE(Dispatch::Now(), first);
  {
    VirtualClock clock(7.0);
    EXPECT_EQ(Dispatch::Now(), 7.0);
    VirtualClock::Advance(-1.0);
    VirtualClock::AdvanceTo(3.0);
    EXPECT_EQ(Dispatch::Now(), 7.0) << "virtual time never goes back";
  }
  EXPECT_GE(Dispatch::Now(), first);
}

}  // namespace
