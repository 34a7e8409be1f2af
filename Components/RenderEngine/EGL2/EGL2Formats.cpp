// The GL ES 2 back end's format tables.
#include "Components/RenderEngine/EGL2/EGL2Formats.h"

#include <algorithm>

namespace OrsaRender {

GLenum TextureFormat(Orsa::PixelFormat format) { return format == Orsa::pfA8 ? GL_ALPHA : GL_RGBA; }

int BytesPerTexel(Orsa::PixelFormat format) { return format == Orsa::pfA8 ? 1 : 4; }

// The packed formats hold two pixels in one four-byte texel, so a 1920 pixel wide UYVY image is
// 960 texels wide.
int TexelWidth(const Orsa::ImageSettings& image) {
  const bool packed = image.pixelFormat == Orsa::pfUYVY16 || image.pixelFormat == Orsa::pfYUYV16;
  return packed ? image.width / 2 : image.width;
}

size_t TextureByteSize(const Orsa::ImageSettings& image) {
  // Negative sizes become 0 before the cast, which would otherwise turn them into huge unsigned
  // numbers. A 1920 by 1080 UYVY image takes 960 * 1080 * 4 = 4147200 bytes.
  return static_cast<size_t>(std::max(TexelWidth(image), 0)) * static_cast<size_t>(std::max(image.height, 0)) *
         static_cast<size_t>(BytesPerTexel(image.pixelFormat));
}

// Leaves out the field, row order and premultiplied settings, so two images that differ only in
// those count as the same shape.
bool SameTextureShape(const Orsa::ImageSettings& held, const Orsa::ImageSettings& asked) {
  return held.width == asked.width && held.height == asked.height && held.pixelFormat == asked.pixelFormat &&
         held.videoTexture == asked.videoTexture;
}

void SetImageAttributes(Orsa::ImageSettings& image, Orsa::FieldMode fieldMode, Orsa::FieldOrder fieldOrder,
                        Orsa::RowOrder rowOrder, bool preMultiplied) {
  image.fieldMode = fieldMode;
  image.fieldOrder = fieldOrder;
  image.rowOrder = rowOrder;
  image.preMultiplied = preMultiplied;
}

int ComponentCount(ElementFormat format) {
  switch (format) {
    case efFloat2: return 2;
    case efFloat3: return 3;
    case efFloat4: return 4;
    default: return 1;
  }
}

// The size of one component, not of the element: efFloat3 has three components of 4 bytes, 12 in
// all. The default covers efInt1 and the float formats.
int BytesPerComponent(ElementFormat format) {
  switch (format) {
    case efUByte1: return 1;
    case efUShort1: return 2;
    default: return 4;
  }
}

GLenum ComponentType(ElementFormat format) {
  switch (format) {
    case efInt1: return GL_INT;
    case efUByte1: return GL_UNSIGNED_BYTE;
    case efUShort1: return GL_UNSIGNED_SHORT;
    default: return GL_FLOAT;
  }
}

// Any value other than stream or dynamic is treated as static.
GLenum BufferUsage(int32_t usage) {
  switch (usage) {
    case ruStream: return GL_STREAM_DRAW;
    case ruDynamic: return GL_DYNAMIC_DRAW;
    default: return GL_STATIC_DRAW;
  }
}

}  // namespace OrsaRender
