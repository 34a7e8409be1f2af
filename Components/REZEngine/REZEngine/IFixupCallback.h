// How objects read from an archive, or copied, learn the ids that the objects they refer to
// were given, so the object ids and reference ids they hold in parameters can follow.
#pragma once

#include <cstdint>

namespace REZEngine {

class IFixupCallback {
 public:
  virtual ~IFixupCallback() = default;
  // The id to use now for an object id read from a document; unknown ids come back unchanged.
  virtual int32_t FixupObjectID(int32_t objectID) = 0;
  // The same for reference ids ("SourceRefID").
  virtual int32_t FixupRefID(int32_t refID) = 0;
};

}  // namespace REZEngine
