// A thumbnail request: the wanted size class in, the picture out.
#pragma once

#include <string>

#include "Host/Graphics/Image.h"

namespace WebEngine {

struct WEFileThumbnail {
  int size = 0;  // 0 small, 1 medium, 2 large, 3 extra large
  Graphics::Image image;
  std::string imageType;
};

}  // namespace WebEngine
