// An image buffer of the render engine: one picture crossing between the host and the engine.
#pragma once

namespace Orsa {

class IBuffer {
 public:
  virtual ~IBuffer() = default;
};

}  // namespace Orsa
