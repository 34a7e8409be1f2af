// The window: the top of a view tree, as large as the screen. It runs the update pass (layout,
// then drawing) once per run-loop turn in which something changed and, on screen, shows the
// result with the next display refresh; it tracks the fingers on it and sends their touches to
// the views they began on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIEvent.h"
#include "Host/UI/UIScreen.h"
#include "Host/UI/UITouch.h"
#include "Host/UI/UIView.h"

namespace UI {

class UIViewController;

// One finger's news: it came down, moved, lifted or was cancelled at a point of the window.
struct TouchChange {
  uint64_t identifier = 0;
  UITouchPhase phase = UITouchPhase::Began;
  Point location;
};

class UIWindow : public UIView {
 public:
  // A window starts hidden, with the screen's bounds; make it shown with makeKeyAndVisible.
  UIWindow();
  explicit UIWindow(const Rect& frame);
  ~UIWindow() override;

  std::shared_ptr<UIWindow> sharedWindow() { return std::static_pointer_cast<UIWindow>(shared_from_this()); }

  // Shows the window and makes it the one that gets touches and keyboard input.
  void makeKeyAndVisible();
  bool isKeyWindow() const;

  // --- The update pass. Requests made during a turn of the main run loop are served once, by a
  // block posted to it; updateIfNeeded serves them at once. Headless, compositing waits for a
  // snapshot (Compositor).
  void scheduleUpdate();
  void setNeedsComposite();
  bool needsComposite() const { return needsComposite_; }
  void updateIfNeeded();
  // How many update passes have run (tests count them).
  uint64_t updateCount() const { return updateCount_; }

  // --- Touches. Fingers that come down are hit-tested and keep their view until they lift.
  void handleTouchChanges(const std::vector<TouchChange>& changes, double timestamp);
  // Cancels every finger on the window (the application stopped being active).
  void cancelAllTouches(double timestamp);
  // Delivers the touches of an event to their views: began, moved, ended, then cancelled.
  virtual void sendEvent(const UIEvent& event);
  const UITouchSet& activeTouches() const { return activeTouches_; }

  // The screen's bounds changed: the window takes them (and autoresizes its subviews).
  void screenBoundsDidChange();

  // The window's next responder is the application.
  std::shared_ptr<UIResponder> nextResponder() const override;

  // --- The root view controller (UIWindowRootViewController.cpp): its view fills the window and
  // follows its size; it and the controllers under it hear of rotations and memory warnings.
  const std::shared_ptr<UIViewController>& rootViewController() const { return rootViewController_; }
  void setRootViewController(const std::shared_ptr<UIViewController>& controller);
  // The screen's orientation, unless the top controller refused to turn to it.
  UIInterfaceOrientation interfaceOrientation() const;

 private:
  // Around a change of the screen's bounds: the orientation turned from, when the interface turns.
  std::optional<UIInterfaceOrientation> beginInterfaceRotation();
  void finishInterfaceRotation(std::optional<UIInterfaceOrientation> from);
  std::shared_ptr<UIViewController> rootViewController_;
  std::optional<UIInterfaceOrientation> interfaceOrientation_;  // none: the screen's
  Foundation::ScopedObserver memoryWarningObserver_;            // removes itself with the window

  void runUpdate();
  void schedulePresent();
  bool viewHasTouch(const UIView* view) const;

  bool updateScheduled_ = false;
  bool updating_ = false;
  double drawnScale_ = 1;
  bool presentScheduled_ = false;
  double lastPresent_ = -1;
  bool needsComposite_ = true;
  uint64_t updateCount_ = 0;
  UITouchSet activeTouches_;
};

}  // namespace UI
