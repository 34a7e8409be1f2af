// The name of a render-engine node: an object id, an object id with a sub-index, or a fixed text.
#pragma once

#include <cstdint>
#include <string>

namespace REZRenderOrsa {

class ObjectName {
 public:
  ObjectName() = default;
  explicit ObjectName(int32_t objectID) { Set(objectID); }
  ObjectName(int32_t objectID, unsigned long long subIndex) { Set(objectID, subIndex); }
  // Id -1; an empty text names the render-engine scene itself.
  explicit ObjectName(const char* text) : name(text ? text : "") {}
  ObjectName(const ObjectName& other) = default;
  ObjectName& operator=(const ObjectName& other) = default;

  void Set(int32_t id);
  void Set(int32_t id, unsigned long long index);

  int32_t objectID = -1;
  unsigned long long subIndex = 0;
  std::string name;
};

}  // namespace REZRenderOrsa
