// The quad that places a picture in a frame by a fit mode, shared by the input and target nodes.
#pragma once

#include <array>
#include <memory>

#include "Components/RenderEngine/IRender.h"

namespace OrsaNodesStandard {

// The corners (left, bottom), (right, bottom), (right, top), (left, top) in full-screen-quad units;
// aspect is the input's width over height. Modes outside 1 to 6 give the full quad.
std::array<float, 8> FitCorners(int fitMode, double inWidth, double inHeight, double aspect, double outWidth,
                                double outHeight);

// The position and index buffers of a fitted quad, bound while it draws and released after.
struct FitBuffers {
  std::shared_ptr<OrsaRender::IResourceGPU> positions;
  std::shared_ptr<OrsaRender::IResourceGPU> indices;

  void Create(OrsaRender::IRender& renderer, const std::array<float, 8>& corners, bool shortIndices);
  void Bind(OrsaRender::IRender& renderer) const;
  void Unbind(OrsaRender::IRender& renderer) const;
  void Release(OrsaRender::IRender& renderer);
};

}  // namespace OrsaNodesStandard
