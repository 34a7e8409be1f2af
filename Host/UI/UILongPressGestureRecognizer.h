// A long press: fingers held still for a minimum time. Continuous: it begins when the time has
// passed, changes as the fingers move and ends when one lifts.
#pragma once

#include <algorithm>

#include "Host/UI/UIGestureRecognizer.h"

namespace UI {

class UILongPressGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = std::max(seconds, 0.0); }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = std::max(touches, 1); }
  // How far the fingers may wander before the press has begun.
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double points) { allowableMovement_ = std::max(points, 0.0); }

  void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
  void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
  void reset() override;

 private:
  double minimumPressDuration_ = 0.5;
  int touchesRequired_ = 1;
  double allowableMovement_ = 10;
  int fingersDown_ = 0;
  Point start_;  // window coordinates, once all fingers are down
};

}  // namespace UI
