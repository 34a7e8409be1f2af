// Resources in main memory: CPU textures for upload and read-back.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/RenderEngine/IResTextureGPU.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace OrsaRender {

class IResourceCPU : public IResource {
 public:
  virtual void Create(const std::weak_ptr<IRender>& render, const TextureSettings& settings) = 0;
  virtual void CreateFromResource(const std::shared_ptr<IResTextureGPU>& texture) = 0;
  virtual LockedData Lock() = 0;
  virtual void Unlock() = 0;
  // Length 0 means the whole image; offset + length must lie inside it.
  virtual void Update(const void* source, int32_t length, uint32_t offset) = 0;
};

class IResTextureCPU : public IResourceCPU {
 public:
  virtual void SetContentID(int32_t id) = 0;
  virtual int32_t GetContentID() const = 0;
  virtual bool Matches(const Orsa::ImageSettings& image) const = 0;
  virtual void SetImageAttributes(Orsa::FieldMode fieldMode, Orsa::FieldOrder fieldOrder, Orsa::RowOrder rowOrder,
                                  bool preMultiplied) = 0;
};

}  // namespace OrsaRender
