// The screen outline of a placed object in normalised frame coordinates (x from 0 at the left
// to 1 at the right, y from 0 at the top to 1 at the bottom).
#pragma once

#include <cstdint>

namespace REZEngine {

struct BoundsPoint {
  float x = 0.0f;
  float y = 0.0f;
};

struct Bounds {
  BoundsPoint leftTop{0.0f, 0.0f}, midTop{0.5f, 0.0f}, rightTop{1.0f, 0.0f};
  BoundsPoint leftMiddle{0.0f, 0.5f}, center{0.5f, 0.5f}, rightMiddle{1.0f, 0.5f};
  BoundsPoint leftBottom{0.0f, 1.0f}, midBottom{0.5f, 1.0f}, rightBottom{1.0f, 1.0f};
  BoundsPoint pivot{0.5f, 0.5f};
  BoundsPoint rotateHandle{0.5f, 0.25f};
  int32_t orientation = 0;
};

}  // namespace REZEngine
