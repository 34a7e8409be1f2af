// Points, sizes, rectangles, edge insets and affine transforms in points, y down unless a context
// says otherwise.
// Rectangles follow the platform's rules: a negative size is standardised before any test.
#pragma once

#include <algorithm>

namespace Graphics {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Insets from each edge; also the cap insets of a resizable image.
struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
  Rect(Point o, Size s) : origin(o), size(s) {}
  friend bool operator==(const Rect&, const Rect&) = default;

  // The same area with a non-negative width and height.
  Rect Standardized() const;
  double MinX() const;
  double MidX() const;
  double MaxX() const;
  double MinY() const;
  double MidY() const;
  double MaxY() const;
  double Width() const;   // never negative
  double Height() const;  // never negative
  bool IsEmpty() const;   // zero width or zero height

  // A point on the right or bottom edge is outside, as on the platform.
  bool Contains(Point p) const;
  bool Contains(const Rect& other) const;
  bool Intersects(const Rect& other) const;
  // The common area; an empty rectangle at the origin when there is none.
  Rect Intersection(const Rect& other) const;
  Rect Union(const Rect& other) const;
  Rect Inset(double dx, double dy) const;
  Rect Inset(const EdgeInsets& insets) const;
  Rect Offset(double dx, double dy) const;
};

}  // namespace Graphics

namespace Graphics {

// An affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
  Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

// The algebra of transforms. Angles are in radians; on a y-down surface a positive angle turns
// clockwise.
AffineTransform TransformMakeTranslation(double tx, double ty);
AffineTransform TransformMakeScale(double sx, double sy);
// Exact quarter turns keep rectangles exact: cosines and sines below 1e-15 are made 0.
AffineTransform TransformMakeRotation(double radians);
// The plain cosine and sine, for arithmetic that must stay as it was computed (a quarter turn
// keeps its 6e-17 terms).
AffineTransform TransformMakeRotationUnsnapped(double radians);
// Scale, then the unsnapped rotation, then the translation, in one step without intermediate
// rounding: {cos·sx, sin·sx, -sin·sy, cos·sy, tx, ty}.
AffineTransform TransformMakeScaleRotateTranslate(double sx, double sy, double radians, double tx, double ty);
// `first` applied, then `second`.
AffineTransform TransformConcat(const AffineTransform& first, const AffineTransform& second);
bool TransformIsIdentity(const AffineTransform& t);
bool TransformIsInvertible(const AffineTransform& t);
// The inverse; a transform that cannot be inverted is answered unchanged, as on the platform.
AffineTransform TransformInvert(const AffineTransform& t);
inline Point TransformApplyToPoint(const AffineTransform& t, Point p) { return t.Apply(p); }
// The linear part only: a size is not moved.
Size TransformApplyToSize(const AffineTransform& t, Size size);
// The smallest upright rectangle holding the transformed corners of `rect`.
Rect TransformApplyToRect(const AffineTransform& t, const Rect& rect);

// The smallest upright rectangle holding the corners of the standardised `rect` after `map`.
template <class Map>
Rect RectThroughCorners(const Rect& rect, Map&& map) {
  const Rect r = rect.Standardized();
  const Point corners[4] = {map(Point{r.MinX(), r.MinY()}), map(Point{r.MaxX(), r.MinY()}),
                            map(Point{r.MinX(), r.MaxY()}), map(Point{r.MaxX(), r.MaxY()})};
  double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace Graphics
