// The six-number 2D affine transform of the media framework: (x, y) -> (a·x + c·y + tx, b·x + d·y + ty).
#pragma once

#include <ostream>

namespace AV {

struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform Identity() { return {}; }
  bool IsIdentity() const;
  void Apply(double x, double y, double& outX, double& outY) const;

  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

std::ostream& operator<<(std::ostream& os, const AffineTransform& t);  // "{a, b, c, d, tx, ty}"

}  // namespace AV
