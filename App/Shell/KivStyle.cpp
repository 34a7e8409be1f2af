// The style catalogue's tables, fonts, popovers and overlays.
#include "App/Shell/KivStyle.h"

#include <algorithm>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/RootViewController.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UIPopoverController.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Host/UI/UITouch.h"
#include "Host/UI/UIViewController.h"
#include "Host/UI/UIWindow.h"

namespace Shell {
namespace {

// Serves style values from fixed tables and runs one popover and any number of overlays. Colours,
// clip colours and metrics are plain lookups, the metrics depending on the flags of the globals
// object. Popover state lives in one shared presenter, which is also the delegate: presenting
// fills it, dismissing runs the completion and empties it, and the resize calls read it. Small
// screens build a dimming view with the panel inside, while large ones hand the controller to a
// system popover. Overlays keep no record beyond a count, raised on presenting and lowered once
// the view is removed.
constexpr double B(double n) { return n / 255.0; }

// The position in the table is the number callers pass to getKivColor, so an entry inserted in the
// middle renumbers those after it. Rows hold three entries, which puts index 35 last in the
// twelfth row.
const double kColors[KivStyle::kColorCount][4] = {
    {B(19), B(28), B(33), 0.9},     {B(19), B(28), B(33), 0.75},    {B(156), B(211), B(243), 1},
    {B(33), B(53), B(64), 1},       {B(26), B(28), B(29), 1},       {B(39), B(53), B(61), 1},
    {B(219), B(212), B(198), 1},    {B(219), B(212), B(198), 1},    {B(230), B(212), B(207), 1},
    {B(235), B(160), B(14), 1},     {1, B(212), B(131), 1},         {B(62), B(80), B(89), 1},
    {B(62), B(80), B(89), 1},       {B(35), B(39), B(46), 1},       {B(84), B(132), B(161), 1},
    {0.102, 0.098, 0.0902, 1},      {0.149, 0.1451, 0.1333, 1},     {0.102, 0.098, 0.0902, 1},
    {0, 0, 0, 1},                   {0.06, 0.1, 0.12, 1},           {0.102, 0.1098, 0.1137, 1},
    {0.1059, 0.149, 0.1686, 1},     {0.5, 0.5, 0.5, 0.25},          {0, 0, 0, 1},
    {0.2, 0.2824, 0.3216, 1},       {0.098, 0.1098, 0.0745, 1},     {0.1882, 0.2118, 0.1412, 1},
    {0.5, 0.5, 0.5, 0.25},          {0, 0, 0, 1},                   {0.2745, 0.3529, 0.2078, 1},
    {0.1647, 0.1059, 0.1882, 1},    {1, 1, 1, 0.75},                {0.69, 0.094, 0.102, 0.4},
    {1, 1, 1, 0.4},                 {0.69, 0.094, 0.102, 1},        {B(156), B(211), B(243), 1},
    {B(33), B(53), B(64), 1},       {B(57), B(91), B(110), 1},      {B(219), B(212), B(198), 1},
    {B(219), B(212), B(198), 1},    {B(230), B(212), B(207), 1},    {B(235), B(160), B(14), 1},
    {1, B(212), B(131), 1},         {B(62), B(80), B(89), 1},       {B(33), B(53), B(64), 1},
    {B(219), B(212), B(198), 1},    {B(35), B(39), B(46), 1},       {B(219), B(212), B(198), 1},
    {B(35), B(39), B(46), 1},       {B(62), B(80), B(89), 1},       {0.1373, 0.1529, 0.1804, 1},
    {B(84), B(132), B(161), 1},     {1, 1, 1, 1},                   {0.9216, 0.6725, 0.0549, 1},
    {0.9216, 0.6725, 0.0549, 1},    {0, 0, 0, 1},                   {B(36), B(165), B(71), 1},
    {B(20), B(102), B(44), 1},      {0.7333, 0.0157, 0.0157, 1},    {0, 0, 0, 1},
};

// Set by set: inner, outer, inner selected, outer selected.
const double kClipColors[KivStyle::kClipColorSets * 4][4] = {
    {0.2784, 0.4431, 0.498, 1}, {0.3804, 0.6, 0.6667, 1},    {0.3784, 0.6216, 0.7, 1},   {0.7608, 1, 0.9804, 1},
    {0.251, 0.3686, 0.502, 1},  {0.3137, 0.4392, 0.5804, 1}, {0.4784, 0.6275, 0.8, 1},   {0.5647, 0.7098, 0.8784, 1},
    {0.3451, 0.4588, 0.2314, 1}, {0.4157, 0.5412, 0.2902, 1}, {0.5098, 0.6588, 0.3569, 1}, {0.5843, 0.7412, 0.4275, 1},
    {0.2118, 0.2627, 0.4235, 1}, {0.2706, 0.3255, 0.502, 1}, {0.4314, 0.498, 0.7216, 1}, {0.5137, 0.5804, 0.8, 1},
    {0.2588, 0.2078, 0.4078, 1}, {0.3294, 0.2745, 0.502, 1}, {0.6777, 0.549, 0.898, 1},  {0.7647, 0.6353, 0.9804, 1},
    {0.3843, 0.2353, 0.4235, 1}, {0.4549, 0.298, 0.502, 1},  {0.5725, 0.4078, 0.6196, 1}, {0.6549, 0.4902, 0.698, 1},
    {0.1765, 0.3412, 0.2471, 1}, {0.2471, 0.451, 0.4157, 1}, {0.3471, 0.551, 0.5157, 1}, {0.5471, 0.751, 0.7157, 1},
};

// Four entries per set, with the selected pair after the plain one: set 2, selected, part 1 gives
// 4 * 2 + 2 + 1 = 11, the last entry of the third row. A set out of range falls back to set 0, so
// the result is never null; part must be 0 or 1.
const double* ClipEntry(int set, bool selected, int part) {
  if (set < 0 || set >= KivStyle::kClipColorSets) set = 0;
  return kClipColors[4 * set + 2 * (selected ? 1 : 0) + part];
}

UI::Color ColorOf(const double* c) { return UI::Color{c[0], c[1], c[2], c[3]}; }

bool SmallScreen() { return KivGlobals::sharedGlobals().isSmallScreen; }

// The private delegate of the popover controller and of the panel's tap recogniser.
class PopoverPresenter : public UI::UIPopoverControllerDelegate, public UI::UIGestureRecognizerDelegate {
 public:
  std::shared_ptr<UI::UIViewController> presented;
  PopoverCompletion completion;
  bool alignBottom = false;
  std::shared_ptr<UI::UIPopoverController> popover;
  // Set only on the small-screen path, as popover is only on the large-screen one; dismissPopover
  // and isPopoverVisible tell the two apart by which is filled.
  std::shared_ptr<UI::UIView> dimmingView;

  // The panel is a direct subview of the dimming view, so its frame and a location taken in the
  // dimming view share one coordinate system. With nothing presented every point counts as
  // outside.
  bool outsidePanel(UI::Point location) const {
    return !presented || !presented->view()->frame().Contains(location);
  }
  // Touches on the panel are refused here, so the tap recogniser on the dimming view does not
  // compete with the panel's own controls.
  bool gestureRecognizerShouldReceiveTouch(UI::UIGestureRecognizer& recognizer, const UI::UITouch& touch) override {
    return dimmingView && outsidePanel(touch.locationInView(dimmingView.get()));
  }
  // Makes the dismissing tap wait until other recognisers have failed, so a gesture they recognise
  // does not also close the panel.
  bool gestureRecognizerShouldRequireFailureOf(UI::UIGestureRecognizer&, UI::UIGestureRecognizer&) override {
    return true;
  }
  // The location is tested again when the tap ends, because the touch was only checked where it
  // began.
  void handlePopoverTap(UI::UIGestureRecognizer& recognizer) {
    if (recognizer.state() != UI::UIGestureRecognizerState::Ended || !dimmingView) return;
    if (outsidePanel(recognizer.locationInView(dimmingView.get()))) KivStyle::dismissPopover(true);
  }
  // Takes over when the popover controller itself reports that it has gone. The presenter is
  // emptied before the block runs, so a block that presents another popover finds it free and its
  // new state is not wiped afterwards.
  void popoverControllerDidDismissPopover(UI::UIPopoverController&) override {
    auto block = std::move(completion);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly to keep the
    // completion from running twice.
    completion = nullptr;
    auto controller = presented;
    presented.reset();
    popover.reset();
    if (block) block(controller);
  }
  // Pulls back an anchor that starts beyond the right or bottom edge of the root view. With bounds
  // 768 wide, a 44-wide rect at x = 900 moves to 768 - 44 = 724; one that starts inside and merely
  // overhangs is left alone.
  void willRepositionPopoverToRect(UI::UIPopoverController&, UI::Rect& rect, std::shared_ptr<UI::UIView>&) override {
    auto window = UI::UIApplication::shared().keyWindow();
    if (!window || !window->rootViewController()) return;
    const UI::Rect bounds = window->rootViewController()->view()->bounds();
    if (rect.origin.x > bounds.size.width) rect.origin.x = bounds.size.width - rect.size.width;
    if (rect.origin.y > bounds.size.height) rect.origin.y = bounds.size.height - rect.size.height;
  }
};

// Allocated once and not destroyed, so no views or controllers are released during static
// destruction at exit. The reference lets callers create or reset the presenter in place.
std::shared_ptr<PopoverPresenter>& Presenter() {
  static auto* presenter = new std::shared_ptr<PopoverPresenter>();
  return *presenter;
}

// Changed only by the overlay functions and resetForTesting; popovers do not count.
int gOverlayCount = 0;

std::shared_ptr<UI::UIViewController> RootOfKeyWindow() {
  auto window = UI::UIApplication::shared().keyWindow();
  return window ? window->rootViewController() : nullptr;
}

}  // namespace

std::optional<UI::Color> KivStyle::getKivColor(int index) {
  if (index < 0 || index >= kColorCount) return std::nullopt;
  return ColorOf(kColors[index]);
}

// Fonts are small values here (a name and a size); the text engine caches the faces behind them.
Graphics::Font KivStyle::getFontWithSize(int size) { return Graphics::Font("HelveticaNeue", size); }
Graphics::Font KivStyle::getLightFontWithSize(int size) { return Graphics::Font("HelveticaNeue-Light", size); }
Graphics::Font KivStyle::getLightItalicFontWithSize(int size) { return Graphics::Font("HelveticaNeue-LightItalic", size); }
Graphics::Font KivStyle::getHelpFontWithSize(int size) { return Graphics::Font("HelveticaNeue", size); }

namespace {

// Large, small portrait, small landscape (and on a short small screen in landscape where it differs).
double Metric(double large, double smallPortrait, double smallLandscape, double shortLandscape = -1) {
  const auto& globals = KivGlobals::sharedGlobals();
  if (!globals.isSmallScreen) return large;
  if (globals.isPortrait) return smallPortrait;
  return globals.isShortSmall && shortLandscape >= 0 ? shortLandscape : smallLandscape;
}

}  // namespace

double KivStyle::getToolSize() { return Metric(44, 44, 42, 38); }
double KivStyle::getTabSize() { return Metric(44, 36, 36); }
double KivStyle::getAlbumItemWidth() { return Metric(90, 72, 74); }
double KivStyle::getAlbumItemHeight() { return Metric(90, 72, 74); }
double KivStyle::getAlbumLargeWidth() { return Metric(178, 128, 108); }
double KivStyle::getAlbumLargeHeight() { return Metric(100, 72, 60); }
double KivStyle::getAlbumSpacing() { return Metric(6, 3, 4); }
double KivStyle::getPopupHeaderHeight() { return 40; }

UI::Color KivStyle::getClipInnerColor(int set, bool selected) { return ColorOf(ClipEntry(set, selected, 0)); }
UI::Color KivStyle::getClipOuterColor(int set, bool selected) { return ColorOf(ClipEntry(set, selected, 1)); }
// Points straight at four doubles in the constant table: valid for the life of the process and not
// to be freed.
const double* KivStyle::getClipInnerColorPointer(int set, bool selected) { return ClipEntry(set, selected, 0); }
const double* KivStyle::getClipOuterColorPointer(int set, bool selected) { return ClipEntry(set, selected, 1); }

void KivStyle::presentPopoverWithViewController(const std::shared_ptr<UI::UIViewController>& controller,
                                                const UI::Rect& fromRect, const std::shared_ptr<UI::UIView>& inView,
                                                uint32_t permittedArrowDirections, bool animated, bool alignBottom,
                                                PopoverCompletion completion) {
  auto& presenter = Presenter();
  if (!presenter) presenter = std::make_shared<PopoverPresenter>();
  // The previous popover goes without animation, so its completion has run and its fields are
  // cleared before the new ones are stored below.
  if (presenter->presented) dismissPopover(false);
  presenter->alignBottom = alignBottom;
  presenter->presented = controller;
  presenter->completion = std::move(completion);

  if (!SmallScreen()) {
    presenter->popover = std::make_shared<UI::UIPopoverController>(controller);
    presenter->popover->setDelegate(presenter);
    presenter->popover->setBackgroundColor(getKivColor(35));
    presenter->popover->presentPopoverFromRect(fromRect, inView, permittedArrowDirections, animated);
    return;
  }

  auto root = RootOfKeyWindow();
  if (!root) return;
  const auto& rootView = root->view();
  const UI::Rect rootBounds = rootView->bounds();
  auto dimming = std::make_shared<UI::UIView>(rootBounds);
  dimming->setBackgroundColor(UI::Color::Black(0.5));
  dimming->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
  auto tap = std::make_shared<UI::UITapGestureRecognizer>();
  // The presenter holds the dimming view, which carries this recogniser; a strong capture could
  // close an ownership cycle.
  std::weak_ptr<PopoverPresenter> weak = presenter;
  tap->addAction([weak](UI::UIGestureRecognizer& recognizer) {
    if (auto p = weak.lock()) p->handlePopoverTap(recognizer);
  });
  tap->setDelegate(presenter);
  dimming->addGestureRecognizer(tap);
  rootView->addSubview(dimming);
  presenter->dimmingView = dimming;

  const auto& panel = controller->view();
  const UI::Rect panelBounds = panel->bounds();
  // A panel too large in either direction is resized to the dimmed area less 8 points a side: on a
  // 320 x 480 root it becomes 304 x 464.
  if (panelBounds.size.width > rootBounds.size.width || panelBounds.size.height > rootBounds.size.height)
    panel->setFrame(dimming->bounds().Inset(kSmallscreenInset, kSmallscreenInset));
  UI::Point center{rootBounds.size.width / 2, rootBounds.size.height / 2};
  // The panel's height is read again here because it may just have been reduced. A 200-point panel
  // on a 480-point root gets centre y = 380, which puts its lower edge at 480.
  if (alignBottom) center.y = rootBounds.size.height - panel->bounds().size.height / 2;
  panel->setCenter(center);
  dimming->addSubview(panel);
  root->addChildViewController(controller);
  if (animated) {
    dimming->setAlpha(0);
    UI::UIView::animateWithDuration(kFadeSeconds, [dimming] { dimming->setAlpha(1); });
  }
}

// Does nothing when no popover is presented. The local copies of the presenter and controller keep
// both alive while callbacks and view removal run.
void KivStyle::dismissPopover(bool animated) {
  auto presenter = Presenter();
  if (!presenter || !presenter->presented) return;
  auto controller = presenter->presented;
  // Moved out before the call, so a second dismissal, for instance during the fade, finds no
  // completion to run.
  if (auto block = std::move(presenter->completion)) {
    presenter->completion = nullptr;
    block(controller);
  }
  if (presenter->popover) {
    // The presenter is emptied before the popover is told to close, so a delegate call during the
    // dismissal finds no completion or controller; the local pointer keeps the popover alive
    // meanwhile.
    auto popover = std::move(presenter->popover);
    presenter->popover.reset();
    presenter->presented.reset();
    popover->dismissPopoverAnimated(animated);
    return;
  }
  auto dimming = presenter->dimmingView;
  auto remove = [presenter, controller, dimming] {
    controller->view()->removeFromSuperview();
    controller->removeFromParentViewController();
    if (dimming) dimming->removeFromSuperview();
    // With animation this runs after the fade, when another popover may already have been
    // presented. Comparing with the captured pointers clears the fields only while they still
    // belong to the popover being removed.
    if (presenter->presented == controller) presenter->presented.reset();
    if (presenter->dimmingView == dimming) presenter->dimmingView.reset();
  };
  if (animated && dimming) {
    UI::UIView::animateWithDuration(kFadeSeconds, [dimming] { dimming->setAlpha(0); }, [remove](bool) { remove(); });
  } else {
    remove();
  }
}

// The size matters only for a system popover; on small screens the panel is laid out from its
// controller's preferredContentSize instead.
void KivStyle::adjustPopoverSize(UI::Size size) {
  auto presenter = Presenter();
  if (SmallScreen()) {
    adjustSmallscreenPopover();
  } else if (presenter && presenter->popover) {
    presenter->popover->setPopoverContentSize(size, true);
  }
}

// Fits the panel to its preferred size within the dimmed area. In 320 x 480, a preferred 300 x 200
// gives the frame (10, 140, 300, 200), or y = 280 when aligned to the bottom. Too wide takes the
// full width, too tall the full height from the top.
void KivStyle::adjustSmallscreenPopover() {
  auto presenter = Presenter();
  if (!presenter || !presenter->dimmingView || !presenter->presented) return;
  const UI::Size area = presenter->dimmingView->bounds().size;
  const UI::Size preferred = presenter->presented->preferredContentSize();
  const double W = area.width, H = area.height, pw = preferred.width, ph = preferred.height;
  const double yc = presenter->alignBottom ? H - ph : (H - ph) / 2;
  UI::Rect frame;
  if (pw > W)
    frame = UI::Rect(0, yc, W, ph);
  else if (ph <= H)
    frame = UI::Rect((W - pw) / 2, yc, pw, ph);
  else
    frame = UI::Rect((W - pw) / 2, 0, pw, H);
  // Too wide and too tall at once: the panel still lies inside the dimmed area.
  frame.size.width = std::min(frame.size.width, W);
  // A preferred 400 x 600 in 320 x 480 took the too-wide branch as (0, -60, 320, 600); the height
  // is cut to 480 here and y is then clamped to 0.
  frame.size.height = std::min(frame.size.height, H);
  frame.origin.x = std::clamp(frame.origin.x, 0.0, std::max(0.0, W - frame.size.width));
  frame.origin.y = std::clamp(frame.origin.y, 0.0, std::max(0.0, H - frame.size.height));
  presenter->presented->view()->setFrame(frame);
}

// On small screens this stays true through the fade-out, since the dimming view is cleared only at
// its end; a system popover stops counting as soon as its dismissal starts.
bool KivStyle::isPopoverVisible() {
  auto presenter = Presenter();
  return presenter && (presenter->popover || presenter->dimmingView);
}

std::shared_ptr<UI::UIView> KivStyle::popoverDimmingView() {
  auto presenter = Presenter();
  return presenter ? presenter->dimmingView : nullptr;
}

std::shared_ptr<UI::UIPopoverController> KivStyle::systemPopover() {
  auto presenter = Presenter();
  return presenter ? presenter->popover : nullptr;
}

// Without a root view controller or a controller nothing is shown or counted, and the completion
// does not run. Otherwise it runs after the fade, or at once without animation.
void KivStyle::presentOverlayViewController(const std::shared_ptr<UI::UIViewController>& controller, bool animated,
                                            OverlayCompletion completion) {
  auto root = KivGlobals::sharedGlobals().rootViewController();
  if (!root || !controller) return;
  root->addChildViewController(controller);
  const auto& view = controller->view();
  root->view()->addSubview(view);
  view->setFrame(root->view()->bounds());
  // Counted before the fade starts, so isOverlayVisible is already true while the overlay appears.
  ++gOverlayCount;
  if (animated) {
    view->setAlpha(0);
    UI::UIView::animateWithDuration(kFadeSeconds, [view] { view->setAlpha(1); }, [completion](bool) {
      if (completion) completion();
    });
  } else if (completion) {
    completion();
  }
}

void KivStyle::dismissOverlayViewController(const std::shared_ptr<UI::UIViewController>& controller, bool animated,
                                            OverlayCompletion completion) {
  if (!controller) return;
  // The controller is captured by value: the parameter may refer to an element of the root's child
  // list, as in dismissLastOverlayViewControllerAnimated, and the removal changes that list.
  auto remove = [controller, completion] {
    controller->view()->removeFromSuperview();
    controller->removeFromParentViewController();
    if (completion) completion();
    if (gOverlayCount > 0) --gOverlayCount;
  };
  if (animated) {
    const auto& view = controller->view();
    UI::UIView::animateWithDuration(kFadeSeconds, [view] { view->setAlpha(0); }, [remove](bool) { remove(); });
  } else {
    remove();
  }
}

// Picks the child added last to the root view controller. With no children it returns without
// running the completion.
void KivStyle::dismissLastOverlayViewControllerAnimated(bool animated, OverlayCompletion completion) {
  auto root = KivGlobals::sharedGlobals().rootViewController();
  if (!root || root->childViewControllers().empty()) return;
  dismissOverlayViewController(root->childViewControllers().back(), animated, std::move(completion));
}

bool KivStyle::isOverlayVisible() { return gOverlayCount > 0; }

// Drops the state only: no completion runs, and views still on screen are not removed.
void KivStyle::resetForTesting() {
  Presenter().reset();
  gOverlayCount = 0;
}

}  // namespace Shell
