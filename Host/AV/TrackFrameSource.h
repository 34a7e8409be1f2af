// Internal: decoded pictures of composition tracks by composition time. One decoder stays open per
// file and track; times that move forward decode forward, a step back or a long jump seeks.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "Host/AV/Asset.h"
#include "Host/AV/Composition.h"
#include "Host/AV/Error.h"
#include "Host/AV/LibAVSupport.h"
#include "Host/AV/StreamDecoder.h"

namespace AV {

class FileFrameCursor {
 public:
  static std::unique_ptr<FileFrameCursor> Open(const Asset& asset, const AssetTrack& track, Error* error);

  // The frame on screen at `ticks` (stream ticks from the media's origin): the last one starting
  // at or before it, the first frame for earlier times, the last for later ones. Null when nothing
  // could be decoded. `frameTicks` gets its time.
  const AVFrame* FrameAt(int64_t ticks, int64_t* frameTicks = nullptr);
  // For a file cut short: the last frame before its break (null while none is known).
  const AVFrame* LastFrameBeforeBreak(int64_t* frameTicks = nullptr);
  int64_t BreakTicks() const { return decoder_->BreakTicks(); }
  AVRational TimeBase() const { return decoder_->Stream()->time_base; }
  const AssetTrack& Track() const { return track_; }
  // The last read's error, else what is wrong with a file cut short.
  const Error& error() const { return decoder_->error() ? decoder_->error() : decoder_->BreakError(); }
  // Frames decoded so far (for the benchmarks).
  int64_t DecodedFrames() const { return decoded_; }

 private:
  FileFrameCursor() = default;
  bool Decode(LibAV::FramePtr& into, int64_t& ticks);

  std::unique_ptr<StreamDecoder> decoder_;
  AssetTrack track_;
  LibAV::FramePtr current_ = LibAV::MakeFrame();
  LibAV::FramePtr next_ = LibAV::MakeFrame();
  int64_t currentTicks_ = 0, nextTicks_ = 0;
  bool haveCurrent_ = false, haveNext_ = false, ended_ = false, positioned_ = false;
  int64_t decoded_ = 0;
};

class TrackFrameSource {
 public:
  // The frame of `segment` at composition time `time`, null for an empty segment or a file that
  // cannot be read (error set), or a time past the break of a file cut short.
  const AVFrame* FrameAt(const CompositionTrackSegment& segment, const Time& time, Time* sourceTime = nullptr,
                         Error* error = nullptr);
  FileFrameCursor* CursorFor(const std::string& path, int64_t trackID, Error* error);
  // Playback: past the break of a file cut short, its last good frame stands (told once per
  // file) instead of no frame.
  void SetHoldsLastGoodFrame(bool on) { holdsLastGoodFrame_ = on; }
  // Width over height of one stored pixel of the segment's track; 1 when unknown.
  double PixelAspectRatio(const CompositionTrackSegment& segment);
  // Closes the decoders no picture was asked of for a second of composition time around `now`
  // (a decoder with its threads holds over a hundred megabytes at 1080p).
  void CloseIdleDecoders(const Time& now);
  size_t OpenDecoderCount() const { return cursors_.size(); }

 private:
  std::map<std::pair<std::string, int64_t>, std::unique_ptr<FileFrameCursor>> cursors_;
  std::map<std::pair<std::string, int64_t>, double> lastAsked_;  // composition seconds
  std::map<std::string, std::shared_ptr<const Asset>> assets_;
  bool holdsLastGoodFrame_ = false;
  std::set<std::pair<std::string, int64_t>> warned_;
};

}  // namespace AV
