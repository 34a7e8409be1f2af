// JPEG decoding and encoding through libjpeg-turbo.
#include "Host/Graphics/JpegCodec.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <csetjmp>
#include <cstring>

namespace Graphics::JpegCodec {
namespace {

// Turns JPEG data into opaque BGRA images and images into JPEG data, with libjpeg's fatal errors
// made into a false return. OnError jumps back to the setjmp in DecodeInto or EncodeInto, which
// destroys the libjpeg state and returns. Results go into a Work owned by Decode or Encode, whose
// frames the jump does not leave. `base` has to stay the first member, because the handlers cast
// libjpeg's pointer to it back to the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool truncated = false;
};

// libjpeg requires that this handler does not return. The jump runs no destructors, so code
// between the setjmp and a libjpeg call must not create locals that own something.
[[noreturn]] void OnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

// libjpeg only warns about missing data and fills the rest with grey; we refuse such files.
void OnMessage(j_common_ptr info, int level) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  // Negative levels are warnings, the others trace messages that are dropped. Warnings other than
  // these two are counted and decoding goes on.
  if (level < 0) {
    int code = manager->base.msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) manager->truncated = true;
    manager->base.num_warnings++;
  }
}

std::string MessageOf(j_common_ptr info) {
  // format_message writes up to JMSG_LENGTH_MAX bytes, so the buffer must not be smaller.
  char text[JMSG_LENGTH_MAX] = {};
  info->err->format_message(info, text);
  return std::string("JPEG: ") + text;
}

// What a decode or encode leaves behind. It lives in the caller's frame, so nothing in it is
// lost when libjpeg jumps out of a failing call.
struct Work {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  bool cmyk = false;
  bool invertedCmyk = false;
  unsigned char* encoded = nullptr;
  unsigned long encodedSize = 0;
  std::string error;
};

bool DecodeInto(std::span<const uint8_t> bytes, int minimumLongSide, Work& work) {
  jpeg_decompress_struct info;
  ErrorManager manager;
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = OnError;
  manager.base.emit_message = OnMessage;
  jpeg_create_decompress(&info);
  // Zero on the direct call; a second arrival here with 1 means that a libjpeg call below failed.
  if (setjmp(manager.jump)) {
    work.error = MessageOf(reinterpret_cast<j_common_ptr>(&info));
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // The header is known but no pixel memory is reserved yet. The limits apply to the full size,
  // even if a reduced decode would stay below them.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > unsigned(Image::kMaxSide) ||
      info.image_height > unsigned(Image::kMaxSide) ||
      int64_t(info.image_width) * info.image_height > Image::kMaxPixelCount) {
    jpeg_destroy_decompress(&info);
    work.error = "JPEG: picture too large";
    return false;
  }
  work.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but not CMYK into RGB, so Decode does that step afterwards. Both
  // output forms take four bytes a pixel, so the stride below fits either.
  info.out_color_space = work.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  if (minimumLongSide > 0) {
    unsigned longSide = std::max(info.image_width, info.image_height);
    // The strongest reduction is tried first, with the side rounded up as libjpeg does. For a long
    // side of 4000 and a minimum of 600, an eighth gives 500 and fails, a quarter gives 1000 and
    // is taken. If none fits, the full size stays.
    for (unsigned denominator : {8u, 4u, 2u}) {
      if ((longSide + denominator - 1) / denominator >= unsigned(minimumLongSide)) {
        info.scale_num = 1;
        info.scale_denom = denominator;
        break;
      }
    }
  }
  jpeg_start_decompress(&info);
  // The output size takes the reduction into account and is final only after
  // jpeg_start_decompress, so the buffer is sized here.
  size_t stride = size_t(info.output_width) * 4;
  work.pixels.resize(stride * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = work.pixels.data() + stride * info.output_scanline;
    // Each call moves output_scanline on, which is what ends the loop.
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  work.width = int(info.output_width);
  work.height = int(info.output_height);
  // Files with an Adobe marker store CMYK inverted, with 255 for no ink. This is read before the
  // state is destroyed.
  work.invertedCmyk = work.cmyk && info.saw_Adobe_marker;
  jpeg_destroy_decompress(&info);
  // Missing data shows only while rows are read, so the check comes last; on false Decode ignores
  // the pixels already in `work`.
  if (manager.truncated) {
    work.error = "JPEG: the data ends before the picture does";
    return false;
  }
  return true;
}

bool EncodeInto(const Image& image, int quality, Work& work) {
  jpeg_compress_struct info;
  ErrorManager manager;
  info.err = jpeg_std_error(&manager.base);
  manager.base.error_exit = OnError;
  jpeg_create_compress(&info);
  if (setjmp(manager.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  // With `encoded` null at the start, libjpeg allocates the buffer itself and enlarges it as
  // needed; it belongs to the caller afterwards.
  jpeg_mem_dest(&info, &work.encoded, &work.encodedSize);
  info.image_width = image.PixelWidth();
  info.image_height = image.PixelHeight();
  info.input_components = 4;
  // Premultiplied colour is the picture over black, which is what a file without alpha shows.
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const uint8_t* data = image.Data();
  while (info.next_scanline < info.image_height) {
    // The libjpeg interface wants a non-const row, but compression only reads it.
    JSAMPROW row = const_cast<uint8_t*>(data + image.Stride() * info.next_scanline);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

// The start marker FF D8, then the FF that opens the next marker.
bool IsJPEG(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

Image Decode(std::span<const uint8_t> bytes, int minimumLongSide, std::string& error) {
  Work work;
  if (!DecodeInto(bytes, minimumLongSide, work)) {
    error = work.error;
    return Image();
  }
  if (work.cmyk) {
    for (size_t i = 0; i < work.pixels.size(); i += 4) {
      unsigned c = work.pixels[i], m = work.pixels[i + 1], y = work.pixels[i + 2], k = work.pixels[i + 3];
      if (!work.invertedCmyk) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      work.pixels[i] = uint8_t(y * k / 255);
      work.pixels[i + 1] = uint8_t(m * k / 255);
      work.pixels[i + 2] = uint8_t(c * k / 255);
      work.pixels[i + 3] = 255;
    }
  }
  Image image = Image::FromPixels(work.width, work.height, work.pixels.data(), size_t(work.width) * 4);
  // DecodeInto has already enforced the size limits, so an empty image here means that the surface
  // could not be made.
  if (!image) error = "JPEG: out of memory";
  return image;
}

std::vector<uint8_t> Encode(const Image& image, double quality) {
  if (!image) return {};
  Work work;
  // libjpeg takes quality as a whole number: 0.85 becomes 85, and values outside 0 to 1 are
  // clamped first.
  int q = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  bool ok = EncodeInto(image, q, work);
  std::vector<uint8_t> encoded;
  if (ok) encoded.assign(work.encoded, work.encoded + work.encodedSize);
  // libjpeg allocates with malloc, so free is the match; null is allowed.
  std::free(work.encoded);
  return encoded;
}

}  // namespace Graphics::JpegCodec
