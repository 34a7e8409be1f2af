// The connections of one object on one side (those where it is the parent, or the child),
// kept per connection type in the order they were added.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Components/REZEngine/REZEngine/Connection.h"

namespace REZEngine {

class ConnectionList {
 public:
  ConnectionList();

  // 0 for a number that is not a connection type.
  int32_t GetCount(int32_t type) const;
  // The index must be below the count.
  std::shared_ptr<Connection> Get(int32_t type, int32_t index) const;

  // Appends to the list of the connection's type.
  void Add(const std::shared_ptr<Connection>& connection);
  // Inserts in front of `before` within the connection's own type; appends when `before` is
  // not among those.
  void Insert(const std::shared_ptr<Connection>& connection, const std::shared_ptr<Connection>& before);
  // Inserts at `index` within the connection's own type; appends when the index is past the end.
  void InsertAt(const std::shared_ptr<Connection>& connection, int32_t index);
  // Removes this very connection; one that is not there is ignored.
  void Remove(const std::shared_ptr<Connection>& connection);
  // The connection's position within its own type, or -1.
  int32_t IndexOf(const std::shared_ptr<Connection>& connection) const;

 private:
  std::array<std::vector<std::shared_ptr<Connection>>, ctMAX> connectionLists_;
};

}  // namespace REZEngine
