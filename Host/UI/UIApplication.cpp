// The application's state machine and its windows.
#include "Host/UI/UIApplication.h"

#include <SDL.h>

#include <algorithm>

#include "Host/Dispatch/Clock.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIWindow.h"

namespace UI {

// Runs the application's life cycle as a state machine fed by the host's focus and minimise
// reports. The reports only record flags; settle compares them with the current state and takes
// the steps between, each telling the delegate first and then posting the notification. Nothing
// moves before launch or after termination. Windows are held weakly, so the application does not
// keep them alive.
UIApplication& UIApplication::shared() { return *sharedApplication(); }

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
  // Never destroyed: views and timers may reach it until the process ends.
  static auto* application = new std::shared_ptr<UIApplication>(new UIApplication());
  return *application;
}

// Returns strong references in a fresh list, so a caller can loop over it while windows are added
// or released.
std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
  std::vector<std::shared_ptr<UIWindow>> list;
  for (const auto& weak : windows_) {
    if (auto window = weak.lock()) list.push_back(window);
  }
  return list;
}

void UIApplication::addWindow(const std::shared_ptr<UIWindow>& window) {
  // Drops entries of windows that no longer exist, then adds the window only if it is not listed,
  // which keeps its first place in the order.
  std::erase_if(windows_, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : windows_) {
    if (weak.lock() == window) return;
  }
  windows_.push_back(window);
}

void UIApplication::makeKeyWindow(const std::shared_ptr<UIWindow>& window) { keyWindow_ = window; }

UIInterfaceOrientation UIApplication::statusBarOrientation() const {
  return UIScreen::mainScreen().profile().orientation;
}

void UIApplication::resetForTesting() {
  delegate_.reset();
  state_ = UIApplicationState::Inactive;
  launched_ = false;
  focused_ = true;
  minimized_ = false;
  terminating_ = false;
  // Goes through the setter so that SDL's screen saver setting is restored along with the flag.
  setIdleTimerDisabled(false);
  windows_.clear();
  keyWindow_.reset();
  firstResponder_.reset();
}

void UIApplication::setIdleTimerDisabled(bool disabled) {
  idleTimerDisabled_ = disabled;
  // Without a video driver (tests) these do nothing.
  if (disabled) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void UIApplication::post(const char* name) { Foundation::NotificationCenter::Default().Post(name, this); }

void UIApplication::finishLaunching(const LaunchOptions& options) {
  if (launched_) return;
  // Set before the delegate is called, so a nested launch returns at once, and before settle,
  // which does nothing until it is true.
  launched_ = true;
  if (delegate_) delegate_->didFinishLaunchingWithOptions(*this, options);
  settle();
}

void UIApplication::setHostFocused(bool focused) {
  focused_ = focused;
  settle();
}

void UIApplication::setHostMinimized(bool minimized) {
  minimized_ = minimized;
  settle();
}

// Minimising an active app goes Active, Inactive, Background; restoring it with focus goes
// Background, Inactive, Active, and without focus stops at Inactive. Repeating a report that
// changes nothing sends nothing.
void UIApplication::settle() {
  if (!launched_ || terminating_) return;
  if (minimized_) {
    if (state_ == UIApplicationState::Active) resignActive();
    if (state_ != UIApplicationState::Background) enterBackground();
    // Focus is ignored while minimised; its flag is used once the window is restored.
    return;
  }
  if (state_ == UIApplicationState::Background) enterForeground();
  if (focused_ && state_ != UIApplicationState::Active) becomeActive();
  if (!focused_ && state_ == UIApplicationState::Active) resignActive();
}

void UIApplication::becomeActive() {
  state_ = UIApplicationState::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
  post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::resignActive() {
  // Fingers on the screen do not survive the interruption.
  for (const auto& window : windows()) window->cancelAllTouches(Dispatch::Now());
  // The delegate and observers still see Active here, since the state changes only after both have
  // been told.
  if (delegate_) delegate_->applicationWillResignActive(*this);
  post(UIApplicationWillResignActiveNotification);
  state_ = UIApplicationState::Inactive;
}

void UIApplication::enterBackground() {
  state_ = UIApplicationState::Background;
  if (delegate_) delegate_->applicationDidEnterBackground(*this);
  post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground() {
  if (delegate_) delegate_->applicationWillEnterForeground(*this);
  post(UIApplicationWillEnterForegroundNotification);
  // Inactive, not Active: settle's next check decides by focus whether to activate.
  state_ = UIApplicationState::Inactive;
}

void UIApplication::receiveMemoryWarning() {
  if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
  post(UIApplicationDidReceiveMemoryWarningNotification);
}

void UIApplication::terminate() {
  if (terminating_) return;
  // An app that never launched skips the state steps and only hears of termination.
  if (launched_) {
    if (state_ == UIApplicationState::Active) resignActive();
    if (state_ != UIApplicationState::Background) enterBackground();
  }
  // From here on settle returns early, so late focus or minimise reports cannot revive the app.
  terminating_ = true;
  if (delegate_) delegate_->applicationWillTerminate(*this);
  post(UIApplicationWillTerminateNotification);
}

bool UIApplication::openURL(const std::string& url, const std::string& sourceApplication) {
  // False when there is no delegate; otherwise the delegate's own answer.
  return delegate_ && delegate_->openURL(*this, url, sourceApplication);
}

std::shared_ptr<UIResponder> UIApplication::nextResponder() const {
  // Null when the delegate is missing or is no responder, which ends the chain at the application.
  return std::dynamic_pointer_cast<UIResponder>(delegate_);
}

}  // namespace UI
