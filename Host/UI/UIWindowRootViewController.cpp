// The window's root view controller: its view fills the window, and the interface turns with the
// screen when the window's top controller allows it.
#include <utility>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIViewController.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// How long the platform takes to turn the interface; handed to the rotation callbacks, which may
// animate their own changes over it. The turn itself completes at once.
constexpr double kRotationDuration = 0.4;

}  // namespace

// Setting the controller already held does nothing. The new one is stored before the old view is
// taken out, so code run by the removal already sees the new root.
void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
  if (controller == rootViewController_) return;
  auto self = sharedWindow();
  auto old = std::exchange(rootViewController_, controller);
  // An unloaded view is left unloaded, and a view that has since moved to another superview stays
  // there.
  if (old && old->isViewLoaded() && old->view()->superview().get() == this) old->view()->removeFromSuperview();
  // Without a root the observer goes and the emptied orientation makes interfaceOrientation()
  // follow the screen again.
  if (!controller) {
    memoryWarningObserver_.reset();
    interfaceOrientation_.reset();
    return;
  }
  // From now on the interface turns only when the top controller agrees.
  if (!interfaceOrientation_) interfaceOrientation_ = UIScreen::mainScreen().profile().orientation;
  const auto& view = controller->view();
  view->setFrame(bounds());
  view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  addSubview(view);
  // One observer serves successive controllers, because the block looks up the root when the
  // notification arrives. It holds the window weakly, since the window owns the observer.
  if (!memoryWarningObserver_) {
    std::weak_ptr<UIResponder> weak = weak_from_this();
    auto& center = Foundation::NotificationCenter::Default();
    memoryWarningObserver_ = center.AddScopedObserver(UIApplicationDidReceiveMemoryWarningNotification, nullptr,
                                                      [weak](const Foundation::Notification&) {
                                                        auto window = std::static_pointer_cast<UIWindow>(weak.lock());
                                                        if (!window || !window->rootViewController_) return;
                                                        // The copy keeps the controller alive while its tree
                                                        // is walked, even if a callback replaces the root.
                                                        auto root = window->rootViewController_;
                                                        root->forEachInTree(
                                                            [](UIViewController& c) { c.didReceiveMemoryWarning(); });
                                                      });
  }
}

UIInterfaceOrientation UIWindow::interfaceOrientation() const {
  return interfaceOrientation_.value_or(UIScreen::mainScreen().profile().orientation);
}

// Gives the old orientation only when the turn goes ahead. screenBoundsDidChange calls it before
// setting the frame, so the "will rotate" callbacks still find the old bounds. A refusal leaves
// interfaceOrientation_ alone, and the next change is compared with that value.
std::optional<UIInterfaceOrientation> UIWindow::beginInterfaceRotation() {
  if (!rootViewController_) return std::nullopt;
  const UIInterfaceOrientation from = interfaceOrientation();
  const UIInterfaceOrientation to = UIScreen::mainScreen().profile().orientation;
  if (from == to) return std::nullopt;
  auto top = rootViewController_;
  while (auto presented = top->presentedViewController()) top = presented;
  // Each orientation is one bit of the mask: value 3 gives 1u << 3, which is 8.
  const uint32_t mask = 1u << int(to);
  // The controller at the end of the chain of presented ones decides alone, yet the callbacks
  // below start from the root.
  if (!top->shouldAutorotate() || !(top->supportedInterfaceOrientations() & mask)) return std::nullopt;
  auto root = rootViewController_;
  root->forEachInTree([to](UIViewController& c) {
    if (c.isViewLoaded()) c.willRotateToInterfaceOrientation(to, kRotationDuration);
  });
  interfaceOrientation_ = to;
  return from;
}

// Runs once the window has its new frame; an empty `from` means no turn was begun.
void UIWindow::finishInterfaceRotation(std::optional<UIInterfaceOrientation> from) {
  if (!from || !rootViewController_) return;
  auto self = sharedWindow();
  auto root = rootViewController_;
  const UIInterfaceOrientation to = interfaceOrientation();
  // Layout comes first, so the callbacks find the views laid out for the new size.
  layoutIfNeeded();
  root->forEachInTree([to](UIViewController& c) {
    if (c.isViewLoaded()) c.willAnimateRotationToInterfaceOrientation(to, kRotationDuration);
  });
  root->forEachInTree([from](UIViewController& c) {
    if (c.isViewLoaded()) c.didRotateFromInterfaceOrientation(*from);
  });
}

}  // namespace UI
