// The settings of a render instance.
#include "Components/RenderEngine/InstanceSettings.h"

#include <algorithm>
#include <cstring>

namespace Orsa {

namespace {

// Builds instance settings in which one format serves render, input and output alike until a
// caller changes one of them. Format leaves the byte sizes at 0, as it does not call
// ComputeImageSizes.
ImageSettings Format(int32_t width, int32_t height, PixelFormat pixelFormat, double pixelAspect) {
  ImageSettings image;
  image.width = width;
  image.height = height;
  image.pixelFormat = pixelFormat;
  image.pixelAspect = pixelAspect;
  image.rowOrder = roBottomUp;
  image.preMultiplied = true;
  image.fieldMode = fmProgressive;
  image.fieldOrder = foProgressive;
  return image;
}

}  // namespace

// Members initialise in declaration order, so render has to be declared ahead of input and output,
// which copy it.
InstanceSettings::InstanceSettings() : render(Format(720, 480, pfBGRA32, 1.0)), input(render), output(render) {}

// A null view selects otRead, any other otDisplay.
InstanceSettings::InstanceSettings(GL::Window* view, int32_t width, int32_t height, PixelFormat pixelFormat,
                                   double pixelAspect, int32_t sampleCount, bool depthStencil,
                                   std::string_view renderName)
    : view(view),
      outputType(view ? otDisplay : otRead),
      render(Format(width, height, pixelFormat, pixelAspect)),
      input(render),
      output(render),
      sampleCount(sampleCount),
      depthStencil(depthStencil) {
  SetRenderName(renderName);
}

void InstanceSettings::SetRenderName(std::string_view name) {
  // Zeroing first and copying at most one byte less than the array keeps the name terminated; a
  // longer name is cut.
  std::memset(renderName, 0, sizeof(renderName));
  std::memcpy(renderName, name.data(), std::min(name.size(), sizeof(renderName) - 1));
}

}  // namespace Orsa
