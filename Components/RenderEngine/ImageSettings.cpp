// The format of an image in the render engine.
#include "Components/RenderEngine/ImageSettings.h"

namespace Orsa {

bool ImageSettings::operator==(const ImageSettings& other) const {
  return width == other.width && height == other.height && pixelFormat == other.pixelFormat &&
         rowOrder == other.rowOrder && preMultiplied == other.preMultiplied && fieldMode == other.fieldMode &&
         fieldOrder == other.fieldOrder && videoTexture == other.videoTexture;
}

}  // namespace Orsa
