// A rotation: two fingers turning about each other. `rotation` is the angle in radians the line
// between them has turned since both came down (plus the rotation last set), clockwise positive
// on the y-down screen; it begins once they have turned a few degrees.
#pragma once

#include "Host/UI/UITwoTouchGestureRecognizer.h"

namespace UI {

class UIRotationGestureRecognizer : public UITwoTouchGestureRecognizer {
 public:
  using UITwoTouchGestureRecognizer::UITwoTouchGestureRecognizer;

  double rotation() const { return value(); }
  void setRotation(double radians) { setValue(radians); }
  // Radians per second.
  double velocity() const { return UITwoTouchGestureRecognizer::velocity(); }
  void reset() override;

 protected:
  double measure(Point a, Point b) const override;
  double valueFor(double angle, double reference) const override;
  double threshold() const override { return 0.07; }
};

}  // namespace UI
