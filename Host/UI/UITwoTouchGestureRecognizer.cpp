// Two-finger gestures: following the pair and their measure.
#include "Host/UI/UITwoTouchGestureRecognizer.h"

#include <cmath>

#include "Host/Dispatch/Clock.h"
#include "Host/UI/UITouch.h"

namespace UI {

// Turns the movement of two tracked fingers into a value. The measure taken when both are down
// becomes the reference, each move derives the value from the present measure and that reference,
// and the gesture begins once the value is threshold() away from startValue_. A finger lifted
// before that stops the measuring until two are down again.
bool UITwoTouchGestureRecognizer::twoDown() const { return trackedTouches().size() >= 2; }

double UITwoTouchGestureRecognizer::currentMeasure() const {
  // Indexes both touches without a check, so callers test twoDown() first.
  const auto& touches = trackedTouches();
  return measure(touches[0]->locationInView(nullptr), touches[1]->locationInView(nullptr));
}

void UITwoTouchGestureRecognizer::setValue(double value) {
  value_ = startValue_ = value;
  // The present measure becomes the reference, so movement made so far is not counted again.
  if (twoDown()) reference_ = currentMeasure();
  velocity_ = 0;
}

void UITwoTouchGestureRecognizer::touchesBegan(const UITouchSet& touches, const UIEvent&) {
  // Only the first two fingers count.
  while (trackedTouches().size() > 2) ignoreTouch(*trackedTouches().back());
  if (twoDown() && !measuring_) {
    measuring_ = true;
    reference_ = currentMeasure();
    value_ = startValue_;
    lastTime_ = Dispatch::Now();
  }
}

void UITwoTouchGestureRecognizer::touchesMoved(const UITouchSet&, const UIEvent&) {
  if (!measuring_ || !twoDown()) return;
  const double previous = value_;
  value_ = valueFor(currentMeasure(), reference_);
  const double now = Dispatch::Now();
  // Two moves at the same clock reading keep the old velocity instead of dividing by zero.
  if (now > lastTime_) velocity_ = (value_ - previous) / (now - lastTime_);
  lastTime_ = now;
  if (isContinuous(state())) {
    setState(UIGestureRecognizerState::Changed);
  } else if (std::abs(value_ - startValue_) >= threshold()) {
    setState(UIGestureRecognizerState::Began);
  }
}

void UITwoTouchGestureRecognizer::touchesEnded(const UITouchSet& touches, const UIEvent&) {
  if (isContinuous(state())) {
    setState(UIGestureRecognizerState::Ended);
  } else if (trackedTouches().size() <= touches.size()) {
    setState(UIGestureRecognizerState::Failed);
  } else {
    measuring_ = false;  // a finger lifted before anything happened; wait for two again
  }
}

void UITwoTouchGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  measuring_ = false;
  velocity_ = 0;
}

}  // namespace UI
