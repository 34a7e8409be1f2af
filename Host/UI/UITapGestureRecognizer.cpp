// Counting taps.
#include "Host/UI/UITapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "Host/UI/UITouch.h"

namespace UI {
namespace {

// Counts taps from raw touches. A tap runs from the first finger coming down to the last one
// lifting, and fingersThisTap_ keeps the largest number that were down in between. Between two
// taps a delayed failure is pending, which the next touchesBegan cancels. reset clears the counts,
// so a new attempt starts from zero.
double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, const UIEvent&) {
  if (fingersDown_ == 0) {
    cancelDelayedPerforms();  // the next tap came in time
    // Measured from the first tap and not from the previous one, so a series of taps cannot drift
    // away step by step.
    if (taps_ > 0 && Distance(touches.front()->locationInView(nullptr), firstTap_) > kMaximumDistanceBetweenTaps) {
      setState(UIGestureRecognizerState::Failed);
      return;
    }
  }
  for (const auto& touch : touches) fingers_.push_back({touch.get(), touch->locationInView(nullptr)});
  fingersDown_ += int(touches.size());
  fingersThisTap_ = std::max(fingersThisTap_, fingersDown_);
  if (fingersThisTap_ > touchesRequired_) setState(UIGestureRecognizerState::Failed);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, const UIEvent&) {
  for (const auto& touch : touches) {
    auto finger =
        std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.touch == touch.get(); });
    if (finger != fingers_.end() && Distance(touch->locationInView(nullptr), finger->start) > kAllowableMovement) {
      setState(UIGestureRecognizerState::Failed);
      return;
    }
  }
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, const UIEvent&) {
  fingersDown_ -= int(touches.size());
  if (fingersDown_ > 0) return;
  fingers_.clear();
  // Too few fingers shows only once all have lifted, since another may join until then: with two
  // required, one finger leaves 1 != 2.
  if (fingersThisTap_ != touchesRequired_) {
    setState(UIGestureRecognizerState::Failed);
    return;
  }
  fingersThisTap_ = 0;
  if (++taps_ == 1) firstTap_ = locationInView(nullptr);
  if (taps_ >= tapsRequired_) {
    setState(UIGestureRecognizerState::Recognized);
  } else {
    performAfterDelay(kMaximumIntervalBetweenTaps, [this] { setState(UIGestureRecognizerState::Failed); });
  }
}

void UITapGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  taps_ = fingersDown_ = fingersThisTap_ = 0;
  fingers_.clear();
}

// False only against a tap recogniser that needs more taps: a single tap does not block a double
// tap, as 2 > 1, while an equal count gives true.
bool UITapGestureRecognizer::canPreventGestureRecognizer(const UIGestureRecognizer& other) const {
  auto* tap = dynamic_cast<const UITapGestureRecognizer*>(&other);
  return !(tap && tap->numberOfTapsRequired() > tapsRequired_);
}

}  // namespace UI
