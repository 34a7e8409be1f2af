// One object's connections on one side, by connection type.
#include "Components/REZEngine/REZEngine/ConnectionList.h"

#include <algorithm>
#include <cassert>

#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

// Sorts one object's connections into a vector for each connection type, with the type number as
// array index. Each method that takes a connection reads the type from it and ignores null or an
// out-of-range type, so the index is in range before the array is touched. Adding and inserting
// differ only in the place chosen, and appending is the fallback. Positions therefore count within
// one type, not across the object.
ConnectionList::ConnectionList() { Log(kLogConnection, "ConnectionList::ConnectionList()\n"); }

int32_t ConnectionList::GetCount(int32_t type) const {
  if (!IsConnectionType(type)) return 0;
  return static_cast<int32_t>(connectionLists_[static_cast<size_t>(type)].size());
}

std::shared_ptr<Connection> ConnectionList::Get(int32_t type, int32_t index) const {
  // With asserts on, a bad index stops here; with them compiled out, the test below turns it into
  // null. A bad type has count 0, so it fails for every index.
  assert(index >= 0 && index < GetCount(type) && "index < static_cast<int32_t>(connectionLists_[type].size())");
  if (index < 0 || index >= GetCount(type)) return nullptr;
  return connectionLists_[static_cast<size_t>(type)][static_cast<size_t>(index)];
}

// Duplicates are not looked for: a connection added twice is held twice, and Remove takes out the
// first one only.
void ConnectionList::Add(const std::shared_ptr<Connection>& connection) {
  if (!connection || !IsConnectionType(connection->GetType())) return;
  auto& list = connectionLists_[static_cast<size_t>(connection->GetType())];
  list.push_back(connection);
  Log(kLogConnection, "ConnectionList::Add(type=%d, Connection=%X) newCount=%d\n",
      static_cast<int32_t>(connection->GetType()), static_cast<const void*>(connection.get()),
      static_cast<int32_t>(list.size()));
}

void ConnectionList::Insert(const std::shared_ptr<Connection>& connection, const std::shared_ptr<Connection>& before) {
  if (!connection || !IsConnectionType(connection->GetType())) return;
  auto& list = connectionLists_[static_cast<size_t>(connection->GetType())];
  auto at = std::find(list.begin(), list.end(), before);
  // A null `before` means the end of the list, the same as one that is not found.
  if (before && at != list.end()) {
    list.insert(at, connection);
    Log(kLogConnection, "ConnectionList::Insert(type=%d, Connection=%X) newCount=%d\n",
        static_cast<int32_t>(connection->GetType()), static_cast<const void*>(connection.get()),
        static_cast<int32_t>(list.size()));
  } else {
    list.push_back(connection);
    Log(kLogConnection, "ConnectionList::Insert(type=%d, Connection=%X) <beforeConnection not found!> newCount=%d\n",
        static_cast<int32_t>(connection->GetType()), static_cast<const void*>(connection.get()),
        static_cast<int32_t>(list.size()));
  }
}

void ConnectionList::InsertAt(const std::shared_ptr<Connection>& connection, int32_t index) {
  if (!connection || !IsConnectionType(connection->GetType())) return;
  auto& list = connectionLists_[static_cast<size_t>(connection->GetType())];
  // A negative index also appends, which lets callers pass -1 for "no particular place". In an
  // empty list index 0 appends too.
  if (index < 0 || index >= static_cast<int32_t>(list.size())) {
    list.push_back(connection);
  } else {
    list.insert(list.begin() + index, connection);
  }
}

int32_t ConnectionList::IndexOf(const std::shared_ptr<Connection>& connection) const {
  if (!connection || !IsConnectionType(connection->GetType())) return -1;
  const auto& list = connectionLists_[static_cast<size_t>(connection->GetType())];
  // Compares pointers, so another connection with the same id or the same ends does not match.
  auto at = std::find(list.begin(), list.end(), connection);
  return at == list.end() ? -1 : static_cast<int32_t>(at - list.begin());
}

void ConnectionList::Remove(const std::shared_ptr<Connection>& connection) {
  if (!connection || !IsConnectionType(connection->GetType())) return;
  auto& list = connectionLists_[static_cast<size_t>(connection->GetType())];
  auto at = std::find(list.begin(), list.end(), connection);
  if (at != list.end()) list.erase(at);
  Log(kLogConnection, "ConnectionList::Remove(type=%d, Connection=%X) newCount=%d\n",
      static_cast<int32_t>(connection->GetType()), static_cast<const void*>(connection.get()),
      static_cast<int32_t>(list.size()));
}

}  // namespace REZEngine
