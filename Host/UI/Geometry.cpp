// Rectangle arithmetic with the platform's standardising rules.
#include "Host/UI/Geometry.h"

#include <algorithm>

namespace UI {

// Measures rectangles whose width or height may be negative by their normalised edges.
// Standardized moves the origin to the top left corner, so (10, 0, -4, 5) becomes (6, 0, 4, 5),
// and the edge accessors, insets and offsets build on it. Containment, intersection and union
// compare those edges and treat a rectangle with a zero side as empty.
Rect Rect::Standardized() const {
  Rect r = *this;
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
// A negative side is not empty, since it stands for a positive one measured the other way.
bool Rect::IsEmpty() const { return size.width == 0 || size.height == 0; }

bool Rect::Contains(Point p) const {
  // The right and bottom edges are excluded, so a point on the border of two adjacent rectangles
  // belongs to just one.
  return !IsEmpty() && p.x >= MinX() && p.x < MaxX() && p.y >= MinY() && p.y < MaxY();
}

bool Rect::Contains(const Rect& other) const {
  if (IsEmpty() || other.IsEmpty()) return false;
  return other.MinX() >= MinX() && other.MaxX() <= MaxX() && other.MinY() >= MinY() && other.MaxY() <= MaxY();
}

bool Rect::Intersects(const Rect& other) const { return !Intersection(other).IsEmpty(); }

Rect Rect::Intersection(const Rect& other) const {
  double x0 = std::max(MinX(), other.MinX());
  double y0 = std::max(MinY(), other.MinY());
  double x1 = std::min(MaxX(), other.MaxX());
  double y1 = std::min(MaxY(), other.MaxY());
  // Rectangles that merely touch do not overlap: x from 0 to 10 and from 10 to 20 gives x1 = x0
  // and the default rectangle.
  if (IsEmpty() || other.IsEmpty() || x1 <= x0 || y1 <= y0) return Rect();
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::Union(const Rect& other) const {
  // An empty rectangle adds nothing, not even its origin, so it cannot stretch the result towards
  // its position.
  if (IsEmpty()) return other.Standardized();
  if (other.IsEmpty()) return Standardized();
  double x0 = std::min(MinX(), other.MinX());
  double y0 = std::min(MinY(), other.MinY());
  double x1 = std::max(MaxX(), other.MaxX());
  double y1 = std::max(MaxY(), other.MaxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::Inset(double dx, double dy) const {
  Rect r = Standardized();
  // Negative amounts grow the rectangle: dx = -2 turns a width of 10 into 14.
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

}  // namespace UI
