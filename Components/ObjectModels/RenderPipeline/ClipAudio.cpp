// Volume ramps of a clip's sound and the sound windows of montage inputs.
#include "Components/ObjectModels/RenderPipeline/ClipAudio.h"

#include <algorithm>

#include "Components/ObjectModels/RenderPipeline/CompositionSegments.h"
#include "Platform/Log/PI_Log.h"

namespace RenderModel {

namespace {

AV::Time Ticks(int64_t value, const AV::Time& like) { return AV::Time(value, like.timescale); }

}  // namespace

// Both curves meet at 1, so the volume does not jump there: with gain 1, 0.5 gives 0.25, 1.0 gives
// 1.0 and 1.5 stays 1.5.
float ShapedVolume(double volume, double gain) {
  const double shaped = volume < 1.0 ? volume * volume : volume;
  return static_cast<float>(shaped * gain);
}

void AddVolumeRamps(AV::AudioMixInputParameters& parameters, AV::TimeRange& target,
                    const AV::CompositionTrack& track, const std::shared_ptr<TimelineModel::IMedia>& media,
                    AV::Time& cursor, double gain) {
  // Without media nothing is set and the cursor stays where it was.
  if (!media) return;
  const float g = ShapedVolume(media->GetVolume(), gain);
  // Compares plain tick values, so the cursor and the target must share a timescale. The change is
  // made in the caller's range; the length is kept, so the end computed below moves along with the
  // start.
  if (target.start.value < cursor.value) target.start.value = cursor.value;
  const int32_t scale = target.start.timescale;
  // The fades and the length are brought to the timescale of the target's start, because the steps
  // below add and compare tick values directly.
  const AV::Time fadeIn(TimelineModel::Time::Rescale(media->GetFadeInDuration(), scale).value, scale);
  const AV::Time fadeOut(TimelineModel::Time::Rescale(media->GetFadeOutDuration(), scale).value, scale);
  const AV::Time length = target.duration.ConvertScale(scale);
  const AV::Time end = Ticks(target.start.value + length.value, target.start);
  AV::TimeRange fadeOutRange{Ticks(end.value - fadeOut.value, target.start), fadeOut};
  // What the fades leave over: a target at 0 for 300 with a fade-in of 60 and a fade-out of 90 has
  // its middle at 60 for 150 and its fade-out at 210.
  AV::TimeRange middle{AV::Add(target.start, fadeIn), AV::Subtract(length, AV::Add(fadeIn, fadeOut))};

  // Keep the pieces in order and within the target.
  if (middle.duration.value >= 1 && fadeIn.value != 0 && middle.start.value < target.start.value + fadeIn.value) {
    middle.start = Ticks(target.start.value + fadeIn.value, target.start);
    middle.duration.value = std::max<int64_t>(1, std::min(middle.duration.value, end.value - middle.start.value));
  }
  const int64_t middleEnd = middle.start.value + middle.duration.value;
  if (fadeOut.value >= 1 && middle.duration.value != 0 && fadeOutRange.start.value < middleEnd) {
    fadeOutRange.start = Ticks(middleEnd, target.start);
    fadeOutRange.duration.value = std::max<int64_t>(1, std::min(fadeOutRange.duration.value, end.value - middleEnd));
  }

  AV::Error error;
  bool written = true;
  // The first setting is made at the cursor, not at the target's start, so a gap before this clip
  // has a defined volume too: the clip's own without a fade-in, silence with one.
  if (fadeIn.value < 1) {
    parameters.SetVolumeAtTime(g, cursor);
  } else {
    parameters.SetVolumeAtTime(0, cursor);
    written = parameters.SetVolumeRamp(0, g, AV::TimeRange{target.start, fadeIn}, &error);
  }
  // Each ramp is tried only if the one before was accepted, so the error logged below is that of
  // the first refusal.
  if (written && middle.duration.value > 0) written = parameters.SetVolumeRamp(g, g, middle, &error);
  if (written && fadeOut.value > 0) written = parameters.SetVolumeRamp(g, 0, fadeOutRange, &error);
  if (!written) PI_Log(AREA_PI_MEDIA, LOG_ERROR, "Error adding audio instructions: %@", error.description);
  // The cursor moves on even after a refused ramp, so the next clip's settings cannot fall inside
  // this one.
  cursor = end;
}

bool AdjustAudioRangesForREZ(const std::shared_ptr<TimelineModel::ITrack>& track,
                             const std::shared_ptr<TimelineModel::IClip>& clip,
                             const std::shared_ptr<TimelineModel::IMedia>& media, int64_t& audioTrackID,
                             AV::TimeRange& trackRange, AV::TimeRange& assetRange, TimelineModel::Timecode mode) {
  // Track ID -1 already means no sound, so there is nothing to narrow.
  if (audioTrackID == -1 || !clip || !media || clip->GetAssetType() != LibraryModel::atMontage) return false;
  const std::shared_ptr<LibraryModel::IAsset> asset = clip->GetAsset();
  if (!asset) return false;
  // Media indexes count from 1 and montage inputs from 0: media index 1 is input 0.
  const int32_t input = media->GetMediaIndex() - 1;
  const double startShare = asset->GetInputStartPercent(input);
  const double durationShare = asset->GetInputDurationPercent(input);
  // An input heard over the whole montage needs no window, and its ranges are left alone.
  if (startShare == 0 && durationShare == 1.0) return false;
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "AdjustAudioRangesForREZ - before trackRange=%lld,%lld  assetRange=%lld,%lld",
         static_cast<long long>(trackRange.start.value), static_cast<long long>(trackRange.duration.value),
         static_cast<long long>(assetRange.start.value), static_cast<long long>(assetRange.duration.value));

  // The montage plays over its own range and over the transitions on either side.
  AV::TimeRange window{ToCompositionTime(clip->GetStartTime(), mode), ToCompositionTime(clip->GetDuration(), mode)};
  if (track && clip->HasTransitionIn()) {
    if (const std::shared_ptr<TimelineModel::IClip> before = track->GetPreviousClip(clip.get())) {
      // A clip at 300 for 600 with a neighbour at 270 for 30 before it gets the window 270 for
      // 630.
      const AV::Time length = ToCompositionTime(before->GetDuration(), mode);
      window.start = ToCompositionTime(before->GetStartTime(), mode);
      window.duration.value += length.value;
    }
  }
  if (track && clip->HasTransitionOut()) {
    if (const std::shared_ptr<TimelineModel::IClip> after = track->GetNextClip(clip.get())) {
      // On the far side only the length grows; the start is already right.
      window.duration.value += ToCompositionTime(after->GetDuration(), mode).value;
    }
  }
  const TimelineModel::Time length(window.duration.value, window.duration.timescale);
  // The shares are taken of the widened window, not of the clip alone, and the start share counts
  // from the window's start.
  const AV::TimeRange inputWindow{
      Ticks(window.start.value + TimelineModel::Time::FractionOf(length, mode, startShare).value, window.start),
      AV::Time(TimelineModel::Time::FractionOf(length, mode, durationShare).value, length.timescale)};

  const AV::TimeRange shared = AV::Intersection(inputWindow, trackRange);
  // On a miss both ranges keep their old values; only the track ID tells the caller that there is
  // no sound.
  if (shared.duration.value == 0) {
    PI_Log(AREA_PI_MEDIA, LOG_DETAIL, " - audio does not intersect track range, setting audioTrackID=-1");
    audioTrackID = -1;
  } else {
    // The source skips what was cut off the front of the window: an input window at 100 for 200
    // against a track range at 150 for 300 shares 150 for 150, so the source starts 50 later and
    // lasts 150.
    assetRange.start.value += shared.start.value - inputWindow.start.value;
    assetRange.duration.value = shared.duration.value;
    // A source start before zero is cut off the length: -20 for 150 becomes 0 for 130.
    if (assetRange.start.value < 0) {
      assetRange.duration.value += assetRange.start.value;
      assetRange.start.value = 0;
    }
    trackRange = shared;
  }
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "AdjustAudioRangesForREZ - after trackRange=%lld,%lld  assetRange=%lld,%lld",
         static_cast<long long>(trackRange.start.value), static_cast<long long>(trackRange.duration.value),
         static_cast<long long>(assetRange.start.value), static_cast<long long>(assetRange.duration.value));
  // True also when the window missed the target, so a caller has to look at the track ID before
  // using the ranges.
  return true;
}

}  // namespace RenderModel
