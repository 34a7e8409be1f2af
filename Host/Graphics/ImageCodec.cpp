#include "Host/Graphics/ImageCodec.h"

#include <fstream>
#include <iterator>

#include "Host/Graphics/ExifMetadata.h"
#include "Host/Graphics/ExtraCodecs.h"
#include "Host/Graphics/JpegCodec.h"
#include "Host/Graphics/PngCodec.h"

namespace Graphics {

DecodedImage DecodeImage(std::span<const uint8_t> bytes, const DecodeOptions& options) {
  DecodedImage result;
  bool jpeg = JpegCodec::IsJPEG(bytes);
  if (jpeg) {
    result.image = JpegCodec::Decode(bytes, options.minimumLongSide, result.error);
  } else if (PngCodec::IsPNG(bytes)) {
    result.image = PngCodec::Decode(bytes, result.error);
  } else if (ExtraCodecs::Recognise(bytes)) {
    result.image = ExtraCodecs::Decode(bytes, result.error);
  } else {
    result.error = bytes.empty() ? "no image data" : "not a picture of a known format";
    return result;
  }
  if (!result.image) return result;
  result.image = result.image.WithScale(options.scale);
  if (jpeg) {
    ImageOrientation orientation = OrientationFromExif(ReadExifMetadata(bytes).orientation);
    result.image = result.image.WithOrientation(orientation);
    if (options.upright) result.image = result.image.Upright();
  }
  return result;
}

DecodedImage LoadImageFile(const std::string& path, const DecodeOptions& options) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {Image(), "cannot open " + path};
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return {Image(), "cannot read " + path};
  return DecodeImage(bytes, options);
}

std::vector<uint8_t> EncodePNG(const Image& image) { return PngCodec::Encode(image); }

std::vector<uint8_t> EncodeJPEG(const Image& image, double quality) { return JpegCodec::Encode(image, quality); }

}  // namespace Graphics
