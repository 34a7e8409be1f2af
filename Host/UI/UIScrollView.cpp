// Scrolling by drags and flicks, rubber-band edges, animated offsets, zooming and indicators.
#include "Host/UI/UIScrollView.h"
#include "Host/UI/UITiledView.h"

#include <algorithm>
#include <cmath>

#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/RunLoop.h"

namespace UI {
namespace {

// Scrolls by shifting the view's own bounds origin, which is the content offset. Drags, animations
// and pinches reach it through applyOffset, which requests layout, moves the indicators and tells
// the delegate. When a drag ends, a resting point is worked out and a repeating timer eases toward
// it, as it does for animated offsets and zooms. One such motion runs at a time, since starting
// one stops the last. Zooming scales the delegate's view and rewrites the content size, from which
// the offset limits are computed.
constexpr double kStep = 1.0 / 60;
constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorMargin = 2.5;
constexpr double kIndicatorMinimumLength = 7;

// Past an edge a drag moves the content half as far.
double RubberBand(double value, double low, double high) {
  // With low at 0, an offset of -40 is shown as -20.
  if (value < low) return low - (low - value) / 2;
  if (value > high) return high + (value - high) / 2;
  return value;
}

double EaseOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

}  // namespace

UIScrollView::UIScrollView(const Rect& frame) : UIView(frame) {
  setClipsToBounds(true);
  pan_ = std::make_shared<UIPanGestureRecognizer>(
      [this](UIGestureRecognizer& recognizer) { handlePan(static_cast<UIPanGestureRecognizer&>(recognizer)); });
  pinch_ = std::make_shared<UIPinchGestureRecognizer>(
      [this](UIGestureRecognizer& recognizer) { handlePinch(static_cast<UIPinchGestureRecognizer&>(recognizer)); });
  pinch_->setEnabled(false);
  for (auto* indicator : {&verticalIndicator_, &horizontalIndicator_}) {
    *indicator = std::make_shared<UIView>();
    (*indicator)->setBackgroundColor(Color{0, 0, 0, 0.35});
    (*indicator)->layer().setCornerRadius(kIndicatorThickness / 2);
    (*indicator)->setUserInteractionEnabled(false);
    (*indicator)->setHidden(true);
  }
}

UIScrollView::~UIScrollView() { stopMotion(); }

void UIScrollView::setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) {
  delegate_ = delegate;
  updatePinchEnabled();
}

void UIScrollView::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  setNeedsLayout();
}

void UIScrollView::setContentInset(const EdgeInsets& insets) {
  contentInset_ = insets;
  setNeedsLayout();
}

Point UIScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point UIScrollView::maximumContentOffset() const {
  const Point low = minimumContentOffset();
  // Kept at or above the minimum, as std::clamp needs low <= high; content smaller than the view
  // thus has a single resting offset. Content 1000 high with a bottom inset of 20 in a 480 high
  // view ends at 540.
  return {std::max(low.x, contentSize_.width + contentInset_.right - bounds().Width()),
          std::max(low.y, contentSize_.height + contentInset_.bottom - bounds().Height())};
}

Point UIScrollView::clampedOffset(Point offset) const {
  const Point low = minimumContentOffset(), high = maximumContentOffset();
  return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

bool UIScrollView::canScrollHorizontally() const {
  return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool UIScrollView::canScrollVertically() const {
  return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

void UIScrollView::applyOffset(Point offset) {
  // An equal offset ends here, so the delegate hears of real moves only. It is told last, when the
  // bounds and indicators already match the new offset.
  if (offset == contentOffset()) return;
  setBounds(Rect(offset, bounds().size));
  setNeedsLayout();
  UITiledView::visibleAreaDidChange(*this);
  contentOffsetDidChange();
  updateIndicators();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void UIScrollView::setContentOffset(Point offset, bool animated) {
  // The new offset overrides a running motion, whose end callbacks are then not sent, since
  // finishMotion is what sends them.
  stopMotion();
  if (!animated) {
    applyOffset(offset);
    return;
  }
  if (offset == contentOffset()) return;
  startMotion(Motion::Animating, offset, kAnimationDuration);
}

void UIScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  Point offset = contentOffset();
  const Size size = bounds().size;
  // Far edges are checked first so that near edges win: a rect from 0 to 600 in a 320 wide view
  // first gives 280, then goes back to 0.
  if (rect.MaxX() > offset.x + size.width) offset.x = rect.MaxX() - size.width;
  if (rect.MinX() < offset.x) offset.x = rect.MinX();
  if (rect.MaxY() > offset.y + size.height) offset.y = rect.MaxY() - size.height;
  if (rect.MinY() < offset.y) offset.y = rect.MinY();
  setContentOffset(clampedOffset(offset), animated);
}

void UIScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  pan_->setEnabled(enabled);
}

void UIScrollView::setCanCancelContentTouches(bool cancels) {
  canCancelContentTouches_ = cancels;
  pan_->setCancelsTouchesInView(cancels);
}

void UIScrollView::setShowsVerticalScrollIndicator(bool shows) {
  showsVertical_ = shows;
  if (!shows) verticalIndicator_->setHidden(true);
}

void UIScrollView::setShowsHorizontalScrollIndicator(bool shows) {
  showsHorizontal_ = shows;
  if (!shows) horizontalIndicator_->setHidden(true);
}

void UIScrollView::didMoveToWindow() {
  // The recognisers need the view in shared ownership, which the constructor does not have.
  if (!pan_->view()) {
    addGestureRecognizer(pan_);
    addGestureRecognizer(pinch_);
  }
}

void UIScrollView::layoutSubviews() { updateIndicators(); }

// --- Dragging.

void UIScrollView::handlePan(UIPanGestureRecognizer& pan) {
  switch (pan.state()) {
    case UIGestureRecognizerState::Began: {
      const bool wasMoving = motion_ == Motion::Decelerating || motion_ == Motion::Animating;
      stopMotion();
      (void)wasMoving;
      tracking_ = true;
      dragging_ = true;
      dragStartOffset_ = contentOffset();
      pan.setTranslation({}, this);
      if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
      break;
    }
    case UIGestureRecognizerState::Changed: {
      const Point t = pan.translationInView(this);
      // Each change starts over from the drag's first offset with the whole translation, so the
      // halving past an edge is not applied on top of itself.
      Point offset = dragStartOffset_;
      if (canScrollHorizontally()) offset.x -= t.x;
      if (canScrollVertically()) offset.y -= t.y;
      const Point low = minimumContentOffset(), high = maximumContentOffset();
      if (bounces_) {
        offset = {RubberBand(offset.x, low.x, high.x), RubberBand(offset.y, low.y, high.y)};
      } else {
        offset = clampedOffset(offset);
      }
      applyOffset(offset);
      break;
    }
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled: {
      tracking_ = false;
      Point velocity = pan.velocityInView(this);
      // Negated because the offset grows as the finger moves up or left; an axis that cannot
      // scroll gets no speed and so does not count toward a flick.
      velocity = {canScrollHorizontally() ? -velocity.x : 0, canScrollVertically() ? -velocity.y : 0};
      if (pan.state() == UIGestureRecognizerState::Cancelled) velocity = {};
      const double speed = std::hypot(velocity.x, velocity.y);
      const bool flick = speed >= kMinimumDecelerationVelocity;
      // Where a flick comes to rest: the sum of the decaying speed.
      const double travel = flick ? decelerationRate_ / (1 - decelerationRate_) / 1000 : 0;
      // The rate is a factor per millisecond: with 0.998, travel is 0.499, so a flick at 1000
      // points a second aims 499 points further. A slower release has travel 0 and aims at where
      // it is.
      Point target = {contentOffset().x + velocity.x * travel, contentOffset().y + velocity.y * travel};
      if (pagingEnabled_) {
        const Size page = bounds().size;
        auto snap = [](double value, double start, double pageSize, double v) {
          if (pageSize <= 0) return value;
          // The direction picks the page from the current offset, whatever the flick's length:
          // with 320 wide pages, offset 340 goes to 640 moving forward and to 320 moving back. The
          // 0.01 keeps an offset a hair past a page, such as 321, from being sent a whole page on.
          // Without speed the nearest page is taken.
          const double index = v > 0 ? std::ceil((start) / pageSize - 0.01) : v < 0 ? std::floor(start / pageSize + 0.01)
                                                                                     : std::round(value / pageSize);
          return index * pageSize;
        };
        target = {snap(target.x, contentOffset().x, page.width, velocity.x),
                  snap(target.y, contentOffset().y, page.height, velocity.y)};
      }
      target = clampedOffset(target);
      Point velocityOut{velocity.x / 1000, velocity.y / 1000};  // points a millisecond, as reported
      if (auto d = delegate()) d->scrollViewWillEndDragging(*this, velocityOut, target);
      // Clamped again so that whatever the target holds after the delegate call, or whatever that
      // call did to the content size or insets, the rest lies inside the limits.
      target = clampedOffset(target);
      const bool decelerate = target != contentOffset();
      dragging_ = false;
      if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
      if (!decelerate) {
        hideIndicatorsLater();
        break;
      }
      // The time the speed takes to fall below a few points a second; an edge's bounce back
      // or a page's snap takes at least the animation's time.
      double duration = kAnimationDuration;
      // Solves speed * rate^ms = 10: 1000 points a second at 0.998 takes about 2.3 seconds. A
      // speed under 10 would give a negative time, which max replaces.
      if (flick) duration = std::max(duration, std::log(10 / speed) / std::log(decelerationRate_) / 1000);
      duration = std::min(duration, 2.5);
      if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
      startMotion(Motion::Decelerating, target, duration);
      break;
    }
    default: break;
  }
}

// --- Motion on the clock: decelerations, animated offsets and animated zooms.

void UIScrollView::startMotion(Motion motion, Point target, double duration, double zoomTarget) {
  stopMotion();
  motion_ = motion;
  motionFrom_ = contentOffset();
  motionTo_ = target;
  zoomFrom_ = zoomScale_;
  zoomTo_ = motion == Motion::Zooming ? zoomTarget : zoomScale_;
  motionStart_ = Dispatch::Now();
  motionDuration_ = duration;
  if (motion == Motion::Decelerating) decelerating_ = true;
  // Held weakly so the timer does not keep the view alive; the cast is needed because shared
  // ownership is recorded in UIResponder.
  std::weak_ptr<UIResponder> weak = weak_from_this();
  timer_ = Dispatch::RunLoop::Main().ScheduleTimer(kStep, true, [weak](Dispatch::Timer&) {
    if (auto self = std::static_pointer_cast<UIScrollView>(weak.lock())) self->stepMotion();
  });
}

void UIScrollView::stepMotion() {
  // Progress comes from the clock, not from counting steps, so after a late tick the motion
  // catches up. A zero duration finishes on the first step.
  const double t = motionDuration_ > 0 ? std::clamp((Dispatch::Now() - motionStart_) / motionDuration_, 0.0, 1.0) : 1;
  const double p = EaseOut(t);
  if (motion_ == Motion::Zooming) {
    // The scale goes first because it sets the content size. The anchor is unused here: while the
    // motion is Zooming, applyZoom leaves the offset to the call below.
    applyZoom(zoomFrom_ + (zoomTo_ - zoomFrom_) * p, {});
  }
  applyOffset({motionFrom_.x + (motionTo_.x - motionFrom_.x) * p, motionFrom_.y + (motionTo_.y - motionFrom_.y) * p});
  if (t >= 1) finishMotion();
}

void UIScrollView::stopMotion() {
  if (timer_) timer_->Invalidate();
  timer_.reset();
  motion_ = Motion::None;
  decelerating_ = false;
  zoomBouncing_ = false;
}

void UIScrollView::finishMotion() {
  // Read before stopMotion clears it. Stopping comes before the callbacks, so a motion the
  // delegate starts from one of them is not cancelled here.
  const Motion motion = motion_;
  stopMotion();
  auto d = delegate();
  if (motion == Motion::Decelerating) {
    if (d) d->scrollViewDidEndDecelerating(*this);
  } else if (motion == Motion::Animating) {
    if (d) d->scrollViewDidEndScrollingAnimation(*this);
  } else if (motion == Motion::Zooming) {
    zooming_ = false;
    if (d) d->scrollViewDidEndZooming(*this, zoomView().get(), zoomScale_);
  }
  hideIndicatorsLater();
}

// --- Zooming.

std::shared_ptr<UIView> UIScrollView::zoomView() {
  auto d = delegate();
  return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void UIScrollView::updatePinchEnabled() { pinch_->setEnabled(maximumZoomScale_ > minimumZoomScale_ && delegate()); }

void UIScrollView::setMinimumZoomScale(double scale) {
  minimumZoomScale_ = std::max(scale, 1e-3);
  updatePinchEnabled();
}

void UIScrollView::setMaximumZoomScale(double scale) {
  maximumZoomScale_ = std::max(scale, 1e-3);
  updatePinchEnabled();
}

void UIScrollView::applyZoom(double scale, Point anchor) {
  auto view = zoomView();
  if (!view || scale == zoomScale_) return;
  // The content point under the anchor stays under it.
  const Point before = contentOffset();
  const double ratio = scale / zoomScale_;
  zoomScale_ = scale;
  const Size size = view->bounds().size;
  view->setTransform(AffineTransform{scale, 0, 0, scale, 0, 0});
  // The transform scales about the centre, so the centre moves to half the scaled size to keep the
  // view's top left corner at the content's origin.
  view->setCenter({size.width * scale / 2, size.height * scale / 2});
  contentSize_ = {size.width * scale, size.height * scale};
  if (motion_ != Motion::Zooming) {
    // At ratio 2 with offset 100 and anchor 50, content point 150 moves to 300, so the offset
    // becomes 250.
    const Point anchored{(before.x + anchor.x) * ratio - anchor.x, (before.y + anchor.y) * ratio - anchor.y};
    applyOffset(zooming_ && bouncesZoom_ ? anchored : clampedOffset(anchored));
  }
  setNeedsLayout();
  if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

void UIScrollView::setZoomScale(double scale, bool animated) {
  scale = std::clamp(scale, minimumZoomScale_, maximumZoomScale_);
  if (!zoomView()) return;
  if (!animated) {
    applyZoom(scale, {});
    return;
  }
  if (scale == zoomScale_) return;
  // Keep the offset's proportion of the content.
  const double ratio = scale / zoomScale_;
  Point target{contentOffset().x * ratio, contentOffset().y * ratio};
  zooming_ = true;
  if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, zoomView().get());
  const Size size = zoomView()->bounds().size;
  const Size saved = contentSize_;
  // clampedOffset reads contentSize_, so the final size is put in for that one call and then taken
  // back; the motion's steps grow it from the present size.
  contentSize_ = {size.width * scale, size.height * scale};
  target = clampedOffset(target);
  contentSize_ = saved;
  startMotion(Motion::Zooming, target, kAnimationDuration, scale);
}

void UIScrollView::handlePinch(UIPinchGestureRecognizer& pinch) {
  auto view = zoomView();
  if (!view) return;
  // Locations in the view include the offset, as its bounds origin moves; taking it off leaves the
  // distance from the visible corner.
  const Point anchor{pinch.locationInView(this).x - contentOffset().x, pinch.locationInView(this).y - contentOffset().y};
  switch (pinch.state()) {
    case UIGestureRecognizerState::Began:
      stopMotion();
      zooming_ = true;
      pinchStartScale_ = zoomScale_;
      if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
      break;
    case UIGestureRecognizerState::Changed: {
      double scale = pinchStartScale_ * pinch.scale();
      if (bouncesZoom_) {
        // Past a limit the scale grows (or shrinks) ever more slowly.
        if (scale > maximumZoomScale_) scale = maximumZoomScale_ * std::pow(scale / maximumZoomScale_, 0.3);
        // With a minimum of 1, pinching to 0.5 shows about 0.81; with a maximum of 2, pinching to
        // 4 shows about 2.46.
        if (scale < minimumZoomScale_) scale = minimumZoomScale_ * std::pow(scale / minimumZoomScale_, 0.3);
      } else {
        scale = std::clamp(scale, minimumZoomScale_, maximumZoomScale_);
      }
      applyZoom(scale, anchor);
      break;
    }
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled: {
      const double limited = std::clamp(zoomScale_, minimumZoomScale_, maximumZoomScale_);
      if (limited != zoomScale_) {
        const double ratio = limited / zoomScale_;
        const Size size = view->bounds().size;
        const Size saved = contentSize_;
        contentSize_ = {size.width * limited, size.height * limited};
        const Point target = clampedOffset({(contentOffset().x + anchor.x) * ratio - anchor.x,
                                            (contentOffset().y + anchor.y) * ratio - anchor.y});
        contentSize_ = saved;
        startMotion(Motion::Zooming, target, kAnimationDuration, limited);
        // Set after startMotion, whose stopMotion clears it. zooming_ stays true until
        // finishMotion reports the end.
        zoomBouncing_ = true;
        break;
      }
      const Point settled = clampedOffset(contentOffset());
      applyOffset(settled);
      zooming_ = false;
      if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
      break;
    }
    default: break;
  }
}

// --- Indicators.

void UIScrollView::updateIndicators() {
  const Rect b = bounds();
  const bool moving = dragging_ || decelerating_ || motion_ != Motion::None;
  auto place = [&](const std::shared_ptr<UIView>& bar, bool shows, bool vertical) {
    const double visible = vertical ? b.Height() : b.Width();
    const double content = vertical ? contentSize_.height + contentInset_.top + contentInset_.bottom
                                    : contentSize_.width + contentInset_.left + contentInset_.right;
    if (!shows || content <= visible || visible <= 0) {
      bar->setHidden(true);
      return;
    }
    const double track = visible - 2 * kIndicatorMargin - kIndicatorThickness;
    const double offset = (vertical ? b.MinY() + contentInset_.top : b.MinX() + contentInset_.left);
    const double length = std::max(kIndicatorMinimumLength, track * visible / content);
    // For 1000 points of content in a 480 high view without insets, the track is 472 and the bar
    // about 227 long, so it travels about 245. The clamp holds it at the track's end during a
    // bounce.
    const double position = std::clamp(offset / (content - visible), 0.0, 1.0) * (track - length);
    if (vertical) {
      // The bars are subviews and would scroll away with the content, so the bounds origin is
      // added to pin them to the visible edge.
      bar->setFrame(Rect(b.MaxX() - kIndicatorMargin - kIndicatorThickness - indicatorInsets_.right,
                         b.MinY() + kIndicatorMargin + position, kIndicatorThickness, length));
    } else {
      bar->setFrame(Rect(b.MinX() + kIndicatorMargin + position,
                         b.MaxY() - kIndicatorMargin - kIndicatorThickness - indicatorInsets_.bottom, length,
                         kIndicatorThickness));
    }
    // At rest the frame is still updated but visibility is left alone, so a plain layout pass does
    // not bring the bars up.
    if (moving) {
      if (bar->superview().get() != this) addSubview(bar);
      bringSubviewToFront(bar);
      bar->setHidden(false);
      bar->setAlpha(1);
    }
  };
  place(verticalIndicator_, showsVertical_, true);
  place(horizontalIndicator_, showsHorizontal_, false);
}

void UIScrollView::flashScrollIndicators() {
  for (const auto& bar : {verticalIndicator_, horizontalIndicator_}) {
    if (bar->superview().get() != this) addSubview(bar);
  }
  verticalIndicator_->setHidden(!showsVertical_);
  horizontalIndicator_->setHidden(!showsHorizontal_);
  updateIndicators();
  hideIndicatorsLater();
}

void UIScrollView::hideIndicatorsLater() {
  // Each call makes the earlier waits stale, so the bars hide half a second after the latest one;
  // a drag or motion under way at that moment keeps them.
  const uint64_t generation = ++indicatorGeneration_;
  std::weak_ptr<UIResponder> weak = weak_from_this();
  Dispatch::RunLoop::Main().PerformAfterDelay(0.5, [weak, generation] {
    auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
    if (!self || self->indicatorGeneration_ != generation || self->dragging_ || self->motion_ != Motion::None) return;
    self->verticalIndicator_->setHidden(true);
    self->horizontalIndicator_->setHidden(true);
  });
}

}  // namespace UI
