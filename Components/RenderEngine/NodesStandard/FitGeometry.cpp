// The fitted quad of the input and target nodes.
#include "Components/RenderEngine/NodesStandard/FitGeometry.h"

#include <cmath>
#include <cstdint>

#include "Components/RenderEngine/BufferSettings.h"

namespace OrsaNodesStandard {

// Turns a fit mode into the corners of a centred quad and manages the GPU buffers that draw it.
// The full quad reaches 0.5 each way, and a mode changes one half extent at most. Modes 1 and 6
// are first resolved to 4 or 5. FitBuffers is used in the order Create, Bind, draw, Unbind,
// Release.
std::array<float, 8> FitCorners(int fitMode, double inWidth, double inHeight, double aspect, double outWidth,
                                double outHeight) {
  double x = 0.5, y = 0.5;
  if (fitMode == 1) fitMode = inHeight > inWidth ? 5 : 4;
  // An input of 1280x720 for a 1920x1080 output differs by 640 and 360, so mode 5 is taken; equal
  // differences also give 5.
  if (fitMode == 6) fitMode = std::fabs(outWidth - inWidth) < std::fabs(outHeight - inHeight) ? 4 : 5;
  switch (fitMode) {
    case 2: y = outHeight > 0 ? 0.5 * inHeight / outHeight : 0.5; break;
    case 3: x = outWidth > 0 ? 0.5 * inWidth / outWidth : 0.5; break;
    // An aspect of 16:9 gives y = 0.28125 with x left at 0.5.
    case 4: y = aspect > 0 ? 0.5 / aspect : 0.5; break;
    case 5: x = 0.5 * aspect; break;
    default: break;
  }
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  return {-fx, -fy, fx, -fy, fx, fy, -fx, fy};
}

void FitBuffers::Create(OrsaRender::IRender& renderer, const std::array<float, 8>& corners, bool shortIndices) {
  OrsaRender::BufferSettings position;
  position.bufferKind = OrsaRender::bkPosition;
  position.elementFormat = OrsaRender::efFloat2;
  position.elementCount = 4;
  position.initialData = corners.data();
  positions = renderer.CreateResourceGPU(position);
  // Two triangles, 0-1-3 and 1-2-3, share the diagonal between corners 1 and 3. Both tables must
  // keep the same order.
  static const uint8_t kByteIndices[] = {0, 1, 3, 1, 2, 3};
  static const uint16_t kShortIndices[] = {0, 1, 3, 1, 2, 3};
  OrsaRender::BufferSettings index;
  index.bufferKind = OrsaRender::bkIndex;
  index.elementFormat = shortIndices ? OrsaRender::efUShort1 : OrsaRender::efUByte1;
  index.elementCount = 6;
  index.initialData = shortIndices ? static_cast<const void*>(kShortIndices) : kByteIndices;
  indices = renderer.CreateResourceGPU(index);
}

void FitBuffers::Bind(OrsaRender::IRender& renderer) const {
  // The null tests let callers use Bind, Unbind and Release even when Create was never called.
  if (positions) renderer.SetResource(positions, 0);
  if (indices) renderer.SetResource(indices, 0);
}

void FitBuffers::Unbind(OrsaRender::IRender& renderer) const {
  if (positions) renderer.UnsetResource(positions, 0);
  if (indices) renderer.UnsetResource(indices, 0);
}

void FitBuffers::Release(OrsaRender::IRender& renderer) {
  if (positions) renderer.ReleaseResource(positions);
  if (indices) renderer.ReleaseResource(indices);
  // Dropping the pointers makes a second Release do nothing.
  positions.reset();
  indices.reset();
}

}  // namespace OrsaNodesStandard
