// The format of an image in the render engine, with its pixel formats and field enumerations.
#pragma once

#include <cstdint>
#include <string>

namespace Orsa {

enum PixelFormat : int32_t {
  pfBGRA32 = 0,
  pfRGBA32 = 1,
  pfYUVA32 = 2,
  pfA8 = 3,
  pfUYVY16 = 4,
  pfYUYV16 = 5,
  pfInvalid = 6,
};

enum RowOrder : int32_t { roTopDown = 0, roBottomUp = 1 };

enum FieldMode : int32_t {
  fmProgressive = 0,
  fmInterlaced = 1,
  fmTwoFields = 2,
  fmFirstField = 3,
  fmSecondField = 4,
};

enum FieldOrder : int32_t { foProgressive = 0, foUpperFirst = 1, foLowerFirst = 2 };

struct ImageSettings {
  int32_t width = 0;
  int32_t height = 0;
  PixelFormat pixelFormat = pfInvalid;
  double pixelAspect = 0.0;
  RowOrder rowOrder = roBottomUp;
  bool preMultiplied = true;
  FieldMode fieldMode = fmProgressive;
  FieldOrder fieldOrder = foProgressive;
  uint8_t bytesPerPixel = 0;
  int32_t bytesPerRow = 0;
  // The image arrives as a decoded video frame that the texture cache turns into a texture.
  bool videoTexture = false;

  // Pixel aspect and the two byte sizes do not count.
  bool operator==(const ImageSettings& other) const;
};

// Sets bytesPerPixel from the pixel format and bytesPerRow = bytesPerPixel x width; throws
// OrsaException code 0 for pfInvalid or any value outside the formats.
void ComputeImageSizes(ImageSettings& settings);

// A picture of the given format and size, top row first, pixel aspect 1, with its byte sizes: the
// layout frames are read back in for pictures and movies.
ImageSettings TopDownImage(PixelFormat pixelFormat, int32_t width, int32_t height, bool preMultiplied = true);

// One line for the diagnostic output: "1280x720 pfBGRA32 1 roBottomUp preMultAlpha fmProgressive foUpperFirst".
std::string ImageSettingsToString(const ImageSettings& settings);

}  // namespace Orsa
