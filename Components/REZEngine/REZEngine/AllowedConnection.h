// A class that may be connected to a type, and the connection type to use.
#pragma once

#include <string>

#include "Components/REZEngine/REZEngine/Connection.h"

namespace REZEngine {

class AllowedConnection {
 public:
  AllowedConnection(const std::string& className, ConnectionType type) : className_(className), type_(type) {}

  const std::string& GetClassName() const { return className_; }
  ConnectionType GetConnectionType() const { return type_; }

 private:
  std::string className_;
  ConnectionType type_;
};

}  // namespace REZEngine
