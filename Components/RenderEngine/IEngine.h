// The root object of the render engine as hosts see it: render instances are created through it,
// and it answers what renderers and node classes it knows.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/RenderEngine/INode.h"

namespace Orsa {

class IInstance;

class IEngine {
 public:
  // A new instance in state 0; the caller initialises it.
  virtual std::shared_ptr<IInstance> CreateInstance() = 0;
  virtual int32_t GetRenderCount() = 0;
  // Null for every index: renderers describe themselves no further.
  virtual const void* GetRenderInfo(int32_t index) = 0;
  virtual int32_t GetNodeCount() = 0;
  // ntInvalid when the index, taken as unsigned, is not below the node count.
  virtual NodeType GetNodeType(int32_t index) = 0;
  // Null when out of range.
  virtual const char* GetNodeClassName(int32_t index) = 0;
  virtual int32_t GetDisplayCount() = 0;
  virtual const void* GetDisplayInfo(int32_t index) = 0;
  virtual int32_t ReservedOperation8() = 0;
  virtual int32_t ReservedOperation9() = 0;
  virtual int32_t ReservedOperation10() = 0;
  virtual int32_t ReservedOperation11() = 0;
  virtual std::shared_ptr<void> ReservedOperation12() = 0;
  virtual ~IEngine() = default;
};

}  // namespace Orsa
