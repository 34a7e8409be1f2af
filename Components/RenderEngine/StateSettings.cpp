// Comparison of the render-state records (the head never counts).
#include "Components/RenderEngine/StateSettings.h"

namespace OrsaRender {

bool BlendSettings::operator!=(const BlendSettings& o) const {
  return enabled != o.enabled || colorOperation != o.colorOperation || sourceColor != o.sourceColor ||
         destinationColor != o.destinationColor || alphaOperation != o.alphaOperation ||
         sourceAlpha != o.sourceAlpha || destinationAlpha != o.destinationAlpha || color[0] != o.color[0] ||
         color[1] != o.color[1] || color[2] != o.color[2] || color[3] != o.color[3];
}

bool DepthSettings::operator!=(const DepthSettings& o) const {
  return testEnabled != o.testEnabled || writeEnabled != o.writeEnabled || polygonOffset != o.polygonOffset ||
         function != o.function || range[0] != o.range[0] || range[1] != o.range[1];
}

bool StencilSettings::operator!=(const StencilSettings& o) const {
  return enabled != o.enabled || function != o.function || failOperation != o.failOperation ||
         depthFailOperation != o.depthFailOperation || passOperation != o.passOperation ||
         reference != o.reference || readMask != o.readMask || writeMask != o.writeMask;
}

bool TextureStateSettings::operator!=(const TextureStateSettings& o) const {
  return minFilter != o.minFilter || magFilter != o.magFilter || wrapS != o.wrapS || wrapT != o.wrapT ||
         border[0] != o.border[0] || border[1] != o.border[1] || border[2] != o.border[2] ||
         border[3] != o.border[3] || maxAnisotropy != o.maxAnisotropy;
}

}  // namespace OrsaRender
