// Taps: a number of fingers that come down and lift without wandering off, a number of times in
// quick succession at about the same place. Discrete: recognised when the last tap lifts.
#pragma once

#include <algorithm>
#include <vector>

#include "Host/UI/UIGestureRecognizer.h"

namespace UI {

class UITapGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = std::max(taps, 1); }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = std::max(touches, 1); }

  // A finger that moves further than this from where it came down is no tap.
  static constexpr double kAllowableMovement = 10;
  // The next tap must come down this soon after the last one lifted, this close to the first.
  static constexpr double kMaximumIntervalBetweenTaps = 0.35;
  static constexpr double kMaximumDistanceBetweenTaps = 45;

  void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
  void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
  void reset() override;
  // A tap of fewer taps cannot keep one of more taps from being recognised.
  bool canPreventGestureRecognizer(const UIGestureRecognizer& other) const override;

 private:
  struct Finger {
    const UITouch* touch;
    Point start;  // window coordinates
  };
  int tapsRequired_ = 1;
  int touchesRequired_ = 1;
  int taps_ = 0;
  int fingersDown_ = 0;
  int fingersThisTap_ = 0;
  std::vector<Finger> fingers_;
  Point firstTap_;
};

}  // namespace UI
