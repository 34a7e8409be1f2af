// A pan: fingers dragged across the view. Continuous: it begins once they have moved a few
// points, changes with every move and ends when they lift. The translation is the way the
// fingers' centre has come since they came down; adding or lifting a finger does not make it jump.
#pragma once

#include <algorithm>
#include <climits>
#include <deque>

#include "Host/UI/UIGestureRecognizer.h"

namespace UI {

class UIPanGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  int minimumNumberOfTouches() const { return minimumTouches_; }
  void setMinimumNumberOfTouches(int touches) { minimumTouches_ = std::max(touches, 1); }
  int maximumNumberOfTouches() const { return maximumTouches_; }
  void setMaximumNumberOfTouches(int touches) { maximumTouches_ = std::max(touches, 1); }

  // In `view`'s coordinates (the window's when null).
  Point translationInView(const UIView* view) const;
  void setTranslation(Point translation, const UIView* view);
  // Points a second, from the last tenth of a second of moves.
  Point velocityInView(const UIView* view) const;

  // How far the fingers must move before the pan begins.
  static constexpr double kHysteresis = 10;

  void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
  void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
  void reset() override;

 private:
  struct Sample {
    double time;
    Point translation;
  };
  Point centreExcluding(const UITouchSet& excluded) const;
  Point windowTranslation() const;
  void addSample();

  int minimumTouches_ = 1;
  int maximumTouches_ = INT_MAX;
  Point origin_;  // the fingers' centre the translation counts from, window coordinates
  Point offset_;  // translation carried over from before a rebase
  std::deque<Sample> samples_;
};

}  // namespace UI
