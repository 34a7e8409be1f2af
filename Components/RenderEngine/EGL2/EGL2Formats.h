// The GL ES 2 back end's format tables: texture formats per pixel format, element formats of buffers.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>

#include "Components/RenderEngine/BufferSettings.h"
#include "Components/RenderEngine/ImageSettings.h"

namespace OrsaRender {

// The GL format of a pixel format; bytes go up in their memory order, always as unsigned bytes.
GLenum TextureFormat(Orsa::PixelFormat format);
int BytesPerTexel(Orsa::PixelFormat format);
// Packed 4:2:2 formats carry two pixels a texel.
int TexelWidth(const Orsa::ImageSettings& image);
size_t TextureByteSize(const Orsa::ImageSettings& image);

// Same width, height, pixel format and video-frame flag: what texture pools match by.
bool SameTextureShape(const Orsa::ImageSettings& held, const Orsa::ImageSettings& asked);
void SetImageAttributes(Orsa::ImageSettings& image, Orsa::FieldMode fieldMode, Orsa::FieldOrder fieldOrder,
                        Orsa::RowOrder rowOrder, bool preMultiplied);

int ComponentCount(ElementFormat format);
int BytesPerComponent(ElementFormat format);
GLenum ComponentType(ElementFormat format);
GLenum BufferUsage(int32_t usage);

}  // namespace OrsaRender
