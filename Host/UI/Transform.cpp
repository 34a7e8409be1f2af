// Affine transform arithmetic.
#include "Host/UI/Transform.h"

#include <algorithm>
#include <cmath>

namespace UI {

// Builds, combines, inverts and applies 2D affine transforms held as six numbers, where x' = a*x +
// c*y + tx and y' = b*x + d*y + ty. The functions keep no state and return new values.
AffineTransform TransformMakeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }

AffineTransform TransformMakeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform TransformMakeRotation(double radians) {
  double c = std::cos(radians), s = std::sin(radians);
  // Exact quarter turns keep rectangles exact (no 6e-17 slivers).
  if (std::abs(c) < 1e-15) c = 0;
  // With this a half turn has b and c equal to 0, so TransformApplyToRect takes its exact branch.
  if (std::abs(s) < 1e-15) s = 0;
  return {c, s, -s, c, 0, 0};
}

// Applies t1 first, then t2, so order matters: scale by 2 then move by 10 gives tx 10, the reverse
// gives 20.
AffineTransform TransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
  return {t1.a * t2.a + t1.b * t2.c,
          t1.a * t2.b + t1.b * t2.d,
          t1.c * t2.a + t1.d * t2.c,
          t1.c * t2.b + t1.d * t2.d,
          t1.tx * t2.a + t1.ty * t2.c + t2.tx,
          t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

bool TransformIsIdentity(const AffineTransform& t) { return t == AffineTransform{}; }

bool TransformIsInvertible(const AffineTransform& t) {
  double det = t.a * t.d - t.b * t.c;
  return det != 0 && std::isfinite(det);
}

AffineTransform TransformInvert(const AffineTransform& t) {
  // A singular or non-finite transform comes back unchanged, so callers who must tell the cases
  // apart check TransformIsInvertible first.
  if (!TransformIsInvertible(t)) return t;
  double det = t.a * t.d - t.b * t.c;
  AffineTransform r;
  r.a = t.d / det;
  r.b = -t.b / det;
  r.c = -t.c / det;
  r.d = t.a / det;
  // Uses the inverted a to d, so it must follow them: scale 2 with tx 10 gives a 0.5 and tx -5.
  r.tx = -(r.a * t.tx + r.c * t.ty);
  r.ty = -(r.b * t.tx + r.d * t.ty);
  return r;
}

Rect TransformApplyToRect(const AffineTransform& t, const Rect& rect) {
  Rect r = rect.Standardized();
  // A negative scale yields a negative width, which Standardized turns round: x 10, width 20 under
  // a = -1 becomes x -30, width 20.
  if (t.b == 0 && t.c == 0) {
    // Scale and translation only: exact.
    return Rect(r.origin.x * t.a + t.tx, r.origin.y * t.d + t.ty, r.size.width * t.a, r.size.height * t.d)
        .Standardized();
  }
  return RectThroughCorners(r, [&t](Point p) { return t.Apply(p); });
}

}  // namespace UI
