// A view controller: owns one view, made lazily, and hears when that view enters and leaves a
// window (the appearance callbacks), when it is laid out and when the interface turns. Controllers
// nest (child containment) and cover one another (modal presentation).
//
// Controllers live in shared ownership: make them with std::make_shared. A parent holds its
// children and the controller it presents; a child refers to its parent weakly. Every call is
// made on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Host/UI/Geometry.h"
#include "Host/UI/UIScreen.h"
#include "Host/UI/UIView.h"

namespace UI {

// The platform's bits: one per UIInterfaceOrientation value.
enum UIInterfaceOrientationMask : uint32_t {
  UIInterfaceOrientationMaskPortrait = 1 << int(UIInterfaceOrientation::Portrait),
  UIInterfaceOrientationMaskPortraitUpsideDown = 1 << int(UIInterfaceOrientation::PortraitUpsideDown),
  UIInterfaceOrientationMaskLandscapeRight = 1 << int(UIInterfaceOrientation::LandscapeRight),
  UIInterfaceOrientationMaskLandscapeLeft = 1 << int(UIInterfaceOrientation::LandscapeLeft),
  UIInterfaceOrientationMaskLandscape = UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight,
  UIInterfaceOrientationMaskAll = UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskPortraitUpsideDown |
                                  UIInterfaceOrientationMaskLandscape,
  UIInterfaceOrientationMaskAllButUpsideDown = UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscape,
};

inline bool UIInterfaceOrientationIsPortrait(UIInterfaceOrientation orientation) {
  return orientation == UIInterfaceOrientation::Portrait || orientation == UIInterfaceOrientation::PortraitUpsideDown;
}

enum class UIStatusBarStyle { Default = 0, LightContent = 1 };

using UIViewControllerCompletion = std::function<void()>;

// How far a layout guide reaches into the controller's view.
struct UILayoutSupport {
  double length = 0;
};

class UIViewController : public UIViewOwner {
 public:
  UIViewController();
  ~UIViewController() override;

  std::shared_ptr<UIViewController> sharedController() {
    return std::static_pointer_cast<UIViewController>(shared_from_this());
  }

  // --- The view. Asking for it loads it the first time: loadView, then viewDidLoad.
  const std::shared_ptr<UIView>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  // Takes a view made elsewhere; it becomes owned by this controller.
  void setView(const std::shared_ptr<UIView>& view);
  // Makes the view. The base makes a plain view as large as the screen that follows its
  // superview's size; a subclass that makes its own calls setView and not the base.
  virtual void loadView();
  virtual void viewDidLoad() {}

  // --- Appearance. Told once each time the view enters a window (will, then did appear) and
  // once each time it leaves it (will, then did disappear); `animated` is true only inside an
  // animated presentation or dismissal. A parent hears "will" before its children and "did"
  // after them.
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  // True from "did appear" to "will disappear".
  bool isViewVisible() const { return appearance_ == Appearance::Appeared; }
  // viewWillLayoutSubviews and viewDidLayoutSubviews (from UIViewOwner) come around each
  // layout pass of the view.

  // What the controller would like to measure when shown in a popover (zero: no preference).
  Size preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(Size size) { preferredContentSize_ = size; }

  // --- Child containment. Adding calls the child's willMoveToParentViewController with this
  // controller (a child of another parent leaves it first); removing calls its
  // didMoveToParentViewController with null. The other half of each pair, and putting the
  // child's view in or taking it out, are the caller's. A controller cannot contain itself or an
  // ancestor, nor one it presents.
  std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(const std::shared_ptr<UIViewController>& child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(UIViewController* parent) {}
  virtual void didMoveToParentViewController(UIViewController* parent) {}

  // --- Modal presentation. The top controller of this one's parents presents `controller`
  // over the whole window: its view goes in front and the presenter's view leaves the window
  // until the dismissal puts it back. Refused (logged, completion not run) when that top
  // controller already presents one, its view is not in a window, or `controller` has a parent
  // or is presented already. Both complete at once; the completion runs last.
  void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                             UIViewControllerCompletion completion = {});
  // Dismisses what this controller (or the top of its parents) presents, with everything
  // presented over that; when it presents nothing, dismisses the controller itself if it was
  // presented. With nothing to dismiss the completion runs at once.
  void dismissViewController(bool animated, UIViewControllerCompletion completion = {});
  std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }

  // --- Rotation. When the screen turns to an orientation that the window's top controller
  // (the last one presented, else the root) supports and it agrees to autorotate, every
  // controller of the window with a loaded view is told, parents before children: will rotate
  // with the old bounds, will animate rotation after the layout pass for the new bounds, then
  // did rotate. Otherwise the interface keeps its orientation and no one is told.
  virtual bool shouldAutorotate() const { return true; }
  // The base: every orientation on a tablet, all but upside down on a phone.
  virtual uint32_t supportedInterfaceOrientations() const;
  // The orientation of the interface in the controller's window (the screen's out of any).
  UIInterfaceOrientation interfaceOrientation() const;
  virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {}
  virtual void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {}
  virtual void didRotateFromInterfaceOrientation(UIInterfaceOrientation fromOrientation) {}

  // --- The status bar. There is none on the desktop; screens still answer for it.
  virtual bool prefersStatusBarHidden() const { return false; }
  virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::Default; }
  void setNeedsStatusBarAppearanceUpdate() {}
  // Nothing covers the top or bottom of a view here: both guides are 0 long.
  UILayoutSupport topLayoutGuide() const { return {}; }
  UILayoutSupport bottomLayoutGuide() const { return {}; }
  // The interface follows the screen's profile as it changes; there is nothing to ask again.
  static void attemptRotationToDeviceOrientation() {}

  // Told, through the window's root, when the application receives a memory warning.
  virtual void didReceiveMemoryWarning() {}

  // The superview of the view, else the parent controller.
  std::shared_ptr<UIResponder> nextResponder() const override;

  // The view's moves into and out of a window drive the appearance callbacks.
  void viewWillMoveToWindow(UIWindow* window) override;
  void viewDidMoveToWindow() override;

 private:
  friend class UIWindow;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  // The top of this controller's parents (itself without a parent).
  std::shared_ptr<UIViewController> topParent();
  // This controller, its children and what it presents, parents first.
  void forEachInTree(const std::function<void(UIViewController&)>& visit);
  void dismissPresented(bool animated, UIViewControllerCompletion completion);
  void beginAppearance(bool appearing);
  void endAppearance();

  std::shared_ptr<UIView> view_;
  bool loadingView_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  Size preferredContentSize_;
  std::weak_ptr<UIViewController> parent_;
  std::vector<std::shared_ptr<UIViewController>> children_;
  std::shared_ptr<UIViewController> presented_;
  std::weak_ptr<UIViewController> presenting_;
  // Where the presenter's view was when this controller covered it.
  std::weak_ptr<UIView> coveredSuperview_;
  size_t coveredIndex_ = 0;
  bool coveredFilledSuperview_ = false;
};

}  // namespace UI
