// Touch locations, kept in window coordinates and converted on request.
#include "Host/UI/UITouch.h"

#include "Host/UI/UIWindow.h"

namespace UI {

// Keeps a touch's current and previous points in window coordinates and converts them only when a
// view asks. Both start equal, so a new touch shows no movement.
UITouch::UITouch(uint64_t identifier, const std::shared_ptr<UIWindow>& window, Point location, double timestamp)
    : identifier_(identifier), window_(window), location_(location), previousLocation_(location), timestamp_(timestamp) {}

Point UITouch::convertFromWindow(Point p, const UIView* view) const {
  if (!view) return p;
  auto window = window_.lock();
  // Once the window is gone this passes null, and the view falls back to its own window or tree
  // top.
  return view->convertPointFromView(p, window.get());
}

Point UITouch::locationInView(const UIView* view) const { return convertFromWindow(location_, view); }

Point UITouch::previousLocationInView(const UIView* view) const { return convertFromWindow(previousLocation_, view); }

}  // namespace UI
