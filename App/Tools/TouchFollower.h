// What the bar and the wheel share: one finger followed through a control's tracking calls
// without the base control's own events (they send every control event themselves, in their own
// order; the control forwards its touches here), and the snapping of a dragged time to the step.
#pragma once

#include <cstdint>

#include "Host/UI/UIControl.h"

namespace Tools {

// Halves round up and divisions truncate toward zero, so a drag to the left snaps a little less
// far than one to the right; a step of 0 or less snaps nothing (the owner may not have set it).
int64_t SnappedToStep(int64_t ticks, int64_t step);

class TouchFollower {
 public:
  void touchesBegan(UI::UIControl& control, const UI::UITouchSet& touches, const UI::UIEvent* event);
  void touchesMoved(UI::UIControl& control, const UI::UITouchSet& touches, const UI::UIEvent* event);
  void touchesEnded(UI::UIControl& control, const UI::UITouchSet& touches, const UI::UIEvent* event);
  void touchesCancelled(UI::UIControl& control, const UI::UITouchSet& touches, const UI::UIEvent* event);
  bool holding() const { return touch_ != nullptr; }
  // Whether a touch ends inside the control, by the toolkit's tracking margin.
  static bool endsInside(const UI::UIControl& control, const UI::UITouch& touch);

 private:
  bool follows(const UI::UITouchSet& touches) const;
  const UI::UITouch* touch_ = nullptr;
};

}  // namespace Tools
