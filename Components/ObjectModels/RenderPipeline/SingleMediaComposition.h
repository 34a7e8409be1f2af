// The preview's two small compositions besides the timeline's: one media item on its own (its
// whole source, silent) and a black movie of a given length.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/ObjectModels/RenderPipeline/CompositionSet.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"

namespace RenderModel {

// The whole source from its start, whatever part a clip uses; a photo or still shows 0.1 s of its
// movie (or a substitute); a sound file shows black for its length. One video track (ID 1), no
// sound. A media that is not the model's own gives a composition without segments.
CompositionSet BuildSingleMediaComposition(const std::shared_ptr<TimelineModel::IMedia>& media, int32_t renderWidth,
                                           int32_t renderHeight, bool postProcessingOff, TimelineModel::Timecode mode);

// The blank movie stretched over the duration.
CompositionSet BuildBlankComposition(int64_t durationValue, int32_t durationTimescale, int32_t renderWidth,
                                     int32_t renderHeight, bool postProcessingOff, TimelineModel::Timecode mode);

}  // namespace RenderModel
