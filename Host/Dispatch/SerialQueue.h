// A serial queue: one thread of its own that runs the queue's blocks in order.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "Host/Dispatch/Queue.h"

namespace Dispatch {

enum class Priority { Background, Low, Default, High };

struct SerialQueueState;

class SerialQueue final : public Queue {
 public:
  explicit SerialQueue(std::string label, Priority priority = Priority::Default);
  // Blocks already queued still run. Released from one of its own blocks, the queue lets its
  // thread finish by itself and joins it later, instead of waiting for itself.
  ~SerialQueue() override;
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void Async(Block block) override;
  void Sync(const Block& block) override;
  bool IsCurrent() const override;
  const std::string& Label() const override;
  Priority GetPriority() const { return priority_; }

 private:
  std::shared_ptr<SerialQueueState> state_;
  Priority priority_;
  std::thread thread_;
};

}  // namespace Dispatch
