// Points, sizes, rectangles and edge insets in points, y down unless a context says otherwise.
// Rectangles follow the platform's rules: a negative size is standardised before any test.
#pragma once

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

}  // namespace Graphics
