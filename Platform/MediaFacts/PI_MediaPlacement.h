// The one transform that places a media item's picture in a target frame: the file's
// orientation, the user's quarter turns, mirroring and the fit mode. This is its arithmetic over
// the facts it reads of a media item, so every caller places pictures the same way.
#pragma once

#include <cstdint>

#include "Host/Graphics/Geometry.h"

// How a picture fills the target: the numbers the timeline model's fit modes store.
enum PI_FitMode : int32_t {
  PI_FitAspectFit = 0,        // the whole picture inside, aspect kept
  PI_FitAspectFill = 1,       // the target filled, aspect kept, the picture cut
  PI_FitStretchToFill = 2,    // stretched to the target
  PI_FitAspectFillFocus = 3,  // filled, aspect kept, aligned; the default of new clips
};

// What the placement reads of a media item.
struct PI_PlacementMedia {
  Graphics::AffineTransform preferredTransform;  // the file's orientation as stored with the media
  int32_t rotation = 0;                    // user rotation in quarter turns
  int32_t presentationWidth = 0;           // pixel aspect applied
  int32_t presentationHeight = 0;
  int32_t cleanApertureWidth = 0;
  int32_t cleanApertureHeight = 0;
  double displayAspectRatio = 0;
  int32_t fitMode = PI_FitAspectFillFocus;
  bool isEmptyDropZone = false;    // a placeholder still showing the default drop-zone picture
  bool isRenderedPhoto = false;    // a photo whose rendered movie was already placed
};

struct PI_PlacementFlags {
  bool useCleanAperture = false;
  bool useSourceAspect = false;
  bool useMediaSizes = false;
  bool yAxisUp = false;  // targets whose y axis points up; changes only PI_FitAspectFillFocus's alignment
};

// Sizes and factors in 32-bit floats with truncating conversions to integers, so every caller
// lands on the same pixel. A zero source, media or target size gives the identity (nothing to
// scale).
Graphics::AffineTransform PI_Media_ComputePlacementTransform(const PI_PlacementMedia& media, int32_t sourceWidth,
                                                       int32_t sourceHeight, int32_t targetWidth,
                                                       int32_t targetHeight, const PI_PlacementFlags& flags);
