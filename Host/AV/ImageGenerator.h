// Makes still pictures of a movie's first video track: the frame shown at an exact time, turned
// upright by the track's preferred transform and scaled down to fit a maximum size.
#pragma once

#include <memory>

#include "Host/AV/Asset.h"
#include "Host/AV/Error.h"
#include "Host/AV/Time.h"
#include "Host/AV/VideoFrame.h"

namespace AV {

class StreamDecoder;
class PixelConverter;

class ImageGenerator {
 public:
  explicit ImageGenerator(std::shared_ptr<const Asset> asset);
  ~ImageGenerator();

  // 0 in either direction: no limit that way. The picture keeps its shape.
  void SetMaximumSize(int width, int height);
  void SetAppliesPreferredTrackTransform(bool on) { appliesTransform_ = on; }

  // The frame on screen at `time` (the last one starting at or before it; the first frame for
  // earlier times, the last for later ones), or null with an error. `actualTime` gets its time.
  std::shared_ptr<VideoFrame> CopyImageAtTime(const Time& time, Time* actualTime = nullptr,
                                              Error* error = nullptr);

 private:
  std::shared_ptr<const Asset> asset_;
  const AssetTrack* track_ = nullptr;
  int maxWidth_ = 0;
  int maxHeight_ = 0;
  bool appliesTransform_ = false;
  std::unique_ptr<StreamDecoder> decoder_;
  std::unique_ptr<PixelConverter> converter_;
};

}  // namespace AV
