// The window's container: parent of the main screen (project page or editor), the overlays and
// the small-screen popover panels. It answers for the status bar and the orientations, hands
// every rotation to the globals object, and lays every child view out in one child frame.
#pragma once

#include "Host/UI/UIViewController.h"

namespace Shell {

class RootViewController : public UI::UIViewController {
 public:
  // Views with this tag (the popup help items) keep their own frames.
  static constexpr int64_t kUntouchedViewTag = -9999;

  RootViewController();

  void loadView() override;
  UI::UIStatusBarStyle preferredStatusBarStyle() const override { return UI::UIStatusBarStyle::LightContent; }
  bool prefersStatusBarHidden() const override;
  bool shouldAutorotate() const override;
  uint32_t supportedInterfaceOrientations() const override;
  void willRotateToInterfaceOrientation(UI::UIInterfaceOrientation orientation, double duration) override;
  void willAnimateRotationToInterfaceOrientation(UI::UIInterfaceOrientation orientation, double duration) override;
  void viewWillLayoutSubviews() override;

  // The orientation when the controller was made; not updated on rotation.
  UI::UIInterfaceOrientation uiOrientation() const { return uiOrientation_; }
  const UI::Rect& childFrame() const { return childFrame_; }
  // The length of the top layout guide: 0 on the desktop, which has no status bar; a host that
  // draws one sets its height.
  double topLayoutGuideLength() const { return topLayoutGuideLength_; }
  void setTopLayoutGuideLength(double length) { topLayoutGuideLength_ = length; }

 private:
  UI::UIInterfaceOrientation uiOrientation_;
  UI::Rect childFrame_;
  double topLayoutGuideLength_ = 0;
};

}  // namespace Shell
