// Gesture recognisers: targets and actions, their settings, locations, and the hand-over of
// state changes to the gesture environment.
#include "Host/UI/UIGestureRecognizer.h"

#include <algorithm>

#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIGestureEnvironment.h"
#include "Host/UI/UITouch.h"
#include "Host/UI/UIView.h"
#include "Host/UI/UIWindow.h"

namespace UI {

// Keeps a recogniser's targets, settings and touch locations, and passes every state change to the
// shared gesture environment. Subclasses call setState, which only forwards the request; state_ is
// never written here. Actions run through sendActions. Delayed steps go through the main run loop
// and end in settle, since they run outside any touch event.
UIGestureRecognizer::UIGestureRecognizer(Action action) { addAction(std::move(action)); }

// Delayed steps are filed in the run loop under this address, so they are dropped before the
// address becomes invalid.
UIGestureRecognizer::~UIGestureRecognizer() { Dispatch::RunLoop::Main().CancelPerforms(this); }

void UIGestureRecognizer::addAction(Action action) { addTargetAction(nullptr, nullptr, std::move(action)); }

void UIGestureRecognizer::addTargetAction(const void* target, std::function<bool()> alive, Action action) {
  if (action) targets_.push_back({target, std::move(alive), std::move(action)});
}

void UIGestureRecognizer::removeTarget(const void* target) {
  // Plain actions are stored with a null target, so passing null removes all of them.
  std::erase_if(targets_, [target](const TargetAction& t) { return t.target == target; });
}

void UIGestureRecognizer::sendActions() {
  // An action may drop the last reference to the recogniser or edit its targets. The strong
  // reference and the copied list keep this loop valid; a target removed meanwhile is still called
  // in this round.
  auto self = shared_from_this();
  const auto targets = targets_;
  for (const TargetAction& t : targets) {
    // Checked just before each call, so a target released by an earlier action is skipped.
    if (t.alive && !t.alive()) continue;
    t.action(*this);
  }
}

void UIGestureRecognizer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) UIGestureEnvironment::shared().recognizerDisabled(*this);
}

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
  // A recogniser waiting for itself could never be decided.
  if (other && other.get() != this) failureRequirements_.push_back(other);
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
  UIGestureEnvironment::shared().stateRequested(*this, state);
}

void UIGestureRecognizer::touchesCancelled(const UITouchSet&, const UIEvent&) {
  // Only a gesture in Began or Changed can be cancelled; one still in Possible fails instead.
  setState(isContinuous(state_) ? UIGestureRecognizerState::Cancelled : UIGestureRecognizerState::Failed);
}

void UIGestureRecognizer::reset() {}

void UIGestureRecognizer::ignoreTouch(const UITouch& touch) {
  std::erase_if(touches_, [&](const auto& t) { return t.get() == &touch; });
  UIGestureEnvironment::shared().recognizerIgnoresTouch(*this, touch);
}

void UIGestureRecognizer::performAfterDelay(double seconds, std::function<void()> block) {
  ++pendingPerforms_;
  std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
  // A step belongs to the generation it was queued in. Queued at 0 and cancelled, it finds 1 and
  // returns without lowering the count, which cancelling has already zeroed.
  const uint64_t generation = performGeneration_;
  Dispatch::RunLoop::Main().PerformAfterDelay(
      seconds,
      [weak, generation, block = std::move(block)] {
        auto self = weak.lock();
        if (!self || self->performGeneration_ != generation) return;
        // Lowered before the block runs, so the block may queue a further step and settle sees the
        // right count.
        --self->pendingPerforms_;
        block();
        UIGestureEnvironment::shared().settle();
      },
      this);
}

void UIGestureRecognizer::cancelDelayedPerforms() {
  Dispatch::RunLoop::Main().CancelPerforms(this);
  pendingPerforms_ = 0;
  ++performGeneration_;
}

void UIGestureRecognizer::noteTouchLocations() {
  // With no touches left the previous locations stay, which lets the gesture still report where it
  // was.
  if (touches_.empty()) return;
  lastLocations_.clear();
  for (const auto& touch : touches_) lastLocations_.push_back(touch->locationInView(nullptr));
  window_ = touches_.front()->window();
}

size_t UIGestureRecognizer::numberOfTouches() const {
  return touches_.empty() ? lastLocations_.size() : touches_.size();
}

Point UIGestureRecognizer::locationOfTouch(size_t index, const UIView* view) const {
  // Points are taken in window coordinates and converted once at the end; an index out of range
  // gives the zero point.
  Point p;
  if (!touches_.empty()) {
    if (index >= touches_.size()) return {};
    p = touches_[index]->locationInView(nullptr);
  } else {
    if (index >= lastLocations_.size()) return {};
    p = lastLocations_[index];
  }
  auto window = window_.lock();
  return view ? view->convertPointFromView(p, window.get()) : p;
}

Point UIGestureRecognizer::locationInView(const UIView* view) const {
  const size_t count = numberOfTouches();
  if (count == 0) return {};
  Point sum;
  for (size_t i = 0; i < count; ++i) {
    const Point p = locationOfTouch(i, view);
    sum.x += p.x;
    sum.y += p.y;
  }
  // The plain average: touches at (10, 20) and (30, 40) give (20, 30).
  return {sum.x / double(count), sum.y / double(count)};
}

}  // namespace UI
