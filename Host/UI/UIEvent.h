// A touch event: every touch on the screen at one moment, of which some changed phase or moved.
#pragma once

#include <memory>

#include "Host/UI/UIResponder.h"

namespace UI {

class UIView;
class UIWindow;

enum class UIEventType { Touches };

class UIEvent {
 public:
  UIEvent(double timestamp, UITouchSet allTouches);

  UIEventType type() const { return UIEventType::Touches; }
  double timestamp() const { return timestamp_; }
  const UITouchSet& allTouches() const { return allTouches_; }
  // The touches whose view is `view`.
  UITouchSet touchesForView(const UIView* view) const;
  UITouchSet touchesForWindow(const UIWindow* window) const;

 private:
  double timestamp_;
  UITouchSet allTouches_;
};

}  // namespace UI
