// The root object of the render engine as hosts see it; instances are created through it.
#pragma once

namespace Orsa {

class IEngine {
 public:
  virtual ~IEngine() = default;
};

}  // namespace Orsa
