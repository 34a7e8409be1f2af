// A swipe: fingers moving quickly and fairly straight in one of the allowed directions.
// Discrete: recognised during the move, once the fingers have gone far enough.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Host/UI/UIGestureRecognizer.h"

namespace UI {

// The platform's numbering; several may be combined.
enum UISwipeGestureRecognizerDirection : uint32_t {
  UISwipeGestureRecognizerDirectionRight = 1 << 0,
  UISwipeGestureRecognizerDirectionLeft = 1 << 1,
  UISwipeGestureRecognizerDirectionUp = 1 << 2,
  UISwipeGestureRecognizerDirectionDown = 1 << 3,
};

class UISwipeGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  uint32_t direction() const { return direction_; }
  void setDirection(uint32_t direction) { direction_ = direction; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = std::max(touches, 1); }

  // Far enough along the direction, soon enough after the first finger came down, and no more
  // than this steep off it (tangent of 30°).
  static constexpr double kMinimumDistance = 50;
  static constexpr double kMaximumDuration = 0.5;
  static constexpr double kMaximumSlope = 0.577;

  void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
  void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
  void reset() override;

 private:
  uint32_t direction_ = UISwipeGestureRecognizerDirectionRight;
  int touchesRequired_ = 1;
  int fingersDown_ = 0;
  bool allDown_ = false;
  Point start_;  // the fingers' centre once all were down, window coordinates
};

}  // namespace UI
