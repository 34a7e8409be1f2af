// The application's states from the host window's focus and minimising, the delegate calls and
// notifications in order, and the first responder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIApplication.h"

using UI::UIApplication;
using UI::UIApplicationState;

namespace {

using Journal = std::vector<std::string>;

// Drives the shared application object through host window events and checks what its delegate
// hears, what it posts and which state it reports. The delegate here writes its calls to a
// journal, some with the state read during the call, so the moment at which the state changes is
// tested as well. Notifications are gathered in a separate list through observers. The last test
// leaves the life cycle aside and follows the first responder as it passes between views in a
// harness window.
class Delegate : public UI::UIApplicationDelegate {
 public:
  Journal journal;
  bool didFinishLaunchingWithOptions(UIApplication&, const UI::LaunchOptions&) override {
    journal.push_back("launch");
    return true;
  }
  void applicationWillResignActive(UIApplication& app) override { log("resign", app); }
  void applicationDidEnterBackground(UIApplication& app) override { log("background", app); }
  void applicationWillEnterForeground(UIApplication& app) override { log("foreground", app); }
  void applicationDidBecomeActive(UIApplication& app) override { log("active", app); }
  void applicationDidReceiveMemoryWarning(UIApplication&) override { journal.push_back("memory"); }
  void applicationWillTerminate(UIApplication&) override { journal.push_back("terminate"); }
  bool openURL(UIApplication&, const std::string& url, const std::string&) override {
    journal.push_back("open " + url);
    return true;
  }

 private:
  // Each call with the state the application reports during it.
  void log(const char* what, UIApplication& app) {
    // Read while the call is running: "resign/A" means that the application still reports active
    // as it is told to resign, and "foreground/B" that it still reports background as it comes
    // back.
    const char* state = app.applicationState() == UIApplicationState::Active     ? "A"
                        : app.applicationState() == UIApplicationState::Inactive ? "I"
                                                                                 : "B";
    journal.push_back(std::string(what) + "/" + state);
  }
};

TEST(Application, StatesFollowFocusAndMinimisingInThePlatformsOrder) {
  auto delegate = std::make_shared<Delegate>();
  UIApplication& app = UIApplication::shared();
  app.setDelegate(delegate);
  Journal posted;
  std::vector<Foundation::ScopedObserver> observers;  // removed before `posted` goes
  for (const char* name : {UI::UIApplicationDidBecomeActiveNotification, UI::UIApplicationWillResignActiveNotification,
                           UI::UIApplicationDidEnterBackgroundNotification,
                           UI::UIApplicationWillEnterForegroundNotification,
                           UI::UIApplicationWillTerminateNotification}) {
    // Restricted to notifications sent by this application. The returned observer has to be kept,
    // as letting go of it ends the observation.
    observers.push_back(Foundation::NotificationCenter::Default().AddScopedObserver(
        name, &app, [&posted](const Foundation::Notification& n) { posted.push_back(n.name); }));
  }

  // One event with the delegate calls it must cause and the state it must leave; `what` names the
  // row when a check fails.
  struct Step {
    const char* what;
    std::function<void()> act;
    Journal calls;
    UIApplicationState after;
  };
  // The rows form one sequence, each starting from the state the row before left, so they cannot
  // be reordered or run alone. Focus gained while minimised causes no call but is remembered:
  // restoring the window then makes the application active without a new focus event. Minimising
  // sends the resign call only if the application was still active. Quitting from active passes
  // through resign and background before terminate, and focus after that changes nothing.
  const Step steps[] = {
      {"focus lost before launch", [&] { app.setHostFocused(false); }, {}, UIApplicationState::Inactive},
      {"launch without focus", [&] { app.finishLaunching(); }, {"launch"}, UIApplicationState::Inactive},
      {"focus", [&] { app.setHostFocused(true); }, {"active/A"}, UIApplicationState::Active},
      {"focus again", [&] { app.setHostFocused(true); }, {}, UIApplicationState::Active},
      {"focus lost", [&] { app.setHostFocused(false); }, {"resign/A"}, UIApplicationState::Inactive},
      {"minimised", [&] { app.setHostMinimized(true); }, {"background/B"}, UIApplicationState::Background},
      {"focus while minimised", [&] { app.setHostFocused(true); }, {}, UIApplicationState::Background},
      {"restored", [&] { app.setHostMinimized(false); }, {"foreground/B", "active/A"}, UIApplicationState::Active},
      {"minimised while active", [&] { app.setHostMinimized(true); }, {"resign/A", "background/B"},
       UIApplicationState::Background},
      {"restored", [&] { app.setHostMinimized(false); }, {"foreground/B", "active/A"}, UIApplicationState::Active},
      {"memory warning", [&] { app.receiveMemoryWarning(); }, {"memory"}, UIApplicationState::Active},
      {"quit", [&] { app.terminate(); }, {"resign/A", "background/B", "terminate"}, UIApplicationState::Background},
      {"after quitting", [&] { app.setHostFocused(true); }, {}, UIApplicationState::Background},
  };
  for (const Step& step : steps) {
    // Cleared before the event so that a row is compared with its own calls only; an empty list
    // means the event must stay silent.
    delegate->journal.clear();
    step.act();
    EXPECT_EQ(delegate->journal, step.calls) << step.what;
    EXPECT_EQ(app.applicationState(), step.after) << step.what;
  }
  EXPECT_TRUE(app.isTerminating());
  // The whole run in one list. Events that changed nothing, such as the repeated focus, have added
  // no entry, and the launch and the memory warning are absent because no observer was registered
  // for them.
  EXPECT_EQ(posted, (Journal{UI::UIApplicationDidBecomeActiveNotification,
                             UI::UIApplicationWillResignActiveNotification,
                             UI::UIApplicationDidEnterBackgroundNotification,
                             UI::UIApplicationWillEnterForegroundNotification,
                             UI::UIApplicationDidBecomeActiveNotification,
                             UI::UIApplicationWillResignActiveNotification,
                             UI::UIApplicationDidEnterBackgroundNotification,
                             UI::UIApplicationWillEnterForegroundNotification,
                             UI::UIApplicationDidBecomeActiveNotification,
                             UI::UIApplicationWillResignActiveNotification,
                             UI::UIApplicationDidEnterBackgroundNotification,
                             UI::UIApplicationWillTerminateNotification}));
}

TEST(Application, LaunchWithFocusBecomesActiveAndOpensFilesThroughTheDelegate) {
  auto delegate = std::make_shared<Delegate>();
  UIApplication& app = UIApplication::shared();
  app.setDelegate(delegate);
  // No focus event is sent in this test, yet launching leads straight to active, unlike the launch
  // above that followed a loss of focus.
  app.finishLaunching();
  app.finishLaunching();  // once only
  // The result is the delegate's own answer, which is true here. With the delegate removed below,
  // nobody takes the URL and the call returns false.
  EXPECT_TRUE(app.openURL("file:///tmp/a.mov"));
  EXPECT_EQ(delegate->journal, (Journal{"launch", "active/A", "open file:///tmp/a.mov"}));
  app.setDelegate(nullptr);
  EXPECT_FALSE(app.openURL("file:///tmp/a.mov"));
}

// A view that accepts first responder status and gives it up only while `willing` is true, which
// lets a test block the handover.
class Field : public UI::UIView {
 public:
  bool willing = true;
  bool canBecomeFirstResponder() const override { return true; }
  bool canResignFirstResponder() const override { return willing; }
};

TEST(Application, OneFirstResponderAtATimeAndOnlyInAWindow) {
  UI::TestHarness harness;
  auto a = std::make_shared<Field>(), b = std::make_shared<Field>();
  auto plain = std::make_shared<UI::UIView>();
  // Being able to become first responder is not enough, as the view has no window yet. The plain
  // view below is the opposite case: in a window, but not able to by default.
  EXPECT_FALSE(a->becomeFirstResponder()) << "out of any window";
  harness.show(a);
  harness.show(b);
  harness.show(plain);
  EXPECT_FALSE(plain->becomeFirstResponder());
  EXPECT_TRUE(a->becomeFirstResponder());
  EXPECT_TRUE(a->isFirstResponder());
  a->willing = false;
  // The current holder is asked before anything changes. When it refuses, the request fails as a
  // whole and the status stays where it was.
  EXPECT_FALSE(b->becomeFirstResponder()) << "a refuses to resign";
  EXPECT_TRUE(a->isFirstResponder());
  a->willing = true;
  EXPECT_TRUE(b->becomeFirstResponder());
  EXPECT_FALSE(a->isFirstResponder());
  b->removeFromSuperview();
  EXPECT_FALSE(b->isFirstResponder()) << "leaving the window resigns";
  // The application's own record is cleared along with the view's, so it does not go on naming a
  // view that has left the window.
  EXPECT_EQ(UIApplication::shared().firstResponder(), nullptr);
}

}  // namespace
