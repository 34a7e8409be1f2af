// Block animations: capturing a block's changes, running them on the clock, retargeting and
// completions, and the flip and dissolve transitions between two views.
#include "Host/UI/UIViewAnimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UIView.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// Turns property changes made inside a block into timed animations. While a block runs, willSet
// records each property's old value on a stack of captures; commit then pairs it with the new
// model value under a Group that holds clock, curve and completion. The model has its final value
// from the start, and presentation works out the on-screen value from the clock whenever it is
// asked. A one-shot timer drives tick, which asks for compositing, retires groups that have
// reached their end and then calls their completions. Transitions between two views share the same
// groups and timer.
constexpr double kFrameInterval = 1.0 / 60;
// Clock dates are sums of doubles: an end this close counts as reached.
constexpr double kTimeTolerance = 1e-6;

double Mix(double a, double b, double t) { return a + (b - a) * t; }

Point Mix(Point a, Point b, double t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }

Rect Mix(const Rect& a, const Rect& b, double t) {
  return Rect(Mix(a.origin, b.origin, t),
              Size{Mix(a.size.width, b.size.width, t), Mix(a.size.height, b.size.height, t)});
}

// An affine transform as rotation · [[sx, shear], [0, sy]] plus translation, so that turning and
// scaling interpolate as turning and scaling.
struct Decomposed {
  double tx, ty, angle, sx, sy, shear;
};

// The first column (a, b) gives the angle and sx; the second column, turned back by that angle,
// gives shear and sy. As sx is a length and so not negative, a mirroring shows up as a negative
// sy: a = -1, d = 1 becomes angle π, sx 1, sy -1.
Decomposed Decompose(const AffineTransform& t) {
  Decomposed d{t.tx, t.ty, 0, 0, 0, 0};
  d.sx = std::hypot(t.a, t.b);
  // A first column of zero length has no direction, so the angle is taken as 0 and the second
  // column is kept as it is.
  d.angle = d.sx > 0 ? std::atan2(t.b, t.a) : 0;
  const double c = std::cos(d.angle), s = std::sin(d.angle);
  d.shear = t.c * c + t.d * s;
  d.sy = -t.c * s + t.d * c;
  return d;
}

// The inverse of Decompose: multiplies the rotation by the scale and shear matrix and puts the
// translation back.
AffineTransform Recompose(const Decomposed& d) {
  const double c = std::cos(d.angle), s = std::sin(d.angle);
  return {d.sx * c, d.sx * s, d.shear * c - d.sy * s, d.shear * s + d.sy * c, d.tx, d.ty};
}

AffineTransform Mix(const AffineTransform& a, const AffineTransform& b, double t) {
  // The ends are returned untouched, so a finished animation shows the exact matrix and not one
  // rounded by the trip through angles.
  if (t <= 0) return a;
  if (t >= 1) return b;
  Decomposed da = Decompose(a), db = Decompose(b);
  // The shorter way round.
  double turn = db.angle - da.angle;
  // From 170° to -170° the plain difference is -340°; adding a full turn makes it +20°, passing
  // through 180°.
  if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
  if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
  return Recompose({Mix(da.tx, db.tx, t), Mix(da.ty, db.ty, t), da.angle + turn * t, Mix(da.sx, db.sx, t),
                    Mix(da.sy, db.sy, t), Mix(da.shear, db.shear, t)});
}

// No colour is clear; from or to clear, the other colour's hue fades in or out.
std::optional<Color> Mix(const std::optional<Color>& a, const std::optional<Color>& b, double t) {
  // The ends keep "no colour" as nullopt; in between, the result is a real colour with a partial
  // alpha.
  if (t >= 1) return b;
  if (t <= 0) return a;
  if (!a && !b) return std::nullopt;
  // The missing side borrows the other's red, green and blue at alpha 0, so only alpha moves.
  // Halfway from none to opaque red is red at alpha 0.5, not a darkened red.
  Color from = a ? *a : b->WithAlpha(0);
  Color to = b ? *b : a->WithAlpha(0);
  return Color{Mix(from.red, to.red, t), Mix(from.green, to.green, t), Mix(from.blue, to.blue, t),
               Mix(from.alpha, to.alpha, t)};
}

UIViewPresentation ModelValues(const UIView& view) {
  return {view.center(), view.bounds(), view.transform(), view.alpha(), view.backgroundColor()};
}

// Copies the one property and leaves the other fields of `into` alone, so a retargeted animation
// takes just that start value from the screen.
void CopyProperty(UIViewAnimatedProperty property, const UIViewPresentation& from, UIViewPresentation& into) {
  switch (property) {
    case UIViewAnimatedProperty::Center:
      into.center = from.center;
      break;
    case UIViewAnimatedProperty::Bounds:
      into.bounds = from.bounds;
      break;
    case UIViewAnimatedProperty::Transform:
      into.transform = from.transform;
      break;
    case UIViewAnimatedProperty::Alpha:
      into.alpha = from.alpha;
      break;
    case UIViewAnimatedProperty::BackgroundColor:
      into.backgroundColor = from.backgroundColor;
      break;
  }
}

// The property at `t` of the way from `from` to `to`, written into `into`.
void MixProperty(UIViewAnimatedProperty property, const UIViewPresentation& from, const UIViewPresentation& to,
                 double t, UIViewPresentation& into) {
  switch (property) {
    case UIViewAnimatedProperty::Center:
      into.center = Mix(from.center, to.center, t);
      break;
    case UIViewAnimatedProperty::Bounds:
      into.bounds = Mix(from.bounds, to.bounds, t);
      break;
    case UIViewAnimatedProperty::Transform:
      into.transform = Mix(from.transform, to.transform, t);
      break;
    case UIViewAnimatedProperty::Alpha:
      into.alpha = Mix(from.alpha, to.alpha, t);
      break;
    case UIViewAnimatedProperty::BackgroundColor:
      into.backgroundColor = Mix(from.backgroundColor, to.backgroundColor, t);
      break;
  }
}

// The curve sits in bits 16 to 19 and its number matches the enum: 2 << 16 gives 2, EaseOut.
// Numbers above 3 have no enumerator and are treated as EaseInOut by UIViewAnimationCurveValue.
UIViewAnimationCurve CurveOf(UIViewAnimationOptions options) { return UIViewAnimationCurve((options >> 16) & 0xF); }

}  // namespace

// The curve gives time and progress both as functions of a parameter s. The code first finds the s
// whose x is the elapsed fraction, then returns y at that s. For EaseInOut, x = 0.5 leads to s =
// 0.5 and y = 0.5 by symmetry.
double UIViewAnimationCurveValue(UIViewAnimationCurve curve, double x) {
  x = std::clamp(x, 0.0, 1.0);
  double x1, y1, x2, y2;  // the cubic Bézier's inner control points, ends at (0,0) and (1,1)
  switch (curve) {
    case UIViewAnimationCurve::Linear:
      return x;
    case UIViewAnimationCurve::EaseIn:
      x1 = 0.42, y1 = 0, x2 = 1, y2 = 1;
      break;
    case UIViewAnimationCurve::EaseOut:
      x1 = 0, y1 = 0, x2 = 0.58, y2 = 1;
      break;
    case UIViewAnimationCurve::EaseInOut:
    default:
      x1 = 0.42, y1 = 0, x2 = 0.58, y2 = 1;
      break;
  }
  // One coordinate of the curve at s. The start point is 0 and drops out; the end point is 1 and
  // leaves s³.
  auto bezier = [](double p1, double p2, double s) {
    const double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
  };
  // x(s) rises monotonically: halve the interval until it is found.
  double lo = 0, hi = 1, s = x;
  // Sixty halvings narrow the interval to about 2^-60, as fine as doubles need here, with a fixed
  // cost and no slope to divide by.
  for (int i = 0; i < 60; ++i) {
    s = (lo + hi) / 2;
    if (bezier(x1, x2, s) < x)
      lo = s;
    else
      hi = s;
  }
  return bezier(y1, y2, s);
}

UIViewAnimator& UIViewAnimator::shared() {
  // Never destroyed: views it keeps alive must not outlive the toolkit's other singletons.
  static UIViewAnimator* animator = new UIViewAnimator();
  return *animator;
}

// Stays 0 during the delay, so the view goes on showing the old value although its model has
// already changed. The duration test comes before the division and keeps it from dividing by zero.
double UIViewAnimator::Group::progress(double now) const {
  if (now < begin) return 0;
  if (duration <= 0 || now >= end() - kTimeTolerance) return 1;
  return UIViewAnimationCurveValue(curve, (now - begin) / duration);
}

// finishGroup uses this to drop a view's entry, so an entry left in views_ means that something
// still runs on that view.
bool UIViewAnimator::ViewAnimations::empty() const {
  return std::none_of(properties.begin(), properties.end(), [](const auto& p) { return p.has_value(); });
}

// --- Capturing

void UIViewAnimator::willSet(UIView& view, UIViewAnimatedProperty property) {
  // Must be called before the property changes, because the old value is read from the model.
  // Outside a block, or directly under performWithoutAnimation, nothing is recorded.
  if (captures_.empty() || captures_.back().disabled) return;
  auto shared = std::static_pointer_cast<UIView>(view.weak_from_this().lock());
  if (!shared) return;  // not yet in shared ownership (still being made)
  // Enclosing blocks are searched too. Alpha set from 1 to 0.5 and then to 0 in one block is
  // recorded once with 1, and commit reads 0, so it animates from 1 to 0. This also keeps a
  // property from appearing twice in one capture.
  for (const Capture& capture : captures_) {
    for (const Change& change : capture.changes) {
      if (change.view.get() == &view && change.property == property) return;  // the first old value holds
    }
  }
  // The snapshot holds all the values, but only the named property is mixed from it later. The
  // shared pointer keeps the view alive until commit.
  captures_.back().changes.push_back({shared, property, ModelValues(view)});
}

void UIViewAnimator::animate(double duration, double delay, UIViewAnimationOptions options,
                             const std::function<void()>& animations, UIViewAnimationCompletion completion) {
  Capture capture;
  // Taken before the block runs, so a parent has a lower order than the blocks nested in it,
  // although those commit first.
  capture.order = nextOrder_++;
  capture.duration = std::max(duration, 0.0);
  capture.delay = std::max(delay, 0.0);
  capture.curve = CurveOf(options);
  capture.options = options;
  // A nested block runs on its parent's clock unless told otherwise.
  for (auto it = captures_.rbegin(); it != captures_.rend(); ++it) {
    // Only the nearest enclosing block that isn't disabled counts. A nested 0.1 s block in a 0.3 s
    // parent runs for 0.3 s with the parent's delay, unless it overrides the duration.
    if (it->disabled) continue;
    if (!(options & UIViewAnimationOptionOverrideInheritedDuration)) {
      capture.duration = it->duration;
      capture.delay = it->delay;
    }
    if (!(options & UIViewAnimationOptionOverrideInheritedCurve)) capture.curve = it->curve;
    break;
  }
  // Tested after inheritance, so a nested block with duration 0 is still animated when it takes
  // over its parent's duration.
  const bool animated = enabled_ && capture.duration > 0 && !(captures_.size() && captures_.back().disabled);
  if (!animated) {
    // No capture is pushed here, so changes made in this block are recorded by an enclosing
    // animated block, if there is one directly around it.
    if (animations) animations();
    if (completion) Dispatch::RunLoop::Main().Post([completion] { completion(true); });
    return;
  }
  captures_.push_back(std::move(capture));
  ++captureDepth_;
  if (animations) animations();
  --captureDepth_;
  // Nested blocks push and pop in pairs, so the top is this block's capture again. It is looked up
  // afresh because their pushes may have moved the vector's storage.
  Capture done = std::move(captures_.back());
  // Popped before commit, so that the block no longer counts as open while its animations are set
  // up.
  captures_.pop_back();
  commit(done, std::move(completion));
}

void UIViewAnimator::performWithoutAnimation(const std::function<void()>& actions) {
  Capture capture;
  // The disabled capture on top stops willSet from recording and makes animate and transition
  // calls inside take their unanimated path. Popping it lets the enclosing block record again.
  capture.disabled = true;
  captures_.push_back(std::move(capture));
  ++captureDepth_;
  if (actions) actions();
  --captureDepth_;
  captures_.pop_back();
}

std::shared_ptr<UIViewAnimator::Group> UIViewAnimator::makeGroup(uint64_t order, double delay, double duration,
                                                                 UIViewAnimationCurve curve,
                                                                 UIViewAnimationOptions options,
                                                                 UIViewAnimationCompletion completion) {
  auto group = std::make_shared<Group>();
  group->order = order;
  // The clock starts when the group is made, after the block has run, so time spent in the block
  // doesn't shorten the animation.
  group->begin = Dispatch::Now() + delay;
  group->duration = duration;
  group->curve = curve;
  group->options = options;
  group->completion = std::move(completion);
  return group;
}

void UIViewAnimator::commit(Capture& capture, UIViewAnimationCompletion completion) {
  auto group =
      makeGroup(capture.order, capture.delay, capture.duration, capture.curve, capture.options, std::move(completion));
  if (capture.changes.empty()) {
    // Nothing to animate: the completion comes at once, as finished.
    if (group->completion) Dispatch::RunLoop::Main().Post([c = group->completion] { c(true); });
    return;
  }
  // Keeps groups_ sorted by order. A nested block with order 6 is inserted first; its parent with
  // order 5 then goes in front, so the parent's completion comes first when both end in the same
  // tick.
  auto later = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g->order > group->order; });
  groups_.insert(later, group);
  for (const Change& change : capture.changes) addAnimation(change, group);
  scheduleTick();
}

void UIViewAnimator::addAnimation(const Change& change, const std::shared_ptr<Group>& group) {
  const size_t index = size_t(change.property);
  ViewAnimations& entry = views_[change.view.get()];
  entry.view = change.view;
  // The target is the model as it stands after the block, so the last value set in the block wins.
  PropertyAnimation animation{change.oldValue, ModelValues(*change.view), group};
  if (auto& running = entry.properties[index]) {
    // A new animation of a running property replaces it; the old one did not finish.
    if (group->options & UIViewAnimationOptionBeginFromCurrentState) {
      // Must be read before the running animation is reset; afterwards presentation would give the
      // new model value. With alpha halfway from 0 to 1 on a linear curve and a new target of 0,
      // this starts from 0.5; without the option it starts from 1.
      CopyProperty(change.property, presentation(*change.view), animation.from);
    }
    // A copy of the pointer keeps the old group alive after the reset, for the call that follows.
    auto replaced = running->group;
    running.reset();
    animationStopped(replaced, false);
  }
  entry.properties[index] = animation;
  ++group->pending;
  markNeedsComposite(*change.view);
}

void UIViewAnimator::animationStopped(const std::shared_ptr<Group>& group, bool finished) {
  if (!finished) group->finished = false;
  // A group ends early only when its last pending change is replaced. If alpha is replaced while
  // center still runs, center goes on to its end and the completion then gets false.
  if (--group->pending > 0 || group->ended) return;
  // Cut short: its completion runs on a turn of its own, not inside the block that replaced it.
  group->ended = true;
  std::erase(groups_, group);
  if (group->completion) {
    Dispatch::RunLoop::Main().Post([c = group->completion, f = group->finished] { c(f); });
  }
}

// --- Transitions

void UIViewAnimator::transition(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to, double duration,
                                UIViewAnimationOptions options, UIViewAnimationCompletion completion) {
  // A null or parentless `from` gives no parent, which leads to the unanimated path; below that
  // check `from` can be relied on, while `to` may still be null.
  auto parent = from ? from->superview() : nullptr;
  if (parent && to && to != from) {
    const auto& siblings = parent->subviews();
    // The new view goes in directly above the old one, so it takes the same place among the
    // siblings.
    const size_t index = size_t(std::find(siblings.begin(), siblings.end(), from) - siblings.begin());
    parent->insertSubview(to, index + 1);
  }
  const UIViewAnimationOptions kind = options & (0xF << 20);
  const bool animated = enabled_ && duration > 0 && parent && kind != UIViewAnimationOptionTransitionNone &&
                        !(captures_.size() && captures_.back().disabled);
  if (!animated) {
    // Without animation the swap is complete before the call returns; only the completion waits
    // for the run loop.
    if (parent && from != to) from->removeFromSuperview();
    if (completion) Dispatch::RunLoop::Main().Post([completion] { completion(true); });
    return;
  }
  // The leaving view's controllers begin to disappear as the transition begins, as the arriving
  // one's appear; the view leaves the window at the end, when they hear that they did disappear.
  if (from != to) from->ownersWillLeaveWindow();
  auto group = makeGroup(nextOrder_++, 0, duration, CurveOf(options), options, std::move(completion));
  // The transition counts as one pending change. Its order is the newest handed out, so adding at
  // the back keeps groups_ sorted.
  group->pending = 1;
  groups_.push_back(group);
  transitions_.push_back({from, to, kind, group});
  markNeedsComposite(*from);
  scheduleTick();
}

// --- Running

void UIViewAnimator::finishGroup(const std::shared_ptr<Group>& group) {
  group->ended = true;
  for (auto it = views_.begin(); it != views_.end();) {
    for (auto& property : it->second.properties) {
      if (property && property->group == group) property.reset();
    }
    markNeedsComposite(*it->second.view);
    it = it->second.empty() ? views_.erase(it) : std::next(it);
  }
  for (auto it = transitions_.begin(); it != transitions_.end();) {
    if (it->group != group) {
      ++it;
      continue;
    }
    // The copy keeps both views alive once the entry is erased, and the old view leaves its parent
    // when the transition is no longer listed.
    Transition done = *it;
    it = transitions_.erase(it);
    if (done.to != done.from) done.from->removeFromSuperview();
    if (done.to) markNeedsComposite(*done.to);
  }
}

void UIViewAnimator::tick() {
  // The one-shot timer has fired; clearing it lets scheduleTick set the next one.
  timer_.reset();
  const double now = Dispatch::Now();
  std::vector<std::pair<UIViewAnimationCompletion, bool>> completions;
  // Iterates over a copy because finished groups are erased from groups_ inside the loop.
  const auto groups = groups_;
  for (const auto& group : groups) {
    if (group->ended || now < group->end() - kTimeTolerance) continue;
    finishGroup(group);
    std::erase(groups_, group);
    if (group->completion) completions.push_back({group->completion, group->finished});
  }
  // No values are stored per frame: asking for a composite is enough, as presentation computes
  // them from the clock.
  for (const auto& [view, entry] : views_) markNeedsComposite(*entry.view);
  for (const auto& transition : transitions_) {
    markNeedsComposite(*transition.from);
    if (transition.to) markNeedsComposite(*transition.to);
  }
  scheduleTick();
  // Called last, when the lists and the timer are settled, because a completion may start new
  // animations.
  for (auto& [completion, finished] : completions) completion(finished);
}

void UIViewAnimator::scheduleTick() {
  // With no groups left the timer is cancelled, so an idle animator doesn't wake the run loop.
  if (groups_.empty()) {
    if (timer_) timer_->Invalidate();
    timer_.reset();
    return;
  }
  const double now = Dispatch::Now();
  double next = now + kFrameInterval;
  // Wakes for the next frame or for the nearest end, whichever is first: an end 4 ms away is not
  // held until the 16.7 ms frame.
  for (const auto& group : groups_) next = std::min(next, group->end());
  // A little early rather than a little late: the end counts within the tolerance.
  const double delay = std::max(0.0, next - now - kTimeTolerance / 10);
  // A timer that fires early enough is kept; a later one is replaced, so one timer serves all
  // groups.
  if (timer_ && timer_->IsValid() && timer_->FireDate() <= now + delay) return;
  if (timer_) timer_->Invalidate();
  timer_ = Dispatch::RunLoop::Main().ScheduleTimer(delay, false, [this](Dispatch::Timer&) { tick(); });
}

void UIViewAnimator::markNeedsComposite(const UIView& view) const {
  // A view outside a window has nothing to redraw; its animation still runs on the clock.
  if (auto window = view.window()) window->setNeedsComposite();
}

// --- Reading

UIViewPresentation UIViewAnimator::presentation(const UIView& view) const {
  // Layers the result: model values first, then running properties over them, then transitions on
  // top, so a dissolve multiplies an alpha that may itself be animated.
  UIViewPresentation values = ModelValues(view);
  if (views_.empty() && transitions_.empty()) return values;
  const double now = Dispatch::Now();
  if (auto it = views_.find(&view); it != views_.end()) {
    for (size_t i = 0; i < it->second.properties.size(); ++i) {
      const auto& animation = it->second.properties[i];
      if (!animation) continue;
      MixProperty(UIViewAnimatedProperty(i), animation->from, animation->to, animation->group->progress(now), values);
    }
  }
  for (const Transition& transition : transitions_) {
    const bool isFrom = transition.from.get() == &view, isTo = transition.to.get() == &view;
    if (!isFrom && !isTo) continue;
    const double t = transition.group->progress(now);
    if (transition.kind == UIViewAnimationOptionTransitionCrossDissolve) {
      // At t = 0.25 an old view of alpha 0.8 shows at 0.6 and a new one of alpha 0.8 at 0.2.
      values.alpha *= isFrom ? 1 - t : t;
      continue;
    }
    // A flip: the old view turns edge-on in the first half, the new one turns in from edge-on.
    const bool firstHalf = t < 0.5;
    // Exactly one side shows at a time: the old view before t = 0.5, the new one from then on.
    if (isFrom != firstHalf) {
      values.alpha = 0;
      continue;
    }
    // The cosine is 1 at the start, 0.71 at t = 0.25 and 0 at the middle. It turns negative
    // afterwards, and the absolute value keeps the arriving view from being mirrored.
    const double squash = std::abs(std::cos(std::numbers::pi * t));
    const bool aboutVertical = transition.kind == UIViewAnimationOptionTransitionFlipFromLeft ||
                               transition.kind == UIViewAnimationOptionTransitionFlipFromRight;
    const AffineTransform turn = aboutVertical ? TransformMakeScale(squash, 1) : TransformMakeScale(1, squash);
    values.transform = TransformConcat(turn, values.transform);
  }
  return values;
}

// One running property without the option is enough to block touches, also during its delay. Only
// this view's own entries are looked at, not those of its superviews.
bool UIViewAnimator::ignoresTouches(const UIView& view) const {
  if (auto it = views_.find(&view); it != views_.end()) {
    for (const auto& animation : it->second.properties) {
      if (animation && !(animation->group->options & UIViewAnimationOptionAllowUserInteraction)) return true;
    }
  }
  return std::any_of(transitions_.begin(), transitions_.end(), [&](const Transition& t) {
    return (t.from.get() == &view || t.to.get() == &view) &&
           !(t.group->options & UIViewAnimationOptionAllowUserInteraction);
  });
}

bool UIViewAnimator::isAnimating(const UIView& view) const {
  // An entry's presence is enough, since finishGroup erases entries that have become empty.
  // Animations still in their delay count too.
  return views_.count(&view) || std::any_of(transitions_.begin(), transitions_.end(), [&](const Transition& t) {
           return t.from.get() == &view || t.to.get() == &view;
         });
}

size_t UIViewAnimator::runningAnimationCount() const {
  // Counts each animated property by itself and each transition once: a view moving center and
  // alpha beside one flip gives 3.
  size_t count = transitions_.size();
  for (const auto& [view, entry] : views_) {
    count += size_t(
        std::count_if(entry.properties.begin(), entry.properties.end(), [](const auto& p) { return p.has_value(); }));
  }
  return count;
}

}  // namespace UI
