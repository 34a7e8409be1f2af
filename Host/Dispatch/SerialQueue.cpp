// Serial queues: a thread per queue, its blocks in a FIFO list.
#include "Host/Dispatch/SerialQueue.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "Host/Dispatch/Semaphore.h"

namespace Dispatch {

// Shared by the queue and its thread, so the thread can outlive a queue released from inside.
struct SerialQueueState {
  std::string label;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Block> blocks;
  bool closing = false;
  std::atomic<bool> finished{false};
};

namespace {

thread_local const SerialQueueState* tCurrentQueue = nullptr;

int NiceValue(Priority priority) {
  switch (priority) {
    case Priority::Background: return 10;
    case Priority::Low: return 5;
    case Priority::Default: return 0;
    case Priority::High: return -5;
  }
  return 0;
}

// Threads of queues released from one of their own blocks: joined once they have ended.
class DeferredJoins {
 public:
  // Never destroyed: a queue released from its own thread while the process exits still adds
  // itself here, after static destruction has begun. A thread still busy at exit is let go.
  static DeferredJoins& Shared() {
    static DeferredJoins* joins = new DeferredJoins;
    return *joins;
  }

  void Add(std::thread thread, std::shared_ptr<SerialQueueState> state) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back({std::move(thread), std::move(state)});
  }

  void JoinFinished() {
    std::vector<Entry> done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->state->finished.load() && it->thread.get_id() != std::this_thread::get_id()) {
          done.push_back(std::move(*it));
          it = entries_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& entry : done) entry.thread.join();
  }

 private:
  struct Entry {
    std::thread thread;
    std::shared_ptr<SerialQueueState> state;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

void RunQueue(std::shared_ptr<SerialQueueState> state, Priority priority) {
  tCurrentQueue = state.get();
  // Lowering a thread's priority always works; raising it may be refused, which is harmless.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), NiceValue(priority));
  std::string name = state->label.substr(state->label.rfind('.') + 1).substr(0, 15);
  pthread_setname_np(pthread_self(), name.c_str());
  for (;;) {
    Block block;
    {
      std::unique_lock<std::mutex> lock(state->mutex);
      state->wake.wait(lock, [&] { return !state->blocks.empty() || state->closing; });
      if (state->blocks.empty()) break;
      block = std::move(state->blocks.front());
      state->blocks.pop_front();
    }
    block();
  }
  tCurrentQueue = nullptr;
  state->finished = true;
}

}  // namespace

SerialQueue::SerialQueue(std::string label, Priority priority)
    : state_(std::make_shared<SerialQueueState>()), priority_(priority) {
  state_->label = std::move(label);
  DeferredJoins::Shared().JoinFinished();
  thread_ = std::thread(RunQueue, state_, priority);
}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->closing = true;
  }
  state_->wake.notify_all();
  if (thread_.get_id() == std::this_thread::get_id()) {
    DeferredJoins::Shared().Add(std::move(thread_), state_);
  } else {
    thread_.join();
    DeferredJoins::Shared().JoinFinished();
  }
}

void SerialQueue::Async(Block block) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->blocks.push_back(std::move(block));
  }
  state_->wake.notify_one();
}

void SerialQueue::Sync(const Block& block) {
  if (IsCurrent()) {
    block();
    return;
  }
  Semaphore done;
  Async([&] {
    block();
    done.Signal();
  });
  done.Wait();
}

bool SerialQueue::IsCurrent() const { return tCurrentQueue == state_.get(); }

const std::string& SerialQueue::Label() const { return state_->label; }

}  // namespace Dispatch
