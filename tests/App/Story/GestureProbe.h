// A tap or long-press recogniser that reports a chosen state and place, for calling the story
// area's handlers directly as their hosts do.
#pragma once

#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Host/UI/UIView.h"

namespace StoryTest {

template <class Base>
class Probe : public Base {
 public:
  // `point` in `in`'s coordinates.
  Probe(UI::Point point, const UI::UIView* in, int taps = 1) : point_(point), in_(in) {
    if constexpr (std::is_same_v<Base, UI::UITapGestureRecognizer>) this->setNumberOfTapsRequired(taps);
  }
  UI::Point locationInView(const UI::UIView* view) const override {
    return view == in_ || !in_ ? point_ : in_->convertPointToView(point_, view);
  }
  void moveTo(UI::UIGestureRecognizerState state) { this->setState(state); }

 private:
  UI::Point point_;
  const UI::UIView* in_;
};

using TapProbe = Probe<UI::UITapGestureRecognizer>;
using PressProbe = Probe<UI::UILongPressGestureRecognizer>;

}  // namespace StoryTest
