// The sound of one clip in a composition: its volume, fade-in and fade-out as ramps of the audio
// mix, and the stretch of a montage in which one of its inputs is heard.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"
#include "Host/AV/AudioMix.h"
#include "Host/AV/Composition.h"
#include "Host/AV/Time.h"

namespace RenderModel {

// A media volume as heard: squared below 1 (a gentler curve for quiet clips), as it is from 1 up,
// times the gain of its track and project.
float ShapedVolume(double volume, double gain);

// Volume settings over the target, after the ramp cursor (a target starting before it starts at
// it):  | 0 -> g over the fade-in | g | g -> 0 over the fade-out |
// A refused ramp is logged and ends the clip's settings; the cursor moves to the target's end.
void AddVolumeRamps(AV::AudioMixInputParameters& parameters, AV::TimeRange& target,
                    const AV::CompositionTrack& track, const std::shared_ptr<TimelineModel::IMedia>& media,
                    AV::Time& cursor, double gain);

// For an input of a montage that shows it only for a share of its length: the target narrowed to
// that window (widened over the montage's transitions) and the source moved with it; no sound
// (track ID -1) when the window misses the target. False when the clip is not such a case and the
// caller moves the source itself.
bool AdjustAudioRangesForREZ(const std::shared_ptr<TimelineModel::ITrack>& track,
                             const std::shared_ptr<TimelineModel::IClip>& clip,
                             const std::shared_ptr<TimelineModel::IMedia>& media, int64_t& audioTrackID,
                             AV::TimeRange& trackRange, AV::TimeRange& assetRange, TimelineModel::Timecode mode);

}  // namespace RenderModel
