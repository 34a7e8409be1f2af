// The two hosts' render-instance settings.
#include "Components/ObjectModels/RenderPipeline/RenderInstanceSettings.h"

namespace RenderModel {

Orsa::InstanceSettings MakePlayerInstanceSettings(GL::Window* view, int32_t width, int32_t height,
                                                  double pixelAspect) {
  Orsa::InstanceSettings settings(view, width, height, Orsa::pfRGBA32, pixelAspect, 0, true, "");
  settings.input.rowOrder = Orsa::roTopDown;
  settings.outputType = Orsa::otDisplay;
  return settings;
}

Orsa::InstanceSettings MakeRendererInstanceSettings(int32_t width, int32_t height, double pixelAspect) {
  Orsa::InstanceSettings settings(nullptr, width, height, Orsa::pfRGBA32, pixelAspect, 0, true, "");
  settings.input.rowOrder = Orsa::roTopDown;
  settings.output.rowOrder = Orsa::roTopDown;
  settings.outputType = Orsa::otRead;
  return settings;
}

}  // namespace RenderModel
