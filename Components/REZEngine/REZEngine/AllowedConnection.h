// A class that may be connected to a type, and the connection type to use.
#pragma once

#include <string>

#include "Components/REZEngine/REZEngine/Connection.h"

namespace REZEngine {

class AllowedConnection {
 public:
  AllowedConnection(const std::string& className, ConnectionType type) : _className(className), _type(type) {}

  const std::string& GetClassName() const { return _className; }
  ConnectionType GetConnectionType() const { return _type; }

 private:
  std::string _className;
  ConnectionType _type;
};

}  // namespace REZEngine
