// The common base of the render back end's resources and states: kind, life state, usage and the
// head that every settings record begins with.
#pragma once

#include <cstdint>
#include <memory>

namespace OrsaRender {

class IRender;

enum ResourceType : int32_t {
  rtTextureGPU = 0,
  rtTextureCPU = 1,
  rtBufferGPU = 2,
  rtShaderGPU = 3,
  rtStateRaster = 4,
  rtStateDepth = 5,
  rtStateStencil = 6,
  rtStateBlend = 7,
  rtStateTexture = 8,
};

enum ResourceState : int32_t {
  rsCreated = 0,
  rsReady = 1,
  rsLocked = 2,
  rsTransferring = 3,
  rsBound = 4,
  rsRenderTarget = 5,
  rsReleased = 6,
};

// Only buffers read it; any other value counts as static there.
enum ResourceUsage : int32_t { ruStatic = 0, ruStream = 1, ruDynamic = 2 };

struct ResourceSettings {
  ResourceSettings() = default;
  ResourceSettings(ResourceType type, int32_t usage) : type(type), usage(static_cast<ResourceUsage>(usage)) {}
  virtual ~ResourceSettings() = default;

  ResourceType type = rtTextureGPU;
  ResourceUsage usage = ruStatic;
  ResourceState state = rsCreated;
  uint8_t flags = 0;
  std::weak_ptr<IRender> render;
};

struct LockedData {
  int32_t pitch = 0;  // bytes per row of a CPU texture, bytes per element of a buffer
  void* data = nullptr;
};

// Copies a whole record into out when out is of the record's kind, else only the head.
template <class Record>
void CopySettings(const Record& record, ResourceSettings& out) {
  if (auto* same = dynamic_cast<Record*>(&out)) {
    *same = record;
  } else {
    out = static_cast<const ResourceSettings&>(record);
  }
}

class IResource {
 public:
  // Copies the whole record when out is of the object's kind, else only the head.
  virtual void GetSettings(ResourceSettings& out) const = 0;
  virtual ResourceState GetLifeState() const = 0;
  virtual void SetLifeState(ResourceState state) = 0;
  virtual ResourceType GetType() const = 0;
  virtual uint8_t GetSettingsFlags() const = 0;
  // Frees the GL object or memory; the object is dead afterwards.
  virtual void Release() = 0;
  // Only textures copy content (read-back and upload); everything else throws code 5.
  virtual void TransferTo(const std::shared_ptr<IResource>& destination) = 0;
  virtual ~IResource() = default;
};

}  // namespace OrsaRender
