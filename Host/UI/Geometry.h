// Points, sizes, rectangles, insets, transforms and colours of the view toolkit, in points with
// y down. Rectangles follow the platform's rules: a negative size is standardised before any test.
#pragma once

namespace UI {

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

  Rect Standardized() const;
  double MinX() const;
  double MidX() const;
  double MaxX() const;
  double MinY() const;
  double MidY() const;
  double MaxY() const;
  double Width() const;
  double Height() const;
  bool IsEmpty() const;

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

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
  Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

// Device RGB with straight alpha, each component 0 to 1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  static constexpr Color White(double alpha = 1) { return {1, 1, 1, alpha}; }
  static constexpr Color Black(double alpha = 1) { return {0, 0, 0, alpha}; }
  static constexpr Color Gray(double white, double alpha = 1) { return {white, white, white, alpha}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  constexpr Color WithAlpha(double a) const { return {red, green, blue, a}; }
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace UI
