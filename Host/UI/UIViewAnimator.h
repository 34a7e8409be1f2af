// The engine behind block animations. A block's changes of a view's animatable properties set
// the view's (model) values at once and start property animations that carry what the screen
// shows (the presentation) from the old value to the model value on the run loop's clock. A
// block's completion runs when its last animation ends, on a run-loop turn of its own.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Host/UI/UIViewAnimation.h"

namespace Dispatch {
class Timer;
}

namespace UI {

class UIView;

enum class UIViewAnimatedProperty { Center = 0, Bounds, Transform, Alpha, BackgroundColor };

class UIViewAnimator {
 public:
  static UIViewAnimator& shared();

  // --- Called by the view's setters before a change.
  static bool isCapturing() { return captureDepth_ > 0; }
  void willSet(UIView& view, UIViewAnimatedProperty property);

  // --- The block API (see UIView::animateWithDuration).
  void animate(double duration, double delay, UIViewAnimationOptions options, const std::function<void()>& animations,
               UIViewAnimationCompletion completion);
  void transition(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to, double duration,
                  UIViewAnimationOptions options, UIViewAnimationCompletion completion);
  void performWithoutAnimation(const std::function<void()>& actions);
  bool animationsEnabled() const { return enabled_; }
  void setAnimationsEnabled(bool enabled) { enabled_ = enabled; }

  // --- What others read.
  UIViewPresentation presentation(const UIView& view) const;
  // True while an animation of the view that takes no touches is running or waiting for its delay.
  bool ignoresTouches(const UIView& view) const;
  bool isAnimating(const UIView& view) const;
  size_t runningAnimationCount() const;

 private:
  UIViewAnimator() = default;

  struct Group {
    uint64_t order = 0;
    double begin = 0;  // after the delay
    double duration = 0;
    UIViewAnimationCurve curve = UIViewAnimationCurve::EaseInOut;
    UIViewAnimationOptions options = 0;
    UIViewAnimationCompletion completion;
    int pending = 0;  // property animations (or the transition) still running
    bool finished = true;
    bool ended = false;
    double end() const { return begin + duration; }
    double progress(double now) const;
  };
  struct PropertyAnimation {
    // The property's field of each: from the old value to the model value the block left.
    UIViewPresentation from;
    UIViewPresentation to;
    std::shared_ptr<Group> group;
  };
  struct ViewAnimations {
    std::shared_ptr<UIView> view;  // kept alive while it animates
    std::array<std::optional<PropertyAnimation>, 5> properties;
    bool empty() const;
  };
  struct Transition {
    std::shared_ptr<UIView> from;
    std::shared_ptr<UIView> to;
    UIViewAnimationOptions kind = 0;
    std::shared_ptr<Group> group;
  };
  struct Change {
    std::shared_ptr<UIView> view;
    UIViewAnimatedProperty property;
    UIViewPresentation oldValue;
  };
  struct Capture {
    uint64_t order = 0;     // blocks are numbered as they begin
    bool disabled = false;  // performWithoutAnimation
    double duration = 0;
    double delay = 0;
    UIViewAnimationCurve curve = UIViewAnimationCurve::EaseInOut;
    UIViewAnimationOptions options = 0;
    std::vector<Change> changes;
  };

  std::shared_ptr<Group> makeGroup(uint64_t order, double delay, double duration, UIViewAnimationCurve curve,
                                   UIViewAnimationOptions options, UIViewAnimationCompletion completion);
  void commit(Capture& capture, UIViewAnimationCompletion completion);
  void addAnimation(const Change& change, const std::shared_ptr<Group>& group);
  // One animation of the group stopped; the group ends when none is left.
  void animationStopped(const std::shared_ptr<Group>& group, bool finished);
  void finishGroup(const std::shared_ptr<Group>& group);
  void tick();
  void scheduleTick();
  void markNeedsComposite(const UIView& view) const;

  static inline int captureDepth_ = 0;
  bool enabled_ = true;
  uint64_t nextOrder_ = 0;
  std::vector<Capture> captures_;
  std::unordered_map<const UIView*, ViewAnimations> views_;
  std::vector<Transition> transitions_;
  std::vector<std::shared_ptr<Group>> groups_;  // running, in the order their blocks began
  std::shared_ptr<Dispatch::Timer> timer_;
};

}  // namespace UI
