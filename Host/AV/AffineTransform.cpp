// Affine transform helpers.
#include "Host/AV/AffineTransform.h"

namespace AV {

bool AffineTransform::IsIdentity() const { return *this == Identity(); }

void AffineTransform::Apply(double x, double y, double& outX, double& outY) const {
  // x and y are copies, so outX and outY may name the caller's inputs.
  outX = a * x + c * y + tx;
  outY = b * x + d * y + ty;
}

std::ostream& operator<<(std::ostream& os, const AffineTransform& t) {
  return os << "{" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ", " << t.tx << ", " << t.ty
            << "}";
}

}  // namespace AV
