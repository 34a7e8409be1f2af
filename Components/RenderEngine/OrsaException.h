// The one exception type of the render engine: a code and, for an incomplete framebuffer, its status.
#pragma once

#include <cstdint>

namespace Orsa {

enum ExceptionCode : int32_t {
  ecInvalidArgument = 0,         // a setting, argument or value type the operation cannot handle
  ecNotSupported = 5,            // the object does not provide the operation
  ecWrongState = 6,              // the resource's life state does not allow the operation
  ecIncompleteFramebuffer = 7,   // detail holds the completeness status
};

struct OrsaException {
  int32_t code = ecInvalidArgument;
  int32_t detail = 0;
};

}  // namespace Orsa
