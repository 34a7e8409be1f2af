// Placement arithmetic: orientation, sizes, aspects, fit mode, then one translation, rotation
// and scale.
#include "Platform/MediaFacts/PI_MediaPlacement.h"

#include <cmath>
#include <utility>

namespace {

// A source point is scaled, turned, then moved.
Graphics::AffineTransform Compose(double tx, double ty, double angle, double sx, double sy) {
  return Graphics::TransformMakeScaleRotateTranslate(sx, sy, angle, tx, ty);
}

}  // namespace

Graphics::AffineTransform PI_Media_ComputePlacementTransform(const PI_PlacementMedia& media, int32_t sourceWidth,
                                                       int32_t sourceHeight, int32_t targetWidth,
                                                       int32_t targetHeight, const PI_PlacementFlags& flags) {
  // A photo's movie fills the whole target: it was written with the photo placed by its fit mode
  // and turned by the user's quarter turns already, which are not applied to it again.
  const bool wholeTarget = media.isRenderedPhoto && !flags.useSourceAspect;
  // Orientation: the user's quarter turns go in front of the file's orientation.
  Graphics::AffineTransform orientation = media.preferredTransform;
  if (media.rotation != 0 && !wholeTarget) {
    orientation = Graphics::TransformConcat(Graphics::TransformMakeRotationUnsnapped(media.rotation * (-M_PI / 2)),
                                            orientation);
  }
  const double a = orientation.a, b = orientation.b, d = orientation.d;
  bool quarterTurn = b == 1 || b == -1;
  const bool fileQuarterTurn = media.preferredTransform.b == 1 || media.preferredTransform.b == -1;

  // Scale size and placement size.
  float scaleWidth, scaleHeight, placeWidth, placeHeight;
  if (flags.useMediaSizes) {
    scaleWidth = static_cast<float>(flags.useCleanAperture ? media.cleanApertureWidth : media.presentationWidth);
    scaleHeight = static_cast<float>(flags.useCleanAperture ? media.cleanApertureHeight : media.presentationHeight);
    placeWidth = static_cast<float>(media.cleanApertureWidth);
    placeHeight = static_cast<float>(media.cleanApertureHeight);
  } else {
    scaleWidth = placeWidth = static_cast<float>(sourceWidth);
    scaleHeight = placeHeight = static_cast<float>(sourceHeight);
  }
  if (quarterTurn) {
    std::swap(scaleWidth, scaleHeight);
    std::swap(placeWidth, placeHeight);
  }
  // Nothing to scale (an audio-only item has no picture size): leave the picture as it is
  // rather than produce an infinite transform.
  if (!(scaleWidth > 0) || !(scaleHeight > 0) || targetWidth <= 0 || targetHeight <= 0) {
    return Graphics::AffineTransform{};
  }

  float aspect, presentationAspect;
  if (flags.useSourceAspect) {
    aspect = presentationAspect = scaleWidth / scaleHeight;
  } else {
    // The picture's shape as shown: the display aspect counts the file's own quarter turn, and
    // the user's quarter turns turn the picture on as the file's orientation does.
    aspect = static_cast<float>(media.displayAspectRatio);
    if (quarterTurn != fileQuarterTurn && aspect != 0) aspect = 1.0f / aspect;
    presentationAspect = media.presentationHeight != 0
                             ? static_cast<float>(media.presentationWidth) / static_cast<float>(media.presentationHeight)
                             : 0.0f;
    if (quarterTurn && presentationAspect != 0) presentationAspect = 1.0f / presentationAspect;
  }

  // A drop zone's own picture fills its place keeping its proportions, whatever the place's shape.
  int32_t fitMode = media.isEmptyDropZone ? PI_FitAspectFill : media.fitMode;

  int32_t outWidth = targetWidth, outHeight = targetHeight;
  float targetAspect = static_cast<float>(targetWidth) / static_cast<float>(targetHeight);
  if (!wholeTarget && fitMode == PI_FitAspectFit) {
    if (aspect >= targetAspect) {
      outWidth = targetWidth;
      outHeight = presentationAspect != 0 ? static_cast<int32_t>(static_cast<float>(targetWidth) / presentationAspect)
                                          : targetHeight;
    } else {
      outWidth = static_cast<int32_t>(static_cast<float>(targetHeight) * aspect);
      outHeight = targetHeight;
    }
  } else if (!wholeTarget && (fitMode == PI_FitAspectFill || fitMode == PI_FitAspectFillFocus)) {
    if (aspect >= targetAspect) {
      outWidth = static_cast<int32_t>(static_cast<float>(targetHeight) * presentationAspect);
      outHeight = targetHeight;
    } else {
      outWidth = targetWidth;
      outHeight = aspect != 0 ? static_cast<int32_t>(static_cast<float>(targetWidth) / aspect) : targetHeight;
    }
  }

  float sx = static_cast<float>(outWidth) / scaleWidth;
  float sy = static_cast<float>(outHeight) / scaleHeight;
  float W = static_cast<float>(targetWidth), H = static_cast<float>(targetHeight);
  float X = placeWidth * sx;
  float Y = placeHeight * sy;
  bool aligned = fitMode == PI_FitAspectFillFocus;

  if (a == -1 && d == -1) {
    float tx = X + (W - X) / 2;
    float ty = !aligned ? Y + (H - Y) / 2 : (flags.yAxisUp ? Y - H : Y);
    return Compose(tx, ty, 0, -sx, -sy);
  }
  if (b == 1) {
    float tx = !aligned ? (W + X) / 2 : X / 2 + static_cast<float>(targetWidth / 2);
    float ty = !aligned ? (H - Y) / 2 : 0.0f;
    return Compose(tx, ty, M_PI / 2, sy, sx);
  }
  if (b == -1) {
    // Aligned, the turned picture's top edge is on the frame's top edge, as in every other row.
    float tx = (W - X) / 2;
    float ty = !aligned ? (H + Y) / 2 : Y;
    return Compose(tx, ty, -M_PI / 2, sy, sx);
  }
  if (a == -1) {
    float tx = X + (W - X) / 2;
    float ty = !aligned ? (H - Y) / 2 : (flags.yAxisUp ? H - Y : 0.0f);
    return Compose(tx, ty, 0, -sx, sy);
  }
  if (d == -1) {
    float tx = (W - X) / 2;
    float ty = !aligned ? Y + (H - Y) / 2 : (flags.yAxisUp ? Y - H : Y);
    return Compose(tx, ty, 0, sx, -sy);
  }
  float tx = (W - X) / 2;
  float ty = !aligned ? (H - Y) / 2 : (flags.yAxisUp ? H - Y : 0.0f);
  return Compose(tx, ty, 0, sx, sy);
}
