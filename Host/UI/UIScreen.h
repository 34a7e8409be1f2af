// The screen: the device profile the app sees (phone or tablet, portrait or landscape, the
// screen's size in points and its scale). The idiom is fixed for the process (a setting, else the
// first window's size); the orientation, and the scale, follow the window as it is resized.
//
// Settings (user defaults): "UIDeviceIdiom" "phone" or "tablet"; "UIScreenSize" "WxH" points
// (long side, short side, each from 320 to 2048) instead of the idiom's size; "UIScreenScale" a
// number from 1 to 4 instead of the window's own; "UIWindowSize" "WxH" for the first window, no
// larger than the display. A value out of its range is left out, with a line on stderr.
#pragma once

#include <mutex>
#include <optional>

#include "Host/Foundation/Device.h"
#include "Host/UI/Geometry.h"

namespace UI {

// The platform's numbering, which screens compare against.
enum class UIInterfaceOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeRight = 3,
  LandscapeLeft = 4,
};

struct ScreenProfile {
  Foundation::UserInterfaceIdiom idiom = Foundation::UserInterfaceIdiom::Tablet;
  UIInterfaceOrientation orientation = UIInterfaceOrientation::LandscapeRight;
  Size size{1024, 768};  // the screen's bounds in this orientation
  double scale = 1;      // pixels a point of the backing stores

  bool isPortrait() const;
  bool isPhone() const { return idiom == Foundation::UserInterfaceIdiom::Phone; }
  friend bool operator==(const ScreenProfile&, const ScreenProfile&) = default;
};

// Posted (object: the screen) after the profile changed; windows already have the new bounds.
inline constexpr const char* UIScreenProfileDidChangeNotification = "UIScreenProfileDidChangeNotification";

class UIScreen {
 public:
  static UIScreen& mainScreen();
  UIScreen(const UIScreen&) = delete;
  UIScreen& operator=(const UIScreen&) = delete;

  ScreenProfile profile() const;
  Rect bounds() const;
  // The whole screen: there is no status bar to leave out.
  Rect applicationFrame() const { return bounds(); }
  double scale() const;

  // Sets the profile, publishes its idiom and scale as the device facts, gives every window the
  // new bounds and posts UIScreenProfileDidChangeNotification; nothing when it is unchanged.
  void setProfile(const ScreenProfile& profile);
  // The host window now shows `windowSize` (its own units, `pixelRatio` pixels each): the
  // orientation and the scale follow; the idiom stays.
  void windowDidResize(Size windowSize, double pixelRatio);

  // The settings' idiom, else phone for a first window whose short side is under 600.
  static Foundation::UserInterfaceIdiom IdiomFromSettings(Size firstWindowSize);
  // The screen's long and short side for an idiom: the setting, else 1024 x 768 or 568 x 320.
  static Size ScreenSizeForIdiom(Foundation::UserInterfaceIdiom idiom);
  // The setting when it fits on `display` (its size in window units; 4096 x 4096 when it is not
  // known), else the screen of the settings' idiom, tablets in landscape, phones in portrait,
  // made smaller to fit on the display.
  static Size FirstWindowSize(std::optional<Size> display);
  // The same on the display set below.
  static Size FirstWindowSize();
  // The host's largest display, once the windowing system tells it (nothing: not known).
  static void setDisplaySize(std::optional<Size> size);
  // The profile of an idiom shown in a window of that size: portrait when the window is no wider
  // than high; the scale is the setting, else the window's pixels a screen point rounded up (1 to 3).
  static ScreenProfile ProfileForWindow(Foundation::UserInterfaceIdiom idiom, Size windowSize, double pixelRatio);

 private:
  UIScreen();
  mutable std::mutex mutex_;
  ScreenProfile profile_;
};

}  // namespace UI
