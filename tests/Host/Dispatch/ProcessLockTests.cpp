// Process locks: recursive for one thread, one mutex per tag.
#include "Host/Dispatch/ProcessLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct FirstTag;
struct SecondTag;

TEST(ProcessLockTest, RecursiveWithinAThreadAndSeparatePerTag) {
  std::atomic<bool> tookSecond{false}, tookFirst{false};
  std::thread other;
  {
    Dispatch::ProcessLock<FirstTag> outer;
    Dispatch::ProcessLock<FirstTag> inner;  // the same thread locks again
    other = std::thread([&] {
      { Dispatch::ProcessLock<SecondTag> second; }  // another tag's mutex is free
      tookSecond = true;
      Dispatch::ProcessLock<FirstTag> first;  // waits for this thread
      tookFirst = true;
    });
    while (!tookSecond) std::this_thread::yield();
    EXPECT_FALSE(tookFirst);
  }
  // Both locks went at the end of the block; the other thread then gets the first mutex.
  other.join();
  EXPECT_TRUE(tookFirst);
}

}  // namespace
