// Internal: scales and converts pictures between decoded frames and premultiplied BGRA, keeping
// one converter for as long as the sizes and formats stay the same.
#pragma once

#include <memory>

#include "Host/AV/LibAVSupport.h"
#include "Host/AV/VideoFrame.h"

namespace AV {

class PixelConverter {
 public:
  // A decoded frame into a new BGRA picture of the given size (the aspect is not kept).
  std::shared_ptr<VideoFrame> ToBGRA(const AVFrame* source, int width, int height);
  // The same into a picture kept by the caller (its size is the target size), so a stream of
  // frames reuses one buffer.
  bool ToBGRA(const AVFrame* source, VideoFrame& target);
  // The same into memory of the caller's, rows `bytesPerRow` apart.
  bool ToBGRA(const AVFrame* source, uint8_t* bgra, int width, int height, int bytesPerRow);
  static bool HasAlpha(const AVFrame* frame);
  // Slice threads of the scaler; 0: half the machine's cores, at most 8.
  void SetThreads(int threads) { threads_ = threads; context_.reset(); }
  static int DefaultThreads();

  // A BGRA picture into a frame already allocated with its format and size (writer side).
  bool FromBGRA(const uint8_t* pixels, int width, int height, int bytesPerRow, AVFrame* target);
  // A decoded frame into a frame already allocated with its format, size, matrix and range
  // (writer side, for decoded frames the encoder cannot take as they are).
  bool Convert(const AVFrame* source, AVFrame* target);

  // The YUV matrix a frame is read with (untagged frames: by picture size), as an AVColorSpace,
  // and its range (true: full), with the old full-range formats read as their plain ones.
  static int EffectiveColorspace(const AVFrame* frame);
  static bool IsFullRange(const AVFrame* frame);
  static int PlainFormat(int format);

 private:
  LibAV::ScalePtr context_;
  int threads_ = 0;
  int sourceFormat_ = -1, sourceWidth_ = 0, sourceHeight_ = 0;
  int targetFormat_ = -1, targetWidth_ = 0, targetHeight_ = 0;
  int sourceColorspace_ = -1, sourceRange_ = -1, targetColorspace_ = -1, targetRange_ = -1;
  // Colour spaces as the scaler's SWS_CS_ values, ranges 1 for full; the RGB side is full range.
  SwsContext* Prepare(int sourceFormat, int sourceWidth, int sourceHeight, int targetFormat, int targetWidth,
                      int targetHeight, int sourceColorspace, int sourceRange, int targetColorspace,
                      int targetRange);
};

}  // namespace AV
