// The creation record of a GPU or CPU texture.
#pragma once

#include "Components/RenderEngine/IResource.h"
#include "Components/RenderEngine/ImageSettings.h"

namespace OrsaRender {

struct TextureSettings : ResourceSettings {
  TextureSettings() : ResourceSettings(rtTextureGPU, 8) {}

  Orsa::ImageSettings image;
  const void* initialData = nullptr;  // pixels laid out as image says, or null
};

}  // namespace OrsaRender
