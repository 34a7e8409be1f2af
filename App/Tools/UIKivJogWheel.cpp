// The jog strip.
#include "App/Tools/UIKivJogWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "App/Shell/KivStyle.h"
#include "App/Tools/TrimToolImages.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UITouch.h"

namespace Tools {
namespace {

// Turns a horizontal drag into a time and lets it run on after a quick release. A touch records
// the starting point and time, moves map the distance from that start to a new time, and the end
// either reports the finish or starts a repeating timer. The timer lowers the speed until it is
// zero or the range ends, then reports the finish as a touch released inside. The picture shifts
// by a remainder of its tile width, so a small repeating image serves any distance. Listeners get
// control events and read the current time themselves.
constexpr int64_t kMaxTimeForWidth = 12000;
constexpr int64_t kMaxVelocity = 120000;
// In ticks per timer pass; a release slower than this finishes at once.
constexpr int64_t kDecelerationVelocity = 80;

}  // namespace

UIKivJogWheel::UIKivJogWheel(const UI::Rect& frame)
    : jogWheelImage_(std::make_shared<UI::UIImageView>()), shadowImage_(std::make_shared<UI::UIImageView>()) {
  setFrame(frame);
  setAccessibilityIdentifier("jog-wheel");
  setClipsToBounds(true);
  setBackgroundColor(ToolColor(5, 0.5));
  layer().setCornerRadius(3);
  const UI::UIImage strip =
      ToolImageNamed("jogwheel").Resizable(Graphics::EdgeInsets{}, Graphics::ResizingMode::Tile);
  jogWheelImage_->setImage(strip.WithRenderingMode(Graphics::RenderingMode::Template));
  jogWheelImage_->setTintColor(ToolColor(8));
  jogImageWidth_ = int64_t(strip.PointSize().width);
  shadowImage_->setImage(ToolImageNamed("jogwheel-shadow").Resizable(Graphics::EdgeInsets{}));
  jogWheelImage_->setUserInteractionEnabled(false);
  shadowImage_->setUserInteractionEnabled(false);
}

void UIKivJogWheel::attachSubviews() {
  // May be called repeatedly. Inside the constructor there is no shared owner yet, so the flag
  // stays unset and a later call from layout, a touch or a move to a superview does the work.
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  addSubview(jogWheelImage_);
  addSubview(shadowImage_);
}

UIKivJogWheel::~UIKivJogWheel() { endDeceleration(); }

// A range of 60000 ticks gives 12000 for a full-width drag, while a range of 6000 gives 6000, so
// one drag can cover a short range whole.
void UIKivJogWheel::setSpan() { maxTimeForWidth_ = std::min(endTime_.value - startTime_.value, kMaxTimeForWidth); }

void UIKivJogWheel::setStartTime(Time time) {
  startTime_ = time;
  setSpan();
}

void UIKivJogWheel::setEndTime(Time time) {
  endTime_ = time;
  setSpan();
}

void UIKivJogWheel::setCurrentTime(Time time) {
  if (time.value == currentTime_.value) return;
  currentTime_ = time;
  // During a drag the strip follows the finger directly, so moving it here as well would make it
  // jump to the snapped time.
  if (!held_) adjustJogImageForOffset(int64_t(double(currentTime_.value - startTime_.value) * pixelsPerTime_));
}

void UIKivJogWheel::layoutSubviews() {
  attachSubviews();
  const double w = bounds().size.width, h = bounds().size.height;
  // The strip starts one tile to the left and is one tile wider, so a shift to the right of less
  // than a tile uncovers no gap.
  stripFrame_ = UI::Rect(-double(jogImageWidth_), 0, w + double(jogImageWidth_), h);
  jogWheelImage_->setFrame(stripFrame_);
  shadowImage_->setFrame(bounds());
  pixelsPerTime_ = maxTimeForWidth_ > 0 ? w / double(maxTimeForWidth_) : 0;
}

void UIKivJogWheel::adjustJogImageForOffset(int64_t offset) {
  // With a tile of 12, an offset of 30 becomes 6, which looks the same. The zero check avoids a
  // remainder by zero when there is no picture.
  const int64_t shift = jogImageWidth_ > 0 ? offset % jogImageWidth_ : 0;
  jogWheelImage_->setFrame(stripFrame_.Offset(double(shift), 0));
}

Time UIKivJogWheel::clamped(Time time) const {
  if (time.value < startTime_.value) time.value = startTime_.value;
  // Checked last, so the end wins if the range is reversed.
  if (time.value > endTime_.value) time.value = endTime_.value;
  return time;
}

void UIKivJogWheel::endDeceleration() {
  timeVelocity_ = 0;
  if (decelerateTimer_) decelerateTimer_->Invalidate();
  decelerateTimer_.reset();
  decelerating_ = false;
}

void UIKivJogWheel::stopDecelerating() {
  if (!decelerating()) return;
  // The state is cleared before the event, so a handler already sees the wheel at rest.
  endDeceleration();
  sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
}

bool UIKivJogWheel::beginTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent*) {
  attachSubviews();
  // Catching a turning wheel stops it without a finish event; the touch-down below follows
  // directly.
  endDeceleration();
  setSpan();
  startTouchPosition_ = lastTouchPosition_ = touch.locationInView(this);
  // Moves are measured from this time and the first touch point, so rounding to steps does not add
  // up over a drag.
  touchStartTime_ = currentTime_;
  held_ = true;
  timeVelocity_ = 0;
  jogDirection_ = 0;
  sendActionsForControlEvents(UI::UIControlEventTouchDown);
  return true;
}

void UIKivJogWheel::calculateChangesWithTouch(const UI::UITouch& touch, bool calculateVelocity) {
  const UI::Point point = touch.locationInView(this);
  const double w = bounds().size.width;
  jogDirection_ = point.x < lastTouchPosition_.x ? 2 : 1;
  const double dx = point.x - startTouchPosition_.x;
  // Dragging 75 of 300 points with a span of 12000 gives 3000 ticks before snapping.
  const int64_t dt = w > 0 ? SnappedToStep(int64_t(dx / w * double(maxTimeForWidth_)), timeStep_) : 0;
  Time t = touchStartTime_;
  t.value += dt;
  if (t.value != currentTime_.value) {
    setCurrentTime(clamped(t));
    sendActionsForControlEvents(UI::UIControlEventValueChanged);
  }
  // Uses the unsnapped distance, so the strip glides with the finger while the time moves in
  // steps.
  adjustJogImageForOffset(int64_t(dx + double(touchStartTime_.value - startTime_.value) * pixelsPerTime_));
  if (calculateVelocity && w > 0) {
    // The speed is the ticks covered since the previous touch event: 10 of 300 points gives 400.
    // It has no sign; the direction is kept apart.
    const int64_t v = std::min(int64_t(std::abs(point.x - lastTouchPosition_.x) / w * double(maxTimeForWidth_)), kMaxVelocity);
    timeVelocity_ = SnappedToStep(v, timeStep_);
  }
  lastTouchPosition_ = point;
}

bool UIKivJogWheel::continueTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent*) {
  calculateChangesWithTouch(touch, true);
  return true;
}

void UIKivJogWheel::endTrackingWithTouch(const UI::UITouch* touch, const UI::UIEvent*) {
  held_ = false;
  if (!touch) return;
  // Keeps the speed of the last move; measuring again here would replace it with the lift's own
  // distance.
  calculateChangesWithTouch(*touch, false);
  if (timeVelocity_ < kDecelerationVelocity) {
    sendActionsForControlEvents(TouchFollower::endsInside(*this, *touch) ? UI::UIControlEventTouchUpInside
                                                                        : UI::UIControlEventTouchUpOutside);
    return;
  }
  decelerating_ = true;
  std::weak_ptr<UI::UIView> weak = sharedView();
  // The timer holds just a weak pointer, so a turning wheel can still be destroyed. A speed of 400
  // starts out at 4000 ticks a second.
  decelerateTimer_ = Dispatch::RunLoop::Main().ScheduleTimer(0.1, true, [weak](Dispatch::Timer& timer) {
    auto self = std::static_pointer_cast<UIKivJogWheel>(weak.lock());
    if (!self) return timer.Invalidate();
    self->handleDecelerationTimer();
  });
}

void UIKivJogWheel::handleDecelerationTimer() {
  if (!decelerating_) return;
  // Hidden while turning: it stops without a word.
  if (isHidden()) return endDeceleration();
  // Holds the wheel through the handlers, which may drop its last other owner.
  auto keep = sharedView();
  Time t = currentTime_;
  if (jogDirection_ == 1) t.value += timeVelocity_;
  if (jogDirection_ == 2) t.value -= timeVelocity_;
  setCurrentTime(clamped(t));
  sendActionsForControlEvents(UI::UIControlEventValueChanged);
  if (timeStep_ > 0) {
    // Takes off about 5% plus up to a step, in whole steps: with step 20, 400 drops to 360 and 100
    // to 80. At least one step goes each time, so the turning ends.
    const int64_t d = int64_t(double(timeVelocity_) * 0.05) + timeStep_;
    timeVelocity_ -= d - d % timeStep_;
  } else {
    timeVelocity_ -= int64_t(double(timeVelocity_) * 0.05) + 1;
  }
  if (timeVelocity_ < 1) timeVelocity_ = 0;
  const bool atEnd = (jogDirection_ == 1 && currentTime_.value >= endTime_.value) ||
                     (jogDirection_ == 2 && currentTime_.value <= startTime_.value);
  if (timeVelocity_ == 0 || atEnd) {
    endDeceleration();
    sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  }
}

void UIKivJogWheel::touchesBegan(const UI::UITouchSet& touches, const UI::UIEvent* event) {
  follower_.touchesBegan(*this, touches, event);
}
void UIKivJogWheel::touchesMoved(const UI::UITouchSet& touches, const UI::UIEvent* event) {
  follower_.touchesMoved(*this, touches, event);
}
void UIKivJogWheel::touchesEnded(const UI::UITouchSet& touches, const UI::UIEvent* event) {
  follower_.touchesEnded(*this, touches, event);
}
void UIKivJogWheel::touchesCancelled(const UI::UITouchSet& touches, const UI::UIEvent* event) {
  follower_.touchesCancelled(*this, touches, event);
}

}  // namespace Tools
