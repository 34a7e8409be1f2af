// The facts of a movie or sound file that the models keep of it, read through the host media
// framework: duration, and for its first video and first audio track the ids, sizes, time
// scale, frame duration, orientation, pixel aspect and data rate. Plain values; the timeline
// model's bridge copies them into its media items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Host/AV/AssetTrack.h"
#include "Host/Graphics/Geometry.h"

struct PI_MediaTrackFacts {
  bool isVideo = false;  // else audio
  int64_t trackID = 0;
  int32_t timeScale = 0;
  int64_t estimatedDataRate = 0;  // bits per second
  // Video only. Our reader knows no clean aperture apart from the picture: both sizes are the same.
  int32_t presentationWidth = 0;
  int32_t presentationHeight = 0;
  int32_t cleanApertureWidth = 0;
  int32_t cleanApertureHeight = 0;
  bool hasFrameDuration = false;  // false for a track without a frame rate
  int32_t frameDuration = 0;      // in the track's time scale
  bool hasPixelAspect = false;
  AV::PixelAspect pixelAspect;
  Graphics::AffineTransform preferredTransform;
};

struct PI_MediaFileFacts {
  int64_t durationValue = 0;
  int32_t durationTimeScale = 0;
  // The first video track and the first audio track, in the file's track order.
  std::vector<PI_MediaTrackFacts> tracks;
};

// Reads the facts of the file a stored URL names (a file URL or an absolute path). False, with
// the reader's reason in `error`, when the file cannot be read.
bool PI_Media_ReadFileFacts(const std::string& url, PI_MediaFileFacts& facts, std::string* error = nullptr);
