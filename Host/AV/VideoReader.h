// Reads the decoded frames of one video track over a time range, in presentation order, as
// premultiplied BGRA pictures of a requested size. The first frame is the first at or after the
// range's start; frames at or after its end are not read.
#pragma once

#include <memory>

#include "Host/AV/Asset.h"
#include "Host/AV/Error.h"
#include "Host/AV/ReaderStatus.h"
#include "Host/AV/Time.h"
#include "Host/AV/VideoFrame.h"

namespace AV {

struct VideoOutputSettings {
  int width = 0;   // 0: the track's stored size
  int height = 0;
};

class VideoReader {
 public:
  // `range` with an invalid duration reads to the end; an invalid start reads from the start.
  static std::unique_ptr<VideoReader> Create(const Asset& asset, const AssetTrack& track,
                                             const VideoOutputSettings& settings, const TimeRange& range,
                                             Error* error = nullptr);
  ~VideoReader();

  // The next frame (its times in the track's time scale), or null when the range is done, the
  // file failed (status Failed, error set) or the reader was cancelled.
  std::shared_ptr<VideoFrame> CopyNextFrame();
  // The same without the picture: decodes on to the next frame and keeps it as the current one,
  // false where CopyNextFrame gives null. Its presentation time in `time`.
  bool AdvanceToNextFrame(Time* time);
  // The current frame converted into BGRA memory of the output size, rows `bytesPerRow` apart.
  bool ConvertCurrentFrame(uint8_t* bgra, int bytesPerRow);
  // Whether the track's pictures carry no alpha (their BGRA is opaque).
  bool CurrentFrameIsOpaque() const;
  int OutputWidth() const;
  int OutputHeight() const;
  void Cancel();

  ReaderStatus status() const { return status_; }
  const Error& error() const { return error_; }

 private:
  VideoReader();

  struct State;
  std::unique_ptr<State> state_;
  ReaderStatus status_ = ReaderStatus::Unknown;
  Error error_;
};

}  // namespace AV
