// The records of the fixed-function render states: blending, depth, raster, stencil and sampling.
// Codes index the tables of the GL back end; a code outside a table gets that table's fallback.
#pragma once

#include <cstdint>

#include "Components/RenderEngine/IResource.h"

namespace OrsaRender {

// A new record is premultiplied source-over-destination compositing, switched off.
struct BlendSettings : ResourceSettings {
  BlendSettings() : ResourceSettings(rtStateBlend, ruStatic) {}
  bool operator!=(const BlendSettings& other) const;

  bool enabled = false;
  int32_t colorOperation = 0;
  int32_t sourceColor = 1;
  int32_t destinationColor = 7;
  int32_t alphaOperation = 0;
  int32_t sourceAlpha = 1;
  int32_t destinationAlpha = 7;
  double color[4] = {1.0, 1.0, 1.0, 1.0};
};

struct DepthSettings : ResourceSettings {
  DepthSettings() : ResourceSettings(rtStateDepth, ruStatic) {}
  bool operator!=(const DepthSettings& other) const;

  bool testEnabled = false;
  bool writeEnabled = false;
  double polygonOffset = 0.0;
  int32_t function = 3;
  double range[2] = {0.0, 1.0};  // compared only
};

struct RasterSettings : ResourceSettings {
  RasterSettings() : ResourceSettings(rtStateRaster, ruStatic) {}

  int32_t cullMode = 0;   // 0 none, 1 back faces, 2 front faces
  int32_t fillMode = 2;   // compared only
  int32_t frontFace = 1;  // 1 counter-clockwise, else clockwise
  uint8_t reserved = 0;   // compared only
};

struct StencilSettings : ResourceSettings {
  StencilSettings() : ResourceSettings(rtStateStencil, ruStatic) {}
  bool operator!=(const StencilSettings& other) const;

  bool enabled = false;
  int32_t function = 4;
  int32_t failOperation = 0;
  int32_t depthFailOperation = 0;
  int32_t passOperation = 2;
  int32_t reference = 0x7FFF;
  uint32_t readMask = 0xFFFF;
  uint32_t writeMask = 0xFFFF;
};

struct TextureStateSettings : ResourceSettings {
  TextureStateSettings() : ResourceSettings(rtStateTexture, ruStatic) {}
  bool operator!=(const TextureStateSettings& other) const;

  uint8_t reserved = 1;  // neither compared nor sent
  int32_t minFilter = 0;
  int32_t magFilter = 0;
  int32_t wrapS = 2;
  int32_t wrapT = 2;
  double border[4] = {1.0, 1.0, 1.0, 1.0};  // compared only
  int32_t maxAnisotropy = 1;  // 0 is sent as 1
};

}  // namespace OrsaRender
