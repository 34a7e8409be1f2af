// Pooled intermediate textures, given back at the end of the draw that borrowed them.
#include "Components/RenderEngine/NodesStandard/PooledTextures.h"

namespace OrsaNodesStandard {

bool PooledTextures::Borrow(const Orsa::ImageSettings& image, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    Orsa::ResourcePtr texture = instance_->GetBufferResource(caller_, Orsa::brGpuTexture, image, true, 0, 2000);
    if (!texture) {
      ReturnAll();
      return false;
    }
    textures_.push_back(std::move(texture));
  }
  return true;
}

void PooledTextures::ReturnAll() {
  for (const auto& texture : textures_) {
    try {
      instance_->ReturnBufferResource(caller_, Orsa::brGpuTexture, texture);
    } catch (...) {
      // Runs while an exception unwinds: nothing may leave here.
    }
  }
  textures_.clear();
}

}  // namespace OrsaNodesStandard
