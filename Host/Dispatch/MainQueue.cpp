// The main queue as a Queue over the main run loop.
#include "Host/Dispatch/MainQueue.h"

#include <unistd.h>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Dispatch/Semaphore.h"

namespace Dispatch {
namespace {

// Passes blocks to the main run loop, and runs a Sync made on the main thread in place.
class MainRunLoopQueue final : public Queue {
 public:
  void Async(Block block) override { RunLoop::Main().Post(std::move(block)); }

  void Sync(const Block& block) override {
    if (IsMainThread()) {
      block();
      return;
    }
    Semaphore done;
    // Capturing by reference works because this frame stays until the block has run and signalled.
    RunLoop::Main().Post([&] {
      block();
      done.Signal();
    });
    done.Wait();
  }

  bool IsCurrent() const override { return IsMainThread(); }

  const std::string& Label() const override { return label_; }

 private:
  const std::string label_ = "main";
};

}  // namespace

Queue& MainQueue() {
  static MainRunLoopQueue* queue = new MainRunLoopQueue();
  return *queue;
}

// On Linux the first thread's id equals the process id.
bool IsMainThread() { return gettid() == getpid(); }

}  // namespace Dispatch
