// Intermediate textures a node borrows from its instance's "gpuTexture" pool for one draw. They go
// back to the pool when the borrower ends, also when an exception passes, so the pool never runs dry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/OrsaNode.h"

namespace OrsaNodesStandard {

class PooledTextures {
 public:
  PooledTextures(const std::shared_ptr<Orsa::IInstanceInternal>& instance, std::string caller)
      : instance_(instance), caller_(std::move(caller)) {}
  ~PooledTextures() { ReturnAll(); }
  PooledTextures(const PooledTextures&) = delete;
  PooledTextures& operator=(const PooledTextures&) = delete;

  // Borrows count textures of the image settings; false when the pool refused any of them (the
  // ones granted are given back at once).
  bool Borrow(const Orsa::ImageSettings& image, size_t count);
  const Orsa::ResourcePtr& operator[](size_t index) const { return textures_[index]; }
  void ReturnAll();

 private:
  std::shared_ptr<Orsa::IInstanceInternal> instance_;
  std::string caller_;
  std::vector<Orsa::ResourcePtr> textures_;
};

}  // namespace OrsaNodesStandard
