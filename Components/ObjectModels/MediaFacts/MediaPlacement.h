// The placement of a timeline media item's picture in a target frame, over the platform's
// placement arithmetic.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Host/Graphics/Geometry.h"
#include "Platform/MediaFacts/PI_MediaPlacement.h"

// Its orientation, rotation, sizes, aspect and fit mode are read from the item. Without
// `useMediaSizes` the source size is the picture's own.
Graphics::AffineTransform PI_Media_GetPlacementTransform(const std::shared_ptr<TimelineModel::IMedia>& media,
                                                   int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                                   int32_t targetHeight, bool useCleanAperture, bool useSourceAspect,
                                                   bool useMediaSizes, bool yAxisUp);
