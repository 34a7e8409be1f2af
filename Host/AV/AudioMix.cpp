// Volume settings of the audio mix.
#include "Host/AV/AudioMix.h"

#include <algorithm>

#include "Host/AV/LibAVSupport.h"

namespace AV {

// Volume points are kept sorted by start, and a lookup walks them in that order: the last one
// begun decides, unless the time lies within a ramp, which answers at once. A point goes behind
// those with an equal start, so of two set points at one time the later call wins.
void AudioMixInputParameters::SetVolumeAtTime(float volume, const Time& time) {
  if (!time.IsValid()) return;
  Point p;
  p.start = p.end = time.Seconds();
  p.from = p.to = volume;
  auto at = std::upper_bound(points_.begin(), points_.end(), p.start,
                             [](double t, const Point& q) { return t < q.start; });
  points_.insert(at, p);
}

bool AudioMixInputParameters::SetVolumeRamp(float startVolume, float endVolume, const TimeRange& range,
                                            Error* error) {
  if (!range.IsValid() || range.duration.value < 0) {
    LibAV::SetError(error, ErrorCode::InvalidArgument, "a volume ramp needs a valid time range");
    return false;
  }
  double start = range.start.Seconds();
  double end = range.End().Seconds();
  for (const Point& q : points_) {
    // Both ranges are half open, so a ramp from 2 s to 4 s may follow one from 0 s to 2 s.
    if (q.ramp && start < q.end && end > q.start) {
      LibAV::SetError(error, ErrorCode::InvalidArgument, "the volume ramp overlaps an earlier one");
      return false;
    }
  }
  Point p{start, end, startVolume, endVolume, true};
  auto at = std::upper_bound(points_.begin(), points_.end(), start,
                             [](double t, const Point& q) { return t < q.start; });
  points_.insert(at, p);
  if (error) *error = Error{};
  return true;
}

float AudioMixInputParameters::VolumeAtSeconds(double t) const {
  float volume = 1.0f;
  for (const Point& p : points_) {
    if (p.start > t) break;
    // For a ramp from 1 to 0 between 2 s and 4 s, 2.5 s gives f = 0.25 and a volume of 0.75. At
    // its end or later, the ramp counts as a set point of its end volume.
    if (p.ramp && t < p.end && p.end > p.start) {
      double f = (t - p.start) / (p.end - p.start);
      return static_cast<float>(p.from + (p.to - p.from) * f);
    }
    volume = p.to;
  }
  return volume;
}

float AudioMixInputParameters::VolumeAt(const Time& time) const { return VolumeAtSeconds(time.Seconds()); }

const AudioMixInputParameters* AudioMix::ParametersForTrack(int64_t trackID) const {
  for (const AudioMixInputParameters& p : inputParameters) {
    if (p.TrackID() == trackID) return &p;
  }
  return nullptr;
}

}  // namespace AV
