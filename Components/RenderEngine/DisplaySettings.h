// What the caller tells the renderer about its display at initialisation, and reads back.
#pragma once

#include <cstdint>

// The host's window passes through the engine to its back end, which alone looks inside.
namespace GL {
class Window;
}

namespace OrsaRender {

struct DisplaySettings {
  GL::Window* view = nullptr;  // null: offscreen only
  int32_t width = -1;          // the main offscreen framebuffer
  int32_t height = -1;
  double aspect = 1.0;  // pixel aspect ratio
  bool depthStencil = true;
  int32_t sampleCount = 0;  // non-zero: replaced by what the context reports
};

// The renderer's information record; this back end leaves it zero.
struct RenderInfo {
  int32_t values[8] = {};
};

}  // namespace OrsaRender
