// One finger through the tracking calls.
#include "App/Tools/TouchFollower.h"

#include <algorithm>

#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/UI/UITouch.h"

namespace Tools {

int64_t SnappedToStep(int64_t ticks, int64_t step) {
  // A step too large for the 32-bit parameter also leaves the time unsnapped, rather than being
  // narrowed.
  if (step <= 0 || step > INT32_MAX) return ticks;
  return TimelineModel::Time::RoundToStep(TimelineModel::Time(ticks, 600), int32_t(step)).value;
}

bool TouchFollower::follows(const UI::UITouchSet& touches) const {
  // Touches are matched by address, so other fingers are ignored.
  return touch_ && std::any_of(touches.begin(), touches.end(), [&](const auto& t) { return t.get() == touch_; });
}

bool TouchFollower::endsInside(const UI::UIControl& control, const UI::UITouch& touch) {
  const double margin = UI::UIControl::kTrackingMargin;
  // The negative inset enlarges the bounds by the margin on each side.
  return control.bounds().Inset(-margin, -margin).Contains(touch.locationInView(&control));
}

void TouchFollower::touchesBegan(UI::UIControl& control, const UI::UITouchSet& touches, const UI::UIEvent* event) {
  // A second finger is ignored while one is held.
  if (touch_ || touches.empty() || !control.isEnabled()) return;
  // The tracking call may release the control; this reference keeps it alive until the method
  // returns.
  auto keep = control.sharedView();
  // If the control declines, nothing is held and the finger's later calls are ignored.
  if (control.beginTrackingWithTouch(*touches.front(), event)) touch_ = touches.front().get();
}

void TouchFollower::touchesMoved(UI::UIControl& control, const UI::UITouchSet& touches, const UI::UIEvent* event) {
  if (!follows(touches)) return;
  auto keep = control.sharedView();
  // When the control stops tracking, the finger is dropped without an end or cancel call.
  if (!control.continueTrackingWithTouch(*touch_, event)) touch_ = nullptr;
}

void TouchFollower::touchesEnded(UI::UIControl& control, const UI::UITouchSet& touches, const UI::UIEvent* event) {
  if (!follows(touches)) return;
  auto keep = control.sharedView();
  const UI::UITouch* touch = touch_;
  // Cleared before the call, so holding() is already false inside the control's end handler.
  touch_ = nullptr;
  control.endTrackingWithTouch(touch, event);
}

void TouchFollower::touchesCancelled(UI::UIControl& control, const UI::UITouchSet& touches,
                                     const UI::UIEvent* event) {
  if (!follows(touches)) return;
  auto keep = control.sharedView();
  touch_ = nullptr;
  control.cancelTrackingWithEvent(event);
}

}  // namespace Tools
