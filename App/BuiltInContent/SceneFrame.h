// One frame of a title instance's scene drawn headless by the real render engine, through the
// instance's render-scene processing, with every drop zone fed the picture the scene names for it.
#pragma once

#include <string>

#include "Host/Graphics/Image.h"

namespace REZAdapter {
class IIMGInstance;
}

namespace BuiltInContent {

// The frame at `time` (seconds) of the scene the instance holds, `width` x `height`; an empty
// image when it cannot be drawn (`error` then says why). The scene is left as it was: the render
// object made for the frame is destroyed again.
Graphics::Image RenderSceneFrame(REZAdapter::IIMGInstance& instance, int width, int height, double time,
                                 std::string* error = nullptr);

}  // namespace BuiltInContent
