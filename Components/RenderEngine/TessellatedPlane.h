// The tessellated unit plane that geometry nodes draw deformable layers on: an n x n vertex grid
// over the square from (-0.5, -0.5) to (0.5, 0.5).
#pragma once

#include <cstdint>

namespace Orsa {

// Fills n x n positions and normals (3 floats each), coordinates (2 floats each) and
// 6 x (n - 1)^2 indices, cell by cell and row by row from the bottom. Only order 0 is known.
void BuildTessellatedPlane(int32_t n, float* positions, float* normals, float* coordinates, uint16_t* indices,
                           int32_t order);

}  // namespace Orsa
