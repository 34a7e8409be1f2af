// Derived sizes of a track.
#include "Host/AV/AssetTrack.h"

#include <cmath>

namespace AV {

// Derives a track's shown size in steps: the stored size, then the width stretched by the pixel
// aspect, then the preferred transform.
double AssetTrack::PixelAspectRatio() const {
  if (hasPixelAspect && pixelAspect.horizontalSpacing > 0 && pixelAspect.verticalSpacing > 0) {
    return static_cast<double>(pixelAspect.horizontalSpacing) / pixelAspect.verticalSpacing;
  }
  return 1.0;
}

double AssetTrack::PresentationWidth() const {
  // A missing or non-positive spacing has ratio 1.0 and returns here, so the division below never
  // meets a zero. With 16:15, a width of 720 becomes 768.
  if (PixelAspectRatio() == 1.0) return naturalWidth;
  // Multiplied before the division, so whole widths stay whole.
  return static_cast<double>(naturalWidth) * pixelAspect.horizontalSpacing / pixelAspect.verticalSpacing;
}

double AssetTrack::PresentationHeight() const { return naturalHeight; }

double AssetTrack::DisplayWidth() const {
  // A turn or flip can make the transformed size negative; only its magnitude is wanted.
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
