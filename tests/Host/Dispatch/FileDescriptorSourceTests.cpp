// Descriptor sources of the main run loop: served in a turn when readable, waited for on the real
// clock, let go when cancelled or when their descriptor is closed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "Host/Dispatch/RunLoop.h"

using Dispatch::FileDescriptorSource;
using Dispatch::RunLoop;

namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  void Write() { ASSERT_EQ(write(fds[1], "x", 1), 1); }
  void Drain() {
    char byte;
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
  }
};

TEST(FileDescriptorSource, ServedInTheTurnItIsReadableAndNotOtherwise) {
  Dispatch::VirtualClock clock;  // zero-timeout polls need no real time
  RunLoop& loop = RunLoop::Main();
  Pipe p;
  int calls = 0;
  auto source = loop.AddReadSource(p.fds[0], [&](FileDescriptorSource& s) {
    EXPECT_EQ(s.Descriptor(), p.fds[0]);
    p.Drain();
    ++calls;
  });
  EXPECT_FALSE(loop.RunOnce(0));
  EXPECT_EQ(calls, 0);

  p.Write();
  EXPECT_TRUE(loop.RunOnce(0));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(loop.RunUntilIdle(), 0u) << "the handler read what was pending";

  p.Write();
  loop.RunFor(1.0);  // a virtual-clock run serves sources too
  EXPECT_EQ(calls, 2);

  source->Cancel();
  p.Write();
  loop.RunUntilIdle();
  EXPECT_EQ(calls, 2) << "a cancelled source is not served";
}

TEST(FileDescriptorSource, AWaitingLoopWakesForADescriptorAndStillForPostsAndTimers) {
  RunLoop& loop = RunLoop::Main();
  Pipe p;
  int calls = 0;
  auto source = loop.AddReadSource(p.fds[0], [&](FileDescriptorSource&) {
    p.Drain();
    ++calls;
  });

  std::thread writer([&] { p.Write(); });
  EXPECT_TRUE(loop.RunUntil([&] { return calls == 1; }, 60.0));
  writer.join();

  bool posted = false;
  std::thread poster([&] { loop.Post([&] { posted = true; }); });
  EXPECT_TRUE(loop.RunUntil([&] { return posted; }, 60.0));
  poster.join();

  bool fired = false;
  loop.ScheduleTimer(0, false, [&](Dispatch::Timer&) { fired = true; });
  EXPECT_TRUE(loop.RunOnce(60.0));
  EXPECT_TRUE(fired);
  source->Cancel();
  loop.RunUntilIdle();
}

TEST(FileDescriptorSource, AClosedDescriptorCancelsItsSource) {
  RunLoop& loop = RunLoop::Main();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int calls = 0;
  auto source = loop.AddReadSource(fds[0], [&](FileDescriptorSource&) { ++calls; });
  close(fds[0]);
  close(fds[1]);
  loop.RunUntilIdle();
  EXPECT_FALSE(source->IsValid());
  EXPECT_EQ(calls, 0);
}

}  // namespace
