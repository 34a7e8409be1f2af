// The settings of a render instance: its drawing target, its render, input and output formats and
// its modes. A plain record copied in and out as a whole; initialisation completes it.
#pragma once

#include <cstdint>
#include <string_view>

#include "Components/RenderEngine/ImageSettings.h"

// The host's window passes through the engine to its back end, which alone looks inside.
namespace GL {
class Window;
}

namespace Orsa {

enum OutputType : int32_t { otRead = 0, otDisplay = 1, otDisplayAndRead = 2 };
enum DisplayType : int32_t { dtBoth = 0, dtFrame = 1, dtField = 2 };
enum ResourceMode : int32_t { rmNorma = 0, rmMinimum = 1, rmMaximum = 2 };
// Stored and printed only.
enum ThreadingMode : int32_t { tmPerformance = 0, tmStability = 1 };
// Only fmFlushNothing changes what a frame does.
enum FlushMode : int32_t { fmFlushOnly = 0, fmFlushWaitTarget = 1, fmFlushWaitAl = 2, fmFlushNothing = 3 };

struct InstanceSettings {
  // No view, read-back only, every format 720 x 480 BGRA.
  InstanceSettings();
  // A view makes a display instance; the render name keeps its first 64 characters.
  InstanceSettings(GL::Window* view, int32_t width, int32_t height, PixelFormat pixelFormat, double pixelAspect,
                   int32_t sampleCount, bool depthStencil, std::string_view renderName);

  void SetRenderName(std::string_view name);

  GL::Window* view = nullptr;  // the host's drawing layer; null offscreen
  OutputType outputType = otRead;
  DisplayType displayType = dtBoth;
  ImageSettings render;  // the format nodes render in
  ImageSettings input;   // the default format of input buffers
  ImageSettings output;
  int32_t sampleCount = 0;
  bool depthStencil = true;
  char renderName[65] = {};
  ResourceMode resourceMode = rmMinimum;
  ThreadingMode threadingMode = tmStability;
  FlushMode flushMode = fmFlushNothing;
};

}  // namespace Orsa
