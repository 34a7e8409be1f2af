// What every dispatch queue offers (the main queue and serial queues): blocks run one at a time,
// in the order they were queued.
#pragma once

#include <functional>
#include <string>

namespace Dispatch {

using Block = std::function<void()>;

class Queue {
 public:
  virtual ~Queue() = default;

  // Queues the block and returns at once.
  virtual void Async(Block block) = 0;
  // Queues the block and waits until it has run. Called on the queue itself it runs the block
  // at once, where waiting would never end.
  virtual void Sync(const Block& block) = 0;
  // True while the calling code runs on this queue.
  virtual bool IsCurrent() const = 0;
  virtual const std::string& Label() const = 0;
};

}  // namespace Dispatch
