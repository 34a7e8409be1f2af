// The format of an image in the render engine.
#include "Components/RenderEngine/ImageSettings.h"

#include <iterator>

#include "Components/RenderEngine/OrsaException.h"
#include "Host/Foundation/Format.h"

namespace Orsa {

// Compares, completes and prints image formats. ComputeImageSizes derives the byte sizes from
// pixel format and width, and TopDownImage fills a record and passes it through that step before
// returning it. Equality leaves the derived sizes out, so a record still equals its earlier self
// once they are computed.
bool ImageSettings::operator==(const ImageSettings& other) const {
  return width == other.width && height == other.height && pixelFormat == other.pixelFormat &&
         rowOrder == other.rowOrder && preMultiplied == other.preMultiplied && fieldMode == other.fieldMode &&
         fieldOrder == other.fieldOrder && videoTexture == other.videoTexture;
}

ImageSettings TopDownImage(PixelFormat pixelFormat, int32_t width, int32_t height, bool preMultiplied) {
  ImageSettings image;
  image.width = width;
  image.height = height;
  image.pixelFormat = pixelFormat;
  image.pixelAspect = 1.0;
  image.rowOrder = roTopDown;
  image.preMultiplied = preMultiplied;
  // Runs after width and pixelFormat are set, because both feed the sizes; for pfInvalid it
  // throws, and no picture is returned.
  ComputeImageSizes(image);
  return image;
}

void ComputeImageSizes(ImageSettings& settings) {
  switch (settings.pixelFormat) {
    case pfBGRA32:
    case pfRGBA32:
    case pfYUVA32: settings.bytesPerPixel = 4; break;
    case pfA8: settings.bytesPerPixel = 1; break;
    case pfUYVY16:
    case pfYUYV16: settings.bytesPerPixel = 2; break;
    // Thrown before either size is written, so the caller's record stays unchanged.
    default: throw OrsaException{ecInvalidArgument, 0};
  }
  // Rows are packed without padding: a width of 1280 gives 5120 bytes in pfBGRA32 and 2560 in
  // pfUYVY16.
  settings.bytesPerRow = settings.bytesPerPixel * settings.width;
}

std::string ImageSettingsToString(const ImageSettings& settings) {
  static const char* const kFormats[] = {"pfBGRA32", "pfRGBA32", "pfYUVA32", "pfA8",
                                         "pfUYVY16", "pfYUYV16", "pfInvalid"};
  static const char* const kFieldModes[] = {"fmProgressive", "fmInterlaced", "fmTwoFields", "fmFirstField",
                                            "fmSecondField"};
  static const char* const kFieldOrders[] = {"foProgressive", "foUpperFirst", "foLowerFirst"};
  // The tables are indexed by enum value, so their order must follow the enums; a value outside a
  // table prints as an empty string.
  auto name = [](const auto& table, int32_t value) -> const char* {
    return value >= 0 && static_cast<size_t>(value) < std::size(table) ? table[value] : "";
  };
  return Foundation::Format("%dx%d %s %0.2g %s %s %s %s", settings.width, settings.height,
                            name(kFormats, settings.pixelFormat), settings.pixelAspect,
                            settings.rowOrder == roBottomUp ? "roBottomUp" : "roTopDown",
                            settings.preMultiplied ? "preMultAlpha" : "straightAlpha",
                            name(kFieldModes, settings.fieldMode), name(kFieldOrders, settings.fieldOrder));
}

}  // namespace Orsa
