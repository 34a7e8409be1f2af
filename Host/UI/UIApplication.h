// The application: its windows, its state (active, inactive, in the background) as the host
// window gains and loses focus and is minimised, the first responder, and the delegate that hears
// of each change. Every call is made on the main thread.
#pragma once

#include <memory>
#include <vector>

#include "Host/UI/UIApplicationDelegate.h"
#include "Host/UI/UIResponder.h"
#include "Host/UI/UIScreen.h"

namespace UI {

class UIWindow;

enum class UIApplicationState { Active, Inactive, Background };

// Posted (object: the application) right after the delegate was told the same.
inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

class UIApplication : public UIResponder {
 public:
  static UIApplication& shared();
  static std::shared_ptr<UIApplication> sharedApplication();

  std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

  UIApplicationState applicationState() const { return state_; }
  std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }
  // The windows that have been shown and still exist, oldest first.
  std::vector<std::shared_ptr<UIWindow>> windows() const;
  UIInterfaceOrientation statusBarOrientation() const;

  // While disabled the desktop does not blank the screen or lock it.
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool disabled);

  std::shared_ptr<UIResponder> firstResponder() const { return firstResponder_.lock(); }

  // There is no status bar on the desktop: hiding it is remembered and changes nothing shown.
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, bool animated = false) { statusBarHidden_ = hidden; }
  Rect statusBarFrame() const { return {}; }

  // --- What the host reports. Launching tells the delegate, then makes the app active when the
  // host window has focus. Focus, minimising and quitting move the state, telling the delegate
  // and posting the notifications in the platform's order.
  void finishLaunching(const LaunchOptions& options = {});
  bool hasFinishedLaunching() const { return launched_; }
  void setHostFocused(bool focused);
  void setHostMinimized(bool minimized);
  void receiveMemoryWarning();
  // Resigns, goes to the background and tells of termination; the event loop then ends.
  void terminate();
  bool isTerminating() const { return terminating_; }
  // Hands a file from outside to the delegate.
  bool openURL(const std::string& url, const std::string& sourceApplication = {});

  // The delegate when it is a responder (the end of the chain).
  std::shared_ptr<UIResponder> nextResponder() const override;

  // Tests only, between cases: back to a process that has not launched (no delegate, no windows,
  // inactive with the host window focused and shown).
  void resetForTesting();

 private:
  friend class UIResponder;
  friend class UIWindow;
  friend class UIView;
  UIApplication() = default;
  void setFirstResponder(std::weak_ptr<UIResponder> responder) { firstResponder_ = std::move(responder); }
  void addWindow(const std::shared_ptr<UIWindow>& window);
  void makeKeyWindow(const std::shared_ptr<UIWindow>& window);
  // Moves to the state the host's focus and visibility call for.
  void settle();
  void becomeActive();
  void resignActive();
  void enterBackground();
  void enterForeground();
  void post(const char* name);

  std::shared_ptr<UIApplicationDelegate> delegate_;
  UIApplicationState state_ = UIApplicationState::Inactive;
  bool launched_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool terminating_ = false;
  bool idleTimerDisabled_ = false;
  bool statusBarHidden_ = false;
  std::vector<std::weak_ptr<UIWindow>> windows_;
  std::weak_ptr<UIWindow> keyWindow_;
  std::weak_ptr<UIResponder> firstResponder_;
};

}  // namespace UI
