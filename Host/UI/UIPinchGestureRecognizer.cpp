// Pinches: the fingers' distance.
#include "Host/UI/UIPinchGestureRecognizer.h"

#include <cmath>

namespace UI {

UIPinchGestureRecognizer::UIPinchGestureRecognizer(Action action) : UITwoTouchGestureRecognizer(std::move(action)) {
  setValue(1);
}

void UIPinchGestureRecognizer::reset() {
  UITwoTouchGestureRecognizer::reset();
  // Between pinches the scale reads 1.
  setValue(1);
}

double UIPinchGestureRecognizer::measure(Point a, Point b) const { return std::hypot(b.x - a.x, b.y - a.y); }

// From a start value of 2, fingers going from 100 to 150 points apart give 3. A zero reference
// cannot be divided by, so the start value stands.
double UIPinchGestureRecognizer::valueFor(double distance, double reference) const {
  return reference > 0 ? startValue() * distance / reference : startValue();
}

}  // namespace UI
