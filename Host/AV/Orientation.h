// Internal: pictures turned upright by a track's preferred transform (quarter turns and mirrors),
// and the size a track's pictures are converted at to fit a maximum size once upright.
#pragma once

#include <memory>

#include "Host/AV/AssetTrack.h"
#include "Host/AV/VideoFrame.h"

namespace AV {

// A transform made only of quarter turns and mirrors, as integer matrix entries.
struct QuarterTurn {
  int a = 1, b = 0, c = 0, d = 1;
  bool SwapsSides() const { return a == 0; }
};

bool AsQuarterTurn(const Graphics::AffineTransform& t, QuarterTurn& out);
std::shared_ptr<VideoFrame> Turn(const VideoFrame& source, const QuarterTurn& q);

// The conversion size (before the turn) and whether a turn applies.
void UprightSize(const AssetTrack& track, bool appliesTransform, int maxWidth, int maxHeight, QuarterTurn& turn,
                 bool& turned, int& width, int& height);

}  // namespace AV
