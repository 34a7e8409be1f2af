// The render-instance settings the preview player and the offline renderer hand to their
// render-engine instances: the full constructor and each host's adjustments.
#pragma once

#include "Components/RenderEngine/InstanceSettings.h"

namespace RenderModel {

// On the view's layer, RGBA, inputs BGRA (as the frame reader draws them) and top-down; a display
// instance also without a layer.
Orsa::InstanceSettings MakePlayerInstanceSettings(GL::Window* view, int32_t width, int32_t height,
                                                  double pixelAspect);
// Offscreen and read back, RGBA, inputs BGRA (as the frame reader draws them); inputs and output
// top-down.
Orsa::InstanceSettings MakeRendererInstanceSettings(int32_t width, int32_t height, double pixelAspect);

}  // namespace RenderModel
