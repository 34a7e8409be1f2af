// Video frames into GL textures.
#include "Host/GL/TextureCache.h"

#include <utility>

#include "Host/GL/GLFunctions.h"

namespace GL {

// Uploads video frames into GL textures and puts off deleting released ones until the pending list
// is flushed. GL calls act on the context current on the calling thread, so creation, flushing and
// destruction depend on the right one being bound.
FrameTexture::~FrameTexture() {
  if (name_ != 0) Api().DeleteTextures(1, &name_);
}

FrameTexture& FrameTexture::operator=(FrameTexture&& other) noexcept {
  if (this != &other) {
    // Overwriting the name without this delete would leak the texture it stands for.
    if (name_ != 0) Api().DeleteTextures(1, &name_);
    name_ = other.name_;
    other.name_ = 0;
  }
  return *this;
}

TextureCache::~TextureCache() { Flush(); }

std::unique_ptr<FrameTexture> TextureCache::CreateTexture(const VideoFrame& frame) {
  const int width = frame.DisplayWidth();
  const int height = frame.DisplayHeight();
  // Rows may be padded but not short: a width of 100 needs at least 400 bytes per row.
  if (!frame.Bytes() || width <= 0 || height <= 0 || frame.BytesPerRow() < width * 4) return nullptr;
  const Functions& gl = Api();
  GLuint name = 0;
  gl.GenTextures(1, &name);
  if (name == 0) return nullptr;
  auto texture = std::make_unique<FrameTexture>(name);
  gl.BindTexture(GL_TEXTURE_2D, name);
  if (frame.BytesPerRow() == width * 4) {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.Bytes());
  } else {
    // Core ES 2 has no row length setting for uploads, so padded rows go up one at a time. With a
    // width of 100 and 416 bytes per row, row 2 starts at byte 832 and the 16 padding bytes are
    // skipped.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int row = 0; row < height; ++row) {
      gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                       frame.Bytes() + static_cast<size_t>(row) * static_cast<size_t>(frame.BytesPerRow()));
    }
  }
  gl.BindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

void TextureCache::ReleaseTexture(std::unique_ptr<FrameTexture> texture) {
  if (texture) pending_.push_back(std::move(texture));
}

void TextureCache::Flush() {
  // Taken out first: a texture's deletion must not see the list it is being erased from.
  std::vector<std::unique_ptr<FrameTexture>> released;
  released.swap(pending_);
}

}  // namespace GL
