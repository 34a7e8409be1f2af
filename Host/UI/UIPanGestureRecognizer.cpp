// Pans: translation and velocity of the fingers' centre.
#include "Host/UI/UIPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "Host/Dispatch/Clock.h"
#include "Host/UI/UITouch.h"
#include "Host/UI/UIView.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// Follows the centre of the fingers in window coordinates, with the translation being centre -
// origin_ + offset_. When fingers join or leave, origin_ and offset_ are rebased together so that
// the translation does not jump. Timed samples of the translation are taken as touches begin and
// move, and the velocity comes from the oldest and newest of them. Values are converted to a
// view's coordinates only when asked for.
constexpr double kVelocityWindow = 0.1;

// A vector of the window's coordinates in `view`'s, and back.
Point VectorFromWindow(Point v, const UIView* view) {
  if (!view) return v;
  auto window = view->window();
  // Converting two points and subtracting drops the view's position and keeps its scale and
  // rotation. In a view at (100, 50) scaled by 2, the window vector (20, 0) becomes (10, 0).
  const Point a = view->convertPointFromView({0, 0}, window.get());
  const Point b = view->convertPointFromView(v, window.get());
  return {b.x - a.x, b.y - a.y};
}

Point VectorToWindow(Point v, const UIView* view) {
  if (!view) return v;
  auto window = view->window();
  const Point a = view->convertPointToView({0, 0}, window.get());
  const Point b = view->convertPointToView(v, window.get());
  return {b.x - a.x, b.y - a.y};
}

}  // namespace

Point UIPanGestureRecognizer::windowTranslation() const {
  const Point centre = locationInView(nullptr);
  // With origin (100, 100), offset (5, 0) and the centre at (130, 100), the translation is (35,
  // 0).
  return {centre.x - origin_.x + offset_.x, centre.y - origin_.y + offset_.y};
}

Point UIPanGestureRecognizer::translationInView(const UIView* view) const {
  return VectorFromWindow(windowTranslation(), view);
}

void UIPanGestureRecognizer::setTranslation(Point translation, const UIView* view) {
  const Point t = VectorToWindow(translation, view);
  origin_ = locationInView(nullptr);
  offset_ = t;
  // Samples taken against the old translation would make this jump look like speed.
  samples_.clear();
  addSample();
}

Point UIPanGestureRecognizer::velocityInView(const UIView* view) const {
  // A velocity needs two samples at different times; otherwise it is zero.
  if (samples_.size() < 2) return {};
  const Sample& first = samples_.front();
  const Sample& last = samples_.back();
  const double dt = last.time - first.time;
  if (dt <= 0) return {};
  return VectorFromWindow(
      {(last.translation.x - first.translation.x) / dt, (last.translation.y - first.translation.y) / dt}, view);
}

// Drops the oldest sample while the second is itself old enough to span the window. At time 0.16,
// samples from 0, 0.05, 0.12 and 0.16 lose only the first. Two are kept however old they are.
void UIPanGestureRecognizer::addSample() {
  const double now = Dispatch::Now();
  samples_.push_back({now, windowTranslation()});
  while (samples_.size() > 2 && now - samples_[1].time >= kVelocityWindow) samples_.pop_front();
}

Point UIPanGestureRecognizer::centreExcluding(const UITouchSet& excluded) const {
  Point sum;
  int count = 0;
  for (const auto& touch : trackedTouches()) {
    if (std::find(excluded.begin(), excluded.end(), touch) != excluded.end()) continue;
    const Point p = touch->locationInView(nullptr);
    sum.x += p.x;
    sum.y += p.y;
    ++count;
  }
  return count ? Point{sum.x / count, sum.y / count} : Point{};
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, const UIEvent&) {
  // The new touches are already among the tracked ones. Too many fingers fail a pan that has not
  // begun, but a running one just ignores the newcomers.
  if (int(trackedTouches().size()) > maximumTouches_) {
    if (state() == UIGestureRecognizerState::Possible) {
      setState(UIGestureRecognizerState::Failed);
      return;
    }
    for (const auto& touch : touches) ignoreTouch(*touch);
    return;
  }
  // Equal counts mean that no earlier finger is down, so a new pan starts from zero.
  if (trackedTouches().size() == touches.size()) {
    origin_ = locationInView(nullptr);
    offset_ = {};
    samples_.clear();
  } else {
    // The centre moves with the new finger; the translation must not.
    const Point centre = centreExcluding(touches);
    // A finger moved from 100 to 130 stores 30 as the offset; a second landing at 230 moves the
    // origin to 180, and the translation stays 30.
    offset_ = {centre.x - origin_.x + offset_.x, centre.y - origin_.y + offset_.y};
    origin_ = locationInView(nullptr);
  }
  addSample();
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet&, const UIEvent&) {
  // Sampled before the state changes, so a handler reading the velocity sees this move too.
  addSample();
  if (isContinuous(state())) {
    setState(UIGestureRecognizerState::Changed);
    return;
  }
  if (int(trackedTouches().size()) < minimumTouches_) return;
  const Point t = windowTranslation();
  if (std::hypot(t.x, t.y) >= kHysteresis) setState(UIGestureRecognizerState::Began);
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet& touches, const UIEvent&) {
  // Lifted fingers are still tracked at this point, so they are subtracted here and excluded from
  // the centre below.
  const int remaining = int(trackedTouches().size() - touches.size());
  if (isContinuous(state())) {
    if (remaining < minimumTouches_) {
      setState(UIGestureRecognizerState::Ended);
      return;
    }
  } else if (remaining == 0) {
    setState(UIGestureRecognizerState::Failed);
    return;
  }
  // The others go on from their own centre.
  offset_ = windowTranslation();
  // Must follow the offset, since windowTranslation reads the old origin_.
  origin_ = centreExcluding(touches);
}

void UIPanGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  origin_ = offset_ = {};
  samples_.clear();
}

}  // namespace UI
