// A transition between two clips in a composition: the instruction that stacks, moves, scales and
// fades the outgoing (A) and incoming (B) pictures over the transition's range, chosen by the
// transition's name, and the matching volume ramps of the two sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Host/AV/AudioMix.h"
#include "Host/AV/Composition.h"
#include "Host/AV/VideoComposition.h"
#include "Host/Graphics/Geometry.h"

namespace RenderModel {

enum TransitionDirection : int32_t {
  tdUp = 0,
  tdUpLeft = 1,
  tdLeft = 2,
  tdDownLeft = 3,
  tdDown = 4,
  tdDownRight = 5,
  tdRight = 6,
  tdUpRight = 7,
};

// Names are matched exactly; an unknown name is a cross-dissolve. With `incomingOnTop` B's layer is
// listed first (the slides and the shrink put B on top always). The reference is to the list's last
// element.
AV::VideoCompositionInstruction& AddTransitionInstruction(
    const std::string& name, std::vector<AV::VideoCompositionInstruction>& instructions, const AV::TimeRange& range,
    const AV::CompositionTrack& trackA, const AV::CompositionTrack& trackB,
    const std::shared_ptr<TimelineModel::IMedia>& mediaA, const std::shared_ptr<TimelineModel::IMedia>& mediaB,
    bool incomingOnTop, double width, double height, bool postProcessingOff, const Graphics::AffineTransform& transformA,
    const Graphics::AffineTransform& transformB);

// "Fade To Black" goes through silence, any other name cross-fades. A side whose media has its own
// fade (out for A, in for B) keeps it and its cursor. Nothing without both media.
void AddAudioTransition(const std::string& name, AV::AudioMixInputParameters* parametersA,
                        const std::shared_ptr<TimelineModel::IMedia>& mediaA, AV::AudioMixInputParameters* parametersB,
                        const std::shared_ptr<TimelineModel::IMedia>& mediaB, AV::TimeRange range, AV::Time& cursorA,
                        AV::Time& cursorB, double gain);

// Transitions that need the incoming picture on top, so the clip before them goes to track B.
bool IsSlideOrShrinkTransition(const std::string& name);

}  // namespace RenderModel
