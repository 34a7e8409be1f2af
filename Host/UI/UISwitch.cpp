// Switches.
#include "Host/UI/UISwitch.h"

#include "Host/UI/UITouch.h"

namespace UI {
namespace {

// Shows a boolean as two plain subviews, a track and a knob, whose colours come from refreshLook()
// and whose frames come from layoutSubviews(). A tap ends in endTrackingWithTouch(), which flips
// the state through setOn() and then sends the event. Both subviews are made in the constructor
// but join the view tree later, through attachSubviews().
constexpr Color kOnTint{0.3, 0.85, 0.39, 1};
constexpr Color kOffRim = Color::Gray(0.9);
constexpr double kKnobInset = 2;
constexpr double kAnimationDuration = 0.25;

}  // namespace

UISwitch::UISwitch(const Rect& frame)
    : UIControl(Rect(frame.origin, kSize)), track_(std::make_shared<UIView>()), knob_(std::make_shared<UIView>()) {
  setOpaque(false);
  // Neither part takes touches, so they land on the switch itself, which does the tracking.
  track_->setUserInteractionEnabled(false);
  knob_->setUserInteractionEnabled(false);
  track_->layer().setCornerRadius(kSize.height / 2);
  const double knob = kSize.height - 2 * kKnobInset;
  knob_->layer().setCornerRadius(knob / 2);
  knob_->layer().setShadowOpacity(0.3);
  knob_->layer().setShadowOffset({0, 2});
  knob_->layer().setShadowRadius(2);
  refreshLook();
}

void UISwitch::attachSubviews() {
  // Inside the constructor no shared_ptr owns the switch yet, so the weak pointer is expired and
  // nothing is added; a later refreshLook() or layout pass does it, once.
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  addSubview(track_);
  addSubview(knob_);
}

void UISwitch::setFrame(const Rect& frame) { UIControl::setFrame(Rect(frame.origin, kSize)); }

void UISwitch::setOn(bool on, bool animated) {
  if (on == on_) return;
  on_ = on;
  auto change = [this] {
    refreshLook();
    setNeedsLayout();
    // Laying out at once puts the knob's move inside the animation block; left to a later pass, it
    // would jump.
    layoutIfNeeded();
  };
  if (animated && window()) {
    UIView::animateWithDuration(kAnimationDuration, 0, UIViewAnimationOptionBeginFromCurrentState, change);
  } else {
    change();
  }
}

void UISwitch::setOnTintColor(std::optional<Color> color) {
  onTint_ = color;
  refreshLook();
}

void UISwitch::setThumbTintColor(std::optional<Color> color) {
  thumbTint_ = color;
  refreshLook();
}

void UISwitch::controlStateDidChange() {
  refreshLook();
  // The knob's width depends on the highlight, so a state change needs a layout as well as new
  // colours.
  setNeedsLayout();
}

void UISwitch::refreshLook() {
  attachSubviews();
  track_->setBackgroundColor(on_ ? onTint_.value_or(kOnTint) : Color::White());
  track_->layer().setBorderWidth(on_ ? 0 : 1.5);
  track_->layer().setBorderColor(kOffRim);
  knob_->setBackgroundColor(thumbTint_.value_or(Color::White()));
  const double shown = isEnabled() ? 1 : 0.5;
  track_->setAlpha(shown);
  knob_->setAlpha(shown);
}

void UISwitch::layoutSubviews() {
  attachSubviews();
  const Rect b = bounds();
  track_->setFrame(b);
  const double knob = b.size.height - 2 * kKnobInset;
  // Pressed, the knob stretches towards the other side.
  const double width = isHighlighted() ? knob + 6 : knob;
  // The knob stays anchored to its own side. At 51 by 31 it is 27 wide, or 33 when pressed: on, it
  // starts at 22 or 16; off, at 2 both times.
  const double x = on_ ? b.MaxX() - kKnobInset - width : b.MinX() + kKnobInset;
  knob_->setFrame(Rect(x, b.MinY() + kKnobInset, width, knob));
}

void UISwitch::endTrackingWithTouch(const UITouch* touch, const UIEvent*) {
  if (!touch || !isTouchInside()) return;
  // The state is turned before the event goes out, so handlers already read the new value from
  // isOn().
  setOn(!on_, true);
  sendActionsForControlEvents(UIControlEventValueChanged);
}

}  // namespace UI
