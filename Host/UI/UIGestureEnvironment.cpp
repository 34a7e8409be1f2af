// Touch delivery through gesture recognisers: who sees a touch, who wins, who waits, and what
// the views get.
#include "Host/UI/UIGestureEnvironment.h"

#include <algorithm>

#include "Host/Dispatch/Clock.h"
#include "Host/UI/UIEvent.h"
#include "Host/UI/UIView.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

using State = UIGestureRecognizerState;

// A touch that begins gets a record of the recognisers on its view and that view's ancestors. Each
// event goes to the recognisers first and then to the views, after which settle releases held
// deliveries and resets finished recognisers. Recognisers ask for their states through
// stateRequested, which lets them recognise at once, wait for others to fail, or fail. These steps
// share active_, records_ and the recognisers' own fields, and callbacks can change all of them,
// so loops that call out work on copies or look entries up again.
constexpr UITouchPhase kPhaseOrder[] = {UITouchPhase::Began, UITouchPhase::Moved, UITouchPhase::Ended,
                                        UITouchPhase::Cancelled};

bool IsOver(UITouchPhase phase) { return phase == UITouchPhase::Ended || phase == UITouchPhase::Cancelled; }

// Hands touches of one phase to their views, grouped by view in the order the views first appear.
void DeliverPhase(UITouchPhase phase, const std::vector<std::shared_ptr<UITouch>>& touches, const UIEvent& event) {
  // The shared pointers keep the views alive until all callbacks have run, even if one view
  // removes another.
  std::vector<std::pair<std::shared_ptr<UIView>, UITouchSet>> byView;
  for (const auto& touch : touches) {
    auto entry = std::find_if(byView.begin(), byView.end(), [&](const auto& e) { return e.first == touch->view(); });
    if (entry == byView.end()) {
      byView.push_back({touch->view(), {}});
      entry = byView.end() - 1;
    }
    entry->second.push_back(touch);
  }
  for (const auto& [view, set] : byView) {
    switch (phase) {
      case UITouchPhase::Began:
        view->touchesBegan(set, &event);
        break;
      case UITouchPhase::Moved:
        view->touchesMoved(set, &event);
        break;
      case UITouchPhase::Ended:
        view->touchesEnded(set, &event);
        break;
      case UITouchPhase::Cancelled:
        view->touchesCancelled(set, &event);
        break;
      case UITouchPhase::Stationary:
        break;
    }
  }
}

// One touch handed to its view outside the event it came with (a held or cancelled delivery).
void DeliverLater(UITouchPhase phase, const std::shared_ptr<UITouch>& touch) {
  // The phase passed in picks the callback, not the touch's own phase: a held began can go out
  // after the finger has already lifted.
  UIEvent event(Dispatch::Now(), {touch});
  DeliverPhase(phase, {touch}, event);
}

template <class List, class Item>
bool Contains(const List& list, const Item* item) {
  return std::any_of(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
}

}  // namespace

UIGestureEnvironment& UIGestureEnvironment::shared() {
  static UIGestureEnvironment* environment = new UIGestureEnvironment();
  return *environment;
}

// The result points into records_, so it must not be kept across anything that adds or erases
// records.
UIGestureEnvironment::TouchRecord* UIGestureEnvironment::recordFor(const UITouch* touch) {
  auto it = std::find_if(records_.begin(), records_.end(), [touch](const auto& r) { return r.touch.get() == touch; });
  return it == records_.end() ? nullptr : &*it;
}

// --- Events

void UIGestureEnvironment::sendEvent(UIWindow& window, const UIEvent& event) {
  // While depth_ is above zero, settle returns at once, so no recogniser is reset and no held
  // touch released halfway through the event.
  ++depth_;
  for (const auto& touch : event.allTouches()) {
    // The recordFor test keeps a touch that is seen as begun twice from collecting its recognisers
    // twice.
    if (touch->phase() != UITouchPhase::Began || touch->window().get() != &window || recordFor(touch.get())) continue;
    TouchRecord record{touch};
    collectRecognizers(window, record);
    records_.push_back(std::move(record));
  }
  // Recognisers go first so that one that recognises on this event can still keep the touch from
  // the view, or cancel it there.
  deliverToRecognizers(event);
  deliverToViews(event);
  --depth_;
  settle();
}

void UIGestureEnvironment::collectRecognizers(UIWindow& window, TouchRecord& record) {
  const auto& touch = record.touch;
  // The hit view's recognisers first, then its ancestors' up to the window.
  for (auto view = touch->view(); view; view = view->superview()) {
    const auto recognizers = view->gestureRecognizers();
    for (const auto& recognizer : recognizers) {
      // A recogniser that is finished or waiting takes no new fingers until it is reset.
      if (!recognizer->enabled_ || recognizer->isFinished() || recognizer->pending_) continue;
      if (auto delegate = recognizer->delegate();
          delegate && !delegate->gestureRecognizerShouldReceiveTouch(*recognizer, *touch)) {
        continue;
      }
      record.recognizers.push_back(recognizer);
      recognizer->touches_.push_back(touch);
      // These entries stay after the finger lifts, because mayBegin asks the views even when a
      // gesture is recognised late.
      recognizer->touchViews_.push_back(touch->view());
      recognizer->window_ = window.sharedWindow();
      // The flag keeps a recogniser in active_ once, however many fingers it has.
      if (!recognizer->active_) {
        recognizer->active_ = true;
        active_.push_back(recognizer);
      }
    }
  }
}

void UIGestureEnvironment::deliverToRecognizers(const UIEvent& event) {
  for (UITouchPhase phase : kPhaseOrder) {
    // Copied anew for each phase, since a callback can reset recognisers and so shrink active_.
    const auto recognizers = active_;
    for (const auto& recognizer : recognizers) {
      // Tested again here because a callback earlier in this loop may have failed or disabled this
      // one.
      if (!recognizer->enabled_ || recognizer->isFinished() || recognizer->pending_) continue;
      UITouchSet touches;
      for (const auto& touch : recognizer->touches_) {
        if (touch->phase() == phase && Contains(event.allTouches(), touch.get())) touches.push_back(touch);
      }
      if (touches.empty()) continue;
      recognizer->noteTouchLocations();
      switch (phase) {
        case UITouchPhase::Began:
          recognizer->touchesBegan(touches, event);
          break;
        case UITouchPhase::Moved:
          recognizer->touchesMoved(touches, event);
          break;
        case UITouchPhase::Ended:
          recognizer->touchesEnded(touches, event);
          break;
        case UITouchPhase::Cancelled:
          recognizer->touchesCancelled(touches, event);
          break;
        case UITouchPhase::Stationary:
          break;
      }
    }
  }
  // Lifted fingers leave their recognisers, which keep where they were last.
  const auto recognizers = active_;
  for (const auto& recognizer : recognizers) {
    recognizer->noteTouchLocations();
    std::erase_if(recognizer->touches_, [](const auto& touch) { return IsOver(touch->phase()); });
    // A recogniser left without touches and without anything to wait for has failed.
    if (recognizer->touches_.empty() && recognizer->state_ == State::Possible && !recognizer->pending_ &&
        recognizer->pendingPerforms_ == 0) {
      fail(*recognizer);
    }
  }
}

// One undecided recogniser with the matching delay flag is enough to hold the touch; one still
// waiting for others counts as undecided.
bool UIGestureEnvironment::holdsFor(const TouchRecord& record, bool beginning) const {
  return std::any_of(record.recognizers.begin(), record.recognizers.end(), [&](const auto& recognizer) {
    return (beginning ? recognizer->delaysTouchesBegan_ : recognizer->delaysTouchesEnded_) && undecided(*recognizer);
  });
}

void UIGestureEnvironment::deliverToViews(const UIEvent& event) {
  std::vector<std::shared_ptr<UITouch>> byPhase[4];
  for (const auto& touch : event.allTouches()) {
    TouchRecord* record = recordFor(touch.get());
    if (!record || !touch->deliveredToView_ || !touch->view() || record->cancelledForView) continue;
    switch (touch->phase()) {
      case UITouchPhase::Began:
        // A view gets one began per touch, even if a later event still shows the touch as begun.
        if (record->viewBegan || record->beganHeld) break;
        if (holdsFor(*record, true)) {
          record->beganHeld = true;
        } else {
          record->viewBegan = true;
          byPhase[0].push_back(touch);
        }
        break;
      case UITouchPhase::Moved:
        // Moves of a held touch are dropped, not queued; the view later gets just the began and
        // the end.
        if (record->viewBegan) byPhase[1].push_back(touch);
        break;
      case UITouchPhase::Ended:
        if (record->viewDone) break;
        // An end also waits behind a held began, so the view does not see the finger lift before
        // it lands.
        if (record->beganHeld || holdsFor(*record, false)) {
          record->endHeld = true;
        } else {
          record->viewDone = true;
          byPhase[2].push_back(touch);
        }
        break;
      case UITouchPhase::Cancelled:
        // A view that was not told of the began is not told of the cancel either; both held
        // deliveries are simply dropped.
        record->beganHeld = record->endHeld = false;
        if (record->viewBegan && !record->viewDone) byPhase[3].push_back(touch);
        record->viewDone = true;
        break;
      case UITouchPhase::Stationary:
        break;
    }
  }
  // Index i stands for the same phase in both arrays. Views are called only after all records are
  // updated, so no record pointer is in use when a callback changes the list.
  for (size_t i = 0; i < 4; ++i) {
    if (!byPhase[i].empty()) DeliverPhase(kPhaseOrder[i], byPhase[i], event);
  }
}

// --- Deciding

bool UIGestureEnvironment::undecided(const UIGestureRecognizer& recognizer) {
  // tryRecognize leaves state_ at Possible while a recogniser waits; the pending test keeps it
  // undecided whatever its state.
  return recognizer.pending_ || recognizer.state_ == State::Possible;
}

// True when `recognizer` must wait for `other` to fail. Either side can ask for this, through the
// requirement list, the subclass hooks or a delegate; note the swapped arguments where `other` is
// asked.
bool UIGestureEnvironment::requiresFailure(UIGestureRecognizer& recognizer, UIGestureRecognizer& other) {
  for (const auto& weak : recognizer.failureRequirements_) {
    if (weak.lock().get() == &other) return true;
  }
  if (recognizer.shouldRequireFailureOfGestureRecognizer(other)) return true;
  if (other.shouldBeRequiredToFailByGestureRecognizer(recognizer)) return true;
  if (auto d = recognizer.delegate(); d && d->gestureRecognizerShouldRequireFailureOf(recognizer, other)) return true;
  if (auto d = other.delegate(); d && d->gestureRecognizerShouldBeRequiredToFailBy(other, recognizer)) return true;
  return false;
}

// One delegate's yes is enough, whichever side it belongs to.
bool UIGestureEnvironment::simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b) {
  if (auto d = a.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneouslyWith(a, b)) return true;
  if (auto d = b.delegate(); d && d->gestureRecognizerShouldRecognizeSimultaneouslyWith(b, a)) return true;
  return false;
}

bool UIGestureEnvironment::waitsForOthers(const UIGestureRecognizer& recognizer) const {
  // The hooks and delegates take non-const references; this method itself changes nothing.
  auto& self = const_cast<UIGestureRecognizer&>(recognizer);
  return std::any_of(active_.begin(), active_.end(), [&](const auto& other) {
    // Only recognisers in active_ count, so a required one that got none of the current touches
    // does not hold this one up.
    return other.get() != &recognizer && other->enabled_ && undecided(*other) && requiresFailure(self, *other);
  });
}

bool UIGestureEnvironment::mayBegin(UIGestureRecognizer& recognizer) {
  if (auto delegate = recognizer.delegate(); delegate && !delegate->gestureRecognizerShouldBegin(recognizer)) {
    return false;
  }
  // The views its touches began on, up to its own, have a say (controls keep their taps).
  auto own = recognizer.view();
  // Each walk includes the recogniser's own view and stops there. A touched view that is gone is
  // skipped.
  for (const auto& weak : recognizer.touchViews_) {
    for (auto view = weak.lock(); view; view = view->superview()) {
      if (!view->gestureRecognizerShouldBegin(recognizer)) return false;
      if (view == own) break;
    }
  }
  // A gesture already under way keeps others out unless they may run together.
  for (const auto& other : active_) {
    if (other.get() == &recognizer || !UIGestureRecognizer::isContinuous(other->state_)) continue;
    // Keeping the newcomer out needs agreement from both sides, and no delegate that lets the two
    // run together.
    if (!simultaneous(*other, recognizer) && other->canPreventGestureRecognizer(recognizer) &&
        recognizer.canBePreventedByGestureRecognizer(*other)) {
      return false;
    }
  }
  return true;
}

void UIGestureEnvironment::stateRequested(UIGestureRecognizer& recognizer, UIGestureRecognizerState state) {
  // An action or delegate may drop the last outside reference, so the recogniser is held until
  // settle returns.
  auto keep = recognizer.shared_from_this();
  const State old = recognizer.state_;
  if (recognizer.pending_) {
    // Already recognised and waiting: only a failure changes that.
    if (state == State::Failed || state == State::Cancelled) fail(recognizer);
  } else {
    switch (state) {
      case State::Possible:
        break;
      case State::Began:
        // A new gesture must go through tryRecognize; later changes of one under way are set
        // directly, because it has already won.
        if (old == State::Possible) tryRecognize(recognizer, state);
        break;
      case State::Ended:  // also Recognized
        if (old == State::Possible) {
          tryRecognize(recognizer, state);
        } else if (UIGestureRecognizer::isContinuous(old)) {
          recognizer.state_ = State::Ended;
          recognizer.sendActions();
        }
        break;
      case State::Changed:
        if (UIGestureRecognizer::isContinuous(old)) {
          recognizer.state_ = State::Changed;
          recognizer.sendActions();
        }
        break;
      case State::Cancelled:
        if (UIGestureRecognizer::isContinuous(old)) {
          recognizer.state_ = State::Cancelled;
          recognizer.sendActions();
        } else if (old == State::Possible) {
          // Nothing was recognised yet, so this becomes a failure and no action is sent.
          fail(recognizer);
        }
        break;
      case State::Failed:
        if (old == State::Possible) fail(recognizer);
        break;
    }
  }
  settle();
}

void UIGestureEnvironment::tryRecognize(UIGestureRecognizer& recognizer, UIGestureRecognizerState state) {
  // Waiting is checked before mayBegin, so the views and the delegate are asked whether it may
  // begin only when it could start now; afterFailure asks them once the wait is over.
  if (waitsForOthers(recognizer)) {
    recognizer.pending_ = true;
    recognizer.pendingState_ = state;
    return;
  }
  if (!mayBegin(recognizer)) {
    fail(recognizer);
    return;
  }
  recognize(recognizer, state);
}

void UIGestureEnvironment::recognize(UIGestureRecognizer& recognizer, UIGestureRecognizerState state) {
  auto keep = recognizer.shared_from_this();
  recognizer.pending_ = false;
  // Set before any callback, so the checks below and in nested calls already see this recogniser
  // as decided.
  recognizer.state_ = state;
  // Those that wait for it fail, and so do the undecided ones it keeps out.
  std::vector<std::shared_ptr<UIGestureRecognizer>> losers;
  const auto others = active_;
  for (const auto& other : others) {
    if (other.get() == &recognizer || !undecided(*other)) continue;
    if (requiresFailure(*other, recognizer) ||
        (!simultaneous(recognizer, *other) && recognizer.canPreventGestureRecognizer(*other) &&
         other->canBePreventedByGestureRecognizer(recognizer))) {
      // All losers are marked before any failure is acted on. If B and C both lose and C was
      // waiting for B, handling B's failure first would let C recognise; marked this way,
      // afterFailure finds C no longer pending.
      other->pending_ = false;
      other->state_ = State::Failed;
      losers.push_back(other);
    }
  }
  // The views get their cancel before the action runs.
  if (recognizer.cancelsTouchesInView_) cancelTouchesInViews(recognizer);
  recognizer.sendActions();
  for (const auto& loser : losers) afterFailure(*loser);
}

// Failing sends no action, but it may release recognisers that were waiting for this one.
void UIGestureEnvironment::fail(UIGestureRecognizer& recognizer) {
  auto keep = recognizer.shared_from_this();
  recognizer.pending_ = false;
  recognizer.state_ = State::Failed;
  afterFailure(recognizer);
}

void UIGestureEnvironment::afterFailure(UIGestureRecognizer& failed) {
  const auto others = active_;
  for (const auto& waiting : others) {
    // Read afresh for each entry, since recognising an earlier one can fail those after it.
    // Example: a single tap asked for Ended while a double tap was undecided; when the double tap
    // fails and nothing else blocks it, the single tap goes on with that stored state.
    if (!waiting->pending_ || !requiresFailure(*waiting, failed) || waitsForOthers(*waiting)) continue;
    const State state = waiting->pendingState_;
    waiting->pending_ = false;
    if (mayBegin(*waiting)) {
      recognize(*waiting, state);
    } else {
      fail(*waiting);
    }
  }
}

void UIGestureEnvironment::cancelTouchesInViews(UIGestureRecognizer& recognizer) {
  std::vector<std::shared_ptr<UITouch>> cancelled;
  for (TouchRecord& record : records_) {
    if (record.cancelledForView || !Contains(record.recognizers, &recognizer)) continue;
    record.cancelledForView = true;
    record.beganHeld = record.endHeld = false;
    // Only a view that got the began and no end hears of the cancel. The touches are gathered
    // first and delivered after the loop, because a view's callback can change records_.
    if (record.viewBegan && !record.viewDone) cancelled.push_back(record.touch);
    record.viewDone = true;
  }
  for (const auto& touch : cancelled) DeliverLater(UITouchPhase::Cancelled, touch);
}

// --- Disabling, removal, reset

void UIGestureEnvironment::recognizerDisabled(UIGestureRecognizer& recognizer) {
  auto keep = recognizer.shared_from_this();
  // A gesture under way sends a last action with Cancelled. The recogniser stays in active_ until
  // its fingers lift, and only then does resolve reset it.
  if (UIGestureRecognizer::isContinuous(recognizer.state_)) {
    recognizer.state_ = State::Cancelled;
    recognizer.sendActions();
  } else if (undecided(recognizer) && recognizer.active_) {
    fail(recognizer);
  }
  settle();
}

void UIGestureEnvironment::recognizerRemoved(UIGestureRecognizer& recognizer) {
  auto keep = recognizer.shared_from_this();
  if (!recognizer.active_) return;
  if (UIGestureRecognizer::isContinuous(recognizer.state_)) {
    recognizer.state_ = State::Cancelled;
    recognizer.sendActions();
  } else if (undecided(recognizer)) {
    fail(recognizer);
  }
  // Unlike disabling, removal resets at once, even with fingers still down.
  resetRecognizer(recognizer);
  settle();
}

void UIGestureEnvironment::recognizerIgnoresTouch(UIGestureRecognizer& recognizer, const UITouch& touch) {
  if (TouchRecord* record = recordFor(&touch)) {
    // The recogniser no longer delays this touch for its view or cancels it there.
    std::erase_if(record->recognizers, [&](const auto& r) { return r.get() == &recognizer; });
  }
}

void UIGestureEnvironment::resetRecognizer(UIGestureRecognizer& recognizer) {
  // Erasing from active_ and the records may drop the last references, and the fields are still
  // used below.
  auto keep = recognizer.shared_from_this();
  std::erase_if(active_, [&](const auto& r) { return r.get() == &recognizer; });
  for (TouchRecord& record : records_) {
    std::erase_if(record.recognizers, [&](const auto& r) { return r.get() == &recognizer; });
  }
  recognizer.active_ = false;
  recognizer.pending_ = false;
  recognizer.state_ = State::Possible;
  recognizer.touches_.clear();
  recognizer.lastLocations_.clear();
  recognizer.touchViews_.clear();
  recognizer.cancelDelayedPerforms();
  // Called last, so it runs on a recogniser that is already cleared and out of the lists.
  recognizer.reset();
}

void UIGestureEnvironment::settle() {
  if (depth_ > 0) return;
  // Callbacks made by resolve can request states and come back here; they return at once, and the
  // loop already running picks up what they changed.
  ++depth_;
  resolve();
  --depth_;
}

void UIGestureEnvironment::resolve() {
  // One step can make another possible, such as a reset that frees a held touch, so passes repeat
  // until one changes nothing.
  for (bool changed = true; changed;) {
    changed = false;
    // Held deliveries whose recognisers have all decided.
    for (size_t i = 0; i < records_.size(); ++i) {
      TouchRecord& record = records_[i];
      if (record.cancelledForView) continue;
      // A copy of the pointer, because the record reference may be invalid once a view has been
      // called.
      const auto touch = record.touch;
      if (record.beganHeld && !holdsFor(record, true)) {
        // The flags change before the view is called, so a nested call cannot deliver the same
        // began twice.
        record.beganHeld = false;
        record.viewBegan = true;
        changed = true;
        DeliverLater(UITouchPhase::Began, touch);
        if (i >= records_.size() || records_[i].touch != touch) break;  // the list changed under us
      }
      // Fetched again after the callback. A quick tap that was held throughout gets its began
      // above and its end here, in the same pass.
      TouchRecord& again = records_[i];
      if (!again.beganHeld && again.endHeld && !holdsFor(again, false)) {
        again.endHeld = false;
        again.viewDone = true;
        changed = true;
        DeliverLater(UITouchPhase::Ended, touch);
        // The view may have changed the list, so the scan starts over on the next pass.
        break;
      }
    }
    // Finished recognisers whose touches have all lifted start over.
    const auto recognizers = active_;
    for (const auto& recognizer : recognizers) {
      // With a finger still down it stays finished, so the same touch cannot start the gesture a
      // second time.
      if (recognizer->isFinished() && recognizer->touches_.empty()) {
        resetRecognizer(*recognizer);
        changed = true;
      }
    }
    const size_t before = records_.size();
    // A lifted touch keeps its record while a delivery is held, since the record is what remembers
    // that the view is still owed it.
    std::erase_if(records_,
                  [](const TouchRecord& r) { return IsOver(r.touch->phase()) && !r.beganHeld && !r.endHeld; });
    changed = changed || records_.size() != before;
  }
}

}  // namespace UI
