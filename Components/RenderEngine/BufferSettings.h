// The creation record of a vertex or index buffer.
#pragma once

#include <cstdint>

#include "Components/RenderEngine/IResource.h"

namespace OrsaRender {

enum BufferKind : int32_t { bkIndex = 0, bkPosition = 1, bkNormal = 2, bkColor = 3, bkTexCoord = 4 };

enum ElementFormat : int32_t {
  efInt1 = 0,
  efFloat1 = 1,
  efFloat2 = 2,
  efFloat3 = 3,
  efFloat4 = 4,
  efUByte1 = 5,
  efUShort1 = 6,
};

struct BufferSettings : ResourceSettings {
  BufferSettings() : ResourceSettings(rtBufferGPU, ruStatic) {}

  BufferKind bufferKind = bkPosition;
  char name[65] = {};
  ElementFormat elementFormat = efFloat3;
  uint32_t elementCount = 0;
  uint32_t elementSize = 0;  // 0: what the element format gives
  const void* initialData = nullptr;
};

}  // namespace OrsaRender
