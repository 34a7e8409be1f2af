// The style catalogue: the numbered colours, the fonts, the device-dependent metrics and the
// clip-tile colours, and the one way screens show popovers (a system popover on large screens, a
// dimmed centred panel on small ones) and full-screen overlays (children of the root view
// controller, faded in and out over 0.3 s). Class functions only, main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Host/Graphics/Font.h"
#include "Host/UI/Geometry.h"

namespace UI {
class UIView;
class UIViewController;
class UIPopoverController;
}

namespace Shell {

using PopoverCompletion = std::function<void(const std::shared_ptr<UI::UIViewController>&)>;
using OverlayCompletion = std::function<void()>;

class KivStyle {
 public:
  static constexpr int kColorCount = 60;
  static constexpr int kClipColorSets = 7;
  static constexpr double kFadeSeconds = 0.3;
  static constexpr double kSmallscreenInset = 8;

  // --- Colours and fonts.
  // A new colour of the table; nothing outside 0 to 59.
  static std::optional<UI::Color> getKivColor(int index);
  static Graphics::Font getFontWithSize(int size);
  static Graphics::Font getLightFontWithSize(int size);
  static Graphics::Font getLightItalicFontWithSize(int size);
  static Graphics::Font getHelpFontWithSize(int size);

  // --- Metrics, in points, for the globals object's device class and orientation.
  static double getToolSize();
  static double getTabSize();
  static double getAlbumItemWidth();
  static double getAlbumItemHeight();
  static double getAlbumLargeWidth();
  static double getAlbumLargeHeight();
  static double getAlbumSpacing();
  static double getPopupHeaderHeight();

  // --- Clip-tile colours: set 0 to 6, plain or selected.
  static UI::Color getClipInnerColor(int set, bool selected);
  static UI::Color getClipOuterColor(int set, bool selected);
  // The four components (red, green, blue, alpha) for drawing code.
  static const double* getClipInnerColorPointer(int set, bool selected);
  static const double* getClipOuterColorPointer(int set, bool selected);

  // --- Popovers: one at a time. `completion` runs once, when this popover is dismissed.
  static void presentPopoverWithViewController(const std::shared_ptr<UI::UIViewController>& controller,
                                               const UI::Rect& fromRect, const std::shared_ptr<UI::UIView>& inView,
                                               uint32_t permittedArrowDirections, bool animated, bool alignBottom,
                                               PopoverCompletion completion);
  static void dismissPopover(bool animated);
  static void adjustPopoverSize(UI::Size size);
  static void adjustSmallscreenPopover();
  static bool isPopoverVisible();
  // The small-screen panel's dimming view, the large-screen popover; empty when none.
  static std::shared_ptr<UI::UIView> popoverDimmingView();
  static std::shared_ptr<UI::UIPopoverController> systemPopover();

  // --- Overlays over the root view controller.
  static void presentOverlayViewController(const std::shared_ptr<UI::UIViewController>& controller, bool animated,
                                           OverlayCompletion completion = {});
  static void dismissOverlayViewController(const std::shared_ptr<UI::UIViewController>& controller, bool animated,
                                           OverlayCompletion completion = {});
  static void dismissLastOverlayViewControllerAnimated(bool animated, OverlayCompletion completion = {});
  // True while an overlay presented here has not been dismissed: overlays are counted, so a
  // second one still showing keeps it true.
  static bool isOverlayVisible();

  // Tests only: no popover, no overlays counted.
  static void resetForTesting();
};

}  // namespace Shell
