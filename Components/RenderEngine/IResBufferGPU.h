// A vertex or index buffer.
#pragma once

#include <cstdint>

#include "Components/RenderEngine/IResourceGPU.h"

namespace OrsaRender {

class IResBufferGPU : public IResourceGPU {
 public:
  virtual LockedData Lock() = 0;
  virtual void Unlock() = 0;
  // Length 0 means the whole buffer; offset + length must lie inside it.
  virtual void Update(const void* source, int32_t length, uint32_t offset) = 0;
};

}  // namespace OrsaRender
