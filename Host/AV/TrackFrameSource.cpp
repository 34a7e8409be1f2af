// Forward decoding of composition segments with one decoder per file.
#include "Host/AV/TrackFrameSource.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "Host/AV/Warning.h"

namespace AV {

namespace {
// A jump further ahead than this seeks instead of decoding through.
constexpr double kSeekAheadSeconds = 3.0;
// A decoder no picture was asked of for this long is closed; opening it again costs about a seek.
constexpr double kIdleSeconds = 1.0;
constexpr int kDecoderThreads = 8;
}  // namespace

std::unique_ptr<FileFrameCursor> FileFrameCursor::Open(const Asset& asset, const AssetTrack& track, Error* error) {
  // Compositing keeps several decoders open at once, and each frame thread holds pictures of its
  // own: a few threads decode one stream faster than the encoder takes it.
  const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kDecoderThreads);
  std::unique_ptr<StreamDecoder> decoder = StreamDecoder::Open(asset.Path(), track.streamIndex, error, threads);
  if (!decoder) return nullptr;
  std::unique_ptr<FileFrameCursor> cursor(new FileFrameCursor());
  cursor->decoder_ = std::move(decoder);
  cursor->track_ = track;
  return cursor;
}

bool FileFrameCursor::Decode(LibAV::FramePtr& into, int64_t& ticks) {
  if (ended_) return false;
  if (!decoder_->Next(into.get(), ticks)) {
    ended_ = true;
    return false;
  }
  ++decoded_;
  return true;
}

const AVFrame* FileFrameCursor::FrameAt(int64_t ticks, int64_t* frameTicks) {
  // A file cut short has no frame to show from its break on.
  if (ticks >= decoder_->BreakTicks()) return nullptr;
  AVRational tb = TimeBase();
  int64_t ahead = av_rescale_q(static_cast<int64_t>(kSeekAheadSeconds * 1000), AVRational{1, 1000}, tb);
  bool behind = haveCurrent_ && ticks < currentTicks_;
  bool farAhead = haveCurrent_ && ticks - currentTicks_ > ahead && !(haveNext_ && ticks < nextTicks_);
  // A read that found nothing (past a break, or a failed seek) is tried afresh from a seek.
  if (!positioned_ || !haveCurrent_ || behind || farAhead) {
    bool placed = true;
    if (positioned_ || ticks > 0) placed = decoder_->SeekBefore(std::max<int64_t>(ticks, 0));
    positioned_ = true;
    haveCurrent_ = haveNext_ = false;
    ended_ = !placed;
  }
  for (;;) {
    if (!haveNext_) {
      if (!Decode(next_, nextTicks_)) break;
      haveNext_ = true;
    }
    if (haveCurrent_ && nextTicks_ > ticks) break;
    std::swap(current_, next_);
    currentTicks_ = nextTicks_;
    haveCurrent_ = true;
    haveNext_ = false;
    if (currentTicks_ >= ticks) break;  // the first frame stands for earlier times
  }
  if (!haveCurrent_) return nullptr;
  // The last frame before a break found on the way does not stand for the times after it.
  if (ticks >= decoder_->BreakTicks()) return nullptr;
  if (frameTicks) *frameTicks = currentTicks_;
  return current_.get();
}

const AVFrame* FileFrameCursor::LastFrameBeforeBreak(int64_t* frameTicks) {
  const int64_t at = decoder_->BreakTicks();
  if (at == StreamDecoder::kNoBreak || at <= 0) return nullptr;
  return FrameAt(at - 1, frameTicks);
}

FileFrameCursor* TrackFrameSource::CursorFor(const std::string& path, int64_t trackID, Error* error) {
  auto key = std::make_pair(path, trackID);
  auto found = cursors_.find(key);
  if (found != cursors_.end()) return found->second.get();
  std::shared_ptr<const Asset>& asset = assets_[path];
  if (!asset) asset = Asset::Open(path, error);
  if (!asset) {
    assets_.erase(path);
    return nullptr;
  }
  const AssetTrack* track = asset->TrackWithID(trackID);
  if (!track || track->mediaType != MediaType::Video) {
    LibAV::SetError(error, ErrorCode::NoSuchTrack, "no video track " + std::to_string(trackID) + " in \"" + path + "\"");
    return nullptr;
  }
  std::unique_ptr<FileFrameCursor> cursor = FileFrameCursor::Open(*asset, *track, error);
  if (!cursor) return nullptr;
  return (cursors_[key] = std::move(cursor)).get();
}

double TrackFrameSource::PixelAspectRatio(const CompositionTrackSegment& segment) {
  if (segment.IsEmpty()) return 1.0;
  FileFrameCursor* cursor = CursorFor(segment.path, segment.trackID, nullptr);
  return cursor ? cursor->Track().PixelAspectRatio() : 1.0;
}

const AVFrame* TrackFrameSource::FrameAt(const CompositionTrackSegment& segment, const Time& time, Time* sourceTime,
                                         Error* error) {
  if (segment.IsEmpty()) return nullptr;
  FileFrameCursor* cursor = CursorFor(segment.path, segment.trackID, error);
  if (!cursor) return nullptr;
  lastAsked_[std::make_pair(segment.path, segment.trackID)] = time.Seconds();
  Time source = segment.SourceTime(time);
  int64_t frameTicks = 0;
  const int64_t ticks = LibAV::StreamTicks(source, cursor->TimeBase());
  const AVFrame* frame = cursor->FrameAt(ticks, &frameTicks);
  if (!frame && holdsLastGoodFrame_ && ticks >= cursor->BreakTicks()) {
    // Playback goes on over a file cut short, on its last good picture; the damage is told once.
    if (warned_.insert(std::make_pair(segment.path, segment.trackID)).second) Warn(cursor->error().description);
    frame = cursor->LastFrameBeforeBreak(&frameTicks);
  }
  if (!frame) {
    if (error) {
      *error = cursor->error() ? cursor->error() : Error{ErrorCode::DecodeFailed, "no frame could be decoded"};
    }
    return nullptr;
  }
  if (sourceTime) *sourceTime = LibAV::StreamTime(frameTicks, cursor->TimeBase());
  return frame;
}

void TrackFrameSource::CloseIdleDecoders(const Time& now) {
  const double at = now.Seconds();
  bool closed = false;
  for (auto it = cursors_.begin(); it != cursors_.end();) {
    auto asked = lastAsked_.find(it->first);
    const bool idle = asked == lastAsked_.end() || std::fabs(at - asked->second) > kIdleSeconds;
    if (idle) {
      if (asked != lastAsked_.end()) lastAsked_.erase(asked);
      it = cursors_.erase(it);
      closed = true;
    } else {
      ++it;
    }
  }
  // The decoder's frames and its threads' heaps go back to the system, not only to the
  // allocator: the next decoder opened would otherwise add its own on top.
  if (closed) malloc_trim(0);
}

}  // namespace AV
