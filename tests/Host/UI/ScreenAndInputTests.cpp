// The screen profile from the settings and the window, and SDL's events turned into touches,
// application states and profile changes.
#include <gtest/gtest.h>

#include <cmath>

#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Dispatch/Timer.h"
#include "Host/Foundation/Device.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/SDLEventTranslator.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIApplicationMain.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UIPanGestureRecognizer.h"
#include "Host/UI/UIScreen.h"
#include "tests/Host/UI/RecordingView.h"

using Foundation::UserInterfaceIdiom;
using UI::Point;
using UI::Rect;
using UI::ScreenProfile;
using UI::Size;
using UI::UIInterfaceOrientation;
using UI::UIScreen;
using UITest::Journal;
using UITest::RecordingView;

namespace {

// Runs each row through the two steps that choose a screen, first the idiom from the settings and
// the window, then the profile for that idiom, and afterwards checks the size a first window gets.
TEST(ScreenProfile, ChosenBySettingsAndByTheWindowSize) {
  auto& defaults = Foundation::UserDefaults::Standard();
  struct Case {
    const char* idiomSetting;
    const char* sizeSetting;
    double scaleSetting;
    Size window;
    double pixelRatio;
    UserInterfaceIdiom idiom;  // chosen for a first window of this size
    UIInterfaceOrientation orientation;
    Size screen;
    double scale;
  };
  const auto Tablet = UserInterfaceIdiom::Tablet, Phone = UserInterfaceIdiom::Phone;
  const auto Portrait = UIInterfaceOrientation::Portrait, Landscape = UIInterfaceOrientation::LandscapeRight;
  // The expected scale is how often the screen fits into the window, held between 1 and 3. For
  // 2048 x 1536 that is 2048 / 1024 = 2; for 1400 x 768 the height decides, 768 / 768 = 1; for 400
  // x 300 it would be about 0.39 and stays 1; for 10000 x 7500 about 9.8 and stays 3. A scale from
  // the settings wins over the pixel ratio, as in the row with 1.5.
  const Case cases[] = {
      {"", "", 0, {1024, 768}, 1, Tablet, Landscape, {1024, 768}, 1},
      {"", "", 0, {768, 1024}, 1, Tablet, Portrait, {768, 1024}, 1},
      {"", "", 0, {2048, 1536}, 1, Tablet, Landscape, {1024, 768}, 2},  // a window twice the screen
      {"", "", 0, {1024, 768}, 2, Tablet, Landscape, {1024, 768}, 2},   // a high-density display
      {"", "", 0, {1400, 768}, 1, Tablet, Landscape, {1024, 768}, 1},   // bars at the sides
      {"", "", 0, {1020, 765}, 1, Tablet, Landscape, {1024, 768}, 1},   // a little short still counts
      {"", "", 0, {320, 568}, 1, Phone, Portrait, {320, 568}, 1},
      {"", "", 0, {1136, 640}, 1, Tablet, Landscape, {1024, 768}, 1},
      {"phone", "", 0, {1136, 640}, 1, Phone, Landscape, {568, 320}, 2},
      {"phone", "480x320", 0, {320, 480}, 1, Phone, Portrait, {320, 480}, 1},
      {"tablet", "", 0, {400, 300}, 1, Tablet, Landscape, {1024, 768}, 1},
      {"tablet", "", 1.5, {1024, 768}, 2, Tablet, Landscape, {1024, 768}, 1.5},
      {"tablet", "", 0, {10000, 7500}, 1, Tablet, Landscape, {1024, 768}, 3},  // at most 3
      {"nonsense", "big", 0, {1024, 768}, 1, Tablet, Landscape, {1024, 768}, 1},
  };
  for (const Case& c : cases) {
    // All three settings are written for each row, so no row inherits a value from the one before.
    defaults.SetString("UIDeviceIdiom", c.idiomSetting);
    defaults.SetString("UIScreenSize", c.sizeSetting);
    defaults.SetDouble("UIScreenScale", c.scaleSetting);
    const std::string what = std::string(c.idiomSetting) + "/" + c.sizeSetting + " window " +
                             std::to_string(c.window.width) + "x" + std::to_string(c.window.height);
    // The idiom is handed on to ProfileForWindow, which does not choose one itself. That is why
    // 1136 x 640 can give a tablet's screen in one row and a phone's in another.
    const UserInterfaceIdiom idiom = UIScreen::IdiomFromSettings(c.window);
    EXPECT_EQ(idiom, c.idiom) << what;
    const ScreenProfile profile = UIScreen::ProfileForWindow(idiom, c.window, c.pixelRatio);
    EXPECT_EQ(profile.orientation, c.orientation) << what;
    EXPECT_EQ(profile.size, c.screen) << what;
    EXPECT_EQ(profile.scale, c.scale) << what;
  }

  // Without a window size in the settings the idiom decides: a phone starts upright and a tablet
  // lying on its side. A window size that is set wins over both.
  defaults.SetString("UIDeviceIdiom", "phone");
  defaults.SetString("UIScreenSize", "");
  defaults.SetString("UIWindowSize", "");
  EXPECT_EQ(UIScreen::FirstWindowSize(), (Size{320, 568}));
  defaults.SetString("UIDeviceIdiom", "");
  EXPECT_EQ(UIScreen::FirstWindowSize(), (Size{1024, 768}));
  defaults.SetString("UIWindowSize", "800x600");
  EXPECT_EQ(UIScreen::FirstWindowSize(), (Size{800, 600}));
}

// A screen, scale or window the app cannot lay out or draw is left out alone, with a line on
// stderr, and the default is used: a scale from 1 to 4, a screen from 320 to 2048 points a side,
// a window no larger than the display (4096 a side where the display does not tell).
TEST(ScreenProfile, ASettingOutOfItsRangeIsLeftOutAloneWithALineAndTheDefaultIsUsed) {
  auto& defaults = Foundation::UserDefaults::Standard();
  using Value = Foundation::UserDefaults::Value;
  // The empty optional stands for a display that does not tell its size.
  const std::optional<Size> display = Size{1280, 1024}, unknown;
  struct Case {
    const char* key;
    Value value;
    bool used;
    std::optional<Size> display = std::nullopt;
  };
  // The limits themselves are accepted and the next value beyond is not: 2048 but not 2049 for a
  // screen, 1280 x 1024 but not 1281 or 1025 for a window on that display. One side out of range
  // is enough to refuse the whole size. Scales come both as numbers and as text, since a setting
  // may be stored either way.
  const Case cases[] = {
      {"UIScreenScale", Value(100000.0), false},
      {"UIScreenScale", Value(std::string("100000")), false},
      {"UIScreenScale", Value(int64_t{16}), false},
      {"UIScreenScale", Value(32.0), false},
      {"UIScreenScale", Value(30000.0), false},
      {"UIScreenScale", Value(4.5), false},
      {"UIScreenScale", Value(0.5), false},
      {"UIScreenScale", Value(-2.0), false},
      {"UIScreenScale", Value(std::nan("")), false},
      {"UIScreenScale", Value(std::string("large")), false},
      {"UIScreenScale", Value(4.0), true},
      {"UIScreenScale", Value(std::string("2")), true},
      {"UIScreenScale", Value(1.0), true},
      {"UIScreenSize", Value(std::string("100000x100000")), false},
      {"UIScreenSize", Value(std::string("2049x768")), false},
      {"UIScreenSize", Value(std::string("1024x319")), false},
      {"UIScreenSize", Value(std::string("big")), false},
      {"UIScreenSize", Value(std::string("2048x1536")), true},
      {"UIScreenSize", Value(std::string("480x320")), true},
      {"UIWindowSize", Value(std::string("100000x100000")), false, display},
      {"UIWindowSize", Value(std::string("100000x100000")), false, unknown},
      {"UIWindowSize", Value(std::string("1281x600")), false, display},
      {"UIWindowSize", Value(std::string("800x1025")), false, display},
      {"UIWindowSize", Value(std::string("0.5x0.5")), false, display},
      {"UIWindowSize", Value(std::string("1280x1024")), true, display},
      {"UIWindowSize", Value(std::string("3000x2000")), true, unknown},
  };
  for (const Case& c : cases) {
    // Each case starts with the three keys removed and the idiom fixed, so the values measured
    // next are the defaults that a refused setting must fall back to.
    defaults.SetString("UIDeviceIdiom", "tablet");
    defaults.Remove("UIScreenScale");
    defaults.Remove("UIScreenSize");
    defaults.Remove("UIWindowSize");
    const ScreenProfile usual = UIScreen::ProfileForWindow(UserInterfaceIdiom::Tablet, {2048, 1536}, 1);
    const Size usualWindow = UIScreen::FirstWindowSize(c.display);
    // Set after the defaults were measured and before stderr is captured, so the log holds just
    // what reading this one setting writes.
    defaults.Set(c.key, c.value);
    // Read back as text for the trace, whatever type was stored.
    const std::string value = defaults.GetString(c.key);
    SCOPED_TRACE(std::string(c.key) + " " + value);
    testing::internal::CaptureStderr();
    const Size window = UIScreen::FirstWindowSize(c.display);
    const ScreenProfile profile = UIScreen::ProfileForWindow(UserInterfaceIdiom::Tablet, {2048, 1536}, 1);
    // With the calls above, the settings are now read three times under one capture, while the
    // check below allows a single line.
    UIScreen::ProfileForWindow(UserInterfaceIdiom::Tablet, {1024, 768}, 1);  // a resize reads it again
    const std::string log = testing::internal::GetCapturedStderr();
    const size_t told = log.find(std::string("the setting \"") + c.key + "\"");
    if (c.used) {
      EXPECT_EQ(told, std::string::npos) << log;
      // An accepted value is checked for silence alone, as its profile may differ from the usual
      // one or be equal to it: a scale of 2 is also what the 2048 x 1536 window gives by itself.
      continue;
    }
    EXPECT_NE(told, std::string::npos) << log;
    // Looks for a line about any setting after the first hit, so a complaint about a second key
    // would fail here as well as a repeated one.
    EXPECT_EQ(log.find("the setting", told + 1), std::string::npos) << "told once: " << log;
    // The refused key must leave both results as they were without it.
    EXPECT_EQ(profile, usual);
    EXPECT_EQ(window, usualWindow);
  }
  // What is used, as it is.
  defaults.Remove("UIWindowSize");
  // The window below is half as wide as this screen, so the scale of 2 can come from the setting
  // alone.
  defaults.SetString("UIScreenSize", "2048x1536");
  defaults.SetString("UIScreenScale", "2");
  const ScreenProfile big = UIScreen::ProfileForWindow(UserInterfaceIdiom::Tablet, {1024, 768}, 1);
  EXPECT_EQ(big.size, (Size{2048, 1536}));
  EXPECT_EQ(big.scale, 2);
  // The size is reduced by one factor for both sides, the smaller of 1280 / 2048 = 0.625 and 1024
  // / 1536 = 0.667, which gives 1280 x 960.
  EXPECT_EQ(UIScreen::FirstWindowSize(display), (Size{1280, 960}))
      << "a screen larger than the display is shown smaller";
  EXPECT_EQ(UIScreen::FirstWindowSize(unknown), (Size{2048, 1536}));
  // A window size from the settings is taken as it is and no longer follows the shape of the
  // screen.
  defaults.SetString("UIWindowSize", "1280x1024");
  EXPECT_EQ(UIScreen::FirstWindowSize(display), (Size{1280, 1024}));
}

// Starts with an upright phone at scale 2 and follows one resize through the profile, the
// application's orientation, the window, its root view and the notification.
TEST(ScreenProfile, ResizingTheWindowTurnsTheScreenAndTheWindowButKeepsTheIdiom) {
  UI::TestHarness harness(UI::TestHarness::Profile(UserInterfaceIdiom::Phone, true, 2));
  EXPECT_EQ(harness.window()->frame(), Rect(0, 0, 320, 568));
  EXPECT_EQ(Foundation::Device::Idiom(), UserInterfaceIdiom::Phone);
  EXPECT_EQ(Foundation::Device::ScreenScale(), 2);
  auto root = std::make_shared<UI::UIView>(harness.window()->bounds());
  // Both sides are flexible so that the root follows the window; its frame below shows that the
  // window's new size reached its subviews.
  root->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
  harness.show(root);
  int changes = 0;
  const auto observer = Foundation::NotificationCenter::Default().AddScopedObserver(
      UI::UIScreenProfileDidChangeNotification, nullptr, [&](const Foundation::Notification&) { ++changes; });

  // The phone's screen on its side is 568 x 320, and 1136 / 568 = 640 / 320 = 2, so the scale
  // stays the same while the orientation turns.
  UIScreen::mainScreen().windowDidResize({1136, 640}, 1);  // wide enough for a tablet, but the idiom stays
  const ScreenProfile profile = UIScreen::mainScreen().profile();
  EXPECT_EQ(profile.idiom, UserInterfaceIdiom::Phone);
  EXPECT_FALSE(profile.isPortrait());
  EXPECT_EQ(UI::UIApplication::shared().statusBarOrientation(), UIInterfaceOrientation::LandscapeRight);
  EXPECT_EQ(harness.window()->frame(), Rect(0, 0, 568, 320));
  EXPECT_EQ(root->frame(), Rect(0, 0, 568, 320));
  EXPECT_EQ(Foundation::Device::ScreenScale(), 2);
  EXPECT_EQ(changes, 1);
  // The same size again leads to the same profile, so the observer must not be called a second
  // time.
  UIScreen::mainScreen().windowDidResize({1136, 640}, 1);
  EXPECT_EQ(changes, 1) << "no change, no notice";
}

// --- SDL's events

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  // The event is zeroed first, so fields that are not set below have a known value. The same holds
  // for the other event makers.
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The position is in units of the host window, before any mapping to the screen; `which` tells a
// real mouse from the one SDL makes out of touches.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

// SDL gives a finger's place as a fraction of the window from 0 to 1, not in units as for the
// mouse. The device matters because SDL also makes finger events out of the mouse, under
// SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// For a size change SDL puts the new width in data1 and the new height in data2; the other window
// events used here leave both at 0.
SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.windowID = 12345;  // no such window
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// Records each touch's location in the window, by finger.
class FingerView : public UI::UIView {
 public:
  using UI::UIView::UIView;
  Journal journal;
  // None of the four overrides calls the base class, so the touches stop at this view.
  void touchesBegan(const UI::UITouchSet& t, const UI::UIEvent*) override { log("began", t); }
  void touchesMoved(const UI::UITouchSet& t, const UI::UIEvent*) override { log("moved", t); }
  void touchesEnded(const UI::UITouchSet& t, const UI::UIEvent*) override { log("ended", t); }
  void touchesCancelled(const UI::UITouchSet& t, const UI::UIEvent*) override { log("cancelled", t); }

 private:
  // Writes one line per call with all its fingers in it. Two fingers that go down together
  // therefore read "began 600,400 400,400", while fingers that arrive in separate calls get
  // separate lines.
  void log(const char* what, const UI::UITouchSet& touches) {
    std::string line = what;
    for (const auto& touch : touches) {
      const Point p = touch->locationInView(nullptr);
      // Rounded and not cut off, because dividing by the letterbox's scale may leave a value just
      // below the whole number.
      line += " " + std::to_string(int(std::lround(p.x))) + "," + std::to_string(int(std::lround(p.y)));
    }
    journal.push_back(line);
  }
};

// The harness is declared first, so it exists before the view is made and shown, and it is
// destroyed after the scene has let go of the view.
struct InputScene {
  UI::TestHarness harness;
  std::shared_ptr<FingerView> view = std::make_shared<FingerView>(Rect(0, 0, 1024, 768));
  InputScene() {
    // Without this the view would not be given the second finger of the two-finger tests.
    view->setMultipleTouchEnabled(true);
    harness.show(view);
  }
};

// Checks the mapping from window to screen, and that motion without a button, events made from
// touches and the right button add nothing to the journal.
TEST(SDLInput, TheMouseIsOneFingerMappedThroughTheLetterbox) {
  InputScene s;
  // A host window 2048 x 1636: the screen is drawn twice as large, 50 units down.
  UI::SDLEventTranslator input({2048, 1636}, 1);
  input.handle(MouseMotion(100, 100));  // no button: no touch
  // The scale is the smaller of 2048 / 1024 = 2 and 1636 / 768 = 2.13, which leaves 1636 - 1536 =
  // 100 units, 50 of them above. So the press at 200,150 lands at 200 / 2 = 100 and (150 - 50) / 2
  // = 50.
  input.handle(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 150));
  input.handle(MouseMotion(400, 250));
  input.handle(MouseMotion(400, 250, SDL_TOUCH_MOUSEID));  // made from a touch: ignored
  input.handle(MouseButton(SDL_MOUSEBUTTONUP, 400, 250));
  SDL_Event right = MouseButton(SDL_MOUSEBUTTONDOWN, 400, 250);
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(input.handle(right));
  EXPECT_EQ(s.view->journal, (Journal{"began 100,50", "moved 200,100", "ended 200,100"}));
}

// The three parts share one translator, so its keys, button and pointer position carry over from
// part to part; only the journal is cleared between them.
TEST(SDLInput, CtrlMakesTwoFingersMirroredOrWithShiftSideBySide) {
  InputScene s;
  UI::SDLEventTranslator input({1024, 768}, 1);
  // The pointer has to be moved before Ctrl goes down, since the anchor is taken from where it is
  // at that moment.
  input.handle(MouseMotion(500, 400));
  input.handle(Key(SDL_KEYDOWN, SDLK_LCTRL));  // the anchor is here
  input.handle(MouseMotion(600, 400));
  // The second finger is the pointer mirrored at the anchor 500,400, which is twice the anchor
  // less the pointer: 1000 - 600 = 400 across and 800 - 400 = 400 down. After the move to 650,450
  // it is at 350,350.
  input.handle(MouseButton(SDL_MOUSEBUTTONDOWN, 600, 400));
  input.handle(MouseMotion(650, 450));
  input.handle(Key(SDL_KEYUP, SDLK_LCTRL));  // the drag keeps both fingers until the button is up
  input.handle(MouseButton(SDL_MOUSEBUTTONUP, 650, 450));
  EXPECT_EQ(s.view->journal, (Journal{"began 600,400 400,400", "moved 650,450 350,350", "ended 650,450 350,350"}));

  s.view->journal.clear();
  input.handle(MouseMotion(100, 100));
  input.handle(Key(SDL_KEYDOWN, SDLK_RCTRL));
  input.handle(Key(SDL_KEYDOWN, SDLK_LSHIFT));
  // With Shift the second finger starts at the anchor 100,100 and keeps its distance of 40 to the
  // left. At 240,150 it is therefore at 200,150, where mirroring would have put it at -40,50.
  input.handle(MouseButton(SDL_MOUSEBUTTONDOWN, 140, 100));
  input.handle(MouseMotion(240, 150));
  input.handle(MouseButton(SDL_MOUSEBUTTONUP, 240, 150));
  EXPECT_EQ(s.view->journal, (Journal{"began 140,100 100,100", "moved 240,150 200,150", "ended 240,150 200,150"}));

  s.view->journal.clear();
  // With both keys up the next press must be a single finger again, with nothing left of the old
  // anchor.
  input.handle(Key(SDL_KEYUP, SDLK_RCTRL));
  input.handle(Key(SDL_KEYUP, SDLK_LSHIFT));
  input.handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  input.handle(MouseButton(SDL_MOUSEBUTTONUP, 10, 10));
  EXPECT_EQ(s.view->journal, (Journal{"began 10,10", "ended 10,10"}));
}

// Each finger gets its own began and ended, and a move of one does not mention the other.
TEST(SDLInput, TouchScreenFingersAreTheirOwnTouches) {
  InputScene s;
  UI::SDLEventTranslator input({1024, 768}, 1);
  // The fractions are multiplied by the size of the screen: 0.25 x 1024 = 256 and 0.5 x 768 = 384.
  input.handle(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f));
  input.handle(Finger(SDL_FINGERDOWN, 2, 0.75f, 0.5f));
  input.handle(Finger(SDL_FINGERMOTION, 2, 0.5f, 0.25f));
  input.handle(Finger(SDL_FINGERUP, 1, 0.25f, 0.5f));
  input.handle(Finger(SDL_FINGERUP, 2, 0.5f, 0.25f));
  // A finger that SDL made from the mouse is refused, or one click would arrive as two touches.
  EXPECT_FALSE(input.handle(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
  EXPECT_EQ(s.view->journal, (Journal{"began 256,384", "began 768,384", "moved 512,192", "ended 256,384", "ended 512,192"}));
  // Both fingers went up in turn, so the window must not hold on to either of them.
  EXPECT_TRUE(s.harness.window()->activeTouches().empty());
}

// A desktop window that loses the focus, is covered or minimised leaves the app active (nothing
// resigns or goes to the background); only the fingers down are cancelled. Resizes move the screen.
TEST(SDLInput, WindowEventsLeaveTheApplicationActiveAndMoveTheScreen) {
  InputScene s;
  UI::UIApplication& app = UI::UIApplication::shared();
  UI::SDLEventTranslator input({1024, 768}, 1);
  int warnings = 0;
  const auto observer = Foundation::NotificationCenter::Default().AddScopedObserver(
      UI::UIApplicationDidReceiveMemoryWarningNotification, nullptr, [&](const Foundation::Notification&) { ++warnings; });
  std::vector<std::string> states;
  std::vector<Foundation::ScopedObserver> stateObservers;
  // Each observer writes down the name of its notification. The name is captured by value because
  // the loop's variable is gone when the observer is called.
  for (const char* name : {UI::UIApplicationWillResignActiveNotification, UI::UIApplicationDidEnterBackgroundNotification,
                           UI::UIApplicationWillEnterForegroundNotification, UI::UIApplicationDidBecomeActiveNotification})
    stateObservers.push_back(Foundation::NotificationCenter::Default().AddScopedObserver(
        name, nullptr, [&states, name](const Foundation::Notification&) { states.push_back(name); }));
  ASSERT_EQ(app.applicationState(), UI::UIApplicationState::Active);

  // A finger has to be down before the focus goes, so that there is something to cancel.
  input.handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  input.handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(app.applicationState(), UI::UIApplicationState::Active);
  EXPECT_EQ(s.view->journal, (Journal{"began 10,10", "cancelled 10,10"}));
  // These events count as handled, although the application's state does not move.
  for (Uint8 event : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED,
                      SDL_WINDOWEVENT_FOCUS_GAINED}) {
    EXPECT_TRUE(input.handle(WindowEvent(event)));
    EXPECT_EQ(app.applicationState(), UI::UIApplicationState::Active) << int(event);
  }
  // The state could have changed and come back between the checks; the empty list shows that no
  // notification was sent on the way either.
  EXPECT_EQ(states, std::vector<std::string>{});

  // A window higher than it is wide turns the tablet's screen upright, from 1024 x 768 to 768 x
  // 1024.
  input.handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 800));
  EXPECT_EQ(UIScreen::mainScreen().profile().orientation, UIInterfaceOrientation::Portrait);
  EXPECT_EQ(s.harness.window()->bounds(), Rect(0, 0, 768, 1024));
  // Points now map through the new letterbox: 800 / 1024 = 0.78125 per point, 0 offset across.
  s.view->journal.clear();
  input.handle(MouseButton(SDL_MOUSEBUTTONUP, 10, 10));  // the earlier press was cancelled: nothing
  // Across, 600 / 768 is 0.78125 as well, so no bars are left: 300 / 0.78125 = 384 and 400 /
  // 0.78125 = 512.
  input.handle(MouseButton(SDL_MOUSEBUTTONDOWN, 300, 400));
  input.handle(MouseButton(SDL_MOUSEBUTTONUP, 300, 400));
  EXPECT_EQ(s.view->journal, (Journal{"began 384,512", "ended 384,512"}));

  // M alone is not handled. With Ctrl and Alt down the very same event sends a memory warning; its
  // own modifier field stays zero, so the translator has to remember the two keys from their
  // events.
  SDL_Event m = Key(SDL_KEYDOWN, SDLK_m);
  EXPECT_FALSE(input.handle(m));
  input.handle(Key(SDL_KEYDOWN, SDLK_LCTRL));
  input.handle(Key(SDL_KEYDOWN, SDLK_LALT));
  EXPECT_TRUE(input.handle(m));
  EXPECT_EQ(warnings, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  input.handle(quit);
  EXPECT_TRUE(app.isTerminating());
}

// --- Presses through the event loop while the run loop always has work due

struct PressCase {
  const char* name;
  double held;  // seconds between press and release; below 0: both wait together, for one turn
};

// The fixture carries nothing but the parameter; the scene is built in the test itself, after
// SDL's event queue is ready.
class BusyLoopPress : public ::testing::TestWithParam<PressCase> {};

// As in the voice-over overlay while it records over a playing preview: a button under a view with
// a pan recogniser, and work that is due again before it ends (each pass takes 40 ms of a 10 ms
// interval). A press of any length is one tap, served between two passes of that work.
TEST_P(BusyLoopPress, APressOfAnyLengthIsOneTapWhileTheLoopStaysBusy) {
  const PressCase& c = GetParam();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  // Empties SDL's queue before and after the test, so events left by others are not served here
  // and none of these remain. As a destructor it also runs when an ASSERT leaves the test early.
  struct Events {
    Events() { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
    ~Events() {
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
      SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
  } sdl;
  InputScene s;
  // The recogniser sits on the view under the button and sees the same touch. The press does not
  // move, so the recogniser must not take the touch away from the button.
  s.view->addGestureRecognizer(std::make_shared<UI::UIPanGestureRecognizer>());
  auto button = std::make_shared<UI::UIButton>(Rect(12, 12, 72, 72));
  s.view->addSubview(button);
  // Done before the busy timer exists, because after that the loop has work due until the timer
  // ends.
  s.harness.runUntilIdle();
  std::vector<std::string> events;
  button->addAction([&](UI::UIControl&) { events.push_back("down"); }, UI::UIControlEventTouchDown);
  button->addAction([&](UI::UIControl&) { events.push_back("up-inside"); }, UI::UIControlEventTouchUpInside);
  button->addAction([&](UI::UIControl&) { events.push_back("cancel"); }, UI::UIControlEventTouchCancel);

  // An upper limit that ends the test if the press is never served: 400 passes are 16 s on the
  // virtual clock, while the longest press lasts 0.3 s.
  constexpr int kPasses = 400;
  int passes = 0;
  // Each pass moves the clock by 0.04 s, four intervals of its own timer, so the timer is due
  // again by the time the pass returns.
  auto busy = Dispatch::RunLoop::Main().ScheduleTimer(0.01, true, [&](Dispatch::Timer& timer) {
    Dispatch::VirtualClock::Advance(0.04);
    if (++passes == kPasses) timer.Invalidate();
  });
  // Stops the timer however the test ends, including by a failed ASSERT. The main run loop
  // outlives the test, and the callback refers to `passes` and `kPasses` in this scope; declared
  // after `passes`, this is destroyed before it.
  struct Ends {
    std::shared_ptr<Dispatch::Timer> timer;
    ~Ends() { timer->Invalidate(); }
  } ends{busy};
  Dispatch::VirtualClock::Advance(0.01);  // the first pass is due
  UI::SDLEventTranslator input({1024, 768}, 1);
  const auto handle = [&input](const SDL_Event& event) { input.handle(event); };
  const auto never = [] { return false; };
  // Turns of the loop until `done`, at most `turns`.
  const auto turnUntil = [&](const std::function<bool()>& done, int turns) {
    // The condition is checked before each turn and once more after the last, so what the last
    // turn did still counts.
    for (int turn = 0; turn < turns && !done(); ++turn) UI::RunEventLoopTurn(Dispatch::RunLoop::Main(), 0, handle, never);
    return done();
  };
  // Time is read from the dispatch clock, which the busy work moves on in steps of 0.04 s. A press
  // of 0.05 s thus ends after at least 0.08 s of passes, and one of 0.3 s after eight passes.
  const double start = Dispatch::Now();
  SDL_Event press = MouseButton(SDL_MOUSEBUTTONDOWN, 48, 48), release = MouseButton(SDL_MOUSEBUTTONUP, 48, 48);
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  // Skipped for a negative length: the release is then pushed before any turn has run, and both
  // events wait in the queue for the same one.
  if (c.held >= 0) {
    ASSERT_TRUE(turnUntil([&] { return !events.empty(); }, 1)) << "the press is served in the next turn";
    EXPECT_TRUE(button->isHighlighted());
    // The button stays down while the loop goes on turning; the limit on turns keeps this from
    // waiting without end.
    ASSERT_TRUE(turnUntil([&] { return Dispatch::Now() - start >= c.held; }, kPasses));
  }
  ASSERT_EQ(SDL_PushEvent(&release), 1);
  // For a held press this turn adds the second event; for the pair pushed together it has to bring
  // both.
  ASSERT_TRUE(turnUntil([&] { return events.size() >= 2; }, 1)) << "the release is served in the next turn";
  // The whole list is compared, so a cancel or a second tap would fail too.
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
  EXPECT_FALSE(button->isHighlighted());
  // The timer stops at kPasses, so a smaller count shows that the tap was not merely served once
  // the work had run out.
  EXPECT_LT(passes, kPasses) << "served while the work went on";
}

// The last argument names each test after its case, so the names must be unique and made of
// characters that googletest accepts.
INSTANTIATE_TEST_SUITE_P(Lengths, BusyLoopPress,
                         ::testing::Values(PressCase{"PressAndReleaseTogether", -1}, PressCase{"Held50ms", 0.05},
                                           PressCase{"Held150ms", 0.15}, PressCase{"Held300ms", 0.3}),
                         [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

}  // namespace
