// Rotations: the angle of the line between the fingers, kept continuous across ±π.
#include "Host/UI/UIRotationGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace UI {

void UIRotationGestureRecognizer::reset() {
  UITwoTouchGestureRecognizer::reset();
  setValue(0);
}

double UIRotationGestureRecognizer::measure(Point a, Point b) const { return std::atan2(b.y - a.y, b.x - a.x); }

double UIRotationGestureRecognizer::valueFor(double angle, double reference) const {
  // The turn nearest to the value so far, so a line passing ±π does not jump a whole turn.
  double turn = angle - reference + startValue();
  const double previous = value();
  while (turn - previous > std::numbers::pi) turn -= 2 * std::numbers::pi;
  while (turn - previous < -std::numbers::pi) turn += 2 * std::numbers::pi;
  return turn;
}

}  // namespace UI
