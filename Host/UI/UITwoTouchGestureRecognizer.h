// What pinches and rotations share: two fingers followed from the moment both are down, a
// measure of them (their distance, their angle) compared with its value then, a gesture that
// begins once the measure has changed enough, and its speed. Further fingers are ignored.
#pragma once

#include "Host/UI/UIGestureRecognizer.h"

namespace UI {

class UITwoTouchGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
  void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
  void reset() override;

 protected:
  // The measure of two finger positions (window coordinates).
  virtual double measure(Point a, Point b) const = 0;
  // The gesture's value from the measure now and when the fingers came down (or were re-based).
  virtual double valueFor(double measure, double reference) const = 0;
  // How far the value must move from its start before the gesture begins.
  virtual double threshold() const = 0;

  double value() const { return value_; }
  // Sets the value; later changes count from here.
  void setValue(double value);
  // Change per second over the last moves.
  double velocity() const { return velocity_; }
  double startValue() const { return startValue_; }

 private:
  bool twoDown() const;
  double currentMeasure() const;

  double value_ = 0;
  double startValue_ = 0;
  double reference_ = 0;
  bool measuring_ = false;
  double velocity_ = 0;
  double lastTime_ = 0;
};

}  // namespace UI
