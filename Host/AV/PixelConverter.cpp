// Picture conversion through libswscale.
#include "Host/AV/PixelConverter.h"

#include <algorithm>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace AV {

namespace {

// The result feeds sws_getCoefficients, so it is an SWS_CS_ value and not an AVColorSpace. The
// list of tagged spaces and the 720-line limit match those in EffectiveColorspace; changing one
// without the other would make the reported matrix differ from the one used.
int SwsColorspace(AVColorSpace space, int height) {
  switch (space) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    default: return height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;  // untagged: by picture size
  }
}

// Formats with fewer than three components, such as grey, do not count as YUV, nor does a format
// without a descriptor. Convert refuses those, and ToBGRA passes them to the scaler as full range.
bool IsYUV(int format) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
  return desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && desc->nb_components >= 3;
}

// Works in place on four-byte pixels with alpha last, so it must run once per converted picture: a
// second pass would darken translucent pixels again. Adding 127 rounds to the nearest value: 200
// at alpha 128 gives (25600 + 127) / 255 = 100.
void Premultiply(uint8_t* data, int width, int height, int bytesPerRow) {
  for (int y = 0; y < height; ++y) {
    uint8_t* p = data + static_cast<size_t>(y) * bytesPerRow;
    for (int x = 0; x < width; ++x, p += 4) {
      unsigned a = p[3];
      // Only a shortcut, since the formula leaves a colour unchanged at alpha 255. At alpha 0 it
      // turns the colours to 0.
      if (a == 255) continue;
      p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
      p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
      p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
  }
}

}  // namespace

// The returned context stays owned by context_ and lasts until a call with different values, or
// SetThreads, replaces it. Because all conversions share it, calls on one converter must not
// overlap.
SwsContext* PixelConverter::Prepare(int sourceFormat, int sourceWidth, int sourceHeight, int targetFormat,
                                    int targetWidth, int targetHeight, int sourceColorspace, int sourceRange,
                                    int targetColorspace, int targetRange) {
  // The remembered values count only while context_ is set. That is how SetThreads forces a
  // rebuild by dropping the context alone, and how a failed setup is tried again on the next call.
  if (context_ && sourceFormat == sourceFormat_ && sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ &&
      targetFormat == targetFormat_ && targetWidth == targetWidth_ && targetHeight == targetHeight_ &&
      sourceColorspace == sourceColorspace_ && sourceRange == sourceRange_ && targetColorspace == targetColorspace_ &&
      targetRange == targetRange_) {
    return context_.get();
  }
  // Interpolation is needed only when the size changes; at equal sizes each output pixel has its
  // own source pixel.
  int flags = SWS_BILINEAR;
  if (sourceWidth == targetWidth && sourceHeight == targetHeight) flags = SWS_POINT;
  // The scaler's own slice threads: conversion is most of a decode's cost.
  context_.reset(sws_alloc_context());
  if (!context_) return nullptr;
  SwsContext* c = context_.get();
  av_opt_set_int(c, "srcw", sourceWidth, 0);
  av_opt_set_int(c, "srch", sourceHeight, 0);
  av_opt_set_int(c, "src_format", sourceFormat, 0);
  av_opt_set_int(c, "dstw", targetWidth, 0);
  av_opt_set_int(c, "dsth", targetHeight, 0);
  av_opt_set_int(c, "dst_format", targetFormat, 0);
  av_opt_set_int(c, "sws_flags", flags, 0);
  // Like the other options, the thread count is read by sws_init_context, so it has to be set
  // before that call.
  av_opt_set_int(c, "threads", threads_ > 0 ? threads_ : DefaultThreads(), 0);
  if (sws_init_context(c, nullptr, nullptr) < 0) {
    context_.reset();
    return nullptr;
  }
  // Brightness 0 and contrast and saturation of 1 << 16, which is 1.0 in 16.16 fixed point, leave
  // the picture's levels to the matrices and ranges alone.
  sws_setColorspaceDetails(context_.get(), sws_getCoefficients(sourceColorspace), sourceRange,
                           sws_getCoefficients(targetColorspace), targetRange, 0, 1 << 16, 1 << 16);
  sourceFormat_ = sourceFormat;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  targetFormat_ = targetFormat;
  targetWidth_ = targetWidth;
  targetHeight_ = targetHeight;
  sourceColorspace_ = sourceColorspace;
  sourceRange_ = sourceRange;
  targetColorspace_ = targetColorspace;
  targetRange_ = targetRange;
  return context_.get();
}

// An untagged 1080-line frame is read as BT.709, an untagged 480-line one as SMPTE 170M.
int PixelConverter::EffectiveColorspace(const AVFrame* frame) {
  switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
    case AVCOL_SPC_FCC: return frame->colorspace;
    default: return frame->height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;  // untagged: by picture size
  }
}

// PlainFormat changes nothing but the old full-range formats, so a difference marks one of them. A
// frame with no range tag in any other format counts as limited range.
bool PixelConverter::IsFullRange(const AVFrame* frame) {
  return frame->color_range == AVCOL_RANGE_JPEG || PlainFormat(frame->format) != frame->format;
}

// The range is lost in the plain format, so callers must take it from IsFullRange on the original
// frame.
int PixelConverter::PlainFormat(int format) {
  // The old full-range formats carry their range in the name.
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    default: return format;
  }
}

int PixelConverter::DefaultThreads() {
  // hardware_concurrency may return 0 when the count is unknown, and the lower bound makes that 1
  // thread. Six cores give 3 and 32 give 8.
  static int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 8);
  return threads;
}

std::shared_ptr<VideoFrame> PixelConverter::ToBGRA(const AVFrame* source, int width, int height) {
  if (!source || width <= 0 || height <= 0) return nullptr;
  auto frame = std::make_shared<VideoFrame>(width, height, false);
  if (!ToBGRA(source, *frame)) return nullptr;
  return frame;
}

bool PixelConverter::ToBGRA(const AVFrame* source, VideoFrame& target) {
  return ToBGRA(source, target.Data(), target.Width(), target.Height(), target.BytesPerRow());
}

// The other two overloads end here. Rows may be padded but not shorter than four bytes a pixel: a
// width of 100 needs at least 400.
bool PixelConverter::ToBGRA(const AVFrame* source, uint8_t* bgra, int width, int height, int bytesPerRow) {
  if (!source || source->width <= 0 || source->height <= 0 || width <= 0 || height <= 0 || !bgra ||
      bytesPerRow < width * 4) {
    return false;
  }
  AVPixelFormat format = static_cast<AVPixelFormat>(PlainFormat(source->format));
  // YUV side in the stored range, RGB side full range.
  int colorspace = SwsColorspace(source->colorspace, source->height);
  // Both sides get the same matrix, so only the range differs between the branches: a YUV source
  // brings its own, anything else is taken as full.
  SwsContext* context = IsYUV(format) ? Prepare(format, source->width, source->height, AV_PIX_FMT_BGRA, width,
                                                height, colorspace, IsFullRange(source) ? 1 : 0, colorspace, 1)
                                      : Prepare(format, source->width, source->height, AV_PIX_FMT_BGRA, width,
                                                height, colorspace, 1, colorspace, 1);
  if (!context) return false;
  uint8_t* planes[4] = {bgra, nullptr, nullptr, nullptr};
  int strides[4] = {bytesPerRow, 0, 0, 0};
  // sws_scale returns the number of rows written, so a short or negative result is a failure, and
  // the caller's buffer may then be partly filled.
  if (sws_scale(context, source->data, source->linesize, 0, source->height, planes, strides) != height) return false;
  // Without alpha in the source the converter writes opaque pixels.
  if (HasAlpha(source)) Premultiply(bgra, width, height, bytesPerRow);
  return true;
}

bool PixelConverter::HasAlpha(const AVFrame* frame) {
  const AVPixFmtDescriptor* desc =
      frame ? av_pix_fmt_desc_get(static_cast<AVPixelFormat>(PlainFormat(frame->format))) : nullptr;
  return desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA);
}

// The target must already have its buffers, and its colour tags must be set beforehand, because
// they choose the matrix and range written. Anything but a full-range tag gives limited range.
bool PixelConverter::FromBGRA(const uint8_t* pixels, int width, int height, int bytesPerRow, AVFrame* target) {
  if (!pixels || width <= 0 || height <= 0 || bytesPerRow < width * 4) return false;
  int colorspace = SwsColorspace(target->colorspace, target->height);
  SwsContext* context = Prepare(AV_PIX_FMT_BGRA, width, height, target->format, target->width, target->height,
                                colorspace, 1, colorspace, target->color_range == AVCOL_RANGE_JPEG ? 1 : 0);
  if (!context) return false;
  const uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
  int strides[4] = {bytesPerRow, 0, 0, 0};
  return sws_scale(context, planes, strides, 0, height, target->data, target->linesize) == target->height;
}

// Source and target each use their own matrix and range. An untagged 1080-line source going into
// an untagged 480-line target is read as BT.709 and written as BT.601.
bool PixelConverter::Convert(const AVFrame* source, AVFrame* target) {
  if (!source || source->width <= 0 || source->height <= 0 || !target || target->width <= 0 || target->height <= 0) {
    return false;
  }
  int format = PlainFormat(source->format);
  if (!IsYUV(format)) return false;
  SwsContext* context =
      Prepare(format, source->width, source->height, target->format, target->width, target->height,
              SwsColorspace(static_cast<AVColorSpace>(EffectiveColorspace(source)), source->height),
              IsFullRange(source) ? 1 : 0, SwsColorspace(target->colorspace, target->height),
              target->color_range == AVCOL_RANGE_JPEG ? 1 : 0);
  if (!context) return false;
  return sws_scale(context, source->data, source->linesize, 0, source->height, target->data, target->linesize) ==
         target->height;
}

}  // namespace AV
