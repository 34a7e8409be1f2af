// Swipes.
#include "Host/UI/UISwipeGestureRecognizer.h"

#include <cmath>

namespace UI {
namespace {

struct Axis {
  uint32_t direction;
  double x, y;  // unit vector, y down
};
// Wobbles within this distance of the start decide nothing about the direction.
constexpr double kWobble = 20;

constexpr Axis kAxes[] = {{UISwipeGestureRecognizerDirectionRight, 1, 0},
                          {UISwipeGestureRecognizerDirectionLeft, -1, 0},
                          {UISwipeGestureRecognizerDirectionUp, 0, -1},
                          {UISwipeGestureRecognizerDirectionDown, 0, 1}};

// How far the swipe has gone along the wanted direction it follows best; negative when it follows
// none closely enough.
double Progress(uint32_t directions, Point delta) {
  double best = -1;
  for (const Axis& axis : kAxes) {
    if (!(directions & axis.direction)) continue;
    const double along = delta.x * axis.x + delta.y * axis.y;
    const double across = std::abs(delta.x * axis.y - delta.y * axis.x);
    if (along > 0 && across <= along * UISwipeGestureRecognizer::kMaximumSlope) best = std::max(best, along);
  }
  return best;
}

}  // namespace

void UISwipeGestureRecognizer::touchesBegan(const UITouchSet& touches, const UIEvent&) {
  if (fingersDown_ == 0) {
    performAfterDelay(kMaximumDuration, [this] {
      if (state() == UIGestureRecognizerState::Possible) setState(UIGestureRecognizerState::Failed);
    });
  }
  fingersDown_ += int(touches.size());
  if (fingersDown_ > touchesRequired_) {
    setState(UIGestureRecognizerState::Failed);
    return;
  }
  if (fingersDown_ == touchesRequired_) {
    allDown_ = true;
    start_ = locationInView(nullptr);
  }
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchSet&, const UIEvent&) {
  if (!allDown_) return;
  const Point p = locationInView(nullptr);
  const Point delta{p.x - start_.x, p.y - start_.y};
  const double progress = Progress(direction_, delta);
  if (progress >= kMinimumDistance) {
    setState(UIGestureRecognizerState::Recognized);
  } else if (progress < 0 && std::hypot(delta.x, delta.y) > kWobble) {
    setState(UIGestureRecognizerState::Failed);
  }
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchSet&, const UIEvent&) {
  setState(UIGestureRecognizerState::Failed);  // lifted before it went far enough
}

void UISwipeGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  fingersDown_ = 0;
  allDown_ = false;
}

}  // namespace UI
