// Makes pictures of a movie's first video track at lists of exact times, asynchronously: one
// callback per time, in the order asked, on the generator's own thread. The decoder stays open
// between requests, so sorted times are decoded forward in one pass.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Host/AV/Asset.h"
#include "Host/AV/Error.h"
#include "Host/AV/Time.h"
#include "Host/AV/VideoFrame.h"

namespace AV {

class FileFrameCursor;
class PixelConverter;

class FrameGenerator {
 public:
  // `actualTime` is the time of the frame on screen at `requestedTime`; on failure the image is
  // null and the error says why (Cancelled for requests dropped by a cancel).
  using Handler = std::function<void(const Time& requestedTime, std::shared_ptr<VideoFrame> image,
                                     const Time& actualTime, const Error& error)>;

  explicit FrameGenerator(std::shared_ptr<const Asset> asset);
  ~FrameGenerator();  // cancels what is pending and waits for the thread

  // Before the first request. 0 in either direction: no limit that way; the shape is kept.
  void SetMaximumSize(int width, int height);
  void SetAppliesPreferredTrackTransform(bool on) { appliesTransform_ = on; }

  void GenerateImagesAsynchronously(std::vector<Time> times, Handler handler);
  // Pending times get their callback with a Cancelled error.
  void CancelAllImageGeneration();

  // Frames decoded so far (for the benchmarks).
  int64_t DecodedFrames() const;

 private:
  struct Request {
    std::vector<Time> times;
    Handler handler;
  };
  void Run();
  void Generate(const Time& time, const Handler& handler);

  std::shared_ptr<const Asset> asset_;
  const AssetTrack* track_ = nullptr;
  int maxWidth_ = 0, maxHeight_ = 0;
  bool appliesTransform_ = false;
  std::unique_ptr<FileFrameCursor> cursor_;
  std::unique_ptr<PixelConverter> converter_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> requests_;
  uint64_t cancelGeneration_ = 0;
  bool stopping_ = false;
  int64_t decoded_ = 0;
  std::thread thread_;
};

}  // namespace AV
