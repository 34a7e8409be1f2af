// Video track reading: seek to the key frame before the start, decode forward, convert.
#include "Host/AV/VideoReader.h"

#include <limits>

#include "Host/AV/PixelConverter.h"
#include "Host/AV/StreamDecoder.h"

namespace AV {

// Reads one video track forward over a time range and hands out its pictures as BGRA. Create opens
// the decoder, turns the range into stream ticks and seeks; AdvanceToNextFrame then decodes into
// `frame`, which ConvertCurrentFrame and CurrentFrameIsOpaque use until the next advance.
// CopyNextFrame joins advancing and converting in one call. The status moves on from Reading once,
// to Completed, Failed or Cancelled, and no frames follow after that.
struct VideoReader::State {
  std::unique_ptr<StreamDecoder> decoder;
  PixelConverter converter;
  LibAV::FramePtr frame = LibAV::MakeFrame();
  bool haveCurrent = false;  // `frame` is the current frame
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
  // A size of 0 means the track's own, separately for width and height, so giving only one of them
  // does not keep the proportions.
  reader->state_->width = settings.width > 0 ? settings.width : track.naturalWidth;
  reader->state_->height = settings.height > 0 ? settings.height : track.naturalHeight;
  reader->state_->startTicks = range.start.IsValid() ? LibAV::StreamTicks(range.start, timeBase) : 0;
  reader->state_->endTicks = std::numeric_limits<int64_t>::max();
  // Without a valid duration the range stays open and reading goes on to the end of the stream.
  if (range.start.IsValid() && range.duration.IsValid()) {
    reader->state_->endTicks = LibAV::StreamTicks(range.End(), timeBase);
  }
  // A decoder can start only at a key frame, so this may land well before the start;
  // AdvanceToNextFrame drops the frames between.
  if (reader->state_->startTicks > 0) decoder->SeekBefore(reader->state_->startTicks);
  reader->state_->decoder = std::move(decoder);
  reader->status_ = ReaderStatus::Reading;
  if (error) *error = Error{};
  return reader;
}

bool VideoReader::AdvanceToNextFrame(Time* time) {
  if (status_ != ReaderStatus::Reading) return false;
  int64_t ticks = 0;
  // Next overwrites `frame`, so the old picture is given up first and cannot be converted if the
  // read fails.
  state_->haveCurrent = false;
  while (state_->decoder->Next(state_->frame.get(), ticks)) {
    if (ticks < state_->startTicks) continue;  // before the range: decoded only to reach it
    // The end is exclusive: with a range of 100 to 200 ticks, a frame at 90 is skipped, one at 100
    // delivered, and one at 200 ends the reading.
    if (ticks >= state_->endTicks) break;
    state_->haveCurrent = true;
    if (time) *time = LibAV::StreamTime(ticks, state_->decoder->Stream()->time_base);
    return true;
  }
  // Next returns false both at the end and on failure; only the decoder's error tells them apart.
  if (state_->decoder->error()) {
    status_ = ReaderStatus::Failed;
    error_ = state_->decoder->error();
  } else {
    status_ = ReaderStatus::Completed;
  }
  return false;
}

bool VideoReader::ConvertCurrentFrame(uint8_t* bgra, int bytesPerRow) {
  // A call without a frame or buffer is refused but leaves the status alone, so reading can go on.
  if (!state_->haveCurrent || !bgra) return false;
  if (state_->converter.ToBGRA(state_->frame.get(), bgra, state_->width, state_->height, bytesPerRow)) return true;
  // A failed conversion ends the reading: later advances return false.
  status_ = ReaderStatus::Failed;
  error_ = Error{ErrorCode::DecodeFailed, "cannot convert a decoded picture"};
  return false;
}

bool VideoReader::CurrentFrameIsOpaque() const {
  return state_->haveCurrent && !PixelConverter::HasAlpha(state_->frame.get());
}

int VideoReader::OutputWidth() const { return state_->width; }
int VideoReader::OutputHeight() const { return state_->height; }

std::shared_ptr<VideoFrame> VideoReader::CopyNextFrame() {
  Time time;
  // Null means the end, a failure or a cancel; the status tells which.
  if (!AdvanceToNextFrame(&time)) return nullptr;
  auto picture = std::make_shared<VideoFrame>(state_->width, state_->height, false);
  if (!ConvertCurrentFrame(picture->Data(), picture->BytesPerRow())) return nullptr;
  AVRational timeBase = state_->decoder->Stream()->time_base;
  picture->presentationTime = time;
  // An unknown duration is given as 0.
  picture->duration = LibAV::StreamTime(state_->frame->pkt_duration > 0 ? state_->frame->pkt_duration : 0, timeBase);
  return picture;
}

void VideoReader::Cancel() {
  // A reader that has completed or failed keeps that result.
  if (status_ == ReaderStatus::Reading || status_ == ReaderStatus::Unknown) status_ = ReaderStatus::Cancelled;
}

}  // namespace AV
