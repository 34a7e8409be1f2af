// Exact-time frame grabs with orientation and size fitting.
#include "Host/AV/ImageGenerator.h"

#include <algorithm>
#include <cmath>

#include "Host/AV/Orientation.h"
#include "Host/AV/PixelConverter.h"
#include "Host/AV/StreamDecoder.h"

namespace AV {


// Grabs one picture per call on the caller's thread: seek to before the time, decode forward to
// the frame showing then, scale it, turn it if needed and stamp it with its own time. The decoder
// is opened by the first call and kept for later ones until a grab finds no frame.
ImageGenerator::ImageGenerator(std::shared_ptr<const Asset> asset) : asset_(std::move(asset)) {
  if (asset_) track_ = asset_->FirstTrack(MediaType::Video);
}

ImageGenerator::~ImageGenerator() = default;

void ImageGenerator::SetMaximumSize(int width, int height) {
  maxWidth_ = std::max(width, 0);
  maxHeight_ = std::max(height, 0);
}

std::shared_ptr<VideoFrame> ImageGenerator::CopyImageAtTime(const Time& time, Time* actualTime, Error* error) {
  if (!track_) {
    LibAV::SetError(error, ErrorCode::NoSuchTrack, "the movie has no video track");
    return nullptr;
  }
  if (!time.IsValid()) {
    LibAV::SetError(error, ErrorCode::InvalidArgument, "no time given");
    return nullptr;
  }
  if (!decoder_) {
    decoder_ = StreamDecoder::Open(asset_->Path(), track_->streamIndex, error);
    if (!decoder_) return nullptr;
    converter_ = std::make_unique<PixelConverter>();
  }
  AVRational timeBase = decoder_->Stream()->time_base;
  int64_t target = LibAV::StreamTicks(time, timeBase);
  // Only the seek is clamped to 0; a negative target still ends the loop below at the first frame.
  decoder_->SeekBefore(std::max<int64_t>(target, 0));

  LibAV::FramePtr frame = LibAV::MakeFrame();
  LibAV::FramePtr held = LibAV::MakeFrame();
  int64_t heldTicks = 0;
  bool haveHeld = false;
  int64_t ticks = 0;
  while (decoder_->Next(frame.get(), ticks)) {
    // With frames at 0, 20 and 40 ticks and a target of 30, frame 40 ends the loop and 20 stays
    // held. If the first frame is already past the target, it is used.
    if (ticks > target && haveHeld) break;
    // av_frame_ref needs an empty destination; without this the earlier frame's buffers would
    // leak.
    av_frame_unref(held.get());
    av_frame_ref(held.get(), frame.get());
    heldTicks = ticks;
    haveHeld = true;
    if (ticks >= target) break;
  }
  // Past the break of a file cut short the frame held is not the one at the time asked.
  if (haveHeld && target >= decoder_->BreakTicks()) haveHeld = false;
  if (!haveHeld) {
    if (error) {
      *error = decoder_->error() ? decoder_->error() : Error{ErrorCode::DecodeFailed, "no frame could be decoded"};
    }
    // Comes after the error is copied, since the decoder owns it.
    decoder_.reset();  // start afresh next time
    return nullptr;
  }

  QuarterTurn turn;
  bool turned = false;
  int outWidth = 0, outHeight = 0;
  UprightSize(*track_, appliesTransform_, maxWidth_, maxHeight_, turn, turned, outWidth, outHeight);

  std::shared_ptr<VideoFrame> picture = converter_->ToBGRA(held.get(), outWidth, outHeight);
  if (!picture) {
    LibAV::SetError(error, ErrorCode::DecodeFailed, "cannot convert the decoded picture");
    return nullptr;
  }
  if (turned) picture = Turn(*picture, turn);
  picture->presentationTime = LibAV::StreamTime(heldTicks, timeBase);
  if (actualTime) *actualTime = picture->presentationTime;
  if (error) *error = Error{};
  return picture;
}

}  // namespace AV
