// The one image loader: PNG or JPEG by the bytes, the EXIF orientation applied; the encoders.
#include "Host/Graphics/ImageCodec.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Host/Graphics/ExifMetadata.h"
#include "Host/Graphics/ExtraCodecs.h"
#include "Host/Graphics/JpegCodec.h"
#include "Host/Graphics/PngCodec.h"

namespace Graphics {

// Hands encoded bytes to the codec that recognises them and finishes the picture it returns. JPEG
// is tried first, then PNG, then the extra formats; a file's name plays no part. Scale and
// orientation are set only once a codec has given an image, otherwise its error text goes back
// with the empty one. LoadImageFile reads a whole file and ends in DecodeImage, and WritePNGFile
// builds on EncodePNG.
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
    // The orientation must be set before Upright is called, which turns the pixels by it and does
    // nothing for Up.
    ImageOrientation orientation = OrientationFromExif(ReadExifMetadata(bytes).orientation);
    result.image = result.image.WithOrientation(orientation);
    if (options.upright) result.image = result.image.Upright();
  }
  return result;
}

DecodedImage LoadImageFile(const std::string& path, const DecodeOptions& options) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {Image(), "cannot open " + path};
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return {Image(), "cannot read " + path};
  return DecodeImage(bytes, options);
}

std::string PictureExtensionFor(std::span<const uint8_t> bytes) {
  if (JpegCodec::IsJPEG(bytes)) return "jpg";
  if (PngCodec::IsPNG(bytes)) return "png";
  const char* format = ExtraCodecs::Recognise(bytes);
  if (!format) return std::string();
  // Only this name differs from its file extension; the others are used as they stand.
  return std::string(format) == "heif" ? "heic" : format;
}

std::vector<uint8_t> EncodePNG(const Image& image) { return PngCodec::Encode(image); }

std::vector<uint8_t> EncodeJPEG(const Image& image, double quality) { return JpegCodec::Encode(image, quality); }

bool WritePNGFile(const Image& image, const std::string& path) {
  // Encoding comes before opening, because opening creates or truncates the file.
  const std::vector<uint8_t> png = EncodePNG(image);
  if (png.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  out.close();  // the last bytes reach the file here, or fail here
  if (out.fail()) {
    std::error_code error;
    // Only a regular file is removed, so a device or pipe given as the path stays. The error_code
    // forms report trouble without throwing.
    if (std::filesystem::is_regular_file(path, error)) std::filesystem::remove(path, error);  // no partial file
    return false;
  }
  return true;
}

}  // namespace Graphics
