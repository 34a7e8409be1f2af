// Video frames into GL textures.
#include "Host/GL/TextureCache.h"

#include "Host/GL/GLFunctions.h"

namespace GL {

std::unique_ptr<FrameTexture> TextureCache::CreateTexture(const VideoFrame& frame) {
  const int width = frame.DisplayWidth();
  const int height = frame.DisplayHeight();
  if (!frame.Bytes() || width <= 0 || height <= 0 || frame.BytesPerRow() < width * 4) return nullptr;
  const Functions& gl = Api();
  auto texture = std::make_unique<FrameTexture>();
  gl.GenTextures(1, &texture->name);
  gl.BindTexture(GL_TEXTURE_2D, texture->name);
  if (frame.BytesPerRow() == width * 4) {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.Bytes());
  } else {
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
  if (texture && texture->name) Api().DeleteTextures(1, &texture->name);
}

}  // namespace GL
