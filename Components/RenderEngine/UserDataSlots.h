// Host pointer slots of nodes, scenes and samples: the engine only keeps them.
#pragma once

#include <cstdint>
#include <vector>

namespace Orsa {

class UserDataSlots {
 public:
  // Grows to index + 1 with null slots; a negative index is ignored.
  void Set(void* data, int32_t index) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= slots_.size()) slots_.resize(static_cast<size_t>(index) + 1, nullptr);
    slots_[index] = data;
  }
  // Null for a negative index or one beyond the slots.
  void* Get(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= slots_.size()) return nullptr;
    return slots_[index];
  }

 private:
  std::vector<void*> slots_;
};

}  // namespace Orsa
