// How the audio tracks of a composition are mixed: a volume per track over time (set points and
// linear ramps) and how a speed change treats the pitch.
#pragma once

#include <cstdint>
#include <vector>

#include "Host/AV/Error.h"
#include "Host/AV/Time.h"

namespace AV {

enum class PitchAlgorithm {
  TimePitch,  // the pitch is kept when the speed changes
  Varispeed,  // faster is higher, as a tape
};

class AudioMixInputParameters {
 public:
  explicit AudioMixInputParameters(int64_t trackID = 0) : trackID_(trackID) {}

  int64_t TrackID() const { return trackID_; }
  void SetTrackID(int64_t trackID) { trackID_ = trackID; }
  PitchAlgorithm GetPitchAlgorithm() const { return pitch_; }
  void SetPitchAlgorithm(PitchAlgorithm pitch) { pitch_ = pitch; }

  // The volume from `time` until the next setting.
  void SetVolumeAtTime(float volume, const Time& time);
  // A linear ramp over the range; refused (false, InvalidArgument) when the range is invalid or
  // starts before the end of an earlier ramp.
  bool SetVolumeRamp(float startVolume, float endVolume, const TimeRange& range, Error* error = nullptr);

  // The volume at a time: ramps interpolate; before any setting the volume is 1.
  float VolumeAt(const Time& time) const;
  float VolumeAtSeconds(double seconds) const;

 private:
  struct Point {
    double start = 0, end = 0;  // seconds; end == start for a set point
    float from = 1, to = 1;
    bool ramp = false;
  };
  int64_t trackID_;
  PitchAlgorithm pitch_ = PitchAlgorithm::TimePitch;
  std::vector<Point> points_;  // in order of their start
};

struct AudioMix {
  std::vector<AudioMixInputParameters> inputParameters;
  // The parameters of a track, or null (volume 1).
  const AudioMixInputParameters* ParametersForTrack(int64_t trackID) const;
};

}  // namespace AV
