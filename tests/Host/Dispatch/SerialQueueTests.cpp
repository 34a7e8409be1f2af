// Serial queues: order, sync, "am I on this queue", and release from inside a block.
#include "Host/Dispatch/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/Semaphore.h"

using Dispatch::Priority;
using Dispatch::Semaphore;
using Dispatch::SerialQueue;

namespace {

TEST(SerialQueue, BlocksFromSeveralThreadsRunOneAtATimeInTheOrderEachThreadQueuedThem) {
  SerialQueue queue("com.tarnwick.test.fifo");
  constexpr int kThreads = 4, kBlocks = 500;
  std::vector<std::pair<int, int>> ran;  // (thread, index), written only on the queue
  std::atomic<int> running{0};
  bool overlapped = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kBlocks; ++i) {
        queue.Async([&, t, i] {
          if (++running > 1) overlapped = true;
          ran.emplace_back(t, i);
          --running;
        });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  queue.Sync([] {});
  ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kBlocks));
  EXPECT_FALSE(overlapped);
  std::vector<int> next(kThreads, 0);
  for (auto [t, i] : ran) EXPECT_EQ(i, next[t]++) << "thread " << t;
}

TEST(SerialQueue, SyncWaitsForTheBlockAndForEverythingQueuedBeforeIt) {
  SerialQueue queue("com.tarnwick.test.sync", Priority::Background);
  std::vector<int> ran;
  Semaphore gate;
  queue.Async([&] { gate.Wait(); });  // holds the queue until the other thread lets it go
  queue.Async([&] { ran.push_back(1); });
  std::thread other([&] {
    queue.Sync([&] { ran.push_back(2); });
    ran.push_back(3);  // after Sync returned: both blocks have run
  });
  gate.Signal();
  other.join();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  // On the queue itself Sync runs the block at once instead of waiting for itself.
  queue.Sync([&] { queue.Sync([&] { ran.push_back(4); }); });
  EXPECT_EQ(ran.back(), 4);
}

TEST(SerialQueue, KnowsWhetherTheCallerRunsOnIt) {
  SerialQueue first("com.tarnwick.test.first", Priority::High);
  SerialQueue second("com.tarnwick.test.second", Priority::Low);
  EXPECT_EQ(first.Label(), "com.tarnwick.test.first");
  EXPECT_EQ(second.GetPriority(), Priority::Low);
  EXPECT_FALSE(first.IsCurrent());
  bool onFirst = false, onSecond = true, onMain = true, mainThread = true;
  first.Sync([&] {
    onFirst = first.IsCurrent();
    onSecond = second.IsCurrent();
    onMain = Dispatch::MainQueue().IsCurrent();
    mainThread = Dispatch::IsMainThread();
  });
  EXPECT_TRUE(onFirst);
  EXPECT_FALSE(onSecond);
  EXPECT_FALSE(onMain);
  EXPECT_FALSE(mainThread);
  bool secondInsideFirst = true;
  first.Sync([&] { second.Sync([&] { secondInsideFirst = first.IsCurrent(); }); });
  EXPECT_FALSE(secondInsideFirst) << "a block runs on the queue it was given to";
}

TEST(SerialQueue, ReleasedFromInsideItsOwnBlockStillRunsWhatWasQueuedAfterTheRelease) {
  for (int round = 0; round < 20; ++round) {
    auto queue = std::make_shared<SerialQueue>("com.tarnwick.test.release");
    std::weak_ptr<SerialQueue> watch = queue;
    SerialQueue* raw = queue.get();
    Semaphore gate, done;
    std::vector<int> ran;
    raw->Async([&] { gate.Wait(); });
    // The last reference goes inside the queue's own block, as an owner ending its work does.
    raw->Async([&ran, held = std::move(queue)]() mutable {
      ran.push_back(1);
      held.reset();
    });
    raw->Async([&] {
      ran.push_back(2);
      done.Signal();
    });
    gate.Signal();
    done.Wait();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // A queue made later joins the thread that ended by itself.
    SerialQueue next("com.tarnwick.test.next");
    next.Sync([] {});
  }
}

TEST(SerialQueue, DestroyedFromOutsideRunsWhatWasQueuedFirst) {
  std::vector<int> ran;
  {
    SerialQueue queue("com.tarnwick.test.drain");
    Semaphore gate;
    queue.Async([&] { gate.Wait(); });
    for (int i = 0; i < 5; ++i) queue.Async([&, i] { ran.push_back(i); });
    gate.Signal();
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
