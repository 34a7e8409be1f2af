// A control: a view with enabled, highlighted and selected states that tracks a finger and tells
// its targets of control events (touch down, drags inside and outside, up inside and outside,
// cancel, value changed). A finger counts as inside while it is within 70 points of the bounds.
// Subclasses follow a touch through the tracking calls, or send events of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Host/UI/UIView.h"

namespace UI {

// The platform's numbering.
enum UIControlEvents : uint32_t {
  UIControlEventTouchDown = 1 << 0,
  UIControlEventTouchDownRepeat = 1 << 1,
  UIControlEventTouchDragInside = 1 << 2,
  UIControlEventTouchDragOutside = 1 << 3,
  UIControlEventTouchDragEnter = 1 << 4,
  UIControlEventTouchDragExit = 1 << 5,
  UIControlEventTouchUpInside = 1 << 6,
  UIControlEventTouchUpOutside = 1 << 7,
  UIControlEventTouchCancel = 1 << 8,
  UIControlEventValueChanged = 1 << 12,
  UIControlEventAllTouchEvents = 0x00000FFF,
  UIControlEventAllEvents = 0xFFFFFFFF,
};

using UIControlState = uint32_t;
enum : UIControlState {
  UIControlStateNormal = 0,
  UIControlStateHighlighted = 1 << 0,
  UIControlStateDisabled = 1 << 1,
  UIControlStateSelected = 1 << 2,
};

enum class UIControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class UIControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class UIControl : public UIView {
 public:
  using Action = std::function<void(UIControl& sender)>;

  explicit UIControl(const Rect& frame = Rect());
  ~UIControl() override;

  // --- States. Subclasses that restyle themselves override the setters, calling these first.
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  UIControlState state() const;

  UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);
  UIControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);

  // --- Targets and actions, called in the order added, once per event sent. Targets are held
  // weakly: their actions stop when they are gone.
  void addAction(Action action, uint32_t events);
  template <class Target>
  void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(), uint32_t events);
  // `action` takes the sender as this control's own class or a base of it.
  template <class Target, class Sender>
  void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(Sender&), uint32_t events);
  // Those of `target` (every one when null) for any of `events`.
  void removeTarget(const void* target, uint32_t events);
  uint32_t allControlEvents() const;
  // Sends the events to their actions as if the control had them (from code).
  void sendActionsForControlEvents(uint32_t events);

  // --- Tracking one finger.
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }
  // True to follow the touch (the base always); the control is then highlighted.
  virtual bool beginTrackingWithTouch(const UITouch& touch, const UIEvent* event);
  // False stops following it.
  virtual bool continueTrackingWithTouch(const UITouch& touch, const UIEvent* event);
  virtual void endTrackingWithTouch(const UITouch* touch, const UIEvent* event);
  virtual void cancelTrackingWithEvent(const UIEvent* event);

  // How far outside its bounds a finger still counts as inside.
  static constexpr double kTrackingMargin = 70;

  void touchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void touchesMoved(const UITouchSet& touches, const UIEvent* event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void touchesCancelled(const UITouchSet& touches, const UIEvent* event) override;
  // A single tap (one finger, one tap) meant for a view behind an enabled control stays with
  // the control.
  bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

 protected:
  // Told after enabled, highlighted or selected changed (subclasses update their look).
  virtual void controlStateDidChange() {}

 private:
  struct TargetAction {
    const void* target = nullptr;
    std::function<bool()> alive;  // null for plain actions
    Action action;
    uint32_t events = 0;
  };
  void addTargetAction(const void* target, std::function<bool()> alive, Action action, uint32_t events);
  bool tracks(const UITouchSet& touches) const;
  bool isInside(const UITouch& touch) const;

  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  UIControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignment::Center;
  UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignment::Center;
  std::vector<TargetAction> targets_;
  bool tracking_ = false;
  bool touchInside_ = false;
  const UITouch* trackingTouch_ = nullptr;
};

template <class Target>
void UIControl::addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(), uint32_t events) {
  std::weak_ptr<Target> weak = target;
  addTargetAction(
      target.get(), [weak] { return !weak.expired(); },
      [weak, action](UIControl&) {
        if (auto t = weak.lock()) ((*t).*action)();
      },
      events);
}

template <class Target, class Sender>
void UIControl::addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(Sender&), uint32_t events) {
  std::weak_ptr<Target> weak = target;
  addTargetAction(
      target.get(), [weak] { return !weak.expired(); },
      [weak, action](UIControl& sender) {
        auto* typed = dynamic_cast<Sender*>(&sender);
        if (auto t = weak.lock(); t && typed) ((*t).*action)(*typed);
      },
      events);
}

}  // namespace UI
