// An image in main memory for upload into, and read-back from, GPU textures.
#pragma once

#include <memory>
#include <vector>

#include "Components/RenderEngine/IResourceCPU.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace OrsaRender {

// Owns the bytes of an image in main memory together with their settings, and moves through the
// same life states as the GPU resources. It holds no GL object, so it has no destructor of its own
// and the vector frees the pixels.
class EGL2ResTextureCPU : public IResTextureCPU {
 public:
  void GetSettings(ResourceSettings& out) const override;
  ResourceState GetLifeState() const override { return settings_.state; }
  void SetLifeState(ResourceState state) override { settings_.state = state; }
  ResourceType GetType() const override { return rtTextureCPU; }
  uint8_t GetSettingsFlags() const override { return settings_.flags; }
  void Release() override;
  void TransferTo(const std::shared_ptr<IResource>& destination) override;

  void Create(const std::weak_ptr<IRender>& render, const TextureSettings& settings) override;
  void CreateFromResource(const std::shared_ptr<IResTextureGPU>& texture) override;
  LockedData Lock() override;
  void Unlock() override;
  void Update(const void* source, int32_t length, uint32_t offset) override;

  // The number is copied along with the pixels in both directions of TransferTo, so equal numbers
  // tie an image to its copy.
  void SetContentID(int32_t id) override { contentID_ = id; }
  int32_t GetContentID() const override { return contentID_; }
  bool Matches(const Orsa::ImageSettings& image) const override;
  void SetImageAttributes(Orsa::FieldMode fieldMode, Orsa::FieldOrder fieldOrder, Orsa::RowOrder rowOrder,
                          bool preMultiplied) override;

  // Counts the bytes held now, so it is 0 after Release, until Lock allocates the image again.
  size_t GetByteSize() const { return memory_.size(); }

 private:
  TextureSettings settings_;
  std::vector<uint8_t> memory_;
  int32_t contentID_ = 0;
};

}  // namespace OrsaRender
