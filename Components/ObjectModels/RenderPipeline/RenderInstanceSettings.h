// The render-instance settings the preview player and the offline renderer hand to their
// render-engine instances: the full constructor and each host's adjustments.
#pragma once

#include <string>

#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/RenderEngine/InstanceSettings.h"

namespace RenderModel {

// On the view's layer, RGBA, inputs BGRA (as the frame reader draws them) and top-down; a display
// instance also without a layer.
Orsa::InstanceSettings MakePlayerInstanceSettings(GL::Window* view, int32_t width, int32_t height,
                                                  double pixelAspect);
// Offscreen and read back, RGBA, inputs BGRA (as the frame reader draws them); inputs and output
// top-down.
Orsa::InstanceSettings MakeRendererInstanceSettings(int32_t width, int32_t height, double pixelAspect);

// The shape of the place the scene shows its input `sourceRefID` in (width over height, in frame
// units: the whole frame is 1 by 1); 0 when none is known.
double InputShape(REZAdapter::IIMGProcessing& processing, const std::string& sourceRefID);

// The format of an input's buffers: its picture is stretched over the place of `shape` the scene
// shows it in, so the buffer's pixels are shown as wide as that shape makes them, which its
// pixel aspect tells the frame reader; a medium then keeps its proportions in a place of any
// shape. A place of the frame's shape, or none known (0), leaves `input` as it is.
Orsa::ImageSettings InputSettingsFor(const Orsa::ImageSettings& input, const Orsa::ImageSettings& render, double shape);

}  // namespace RenderModel
