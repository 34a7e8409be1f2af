// Wakes an outside event wait (SDL's) when a descriptor source of the main run loop can be read:
// a thread of its own waits on the sources' descriptors, tells once, and waits again after the
// loop's next turn has served them. So folder watches and sockets are served while the app is
// idle, not only when the next window event comes.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace Dispatch {
class RunLoop;
}

namespace UI {

class RunLoopSourceWaker {
 public:
  // `wake` runs on the waker's thread; it must only end the outside wait (push an event).
  RunLoopSourceWaker(Dispatch::RunLoop& loop, std::function<void()> wake);
  ~RunLoopSourceWaker();
  RunLoopSourceWaker(const RunLoopSourceWaker&) = delete;
  RunLoopSourceWaker& operator=(const RunLoopSourceWaker&) = delete;

  // After each turn of the loop, on the loop's thread: the sources were served, and may have
  // changed; the waker waits again.
  void LoopDidTurn();

 private:
  void Wait();

  Dispatch::RunLoop& loop_;
  std::function<void()> wake_;
  int turnFd_ = -1;  // an eventfd the loop's turns write to
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace UI
