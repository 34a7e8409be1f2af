// One finger on the screen from the moment it touches until it lifts or is cancelled: its phase,
// where it is, and the view it first touched (which keeps receiving it wherever it moves).
#pragma once

#include <cstdint>
#include <memory>

#include "Host/UI/Geometry.h"

namespace UI {

class UIView;
class UIWindow;

enum class UITouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class UITouch {
 public:
  UITouch(uint64_t identifier, const std::shared_ptr<UIWindow>& window, Point location, double timestamp);

  UITouchPhase phase() const { return phase_; }
  double timestamp() const { return timestamp_; }
  // The location in `view`'s coordinates; in the window's when `view` is null.
  Point locationInView(const UIView* view) const;
  Point previousLocationInView(const UIView* view) const;
  // The view the touch began in (the hit-test result); null when it began on no view.
  const std::shared_ptr<UIView>& view() const { return view_; }
  std::shared_ptr<UIWindow> window() const { return window_.lock(); }
  // Which finger (or emulated finger) this is; stable while the touch lasts.
  uint64_t identifier() const { return identifier_; }

 private:
  friend class UIWindow;
  friend class UIGestureEnvironment;
  Point convertFromWindow(Point p, const UIView* view) const;

  uint64_t identifier_;
  std::weak_ptr<UIWindow> window_;
  std::shared_ptr<UIView> view_;
  UITouchPhase phase_ = UITouchPhase::Began;
  Point location_;  // in window coordinates
  Point previousLocation_;
  double timestamp_;
  bool deliveredToView_ = false;  // false when the view takes one touch at a time and had one already
};

}  // namespace UI
