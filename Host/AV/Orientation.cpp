// Quarter turns of pictures and the upright, fitted size of a track's pictures.
#include "Host/AV/Orientation.h"

#include <algorithm>
#include <cmath>

namespace AV {
bool AsQuarterTurn(const Graphics::AffineTransform& t, QuarterTurn& out) {
  auto unit = [](double v, int& n) {
    for (int candidate : {-1, 0, 1}) {
      if (std::fabs(v - candidate) < 1e-6) {
        n = candidate;
        return true;
      }
    }
    return false;
  };
  if (!unit(t.a, out.a) || !unit(t.b, out.b) || !unit(t.c, out.c) || !unit(t.d, out.d)) return false;
  return std::abs(out.a * out.d - out.b * out.c) == 1 && (out.a == 0) == (out.d == 0);
}

std::shared_ptr<VideoFrame> Turn(const VideoFrame& source, const QuarterTurn& q) {
  int w = source.Width(), h = source.Height();
  int outW = q.SwapsSides() ? h : w;
  int outH = q.SwapsSides() ? w : h;
  auto out = std::make_shared<VideoFrame>(outW, outH);
  // The image of the source box, shifted to start at 0.
  int xs[4] = {0, q.a * w, q.c * h, q.a * w + q.c * h};
  int ys[4] = {0, q.b * w, q.d * h, q.b * w + q.d * h};
  int offX = -*std::min_element(xs, xs + 4);
  int offY = -*std::min_element(ys, ys + 4);
  for (int oy = 0; oy < outH; ++oy) {
    uint32_t* row = reinterpret_cast<uint32_t*>(out->Row(oy));
    for (int ox = 0; ox < outW; ++ox) {
      // Pixel centres, doubled to stay in integers; the inverse of a turn is its transpose.
      int px = 2 * (ox - offX) + 1, py = 2 * (oy - offY) + 1;
      int sx = (q.a * px + q.b * py - 1) / 2;
      int sy = (q.c * px + q.d * py - 1) / 2;
      sx = std::clamp(sx, 0, w - 1);
      sy = std::clamp(sy, 0, h - 1);
      row[ox] = reinterpret_cast<const uint32_t*>(source.Row(sy))[sx];
    }
  }
  return out;
}


void UprightSize(const AssetTrack& track, bool appliesTransform, int maxWidth, int maxHeight, QuarterTurn& turn,
                 bool& turned, int& width, int& height) {
  // The upright size a viewer sees, then fitted into the maximum size.
  turned = appliesTransform && AsQuarterTurn(track.preferredTransform, turn) && !(turn.a == 1 && turn.d == 1);
  double w = track.PresentationWidth();
  double h = track.PresentationHeight();
  if (turned && turn.SwapsSides()) std::swap(w, h);
  double scale = 1.0;
  if (maxWidth > 0 && w > maxWidth) scale = std::min(scale, maxWidth / w);
  if (maxHeight > 0 && h > maxHeight) scale = std::min(scale, maxHeight / h);
  width = std::max(1, static_cast<int>(std::lround(w * scale)));
  height = std::max(1, static_cast<int>(std::lround(h * scale)));
  // The picture is converted at its stored orientation, then turned.
  if (turned && turn.SwapsSides()) std::swap(width, height);
}

}  // namespace AV
