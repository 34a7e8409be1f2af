// The scrub and mark bar.
#include "App/Tools/UIKivTrimmer.h"

#include <cmath>
#include <cstdlib>

#include "App/Shell/KivStyle.h"
#include "App/Tools/TrimToolImages.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Host/UI/UITouch.h"

namespace Tools {

// Maps times to positions along a thin bar and turns handle drags back into times. Layout places
// the playhead and marks through xOfTime and stores the enlarged touch rectangles; a touch that
// lands in one picks the mark, and later moves go through timeAtX and are checked against the
// other mark and the ends of the span. The owner hears of this through control events alone. Span
// and step should be set before the marks, since the mark setters read them.
UIKivTrimmer::UIKivTrimmer(const UI::Rect& frame)
    : track_(std::make_shared<UI::UIView>()),
      fill_(std::make_shared<UI::UIView>()),
      current_(std::make_shared<UI::UIView>()),
      markIn_(std::make_shared<UI::UIImageView>()),
      markOut_(std::make_shared<UI::UIImageView>()) {
  setFrame(frame);
  setBackgroundColor(UI::Color::Clear());
  setAccessibilityIdentifier("trimmer");
  track_->setBackgroundColor(ToolColor(5));
  track_->layer().setBorderColor(ToolColor(59));
  track_->layer().setBorderWidth(1);
  fill_->setBackgroundColor(ToolColor(9));
  current_->setBackgroundColor(ToolColor(58));
  current_->layer().setBorderColor(ToolColor(59));
  current_->layer().setBorderWidth(1);
  markIn_->setImage(ToolImageNamed("markin"));
  markIn_->setContentMode(UI::ContentMode::BottomLeft);
  markOut_->setImage(ToolImageNamed("markout"));
  markOut_->setContentMode(UI::ContentMode::BottomRight);
}

// Does nothing until a shared pointer owns the control, which is not yet so in the constructor.
// Several entry points call it, and attached_ keeps the subviews and the recognizer from being
// added twice.
void UIKivTrimmer::attachSubviews() {
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  for (const auto& view : {track_, fill_, current_}) addSubview(view);
  addSubview(markIn_);
  addSubview(markOut_);
  auto doubleTap = std::make_shared<UI::UITapGestureRecognizer>([this](UI::UIGestureRecognizer& gesture) {
    if (gesture.state() == UI::UIGestureRecognizerState::Ended) handleDoubleTap();
  });
  doubleTap->setNumberOfTapsRequired(2);
  // Touches are held back while a double tap is still possible, so double-tapping a handle does
  // not also begin a drag.
  doubleTap->setDelaysTouchesBegan(true);
  doubleTap->setCancelsTouchesInView(true);
  addGestureRecognizer(doubleTap);
}

void UIKivTrimmer::setCurrentTime(Time time) {
  currentTime_ = time;
  setNeedsLayout();
}

void UIKivTrimmer::setMarkInTime(Time time) {
  // Keeps the in mark off the very end so the marked stretch is not empty: with the end at 6000
  // and a step of 20, 6000 becomes 5980.
  if (time.value == endTime_.value) time.value -= timeStep_;
  markInTime_ = time;
  setNeedsLayout();
}

void UIKivTrimmer::setMarkOutTime(Time time) {
  if (time.value == 0) time.value = timeStep_;
  markOutTime_ = time;
  setNeedsLayout();
}

void UIKivTrimmer::setHideMarks(bool hide) {
  hideMarks_ = hide;
  markIn_->setHidden(hide);
  markOut_->setHidden(hide);
  fill_->setHidden(hide);
}

// The usable stretch begins one point inside the track's 20-point margin, clear of its border. In
// bounds 342 wide, the middle of the span gives 21 + 150 = 171. Divides by the span, so callers
// must rule out an empty one first.
double UIKivTrimmer::xOfTime(int64_t value) const {
  const double width = bounds().size.width - 42;
  const double share = width * double(value - startTime_.value) / double(endTime_.value - startTime_.value);
  return 21 + std::floor(float(share));
}

// Not clamped: a point beyond the track gives a time outside the span, which the caller has to
// reject.
int64_t UIKivTrimmer::timeAtX(double x) const {
  const UI::Rect bar = track_->frame();
  const double span = double(endTime_.value - startTime_.value);
  const int64_t t = startTime_.value + int64_t(span * (x - bar.origin.x) / bar.size.width);
  return SnappedToStep(t, timeStep_);
}

void UIKivTrimmer::layoutSubviews() {
  attachSubviews();
  const double w = bounds().size.width, h = bounds().size.height;
  // An empty span would divide by zero in xOfTime; the earlier frames and touch rectangles stay as
  // they were.
  if (w <= 0 || h <= 0 || endTime_.value - startTime_.value <= 0) return;
  track_->setFrame(UI::Rect(20, h - 12, w - 40, 8));
  const double in = xOfTime(markInTime_.value), out = xOfTime(markOutTime_.value);
  fill_->setFrame(UI::Rect(in, h - 11, out - in, 6));
  current_->setFrame(UI::Rect(xOfTime(currentTime_.value) - 2, h - 11, 5, 6));
  markIn_->setFrame(UI::Rect(in - 20, h - 39, 20, 35));
  markOut_->setFrame(UI::Rect(out, h - 39, 20, 35));
  // Negative insets enlarge: each 20 by 35 handle gets a 60 by 43 touch area. The two overlap once
  // the handles are less than 40 points apart, and the in mark, tested first, then wins.
  markInRect_ = markIn_->frame().Inset(-20, -4);
  markOutRect_ = markOut_->frame().Inset(-20, -4);
}

bool UIKivTrimmer::beginTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent*) {
  attachSubviews();
  if (hideMarks_) return false;
  touchStartPoint_ = touch.locationInView(this);
  touchTrackChanges_ = false;
  if (markInRect_.Contains(touchStartPoint_)) {
    touchType_ = 0;
    setCurrentTime(markInTime_);
  } else if (markOutRect_.Contains(touchStartPoint_)) {
    touchType_ = 1;
    setCurrentTime(markOutTime_);
  } else {
    touchType_ = 2;
    return false;
  }
  sendActionsForControlEvents(UI::UIControlEventTouchDown);
  sendActionsForControlEvents(UI::UIControlEventValueChanged);
  setNeedsLayout();
  return true;
}

bool UIKivTrimmer::continueTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent*) {
  if (hideMarks_) return false;
  const UI::Point point = touch.locationInView(this);
  // Small finger jitter must not move a mark. Once the touch has strayed more than 4 points
  // sideways the flag stays set, so coming back near the start still drags.
  if (!touchTrackChanges_ && std::abs(point.x - touchStartPoint_.x) > 4) touchTrackChanges_ = true;
  if (!touchTrackChanges_ || track_->frame().size.width <= 0) return true;
  const int64_t t = timeAtX(point.x);
  bool changed = false;
  // A time past the other mark or the end of the span is ignored rather than clamped, so the mark
  // rests at the last accepted position.
  if (touchType_ == 1 && markInTime_.value < t && t <= endTime_.value) {
    markOutTime_.value = t;
    currentTime_.value = t;
    changed = true;
  } else if (touchType_ == 0 && t != markInTime_.value && startTime_.value <= t && t < markOutTime_.value) {
    markInTime_.value = t;
    currentTime_.value = t;
    changed = true;
  }
  if (changed) {
    sendActionsForControlEvents(UI::UIControlEventValueChanged);
    setNeedsLayout();
  }
  return true;
}

void UIKivTrimmer::endTrackingWithTouch(const UI::UITouch* touch, const UI::UIEvent*) {
  if (hideMarks_) return;
  const bool inside = touch && TouchFollower::endsInside(*this, *touch);
  sendActionsForControlEvents(inside ? UI::UIControlEventTouchUpInside : UI::UIControlEventTouchUpOutside);
}

// Sends the same three events as a finished handle drag, so the owner needs no separate path for
// it. The playhead time is left alone.
void UIKivTrimmer::handleDoubleTap() {
  sendActionsForControlEvents(UI::UIControlEventTouchDown);
  markInTime_ = startTime_;
  markOutTime_ = endTime_;
  setNeedsLayout();
  sendActionsForControlEvents(UI::UIControlEventValueChanged);
  sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
}

void UIKivTrimmer::touchesBegan(const UI::UITouchSet& touches, const UI::UIEvent* event) {
  follower_.touchesBegan(*this, touches, event);
}
void UIKivTrimmer::touchesMoved(const UI::UITouchSet& touches, const UI::UIEvent* event) {
  follower_.touchesMoved(*this, touches, event);
}
void UIKivTrimmer::touchesEnded(const UI::UITouchSet& touches, const UI::UIEvent* event) {
  follower_.touchesEnded(*this, touches, event);
}
void UIKivTrimmer::touchesCancelled(const UI::UITouchSet& touches, const UI::UIEvent* event) {
  follower_.touchesCancelled(*this, touches, event);
}

}  // namespace Tools
