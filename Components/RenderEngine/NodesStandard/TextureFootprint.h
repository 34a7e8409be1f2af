// Whether a textured quad shrinks its texture on screen. A draw that shows no more than one texel
// per pixel samples without anisotropy: the same pixels at 1:1, without the anisotropic footprint
// that softens them.
#pragma once

#include <cstdint>

#include "Components/RenderEngine/ImageSettings.h"
#include "Components/RenderEngine/OrsaNode.h"
#include "Components/RenderEngine/Value.h"

namespace OrsaNodesStandard {

// Three corners of a parallelogram in the node's model units, each with its texture coordinate in
// texels: the corner the texture starts at, the one along its u axis and the one along its v axis.
struct TexturedQuad {
  double position[3][2];
  double texel[3][2];
};

// The quad placed by the matrices (a value that is no matrix counts as the identity) on a target
// of that size. A quad seen in perspective (corners at different depths) counts as minifying: its
// footprint changes across the draw.
bool Minifies(const Orsa::Value& modelView, const Orsa::Value& projection, double targetWidth, double targetHeight,
              const TexturedQuad& quad);

// The image a texture holds; all zeros without one.
Orsa::ImageSettings ImageOf(const Orsa::ResourcePtr& texture);

// The texels of a texture of that many across the quad along one axis, the fill or shape
// mapping showing 1 / size of it.
double Span(int32_t texels, const Orsa::Value& size);

}  // namespace OrsaNodesStandard
