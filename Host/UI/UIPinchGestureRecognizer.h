// A pinch: two fingers moving apart or together. `scale` is their distance now over their
// distance when both came down (times the scale last set); it begins once the distance has
// changed by a few percent.
#pragma once

#include "Host/UI/UITwoTouchGestureRecognizer.h"

namespace UI {

class UIPinchGestureRecognizer : public UITwoTouchGestureRecognizer {
 public:
  explicit UIPinchGestureRecognizer(Action action = {});

  double scale() const { return value(); }
  void setScale(double scale) { setValue(scale); }
  // Scale factor per second.
  double velocity() const { return UITwoTouchGestureRecognizer::velocity(); }
  void reset() override;

 protected:
  double measure(Point a, Point b) const override;
  double valueFor(double measure, double reference) const override;
  double threshold() const override { return 0.05; }
};

}  // namespace UI
