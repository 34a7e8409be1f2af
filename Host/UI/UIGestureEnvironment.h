// The gesture environment: gives each touch to the recognisers of the view it began on and of
// that view's ancestors, then to the view itself, and settles between the recognisers who
// recognises (one at a time unless a delegate lets them run together), who waits for whose
// failure, and what the views get of their touches: at once, later (touch delays) or a cancel.
//
// Main thread only; one for the process.
#pragma once

#include <memory>
#include <vector>

#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UITouch.h"

namespace UI {

class UIWindow;

class UIGestureEnvironment {
 public:
  static UIGestureEnvironment& shared();

  // Called by the window for every touch event.
  void sendEvent(UIWindow& window, const UIEvent& event);

  // --- From the recognisers.
  void stateRequested(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
  // Disabled or taken off its view: a gesture in progress is cancelled, an undecided one fails.
  void recognizerDisabled(UIGestureRecognizer& recognizer);
  void recognizerRemoved(UIGestureRecognizer& recognizer);
  // The touch no longer concerns the recogniser (nor waits for it).
  void recognizerIgnoresTouch(UIGestureRecognizer& recognizer, const UITouch& touch);
  // After a recogniser's delayed step ran outside any event.
  void settle();

 private:
  UIGestureEnvironment() = default;

  struct TouchRecord {
    std::shared_ptr<UITouch> touch;
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers;
    bool viewBegan = false;         // the view has had the touch's beginning
    bool viewDone = false;          // ... and its end or cancel
    bool beganHeld = false;         // the beginning waits for recognisers to decide
    bool endHeld = false;           // so does the end
    bool cancelledForView = false;  // a recogniser took the touch from the view
  };

  TouchRecord* recordFor(const UITouch* touch);
  void collectRecognizers(UIWindow& window, TouchRecord& record);
  void deliverToRecognizers(const UIEvent& event);
  void deliverToViews(const UIEvent& event);

  void tryRecognize(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
  void recognize(UIGestureRecognizer& recognizer, UIGestureRecognizerState state);
  void fail(UIGestureRecognizer& recognizer);
  void afterFailure(UIGestureRecognizer& failed);
  bool mayBegin(UIGestureRecognizer& recognizer);
  bool waitsForOthers(const UIGestureRecognizer& recognizer) const;
  static bool requiresFailure(UIGestureRecognizer& recognizer, UIGestureRecognizer& other);
  static bool simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b);
  static bool undecided(const UIGestureRecognizer& recognizer);
  void cancelTouchesInViews(UIGestureRecognizer& recognizer);
  void resetRecognizer(UIGestureRecognizer& recognizer);
  // Held view deliveries whose recognisers have decided go out; finished recognisers reset.
  void resolve();
  bool holdsFor(const TouchRecord& record, bool beginning) const;

  std::vector<TouchRecord> records_;
  std::vector<std::shared_ptr<UIGestureRecognizer>> active_;  // had touches since their reset
  int depth_ = 0;
};

}  // namespace UI
