// Turns decoded video frames into GL textures of the context current when it was made.
#pragma once

#include <cstdint>
#include <memory>

#include "Host/GL/VideoFrame.h"

namespace GL {

struct FrameTexture {
  uint32_t name = 0;
};

class TextureCache {
 public:
  // Null when no frame bytes or the texture could not be made.
  std::unique_ptr<FrameTexture> CreateTexture(const VideoFrame& frame);
  void ReleaseTexture(std::unique_ptr<FrameTexture> texture);
  // Lets go of what released textures left behind.
  void Flush() {}
};

}  // namespace GL
