// Typed parent-to-child edges of a title scene graph.
#include "Components/REZEngine/REZEngine/Connection.h"

#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

// Logs the making and the end of one edge and holds its two objects by shared pointer; a null
// parent or child is allowed here and appears in the log as id -1.
Connection::Connection(int32_t connectionID, ConnectionType type, const std::shared_ptr<Object>& parent,
                       const std::shared_ptr<Object>& child)
    : connectionID_(connectionID), type_(type), parent_(parent), child_(child) {
  if (IsLogEnabled(kLogConnection)) {
    Log(kLogConnection, "Connection(%X)::Connection(type=%d, parentObjectPtr/ID=%d, childObjectPtr/ID=%d)\n",
        static_cast<const void*>(this), static_cast<int32_t>(type), parent ? parent->GetObjectID() : -1,
        child ? child->GetObjectID() : -1);
  }
}

// The members are released after this line is logged, and each object then loses one owner.
Connection::~Connection() { Log(kLogConnection, "Connection(%X)::~Connection()\n", static_cast<const void*>(this)); }

}  // namespace REZEngine
