// A gesture recogniser: attached to a view, it sees the touches of that view and its subviews
// before the views do, decides whether they make its gesture and then calls its actions. Its
// state runs Possible → (Began → Changed… → Ended | Cancelled) for continuous gestures, Possible →
// Ended (recognised) for discrete ones, or Possible → Failed. Which recogniser wins, which wait
// for others to fail and which run together is decided by the gesture environment.
//
// Recognisers live in shared ownership (std::make_shared); the view holds them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Host/UI/Geometry.h"
#include "Host/UI/UIResponder.h"

namespace UI {

class UIEvent;
class UITouch;
class UIView;
class UIWindow;
class UIGestureRecognizer;

// The platform's numbering.
enum class UIGestureRecognizerState {
  Possible = 0,
  Began = 1,
  Changed = 2,
  Ended = 3,
  Cancelled = 4,
  Failed = 5,
  Recognized = Ended,
};

// Held weakly by the recogniser. Each answer defaults to the platform's.
class UIGestureRecognizerDelegate {
 public:
  virtual ~UIGestureRecognizerDelegate() = default;
  // Asked when the recogniser would leave Possible; false makes it fail.
  virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) { return true; }
  // Asked before a new touch is given to the recogniser; false keeps it away for its whole life.
  virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, const UITouch& touch) {
    return true;
  }
  virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWith(UIGestureRecognizer& recognizer,
                                                                  UIGestureRecognizer& other) {
    return false;
  }
  // True: `recognizer` waits until `other` has failed (and fails when `other` succeeds).
  virtual bool gestureRecognizerShouldRequireFailureOf(UIGestureRecognizer& recognizer, UIGestureRecognizer& other) {
    return false;
  }
  virtual bool gestureRecognizerShouldBeRequiredToFailBy(UIGestureRecognizer& recognizer, UIGestureRecognizer& other) {
    return false;
  }
};

class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
 public:
  using Action = std::function<void(UIGestureRecognizer&)>;

  UIGestureRecognizer() = default;
  explicit UIGestureRecognizer(Action action);
  UIGestureRecognizer(const UIGestureRecognizer&) = delete;
  UIGestureRecognizer& operator=(const UIGestureRecognizer&) = delete;
  virtual ~UIGestureRecognizer();

  // --- Targets and actions, called in the order added on every state the gesture reaches. A
  // target is held weakly: its actions stop when it is gone.
  void addAction(Action action);
  // `action` takes this recogniser's own class (or a base of it): `&Screen::handlePinch`.
  template <class Target, class Recognizer>
  void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(Recognizer&));
  template <class Target>
  void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)());
  void removeTarget(const void* target);

  UIGestureRecognizerState state() const { return state_; }
  // The view it is attached to; null when it is attached to none.
  std::shared_ptr<UIView> view() const { return view_.lock(); }

  // A disabled recogniser gets no touches; disabling one in progress cancels it (or fails it).
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) { delegate_ = delegate; }

  // On recognising, the views' touches of the gesture are cancelled (default true).
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  // Views get a touch's beginning only once this recogniser failed (default false).
  bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
  void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
  // Views get a touch's end only once this recogniser has decided (default true).
  bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
  void setDelaysTouchesEnded(bool delays) { delaysTouchesEnded_ = delays; }

  // This recogniser waits until `other` has failed, and fails when `other` succeeds.
  void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);

  // Where the gesture is: the centre of its touches (their last places once they lifted), in
  // `view`'s coordinates (the window's when null).
  virtual Point locationInView(const UIView* view) const;
  size_t numberOfTouches() const;
  Point locationOfTouch(size_t index, const UIView* view) const;

  // --- What subclasses and the environment use.
  // Moves the state; the environment decides what a move out of Possible really does.
  void setState(UIGestureRecognizerState state);
  virtual void touchesBegan(const UITouchSet& touches, const UIEvent& event) {}
  virtual void touchesMoved(const UITouchSet& touches, const UIEvent& event) {}
  virtual void touchesEnded(const UITouchSet& touches, const UIEvent& event) {}
  virtual void touchesCancelled(const UITouchSet& touches, const UIEvent& event);
  // Back to Possible, forgetting the last gesture; overrides call the base.
  virtual void reset();
  virtual bool canPreventGestureRecognizer(const UIGestureRecognizer& other) const { return true; }
  virtual bool canBePreventedByGestureRecognizer(const UIGestureRecognizer& other) const { return true; }
  virtual bool shouldRequireFailureOfGestureRecognizer(const UIGestureRecognizer& other) const { return false; }
  virtual bool shouldBeRequiredToFailByGestureRecognizer(const UIGestureRecognizer& other) const { return false; }
  // The touch is given to this recogniser no more.
  void ignoreTouch(const UITouch& touch);
  // The touches it follows now.
  const UITouchSet& trackedTouches() const { return touches_; }
  // A delayed step of the gesture (a timeout, a minimum duration), dropped on reset.
  void performAfterDelay(double seconds, std::function<void()> block);
  void cancelDelayedPerforms();

  static constexpr bool isContinuous(UIGestureRecognizerState state) {
    return state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed;
  }
  bool isFinished() const {
    return state_ == UIGestureRecognizerState::Ended || state_ == UIGestureRecognizerState::Cancelled ||
           state_ == UIGestureRecognizerState::Failed;
  }

 private:
  friend class UIGestureEnvironment;
  friend class UIView;
  struct TargetAction {
    const void* target = nullptr;
    std::function<bool()> alive;  // null for plain actions
    Action action;
  };
  void addTargetAction(const void* target, std::function<bool()> alive, Action action);
  void sendActions();
  void setView(const std::shared_ptr<UIView>& view) { view_ = view; }
  // Keeps where the touches are (also after they lifted) for the location.
  void noteTouchLocations();

  std::vector<TargetAction> targets_;
  std::weak_ptr<UIView> view_;
  std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
  std::vector<std::weak_ptr<UIGestureRecognizer>> failureRequirements_;
  UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool delaysTouchesBegan_ = false;
  bool delaysTouchesEnded_ = true;

  // Kept by the environment.
  UITouchSet touches_;
  std::vector<Point> lastLocations_;  // window coordinates
  std::weak_ptr<UIWindow> window_;
  bool active_ = false;   // has had touches since its last reset
  bool pending_ = false;  // recognised, waiting for others to fail
  UIGestureRecognizerState pendingState_ = UIGestureRecognizerState::Possible;
  std::vector<std::weak_ptr<UIView>> touchViews_;  // where its touches began, for the views' say
  int pendingPerforms_ = 0;
  uint64_t performGeneration_ = 0;
};

template <class Target, class Recognizer>
void UIGestureRecognizer::addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(Recognizer&)) {
  std::weak_ptr<Target> weak = target;
  addTargetAction(
      target.get(), [weak] { return !weak.expired(); },
      [weak, action](UIGestureRecognizer& recognizer) {
        auto* typed = dynamic_cast<Recognizer*>(&recognizer);
        if (auto t = weak.lock(); t && typed) ((*t).*action)(*typed);
      });
}

template <class Target>
void UIGestureRecognizer::addTarget(const std::shared_ptr<Target>& target, void (Target::*action)()) {
  std::weak_ptr<Target> weak = target;
  addTargetAction(
      target.get(), [weak] { return !weak.expired(); },
      [weak, action](UIGestureRecognizer&) {
        if (auto t = weak.lock()) ((*t).*action)();
      });
}

}  // namespace UI
