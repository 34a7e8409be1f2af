// Internal: decodes one track of a media file in presentation order, with seeking. Shared by the
// readers and the image generator. Broken data ends the stream with an error, never a hang:
// every step reads forward in the file or drains the decoder.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Host/AV/Error.h"
#include "Host/AV/LibAVSupport.h"
#include "Host/AV/Time.h"

namespace AV {

class StreamDecoder {
 public:
  // `threads`: the decoder's threads, 0 for as many as the machine suits.
  static std::unique_ptr<StreamDecoder> Open(const std::string& path, int streamIndex, Error* error, int threads = 0);

  AVStream* Stream() const { return stream_; }
  AVCodecContext* Codec() const { return codec_.get(); }

  // Repositions before `ticks` (stream ticks from the media's origin): the next frames start at
  // or before a key frame at or before it, or at the file's start where the file cannot seek
  // there (the caller reads forward to its time). False, with the error set and nothing more to
  // read, when the file cannot seek at all.
  bool SeekBefore(int64_t ticks);

  // The next decoded frame, its time in stream ticks from the media's origin in `ticks`.
  // Returns false at the end (error() tells whether the end was a failure). Frames at or after
  // the break of a file cut short are never given.
  bool Next(AVFrame* frame, int64_t& ticks);

  const Error& error() const { return error_; }
  // Where the file's data ends although its index lists more (a half-copied or cut file), in
  // stream ticks from the media's origin: the time of the first frame missing, in presentation
  // order; kNoBreak while reading has found none. Every frame before it is in the file.
  static constexpr int64_t kNoBreak = INT64_MAX;
  int64_t BreakTicks() const { return breakTicks_; }
  // What is wrong with the file once its break is known; kept over seeks.
  const Error& BreakError() const { return breakError_; }

 private:
  StreamDecoder() = default;
  bool Feed();  // sends one packet (or the drain signal); false when nothing is left
  // At the end of the data: whether the index lists samples of the track beyond the file's end.
  // Sets the break and the error when it does.
  bool FoundBreak();
  // The presentation time of the first frame missing, from the decode time of the first sample
  // missing and those of the samples the file holds.
  int64_t FirstMissingShown(int64_t firstMissing, std::vector<int64_t> inFile);
  // Whether the packet was read short: cut at the file's end, its index entry longer.
  bool ReadShort(const AVPacket& packet) const;
  // The file's data that the decoder refuses (`libraryError`), told as a damaged file, named.
  Error DamagedData(int libraryError) const;

  std::string path_;
  LibAV::InputPtr input_;
  LibAV::CodecPtr codec_;
  LibAV::PacketPtr packet_;
  AVStream* stream_ = nullptr;
  int64_t origin_ = 0;
  int64_t nextGuess_ = AV_NOPTS_VALUE;
  bool draining_ = false;
  bool ended_ = false;
  int badPackets_ = 0;
  int64_t breakTicks_ = kNoBreak;
  // Presentation times (ticks from the origin) of the packets sent to the decoder since the last
  // seek, the latest kept: where the frames reordered around a break stand.
  std::deque<int64_t> sentTicks_;
  int64_t readShortFrom_ = kNoBreak;  // the earliest presentation time of a packet read short
  Error breakError_;
  Error error_;
};

}  // namespace AV
