// The main screen's profile, from the settings and the window.
#include "Host/UI/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

using Foundation::UserInterfaceIdiom;

// "WxH" with positive sides, else nothing.
std::optional<Size> ParseSize(const std::string& text) {
  double w = 0, h = 0;
  char x = 0;
  if (std::sscanf(text.c_str(), "%lf%c%lf", &w, &x, &h) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return std::nullopt;
  return Size{w, h};
}

std::optional<Size> SizeSetting(const char* key) {
  return ParseSize(Foundation::UserDefaults::Standard().GetString(key));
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (profile == profile_) return;
    profile_ = profile;
  }
  Foundation::DeviceProfile device = Foundation::Device::Profile();
  device.idiom = profile.idiom;
  device.modelName = profile.isPhone() ? "Phone" : "Tablet";
  device.screenScale = profile.scale;
  Foundation::Device::SetProfile(device);
  for (const auto& window : UIApplication::shared().windows()) window->screenBoundsDidChange();
  Foundation::NotificationCenter::Default().Post(UIScreenProfileDidChangeNotification, this);
}

void UIScreen::windowDidResize(Size windowSize, double pixelRatio) {
  setProfile(ProfileForWindow(profile().idiom, windowSize, pixelRatio));
}

UserInterfaceIdiom UIScreen::IdiomFromSettings(Size firstWindowSize) {
  const std::string idiom = Foundation::UserDefaults::Standard().GetString("UIDeviceIdiom");
  if (idiom == "phone") return UserInterfaceIdiom::Phone;
  if (idiom == "tablet") return UserInterfaceIdiom::Tablet;
  return std::min(firstWindowSize.width, firstWindowSize.height) < 600 ? UserInterfaceIdiom::Phone
                                                                       : UserInterfaceIdiom::Tablet;
}

Size UIScreen::ScreenSizeForIdiom(UserInterfaceIdiom idiom) {
  Size size = idiom == UserInterfaceIdiom::Phone ? Size{568, 320} : Size{1024, 768};
  if (auto set = SizeSetting("UIScreenSize")) size = *set;
  return {std::max(size.width, size.height), std::min(size.width, size.height)};
}

Size UIScreen::FirstWindowSize() {
  if (auto set = SizeSetting("UIWindowSize")) return *set;
  const std::string idiom = Foundation::UserDefaults::Standard().GetString("UIDeviceIdiom");
  const bool phone = idiom == "phone";
  const Size screen = ScreenSizeForIdiom(phone ? UserInterfaceIdiom::Phone : UserInterfaceIdiom::Tablet);
  return phone ? Size{screen.height, screen.width} : screen;
}

ScreenProfile UIScreen::ProfileForWindow(UserInterfaceIdiom idiom, Size windowSize, double pixelRatio) {
  ScreenProfile profile;
  profile.idiom = idiom;
  const Size screen = ScreenSizeForIdiom(idiom);
  const bool portrait = windowSize.width <= windowSize.height;
  profile.orientation = portrait ? UIInterfaceOrientation::Portrait : UIInterfaceOrientation::LandscapeRight;
  profile.size = portrait ? Size{screen.height, screen.width} : screen;
  const double setting = Foundation::UserDefaults::Standard().GetDouble("UIScreenScale");
  if (setting > 0 && std::isfinite(setting)) {
    profile.scale = setting;
  } else {
    const double fit = std::min(windowSize.width / profile.size.width, windowSize.height / profile.size.height);
    double pixels = fit * (pixelRatio > 0 ? pixelRatio : 1);
    if (!(pixels > 0) || !std::isfinite(pixels)) pixels = 1;
    // A little under a whole number still counts as it (a window a few pixels short).
    profile.scale = std::clamp(std::ceil(pixels - 0.05), 1.0, 3.0);
  }
  return profile;
}

}  // namespace UI
