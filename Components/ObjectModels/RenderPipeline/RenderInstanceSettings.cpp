// The two hosts' render-instance settings.
#include "Components/ObjectModels/RenderPipeline/RenderInstanceSettings.h"

#include <cmath>

namespace RenderModel {

namespace {

// The input buffers are the frame reader's, which draws decoded frames and photos as premultiplied
// blue, green, red, alpha bytes; the engine, which names a format by its bytes in memory, is told
// so (told RGBA, it would show red as blue).
void TakeFrameReaderInputs(Orsa::InstanceSettings& settings) {
  settings.input.pixelFormat = Orsa::pfBGRA32;
  settings.input.rowOrder = Orsa::roTopDown;
}

}  // namespace

Orsa::InstanceSettings MakePlayerInstanceSettings(GL::Window* view, int32_t width, int32_t height,
                                                  double pixelAspect) {
  Orsa::InstanceSettings settings(view, width, height, Orsa::pfRGBA32, pixelAspect, 0, true, "");
  TakeFrameReaderInputs(settings);
  settings.outputType = Orsa::otDisplay;
  return settings;
}

Orsa::InstanceSettings MakeRendererInstanceSettings(int32_t width, int32_t height, double pixelAspect) {
  Orsa::InstanceSettings settings(nullptr, width, height, Orsa::pfRGBA32, pixelAspect, 0, true, "");
  TakeFrameReaderInputs(settings);
  settings.output.rowOrder = Orsa::roTopDown;
  settings.outputType = Orsa::otRead;
  return settings;
}

double InputShape(REZAdapter::IIMGProcessing& processing, const std::string& sourceRefID) {
  for (int32_t i = 0; i < processing.GetExplicitImageCount(); ++i) {
    if (sourceRefID == processing.GetExplicitImageSourceRefID(i)) return processing.GetExplicitImageShape(i);
  }
  return 0.0;
}

Orsa::ImageSettings InputSettingsFor(const Orsa::ImageSettings& input, const Orsa::ImageSettings& render, double shape) {
  Orsa::ImageSettings settings = input;
  if (!(shape > 0) || input.width <= 0 || input.height <= 0 || render.width <= 0 || render.height <= 0) return settings;
  // The frame and the buffer may differ in shape too.
  const double own = input.pixelAspect > 0 ? input.pixelAspect : 1.0;
  const double aspect = own * shape * (double(render.width) * input.height) / (double(render.height) * input.width);
  if (std::fabs(aspect - own) > 1e-3) settings.pixelAspect = aspect;
  return settings;
}

}  // namespace RenderModel
