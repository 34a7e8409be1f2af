// The two hosts' render-instance settings.
#include "Components/ObjectModels/RenderPipeline/RenderInstanceSettings.h"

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

}  // namespace RenderModel
