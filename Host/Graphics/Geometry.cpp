// Rectangle rules and the affine transform algebra.
#include "Host/Graphics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Graphics {

// Implements the rectangle tests and combinations and the affine matrix arithmetic. Rectangles may
// carry negative sizes, so the operations go through this standardised form or the edge accessors
// built on it, and none changes its operands. Transforms are built by the Make functions, chained
// by TransformConcat and applied to sizes and rectangles; a rectangle comes back as an upright
// bounding box.
Rect Rect::Standardized() const {
  Rect r = *this;
  // The origin moves before the sign flips, as it needs the negative width: x 10 with width -4
  // becomes x 6 with width 4.
  if (r.size.width < 0) {
    r.origin.x += r.size.width;
    r.size.width = -r.size.width;
  }
  if (r.size.height < 0) {
    r.origin.y += r.size.height;
    r.size.height = -r.size.height;
  }
  return r;
}

double Rect::MinX() const { return Standardized().origin.x; }
double Rect::MidX() const { return MinX() + Width() / 2; }
double Rect::MaxX() const { return MinX() + Width(); }
double Rect::MinY() const { return Standardized().origin.y; }
double Rect::MidY() const { return MinY() + Height() / 2; }
double Rect::MaxY() const { return MinY() + Height(); }
double Rect::Width() const { return size.width < 0 ? -size.width : size.width; }
double Rect::Height() const { return size.height < 0 ? -size.height : size.height; }
bool Rect::IsEmpty() const { return size.width == 0 || size.height == 0; }

// The left and top edges count as inside, so a point on the border between two adjoining
// rectangles belongs to just one of them.
bool Rect::Contains(Point p) const {
  return !IsEmpty() && p.x >= MinX() && p.x < MaxX() && p.y >= MinY() && p.y < MaxY();
}

// Shared edges are allowed here, unlike for a point: a non-empty rectangle contains itself.
bool Rect::Contains(const Rect& other) const {
  if (IsEmpty() || other.IsEmpty()) return false;
  return other.MinX() >= MinX() && other.MaxX() <= MaxX() && other.MinY() >= MinY() &&
         other.MaxY() <= MaxY();
}

// Rectangles that only touch along an edge do not intersect, since their common area is empty.
bool Rect::Intersects(const Rect& other) const { return !Intersection(other).IsEmpty(); }

Rect Rect::Intersection(const Rect& other) const {
  double x0 = std::max(MinX(), other.MinX());
  double y0 = std::max(MinY(), other.MinY());
  double x1 = std::min(MaxX(), other.MaxX());
  double y1 = std::min(MaxY(), other.MaxY());
  // With x spans 0 to 10 and 10 to 15, x0 and x1 are both 10, which gives the default rectangle
  // rather than a zero-width one at x 10.
  if (IsEmpty() || other.IsEmpty() || x1 <= x0 || y1 <= y0) return Rect();
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::Union(const Rect& other) const {
  // An empty rectangle adds nothing, not even its position, so it can serve as the starting value
  // when several are gathered.
  if (IsEmpty()) return other.Standardized();
  if (other.IsEmpty()) return Standardized();
  double x0 = std::min(MinX(), other.MinX());
  double y0 = std::min(MinY(), other.MinY());
  double x1 = std::max(MaxX(), other.MaxX());
  double y1 = std::max(MaxY(), other.MaxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::Inset(double dx, double dy) const {
  // Standardising first makes a positive dx shrink the rectangle whatever the sign of its width; a
  // negative dx grows it.
  Rect r = Standardized();
  return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

Rect Rect::Inset(const EdgeInsets& e) const {
  Rect r = Standardized();
  return Rect(r.origin.x + e.left, r.origin.y + e.top, r.size.width - e.left - e.right,
              r.size.height - e.top - e.bottom);
}

Rect Rect::Offset(double dx, double dy) const {
  Rect r = Standardized();
  return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

// ---- Affine transforms

AffineTransform TransformMakeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }

AffineTransform TransformMakeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform TransformMakeRotation(double radians) {
  AffineTransform t = TransformMakeRotationUnsnapped(radians);
  // Exact quarter turns keep rectangles exact (no 6e-17 slivers).
  if (std::abs(t.a) < 1e-15) t.a = t.d = 0;
  // A half turn has a sine near 1.2e-16; made 0, it lets TransformApplyToRect take its exact path.
  if (std::abs(t.b) < 1e-15) {
    t.b = 0;
    t.c = -t.b;
  }
  return t;
}

AffineTransform TransformMakeRotationUnsnapped(double radians) {
  double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

AffineTransform TransformMakeScaleRotateTranslate(double sx, double sy, double radians, double tx, double ty) {
  const AffineTransform r = TransformMakeRotationUnsnapped(radians);
  // sx scales the first pair and sy the second, so scaling happens along the unrotated axes: with
  // sx 2 and a quarter turn, (1, 0) lands about 2 below (tx, ty) on a y-down surface.
  return {r.a * sx, r.b * sx, r.c * sy, r.d * sy, tx, ty};
}

// Order matters: scaling by 2 and then moving by 10 gives tx 10, while moving first gives 10 * 2 =
// 20.
AffineTransform TransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
  return {t1.a * t2.a + t1.b * t2.c,
          t1.a * t2.b + t1.b * t2.d,
          t1.c * t2.a + t1.d * t2.c,
          t1.c * t2.b + t1.d * t2.d,
          t1.tx * t2.a + t1.ty * t2.c + t2.tx,
          t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// Exact comparison without tolerance: a product that is off by rounding is not the identity.
bool TransformIsIdentity(const AffineTransform& t) { return t == AffineTransform{}; }

bool TransformIsInvertible(const AffineTransform& t) {
  double det = t.a * t.d - t.b * t.c;
  // The finite test also refuses NaN, which would pass the comparison with 0.
  return det != 0 && std::isfinite(det);
}

AffineTransform TransformInvert(const AffineTransform& t) {
  // The answer alone does not reveal this case; a caller that needs to know asks
  // TransformIsInvertible.
  if (!TransformIsInvertible(t)) return t;
  double det = t.a * t.d - t.b * t.c;
  AffineTransform r;
  r.a = t.d / det;
  r.b = -t.b / det;
  r.c = -t.c / det;
  r.d = t.a / det;
  // The translation is undone through the inverted linear part, so r.a to r.d must be set first.
  // Scale 2 with tx 10 gives r.a 0.5 and r.tx -5: 3 maps to 16, and back to 8 - 5 = 3.
  r.tx = -(r.a * t.tx + r.c * t.ty);
  r.ty = -(r.b * t.tx + r.d * t.ty);
  return r;
}

// The result can be negative: a half turn makes 10 by 5 into -10 by -5.
Size TransformApplyToSize(const AffineTransform& t, Size size) {
  return {t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height};
}

Rect TransformApplyToRect(const AffineTransform& t, const Rect& rect) {
  Rect r = rect.Standardized();
  // A negative scale yields a negative width or height here, hence the final standardising.
  if (t.b == 0 && t.c == 0) {
    // Scale and translation only: exact.
    return Rect(r.origin.x * t.a + t.tx, r.origin.y * t.d + t.ty, r.size.width * t.a, r.size.height * t.d)
        .Standardized();
  }
  // Under rotation or skew any corner can become the extreme one, so all four are mapped: a 10 by
  // 10 square turned by 45 degrees needs a box about 14.14 wide.
  return RectThroughCorners(r, [&t](Point p) { return t.Apply(p); });
}

}  // namespace Graphics
