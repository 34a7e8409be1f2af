// What a media file says about one of its tracks: kind, timing, picture or sound format.
#pragma once

#include <cstdint>
#include <string>

#include "Host/Graphics/Geometry.h"
#include "Host/AV/Time.h"

namespace AV {

enum class MediaType { Video, Audio, Other };

struct PixelAspect {
  int32_t horizontalSpacing = 1;
  int32_t verticalSpacing = 1;
};

struct AssetTrack {
  int64_t trackID = 0;      // the container's track number (from 1)
  int streamIndex = -1;     // position in the file's track order
  MediaType mediaType = MediaType::Other;
  std::string codecName;    // "h264", "aac", ...
  int32_t naturalTimeScale = 0;
  TimeRange timeRange;      // in the natural time scale
  double estimatedDataRate = 0;  // bits per second
  int64_t totalSampleDataLength = 0;  // bytes of all its samples, from the file's index
  std::string formatName;  // the four-character code of its sample description ("avc1", "mp4a"); "" when none

  // Video.
  int32_t naturalWidth = 0;   // stored picture size, before pixel aspect and transform
  int32_t naturalHeight = 0;
  bool hasPixelAspect = false;  // the file states a pixel aspect (it may be 1:1)
  PixelAspect pixelAspect;
  Graphics::AffineTransform preferredTransform;  // how the stored picture is turned for display
  float nominalFrameRate = 0;

  // Audio.
  int32_t channelCount = 0;
  int32_t sampleRate = 0;

  // Width over height of one stored pixel: 1 unless the file states another aspect.
  double PixelAspectRatio() const;
  // The picture size with the pixel aspect applied (width stretched), before the transform.
  double PresentationWidth() const;
  double PresentationHeight() const;
  // The presentation size turned by the preferred transform: what a viewer sees.
  double DisplayWidth() const;
  double DisplayHeight() const;
};

const char* MediaTypeName(MediaType type);

}  // namespace AV
