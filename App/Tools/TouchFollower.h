// One finger followed through a control's tracking calls without the base control's own
// events: the bar and the wheel send every control event themselves, in their own order.
// The control forwards its touches here.
#pragma once

#include "Host/UI/UIControl.h"

namespace Tools {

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
