// Video track reading: seek to the key frame before the start, decode forward, convert.
#include "Host/AV/VideoReader.h"

#include <limits>

#include "Host/AV/PixelConverter.h"
#include "Host/AV/StreamDecoder.h"

namespace AV {

struct VideoReader::State {
  std::unique_ptr<StreamDecoder> decoder;
  PixelConverter converter;
  LibAV::FramePtr frame = LibAV::MakeFrame();
  int width = 0, height = 0;
  int64_t startTicks = 0;
  int64_t endTicks = 0;  // INT64_MAX: no end
};

VideoReader::VideoReader() : state_(std::make_unique<State>()) {}
VideoReader::~VideoReader() = default;

std::unique_ptr<VideoReader> VideoReader::Create(const Asset& asset, const AssetTrack& track,
                                                 const VideoOutputSettings& settings, const TimeRange& range,
                                                 Error* error) {
  if (track.mediaType != MediaType::Video) {
    LibAV::SetError(error, ErrorCode::NoSuchTrack, "not a video track");
    return nullptr;
  }
  if (settings.width < 0 || settings.height < 0) {
    LibAV::SetError(error, ErrorCode::InvalidArgument, "negative picture size");
    return nullptr;
  }
  std::unique_ptr<StreamDecoder> decoder = StreamDecoder::Open(asset.Path(), track.streamIndex, error);
  if (!decoder) return nullptr;

  std::unique_ptr<VideoReader> reader(new VideoReader());
  AVRational timeBase = decoder->Stream()->time_base;
  reader->state_->width = settings.width > 0 ? settings.width : track.naturalWidth;
  reader->state_->height = settings.height > 0 ? settings.height : track.naturalHeight;
  reader->state_->startTicks = range.start.IsValid() ? LibAV::StreamTicks(range.start, timeBase) : 0;
  reader->state_->endTicks = std::numeric_limits<int64_t>::max();
  if (range.start.IsValid() && range.duration.IsValid()) {
    reader->state_->endTicks = LibAV::StreamTicks(range.End(), timeBase);
  }
  if (reader->state_->startTicks > 0) decoder->SeekBefore(reader->state_->startTicks);
  reader->state_->decoder = std::move(decoder);
  reader->status_ = ReaderStatus::Reading;
  if (error) *error = Error{};
  return reader;
}

std::shared_ptr<VideoFrame> VideoReader::CopyNextFrame() {
  if (status_ != ReaderStatus::Reading) return nullptr;
  int64_t ticks = 0;
  while (state_->decoder->Next(state_->frame.get(), ticks)) {
    if (ticks < state_->startTicks) continue;  // before the range: decoded only to reach it
    if (ticks >= state_->endTicks) break;
    std::shared_ptr<VideoFrame> picture = state_->converter.ToBGRA(state_->frame.get(), state_->width, state_->height);
    if (!picture) {
      status_ = ReaderStatus::Failed;
      error_ = Error{ErrorCode::DecodeFailed, "cannot convert a decoded picture"};
      return nullptr;
    }
    AVRational timeBase = state_->decoder->Stream()->time_base;
    picture->presentationTime = LibAV::StreamTime(ticks, timeBase);
    picture->duration = LibAV::StreamTime(state_->frame->pkt_duration > 0 ? state_->frame->pkt_duration : 0, timeBase);
    return picture;
  }
  if (state_->decoder->error()) {
    status_ = ReaderStatus::Failed;
    error_ = state_->decoder->error();
  } else {
    status_ = ReaderStatus::Completed;
  }
  return nullptr;
}

void VideoReader::Cancel() {
  if (status_ == ReaderStatus::Reading || status_ == ReaderStatus::Unknown) status_ = ReaderStatus::Cancelled;
}

}  // namespace AV
