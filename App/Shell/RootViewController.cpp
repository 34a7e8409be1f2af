// The root view controller's answers and its layout pass.
#include "App/Shell/RootViewController.h"

#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Host/UI/UIApplication.h"

namespace Shell {

// Answers the questions about the status bar and orientations from flags on the shared globals
// object, and writes that object's portrait flag on every rotation. The layout pass computes one
// child frame and gives it to the root's subviews. The answers are worked out anew on each call,
// so a changed flag counts from the next question on.
RootViewController::RootViewController() : uiOrientation_(UI::UIApplication::shared().statusBarOrientation()) {}

void RootViewController::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
  view->setBackgroundColor(KivStyle::getKivColor(5));
  setView(view);
}

// The first condition that holds decides: camera, then small screen, then the editor's own
// fullscreen state. With none of them the bar shows.
bool RootViewController::prefersStatusBarHidden() const {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isCameraVisible) return true;
  if (globals.isSmallScreen) return true;
  if (globals.editor()) return globals.editor()->isFullscreen();
  return false;
}

bool RootViewController::shouldAutorotate() const { return !KivGlobals::sharedGlobals().isCameraVisible; }

uint32_t RootViewController::supportedInterfaceOrientations() const {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isCameraVisible) return UI::UIInterfaceOrientationMaskPortrait;
  if (globals.isSmallScreen) return UI::UIInterfaceOrientationMaskAllButUpsideDown;
  return UI::UIInterfaceOrientationMaskAll;
}

void RootViewController::willRotateToInterfaceOrientation(UI::UIInterfaceOrientation orientation, double duration) {
  // Set before the base call, so that code run from it already reads the new orientation.
  KivGlobals::sharedGlobals().isPortrait = UI::UIInterfaceOrientationIsPortrait(orientation);
  UIViewController::willRotateToInterfaceOrientation(orientation, duration);
}

void RootViewController::willAnimateRotationToInterfaceOrientation(UI::UIInterfaceOrientation orientation,
                                                                   double duration) {
  auto& globals = KivGlobals::sharedGlobals();
  globals.isPortrait = UI::UIInterfaceOrientationIsPortrait(orientation);
  UIViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
  // The manager may be null, as the app can run without popup help.
  if (auto* help = globals.helpManager()) help->updateHelpViewPositions();
}

void RootViewController::viewWillLayoutSubviews() {
  setNeedsStatusBarAppearanceUpdate();
  const auto& root = view();
  // Starts from the bounds on each pass, so the inset below never adds up over repeated layouts.
  childFrame_ = root->bounds();
  auto& globals = KivGlobals::sharedGlobals();
  // Only an editor lying directly in the root is inset. isViewLoaded comes before view(), which in
  // UIKit would load the view just by being asked. With a guide of 20, a height of 768 becomes y
  // 20 and height 748, so the bottom edge stays put.
  if (const auto& editor = globals.editor(); editor && editor->isViewLoaded() && editor->view()->superview() == root) {
    childFrame_.origin.y += topLayoutGuideLength_;
    childFrame_.size.height -= topLayoutGuideLength_;
  }
  UIViewController::viewWillLayoutSubviews();
  for (const auto& subview : root->subviews())
    if (subview->tag() != kUntouchedViewTag) subview->setFrame(childFrame_);
  if (globals.isSmallScreen) KivStyle::adjustSmallscreenPopover();
}

}  // namespace Shell
