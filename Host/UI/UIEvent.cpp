// Touch events and their per-view selections.
#include "Host/UI/UIEvent.h"

#include "Host/UI/UITouch.h"
#include "Host/UI/UIWindow.h"

namespace UI {

// Holds the touches of one moment and picks out those whose view or window is the one asked for,
// compared by pointer and kept in event order; null selects touches that have none.
UIEvent::UIEvent(double timestamp, UITouchSet allTouches) : timestamp_(timestamp), allTouches_(std::move(allTouches)) {}

UITouchSet UIEvent::touchesForView(const UIView* view) const {
  UITouchSet touches;
  for (const auto& touch : allTouches_) {
    if (touch->view().get() == view) touches.push_back(touch);
  }
  return touches;
}

UITouchSet UIEvent::touchesForWindow(const UIWindow* window) const {
  UITouchSet touches;
  for (const auto& touch : allTouches_) {
    if (touch->window().get() == window) touches.push_back(touch);
  }
  return touches;
}

}  // namespace UI
