// The tessellated unit plane.
#include "Components/RenderEngine/TessellatedPlane.h"

namespace Orsa {

void BuildTessellatedPlane(int32_t n, float* positions, float* normals, float* coordinates, uint16_t* indices,
                           int32_t order) {
  if (n < 2) return;
  const float d = 1.0f / static_cast<float>(n - 1);
  for (int32_t r = 0; r < n; ++r) {
    for (int32_t c = 0; c < n; ++c) {
      const int32_t v = n * r + c;
      positions[3 * v] = -0.5f + static_cast<float>(c) * d;
      positions[3 * v + 1] = -0.5f + static_cast<float>(r) * d;
      positions[3 * v + 2] = 0.0f;
      normals[3 * v] = 0.0f;
      normals[3 * v + 1] = 0.0f;
      normals[3 * v + 2] = 1.0f;
      coordinates[2 * v] = static_cast<float>(c) * d;
      coordinates[2 * v + 1] = static_cast<float>(r) * d;
    }
  }
  uint16_t* next = indices;
  for (int32_t r = 0; r + 1 < n; ++r) {
    for (int32_t c = 0; c + 1 < n; ++c) {
      const int32_t v = n * r + c;
      const int32_t cell[6] = {v, v + 1, v + n, v + 1, v + n + 1, v + n};
      for (int32_t index : cell) *next++ = static_cast<uint16_t>(index);
    }
  }
}

}  // namespace Orsa
