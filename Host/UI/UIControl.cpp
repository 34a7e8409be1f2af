// Controls: states, target-action and the tracking of one finger.
#include "Host/UI/UIControl.h"

#include <algorithm>

#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Host/UI/UITouch.h"

namespace UI {

// Turns the touches of one finger into control events and runs the actions registered for them.
// The touch handlers drive tracking: touchesBegan asks beginTrackingWithTouch whether to start,
// later calls act only if their set holds the tracked touch, and an end, a cancel or a refusal to
// continue clears it. Each handler updates the highlight before sending its event, so an action
// sees the new state. While disabled, the control passes touches to UIView instead.
UIControl::UIControl(const Rect& frame) : UIView(frame) {}

UIControl::~UIControl() = default;

// --- States

UIControlState UIControl::state() const {
  // Flags combine: a selected control under a finger reports Highlighted and Selected together.
  UIControlState state = UIControlStateNormal;
  if (highlighted_) state |= UIControlStateHighlighted;
  if (!enabled_) state |= UIControlStateDisabled;
  if (selected_) state |= UIControlStateSelected;
  return state;
}

void UIControl::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Disabling drops the tracked finger, so its later moves no longer match in tracks().
  // highlighted_ is written directly because setHighlighted() would run controlStateDidChange() an
  // extra time.
  if (!enabled && tracking_) {
    tracking_ = false;
    trackingTouch_ = nullptr;
    highlighted_ = false;
  }
  controlStateDidChange();
  setNeedsDisplay();
}

void UIControl::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  controlStateDidChange();
  setNeedsDisplay();
}

void UIControl::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  controlStateDidChange();
  setNeedsDisplay();
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
  if (alignment == horizontalAlignment_) return;
  horizontalAlignment_ = alignment;
  setNeedsLayout();
  setNeedsDisplay();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment) {
  if (alignment == verticalAlignment_) return;
  verticalAlignment_ = alignment;
  setNeedsLayout();
  setNeedsDisplay();
}

// --- Targets and actions

void UIControl::addAction(Action action, uint32_t events) {
  addTargetAction(nullptr, nullptr, std::move(action), events);
}

void UIControl::addTargetAction(const void* target, std::function<bool()> alive, Action action, uint32_t events) {
  // An empty action or a zero mask is dropped here, since sendActionsForControlEvents() calls the
  // action without checking it.
  if (action && events) targets_.push_back({target, std::move(alive), std::move(action), events});
}

void UIControl::removeTarget(const void* target, uint32_t events) {
  for (TargetAction& t : targets_) {
    // Clears only the given bits: an entry for TouchDown and TouchUpInside stays registered for
    // TouchUpInside when TouchDown is removed. A null target matches every entry, including those
    // made by addAction().
    if (!target || t.target == target) t.events &= ~events;
  }
  std::erase_if(targets_, [](const TargetAction& t) { return t.events == 0; });
}

uint32_t UIControl::allControlEvents() const {
  uint32_t events = 0;
  for (const TargetAction& t : targets_) events |= t.events;
  return events;
}

void UIControl::sendActionsForControlEvents(uint32_t events) {
  // Holds the control, when it is in shared ownership, in case an action releases its last outside
  // reference.
  auto keep = weak_from_this().lock();
  // Iterates over a copy because an action may add or remove targets, which would invalidate
  // iterators into targets_. Such changes take effect from the next send.
  const auto targets = targets_;
  for (const TargetAction& t : targets) {
    // An entry without an alive callback always counts as alive; one whose callback returns false
    // is skipped but stays in the list.
    if (!(t.events & events) || (t.alive && !t.alive())) continue;
    t.action(*this);
  }
}

// --- Tracking

bool UIControl::beginTrackingWithTouch(const UITouch&, const UIEvent*) { return true; }
bool UIControl::continueTrackingWithTouch(const UITouch&, const UIEvent*) { return true; }
void UIControl::endTrackingWithTouch(const UITouch*, const UIEvent*) {}
void UIControl::cancelTrackingWithEvent(const UIEvent*) {}

bool UIControl::isInside(const UITouch& touch) const {
  // Negative insets grow the bounds by kTrackingMargin on each side, so a finger slightly off the
  // control still counts as inside.
  return bounds().Inset(-kTrackingMargin, -kTrackingMargin).Contains(touch.locationInView(this));
}

bool UIControl::tracks(const UITouchSet& touches) const {
  // Touches are matched by address, so the same UITouch object has to represent the finger from
  // begin to end.
  return tracking_ &&
         std::any_of(touches.begin(), touches.end(), [&](const auto& t) { return t.get() == trackingTouch_; });
}

void UIControl::touchesBegan(const UITouchSet& touches, const UIEvent* event) {
  if (!enabled_) {
    UIView::touchesBegan(touches, event);  // a disabled control lets touches go on up the chain
    return;
  }
  if (tracking_) return;  // one finger at a time
  auto keep = sharedView();
  const UITouch& touch = *touches.front();
  // Set before the hook runs, and taken back if the hook refuses the touch.
  touchInside_ = true;
  if (!beginTrackingWithTouch(touch, event)) {
    touchInside_ = false;
    return;
  }
  tracking_ = true;
  trackingTouch_ = &touch;
  setHighlighted(true);
  sendActionsForControlEvents(UIControlEventTouchDown);
}

void UIControl::touchesMoved(const UITouchSet& touches, const UIEvent* event) {
  if (!enabled_) {
    UIView::touchesMoved(touches, event);
    return;
  }
  if (!tracks(touches)) return;
  auto keep = sharedView();
  const UITouch& touch = *trackingTouch_;
  const bool wasInside = touchInside_;
  touchInside_ = isInside(touch);
  if (!continueTrackingWithTouch(touch, event)) {
    tracking_ = false;
    trackingTouch_ = nullptr;
    setHighlighted(false);
    return;
  }
  setHighlighted(touchInside_);
  // Crossing the edge sends two events in order: a finger sliding out gives TouchDragExit, then
  // TouchDragOutside.
  if (touchInside_ != wasInside) {
    sendActionsForControlEvents(touchInside_ ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit);
  }
  sendActionsForControlEvents(touchInside_ ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside);
}

void UIControl::touchesEnded(const UITouchSet& touches, const UIEvent* event) {
  if (!enabled_) {
    UIView::touchesEnded(touches, event);
    return;
  }
  if (!tracks(touches)) return;
  auto keep = sharedView();
  const UITouch* touch = trackingTouch_;
  touchInside_ = isInside(*touch);
  endTrackingWithTouch(touch, event);
  // Tracking is cleared before the actions run, so an action that disables the control finds no
  // finger left to drop.
  tracking_ = false;
  trackingTouch_ = nullptr;
  setHighlighted(false);
  sendActionsForControlEvents(touchInside_ ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
  touchInside_ = false;
}

void UIControl::touchesCancelled(const UITouchSet& touches, const UIEvent* event) {
  if (!enabled_) {
    UIView::touchesCancelled(touches, event);
    return;
  }
  if (!tracks(touches)) return;
  auto keep = sharedView();
  cancelTrackingWithEvent(event);
  tracking_ = false;
  trackingTouch_ = nullptr;
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(UIControlEventTouchCancel);
}

bool UIControl::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  // Recognizers attached to the control itself may begin. For one on another view, a single tap
  // with one finger is refused so that the control handles it; a double tap or a pan still begins.
  if (!enabled_ || recognizer.view().get() == this) return true;
  auto* tap = dynamic_cast<UITapGestureRecognizer*>(&recognizer);
  return !(tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1);
}

}  // namespace UI
