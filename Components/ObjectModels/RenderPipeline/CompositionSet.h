// What every composition builder hands back: the composition, its video composition and its
// audio mix, owned by the caller.
#pragma once

#include <memory>

#include "Host/AV/AudioMix.h"
#include "Host/AV/Composition.h"
#include "Host/AV/VideoComposition.h"

namespace RenderModel {

struct CompositionSet {
  std::shared_ptr<AV::Composition> composition;
  std::shared_ptr<AV::VideoComposition> videoComposition;
  std::shared_ptr<AV::AudioMix> audioMix;

  // All three are empty when there was nothing to build from.
  explicit operator bool() const { return composition != nullptr; }
};

}  // namespace RenderModel
