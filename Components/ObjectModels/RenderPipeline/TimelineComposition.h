// The composition of a whole project timeline for preview and export: each timeline track rolled
// out onto an A and a B composition track per kind (clips alternate between them; during a
// transition the outgoing and incoming media play at once, one on each), the picture instructions
// and the audio mix. No file is opened: segments name files and the track IDs the media stored.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/ObjectModels/RenderPipeline/CompositionSet.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"

namespace RenderModel {

// The user default that keeps the pitch of sped-up or slowed sound.
constexpr const char* kMaintainAudioPitchKey = "kivMaintainAudioPitch";

// Track IDs from 1: four per video track (video A, video B, audio A, audio B), two per audio track
// that has clips; an empty audio track takes none. Composition tracks left without segments, and
// the audio tracks of a timeline track that nothing made audible, are removed. With `mute` every
// audio input stays at volume 0. An empty set without a timeline.
CompositionSet BuildTimelineComposition(const std::shared_ptr<TimelineModel::ITimeline>& timeline, int32_t renderWidth,
                                        int32_t renderHeight, bool postProcessingOff, bool mute);

}  // namespace RenderModel
