// Derived sizes of a track.
#include "Host/AV/AssetTrack.h"

#include <cmath>

namespace AV {

double AssetTrack::PresentationWidth() const {
  if (hasPixelAspect && pixelAspect.horizontalSpacing > 0 && pixelAspect.verticalSpacing > 0) {
    return static_cast<double>(naturalWidth) * pixelAspect.horizontalSpacing / pixelAspect.verticalSpacing;
  }
  return naturalWidth;
}

double AssetTrack::PresentationHeight() const { return naturalHeight; }

double AssetTrack::DisplayWidth() const {
  return std::fabs(Graphics::TransformApplyToSize(preferredTransform, {PresentationWidth(), PresentationHeight()}).width);
}

double AssetTrack::DisplayHeight() const {
  return std::fabs(Graphics::TransformApplyToSize(preferredTransform, {PresentationWidth(), PresentationHeight()}).height);
}

const char* MediaTypeName(MediaType type) {
  switch (type) {
    case MediaType::Video: return "video";
    case MediaType::Audio: return "audio";
    case MediaType::Other: return "other";
  }
  return "other";
}

}  // namespace AV
