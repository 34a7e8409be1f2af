// The outside wait is woken when a source of the main run loop can be read, and again for the
// next readiness once the loop has turned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <mutex>

#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/RunLoopSourceWaker.h"

namespace {

TEST(RunLoopSourceWaker, AReadySourceWakesTheWaitOncePerTurn) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  Dispatch::RunLoop& loop = Dispatch::RunLoop::Main();
  int served = 0;
  auto source = loop.AddReadSource(pipeEnds[0], [&](Dispatch::FileDescriptorSource&) {
    char byte;
    if (read(pipeEnds[0], &byte, 1) == 1) ++served;
  });
  std::mutex mutex;
  std::promise<void> woken;
  bool armed = true;
  auto waker = std::make_unique<UI::RunLoopSourceWaker>(loop, [&] {
    std::lock_guard<std::mutex> lock(mutex);
    if (!armed) return;
    armed = false;
    woken.set_value();
  });
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
    woken.get_future().wait();  // the idle wait would end here
    loop.RunUntilIdle();
    EXPECT_EQ(served, round);
    {
      std::lock_guard<std::mutex> lock(mutex);
      woken = std::promise<void>();
      armed = true;
    }
    waker->LoopDidTurn();
  }
  waker.reset();
  source->Cancel();
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

}  // namespace
