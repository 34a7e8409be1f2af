// Turns decoded video frames into GL textures of the context current when it was made.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Host/GL/VideoFrame.h"

namespace GL {

// One GL texture made from a video frame. It owns its name: destroying it deletes the texture, so
// the context it was made in must be current then. Move-only.
class FrameTexture {
 public:
  FrameTexture() = default;
  explicit FrameTexture(uint32_t name) : name_(name) {}
  ~FrameTexture();
  FrameTexture(FrameTexture&& other) noexcept : name_(other.name_) { other.name_ = 0; }
  FrameTexture& operator=(FrameTexture&& other) noexcept;
  FrameTexture(const FrameTexture&) = delete;
  FrameTexture& operator=(const FrameTexture&) = delete;

  uint32_t Name() const { return name_; }

 private:
  uint32_t name_ = 0;
};

class TextureCache {
 public:
  TextureCache() = default;
  // Deletes what is still pending, in the context current then.
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Null when no frame bytes or the texture could not be made.
  std::unique_ptr<FrameTexture> CreateTexture(const VideoFrame& frame);
  // The texture stays alive, pending, until the next Flush: a frame already submitted may still
  // sample it.
  void ReleaseTexture(std::unique_ptr<FrameTexture> texture);
  // Deletes the textures released since the last Flush.
  void Flush();
  size_t PendingCount() const { return pending_.size(); }

 private:
  std::vector<std::unique_ptr<FrameTexture>> pending_;
};

}  // namespace GL
