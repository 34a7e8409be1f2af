// Steppers.
#include "Host/UI/UIStepper.h"

#include <algorithm>
#include <cmath>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/UITouch.h"

namespace UI {
namespace {

// Turns touches on the two halves of a fixed-size control into steps of a clamped value, and draws
// those halves. Touch down stores the side in pressed_, steps once and may start a timer; step()
// and the pressed shade in drawRect() read that side until the touch ends or is cancelled. The
// value changes through setValue(), which sends no event, so step() either sends one itself or
// leaves a note in changedWhileHeld_ for the lift. Both ways out of tracking stop the timer and
// clear pressed_.
constexpr double kCornerRadius = 4;
constexpr double kGlyph = 12;  // length of the minus and plus strokes

}  // namespace

UIStepper::UIStepper(const Rect& frame) : UIControl(Rect(frame.origin, kSize)) {
  setOpaque(false);
  setContentMode(ContentMode::Redraw);
}

UIStepper::~UIStepper() { stopRepeating(); }

void UIStepper::setFrame(const Rect& frame) { UIControl::setFrame(Rect(frame.origin, kSize)); }

void UIStepper::setValue(double value) {
  // NaN is caught first because clamp would let it through: its comparisons with both ends are
  // false.
  value = std::isnan(value) ? minimumValue_ : std::clamp(value, minimumValue_, maximumValue_);
  if (value == value_) return;
  value_ = value;
  setNeedsDisplay();
}

void UIStepper::setMinimumValue(double value) {
  if (value >= maximumValue_) return;  // the range stays non-empty, as on the platform
  minimumValue_ = value;
  setValue(value_);
  // The redraw is needed even if the value stayed put: a moved end can grey a half or free it.
  setNeedsDisplay();
}

void UIStepper::setMaximumValue(double value) {
  if (value <= minimumValue_) return;
  maximumValue_ = value;
  setValue(value_);
  setNeedsDisplay();
}

void UIStepper::setStepValue(double step) {
  if (step > 0) stepValue_ = step;
}

void UIStepper::setWraps(bool wraps) {
  wraps_ = wraps;
  setNeedsDisplay();
}

bool UIStepper::canStep(int direction) const {
  if (!isEnabled()) return false;
  if (wraps_) return true;
  return direction < 0 ? value_ > minimumValue_ : value_ < maximumValue_;
}

void UIStepper::step() {
  // Asked again for each repeat, as the value may have reached an end, or the control been
  // disabled, since the touch began.
  if (!canStep(pressed_)) return;
  double next = value_ + stepValue_ * pressed_;
  if (wraps_) {
    // Wrapping jumps to the opposite end and drops the excess: in 0 to 100 with a step of 30, 90
    // goes to 120 and so to 0, not 20. Without wrapping, setValue() cuts 120 down to 100.
    if (next > maximumValue_) next = minimumValue_;
    if (next < minimumValue_) next = maximumValue_;
  }
  setValue(next);
  if (continuous_) {
    sendActionsForControlEvents(UIControlEventValueChanged);
  } else {
    changedWhileHeld_ = true;
  }
}

void UIStepper::stopRepeating() {
  if (timer_) timer_->Invalidate();
  timer_.reset();
}

bool UIStepper::beginTrackingWithTouch(const UITouch& touch, const UIEvent*) {
  // The side is fixed here for the whole touch; the exact middle (47 of 94) counts as plus.
  pressed_ = touch.locationInView(this).x < bounds().MidX() ? -1 : 1;
  if (!canStep(pressed_)) {
    pressed_ = 0;
    return false;
  }
  changedWhileHeld_ = false;
  step();
  setNeedsDisplay();
  if (autorepeat_) {
    // The timers hold the stepper weakly, so a pending repeat does not keep it alive.
    std::weak_ptr<UIResponder> weak = weak_from_this();
    timer_ = Dispatch::RunLoop::Main().ScheduleTimer(kRepeatDelay, false, [weak](Dispatch::Timer&) {
      auto self = std::static_pointer_cast<UIStepper>(weak.lock());
      if (!self || !self->pressed_) return;
      self->step();
      // The one-shot delay hands over to a repeating timer in the same timer_, so stopRepeating()
      // reaches whichever is current. While the highlight is off, ticks pass without a step, and
      // stepping resumes if it returns.
      self->timer_ = Dispatch::RunLoop::Main().ScheduleTimer(kRepeatInterval, true, [weak](Dispatch::Timer&) {
        if (auto again = std::static_pointer_cast<UIStepper>(weak.lock()); again && again->isHighlighted()) {
          again->step();
        }
      });
    });
  }
  return true;
}

bool UIStepper::continueTrackingWithTouch(const UITouch& touch, const UIEvent*) {
  setNeedsDisplay();
  return true;
}

void UIStepper::endTrackingWithTouch(const UITouch*, const UIEvent*) {
  stopRepeating();
  pressed_ = 0;
  if (changedWhileHeld_) sendActionsForControlEvents(UIControlEventValueChanged);
  changedWhileHeld_ = false;
  setNeedsDisplay();
}

void UIStepper::cancelTrackingWithEvent(const UIEvent*) {
  stopRepeating();
  pressed_ = 0;
  // Unlike a lift, a cancelled touch drops the pending event, though the value keeps its steps.
  changedWhileHeld_ = false;
  setNeedsDisplay();
}

void UIStepper::drawRect(Graphics::Context& context, const Rect&) {
  const Rect b = bounds();
  const Color tint = tintColor();
  const Color dim = tint.WithAlpha(tint.alpha * 0.35);
  const Rect outline = b.Inset(0.5, 0.5);
  if (pressed_ && isHighlighted()) {
    // The clip keeps the square-cornered half inside the rounded outline; restoring the state
    // lifts it again before the strokes below.
    context.SaveState();
    context.BeginPath();
    context.AddRoundedRect(outline, kCornerRadius);
    context.Clip();
    context.SetFillColor(tint.WithAlpha(tint.alpha * 0.15));
    const double half = b.size.width / 2;
    context.FillRect(Rect(pressed_ < 0 ? b.MinX() : b.MinX() + half, b.MinY(), half, b.size.height));
    context.RestoreState();
  }
  context.SetLineWidth(1);
  context.SetStrokeColor(isEnabled() ? tint : dim);
  context.BeginPath();
  context.AddRoundedRect(outline, kCornerRadius);
  context.StrokePath();
  // A line of width 1 centred on a half coordinate fills one whole column: at width 94 it runs
  // from 47 to 48.
  const double mid = std::round(b.MidX()) + 0.5;
  context.BeginPath();
  context.MoveTo({mid, b.MinY()});
  context.AddLineTo({mid, b.MaxY()});
  context.StrokePath();
  // The minus and the plus, greyed where no step is possible.
  const double y = b.MidY();
  const double minusX = b.MinX() + b.size.width / 4, plusX = b.MinX() + b.size.width * 3 / 4;
  context.SetLineWidth(1.5);
  context.SetStrokeColor(canStep(-1) ? tint : dim);
  context.BeginPath();
  context.MoveTo({minusX - kGlyph / 2, y});
  context.AddLineTo({minusX + kGlyph / 2, y});
  context.StrokePath();
  context.SetStrokeColor(canStep(1) ? tint : dim);
  context.BeginPath();
  context.MoveTo({plusX - kGlyph / 2, y});
  context.AddLineTo({plusX + kGlyph / 2, y});
  context.MoveTo({plusX, y - kGlyph / 2});
  context.AddLineTo({plusX, y + kGlyph / 2});
  context.StrokePath();
}

}  // namespace UI
