// The main screen's profile, from the settings and the window.
#include "Host/UI/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "Host/Foundation/Format.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UILog.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

using Foundation::UserInterfaceIdiom;

// What the app can lay out and draw: screens from the phone's short side to twice a tablet's long
// one, drawn at 1 to 4 pixels a point; a window the size of the display at most.
constexpr double kSmallestScreenSide = 320, kLargestScreenSide = 2048;
constexpr double kSmallestScale = 1, kLargestScale = 4;
// The largest window where the display does not tell its size.
constexpr double kLargestWindowSide = 4096;

// Guards the display size apart from UIScreen's own mutex, because the static size functions run
// without a screen, also from inside its constructor.
std::mutex displayMutex;
std::optional<Size> displaySize;  // the host's, once told

// "WxH" with positive sides, else nothing.
std::optional<Size> ParseSize(const std::string& text) {
  double w = 0, h = 0;
  char x = 0;
  // The separator must follow the first number directly: in "1024 x 768" the %c reads the space,
  // the second number fails at the x and the text is refused.
  if (std::sscanf(text.c_str(), "%lf%c%lf", &w, &x, &h) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  // Written as !(w > 0) so that NaN, which sscanf can read, is refused along with zero and
  // negatives.
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
  return Size{w, h};
}

// A setting the app cannot use is left out alone, with one line for each value it takes (the
// screen is read again at every resize). Answers whether `value` is new for `key`, noting it.
bool NewValueOf(const char* key, const std::string& value) {
  static std::mutex mutex;
  static auto* seen = new std::map<std::string, std::string>();  // never destroyed: windows may ask until exit
  std::lock_guard<std::mutex> lock(mutex);
  // Just the latest value is kept for a key, so going from A to B and back to A counts as new each
  // time, while A repeated does not.
  auto [it, added] = seen->try_emplace(key, value);
  if (added) return true;
  if (it->second == value) return false;
  it->second = value;
  return true;
}

void TellLeftOut(const char* key, const std::string& value, const std::string& why) {
  LogUIProblem(Foundation::Format("the setting \"%@\" (%@) is left out: %@; its default is used", key, value, why));
}

std::optional<Size> ScreenSizeSetting() {
  const std::string text = Foundation::UserDefaults::Standard().GetString("UIScreenSize");
  // Noted before the empty check, so a bad value that is cleared and later set again gets its line
  // again.
  const bool fresh = NewValueOf("UIScreenSize", text);
  if (text.empty()) return std::nullopt;
  const auto size = ParseSize(text);
  if (!size) {
    if (fresh) TellLeftOut("UIScreenSize", text, "it is no size in points \"WxH\"");
    return std::nullopt;
  }
  // The sides are compared by length, not by place: 320x480 and 480x320 both pass, 300x600 fails
  // on its short side.
  if (std::min(size->width, size->height) < kSmallestScreenSide ||
      std::max(size->width, size->height) > kLargestScreenSide) {
    if (fresh)
      TellLeftOut(
          "UIScreenSize", text,
          Foundation::Format("a screen's sides are from %@ to %@ points", kSmallestScreenSide, kLargestScreenSide));
    return std::nullopt;
  }
  return size;
}

std::optional<Size> WindowSizeSetting(std::optional<Size> display) {
  const std::string text = Foundation::UserDefaults::Standard().GetString("UIWindowSize");
  const Size largest = display.value_or(Size{kLargestWindowSide, kLargestWindowSide});
  // The display's size is part of the noted value, because the same text can fit one display and
  // not another: "3000x2000" passes on 4096x4096 and is still reported once the display turns out
  // to be 1920x1080.
  const bool fresh = NewValueOf("UIWindowSize", Foundation::Format("%@ on %@x%@", text, largest.width, largest.height));
  if (text.empty()) return std::nullopt;
  const auto size = ParseSize(text);
  if (!size || size->width < 1 || size->height < 1) {
    if (fresh) TellLeftOut("UIWindowSize", text, "it is no size \"WxH\"");
    return std::nullopt;
  }
  if (size->width > largest.width || size->height > largest.height) {
    if (fresh)
      TellLeftOut("UIWindowSize", text,
                  Foundation::Format("a window is no larger than the display, %@ x %@", largest.width, largest.height));
    return std::nullopt;
  }
  return size;
}

std::optional<double> ScaleSetting() {
  auto& defaults = Foundation::UserDefaults::Standard();
  const bool set = defaults.Get("UIScreenScale").has_value();
  const std::string text = defaults.GetString("UIScreenScale");
  // The "=" keeps a setting that is present but empty apart from one that is absent, which is
  // noted as "".
  const bool fresh = NewValueOf("UIScreenScale", set ? "=" + text : "");
  if (!set) return std::nullopt;
  const double scale = defaults.GetDouble("UIScreenScale");
  if (scale >= kSmallestScale && scale <= kLargestScale) return scale;
  if (fresh)
    TellLeftOut("UIScreenScale", text, Foundation::Format("a scale is from %@ to %@", kSmallestScale, kLargestScale));
  return std::nullopt;
}

}  // namespace

bool ScreenProfile::isPortrait() const {
  return orientation == UIInterfaceOrientation::Portrait || orientation == UIInterfaceOrientation::PortraitUpsideDown;
}

UIScreen& UIScreen::mainScreen() {
  static UIScreen* screen = new UIScreen();  // never destroyed: windows may ask until exit
  return *screen;
}

UIScreen::UIScreen() {
  // The pixel ratio is taken as 1 until windowDidResize brings the real one; the idiom chosen here
  // is the one later resizes keep.
  const Size first = FirstWindowSize();
  profile_ = ProfileForWindow(IdiomFromSettings(first), first, 1);
}

ScreenProfile UIScreen::profile() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return profile_;
}

Rect UIScreen::bounds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Rect(Point{}, profile_.size);
}

double UIScreen::scale() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return profile_.scale;
}

void UIScreen::setProfile(const ScreenProfile& profile) {
  {
    // The lock ends before anyone is told: mutex_ is not recursive, so a window or observer
    // reading bounds() or profile() on this thread would otherwise deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    if (profile == profile_) return;
    profile_ = profile;
  }
  // Read whole and written back, so the device facts not set here keep their values.
  Foundation::DeviceProfile device = Foundation::Device::Profile();
  device.idiom = profile.idiom;
  device.modelName = profile.isPhone() ? "Phone" : "Tablet";
  device.screenScale = profile.scale;
  Foundation::Device::SetProfile(device);
  for (const auto& window : UIApplication::shared().windows()) window->screenBoundsDidChange();
  Foundation::NotificationCenter::Default().Post(UIScreenProfileDidChangeNotification, this);
}

void UIScreen::windowDidResize(Size windowSize, double pixelRatio) {
  // profile() has released the lock by the time setProfile takes it.
  setProfile(ProfileForWindow(profile().idiom, windowSize, pixelRatio));
}

UserInterfaceIdiom UIScreen::IdiomFromSettings(Size firstWindowSize) {
  const std::string idiom = Foundation::UserDefaults::Standard().GetString("UIDeviceIdiom");
  if (idiom == "phone") return UserInterfaceIdiom::Phone;
  if (idiom == "tablet") return UserInterfaceIdiom::Tablet;
  // Any other text falls to the window's short side: 1024x768 gives a tablet, 568x320 a phone.
  return std::min(firstWindowSize.width, firstWindowSize.height) < 600 ? UserInterfaceIdiom::Phone
                                                                       : UserInterfaceIdiom::Tablet;
}

Size UIScreen::ScreenSizeForIdiom(UserInterfaceIdiom idiom) {
  Size size = idiom == UserInterfaceIdiom::Phone ? Size{568, 320} : Size{1024, 768};
  if (auto set = ScreenSizeSetting()) size = *set;
  // Long side first whatever order the setting used, so 320x480 becomes 480x320; ProfileForWindow
  // relies on this when it swaps the sides for portrait.
  return {std::max(size.width, size.height), std::min(size.width, size.height)};
}

void UIScreen::setDisplaySize(std::optional<Size> size) {
  std::lock_guard<std::mutex> lock(displayMutex);
  displaySize = size;
}

Size UIScreen::FirstWindowSize() {
  std::optional<Size> display;
  {
    std::lock_guard<std::mutex> lock(displayMutex);
    // Copied out so that settings are read and problems logged without the lock held.
    display = displaySize;
  }
  return FirstWindowSize(display);
}

Size UIScreen::FirstWindowSize(std::optional<Size> display) {
  if (auto set = WindowSizeSetting(display)) return *set;
  const std::string idiom = Foundation::UserDefaults::Standard().GetString("UIDeviceIdiom");
  // With no window to measure yet, an idiom other than "phone" is laid out as a tablet.
  const bool phone = idiom == "phone";
  const Size screen = ScreenSizeForIdiom(phone ? UserInterfaceIdiom::Phone : UserInterfaceIdiom::Tablet);
  const Size window = phone ? Size{screen.height, screen.width} : screen;
  // A screen larger than the display is shown smaller, whole.
  const Size largest = display.value_or(Size{kLargestWindowSide, kLargestWindowSide});
  // One factor for both sides keeps the shape, and the 1.0 prevents enlarging: 1024x768 on an
  // 800x600 display gives 0.78125 and an 800x600 window.
  const double fit = std::min({1.0, largest.width / window.width, largest.height / window.height});
  return fit < 1 ? Size{std::floor(window.width * fit), std::floor(window.height * fit)} : window;
}

ScreenProfile UIScreen::ProfileForWindow(UserInterfaceIdiom idiom, Size windowSize, double pixelRatio) {
  ScreenProfile profile;
  profile.idiom = idiom;
  const Size screen = ScreenSizeForIdiom(idiom);
  const bool portrait = windowSize.width <= windowSize.height;
  profile.orientation = portrait ? UIInterfaceOrientation::Portrait : UIInterfaceOrientation::LandscapeRight;
  profile.size = portrait ? Size{screen.height, screen.width} : screen;
  if (const auto setting = ScaleSetting()) {
    profile.scale = *setting;
  } else {
    // The tighter side decides: a 1536x1200 window at ratio 1 showing 1024x768 gives min(1.5,
    // 1.5625) = 1.5, which ends as scale 2.
    const double fit = std::min(windowSize.width / profile.size.width, windowSize.height / profile.size.height);
    double pixels = fit * (pixelRatio > 0 ? pixelRatio : 1);
    // Catches zero, NaN and infinite results, such as from a window with no height, before
    // rounding.
    if (!(pixels > 0) || !std::isfinite(pixels)) pixels = 1;
    // A little under a whole number still counts as it (a window a few pixels short).
    profile.scale = std::clamp(std::ceil(pixels - 0.05), 1.0, 3.0);
  }
  return profile;
}

}  // namespace UI
