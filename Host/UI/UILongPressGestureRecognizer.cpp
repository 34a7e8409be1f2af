// Long presses.
#include "Host/UI/UILongPressGestureRecognizer.h"

#include <cmath>

#include "Host/UI/UITouch.h"

namespace UI {

// Counts the fingers down and, once the required number is reached, records their position and
// starts the delay that turns Possible into Began. Until then a finger too many, too much movement
// or a lift fails the press; afterwards moves report Changed and any lift ends it.
void UILongPressGestureRecognizer::touchesBegan(const UITouchSet& touches, const UIEvent&) {
  if (state() != UIGestureRecognizerState::Possible) {
    for (const auto& touch : touches) ignoreTouch(*touch);  // a finger more once it runs
    return;
  }
  fingersDown_ += int(touches.size());
  if (fingersDown_ > touchesRequired_) {
    setState(UIGestureRecognizerState::Failed);
    return;
  }
  if (fingersDown_ < touchesRequired_) return;
  start_ = locationInView(nullptr);
  performAfterDelay(minimumPressDuration_, [this] {
    if (state() == UIGestureRecognizerState::Possible) setState(UIGestureRecognizerState::Began);
  });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchSet&, const UIEvent&) {
  if (isContinuous(state())) {
    setState(UIGestureRecognizerState::Changed);
    return;
  }
  // start_ is not set until all required fingers are down, so there is nothing to measure from
  // yet.
  if (fingersDown_ < touchesRequired_) return;
  const Point p = locationInView(nullptr);
  // With the default of 10, a move of (6, 8) is exactly 10 and still passes.
  if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) setState(UIGestureRecognizerState::Failed);
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchSet& touches, const UIEvent&) {
  fingersDown_ -= int(touches.size());
  setState(isContinuous(state()) ? UIGestureRecognizerState::Ended : UIGestureRecognizerState::Failed);
}

void UILongPressGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  fingersDown_ = 0;
}

}  // namespace UI
