// Node names made from object ids.
#include "Components/REZEngine/REZRenderOrsa/ObjectName.h"

namespace REZRenderOrsa {

void ObjectName::Set(int32_t id) {
  objectID = id;
  subIndex = 0;
  name = std::to_string(id);
}

void ObjectName::Set(int32_t id, unsigned long long index) {
  objectID = id;
  subIndex = index;
  name = std::to_string(id) + "-" + std::to_string(index);
}

}  // namespace REZRenderOrsa
