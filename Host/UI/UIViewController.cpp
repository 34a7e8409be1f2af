// View controllers: the lazily loaded view, appearance driven by the view's window moves, child
// containment and modal presentation.
#include "Host/UI/UIViewController.h"

#include <algorithm>

#include "Host/UI/UILog.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// Set while a presentation or dismissal moves views, so their controllers hear `animated`.
bool gAppearanceAnimated = false;

// Sets the flag for one scope and puts the earlier value back at its end, so a presentation made
// inside another one's callback leaves the outer value as it was. A copy would restore twice, so
// copying is deleted.
class AnimatedAppearanceScope {
 public:
  explicit AnimatedAppearanceScope(bool animated) : saved_(gAppearanceAnimated) { gAppearanceAnimated = animated; }
  ~AnimatedAppearanceScope() { gAppearanceAnimated = saved_; }
  AnimatedAppearanceScope(const AnimatedAppearanceScope&) = delete;
  AnimatedAppearanceScope& operator=(const AnimatedAppearanceScope&) = delete;

 private:
  bool saved_;
};

// The controllers that own views of the subtree, parents first.
void ForEachControllerInViewTree(UIView& view, const std::function<void(UIViewController&)>& visit) {
  if (auto controller = std::dynamic_pointer_cast<UIViewController>(view.owner())) visit(*controller);
  // Read after the visit and copied, because the callbacks a visit runs may add or remove subviews
  // while the loop goes on.
  const auto subviews = view.subviews();
  for (const auto& subview : subviews) ForEachControllerInViewTree(*subview, visit);
}

}  // namespace

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() = default;

// --- The view

const std::shared_ptr<UIView>& UIViewController::view() {
  // A view given through setView beforehand skips this whole block, viewDidLoad included.
  // loadingView_ stops a call of view() inside loadView from starting a second load; such a call
  // returns view_ as it stands, null until setView has run.
  if (!view_ && !loadingView_) {
    loadingView_ = true;
    loadView();
    loadingView_ = false;
    if (!view_) {
      LogUIProblem("UIViewController: loadView made no view; a plain one stands in");
      // The qualified call passes by the override that made nothing.
      UIViewController::loadView();
    }
    viewDidLoad();
  }
  return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
  if (view == view_) return;
  // The owner is cleared only while it is still this controller: another controller's setView may
  // have taken the view since, and its claim must stay.
  if (view_ && view_->owner().get() == this) view_->setOwner(nullptr);
  view_ = view;
  // shared_from_this needs an existing shared owner, so a view cannot be set, or loaded by the
  // base loadView, from a constructor.
  if (view_) view_->setOwner(std::static_pointer_cast<UIViewOwner>(shared_from_this()));
}

void UIViewController::loadView() {
  auto view = std::make_shared<UIView>(UIScreen::mainScreen().applicationFrame());
  view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  setView(view);
}

// --- Appearance

void UIViewController::viewWillMoveToWindow(UIWindow* window) {
  // Only a change of direction starts a phase. A move straight from one window to another finds
  // Appeared and tells nothing; a second null, after a presentation has already announced the
  // disappearance, finds Disappearing and tells nothing either.
  if (window) {
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) beginAppearance(true);
  } else if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) {
    beginAppearance(false);
  }
}

void UIViewController::viewDidMoveToWindow() {
  // The phase ends only when the view's real window agrees with it. A covered controller marked
  // Disappearing while its view is still in the window therefore stays so until the view has left.
  const bool inWindow = view_ && view_->window();
  if ((inWindow && appearance_ == Appearance::Appearing) || (!inWindow && appearance_ == Appearance::Disappearing)) {
    endAppearance();
  }
}

void UIViewController::beginAppearance(bool appearing) {
  // Holds the controller through the callback, which may drop the last other reference. The phase
  // changes before the callback, so a move made inside it is judged by the new phase.
  auto self = sharedController();
  appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
  if (appearing) {
    viewWillAppear(gAppearanceAnimated);
  } else {
    viewWillDisappear(gAppearanceAnimated);
  }
}

void UIViewController::endAppearance() {
  auto self = sharedController();
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(gAppearanceAnimated);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(gAppearanceAnimated);
  }
}

// --- Containment

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
  if (!child || child->parent_.lock().get() == this) return;
  // The walk starts at this controller itself and goes up to the top. A cycle let in here would
  // make controllers own one another and topParent loop forever.
  for (auto ancestor = sharedController(); ancestor; ancestor = ancestor->parent_.lock()) {
    if (ancestor == child) {
      LogUIProblem("UIViewController: refused to add a controller as a child of itself or of its own child");
      return;
    }
  }
  if (child->presenting_.lock()) {
    LogUIProblem("UIViewController: refused to add a presented controller as a child");
    return;
  }
  std::shared_ptr<UIViewController> keep = child;  // the old parent may hold the only reference
  if (child->parent_.lock()) child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = sharedController();
}

void UIViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // The parent's list may hold the last reference, so this one carries the controller through the
  // erase and the callback. parent_ is cleared first, so the callback already sees no parent.
  auto self = sharedController();
  auto& siblings = parent->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<UIViewController> UIViewController::topParent() {
  auto top = sharedController();
  while (auto parent = top->parent_.lock()) top = parent;
  return top;
}

void UIViewController::forEachInTree(const std::function<void(UIViewController&)>& visit) {
  auto self = sharedController();
  visit(*this);
  // Copied after the visit, so children added by it are walked too, while later changes to the
  // list cannot disturb the loop.
  const auto children = children_;
  for (const auto& child : children) child->forEachInTree(visit);
  if (auto presented = presented_) presented->forEachInTree(visit);
}

// --- Modal presentation

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                             UIViewControllerCompletion completion) {
  if (!controller) return;
  // A nested controller presents through the top of its parents, so the view of the whole tree is
  // covered and not just its own part.
  auto presenter = topParent();
  if (presenter->presented_) {
    LogUIProblem("UIViewController: refused to present while another controller is presented");
    return;
  }
  if (controller->parent_.lock() || controller->presenting_.lock() || controller->presented_ || controller == presenter) {
    LogUIProblem("UIViewController: refused to present a controller that has a parent or is presented already");
    return;
  }
  // Reads view_ behind isViewLoaded, so a refused presentation does not load the presenter's view.
  std::shared_ptr<UIView> covered = presenter->isViewLoaded() ? presenter->view_ : nullptr;
  std::shared_ptr<UIWindow> window = covered ? covered->window() : nullptr;
  if (!window) {
    LogUIProblem("UIViewController: refused to present from a controller whose view is not in a window");
    return;
  }
  auto coveredSuperview = covered->superview();
  const auto& siblings = coveredSuperview->subviews();
  controller->coveredSuperview_ = coveredSuperview;
  // Must be taken before the covered view is removed. With subviews a, covered, b the index is 1,
  // and the dismissal inserts the view there again.
  controller->coveredIndex_ = size_t(std::find(siblings.begin(), siblings.end(), covered) - siblings.begin());
  controller->coveredFilledSuperview_ = covered->frame() == coveredSuperview->bounds();
  // The presenter owns the presented controller and is referred to weakly in return, so the pair
  // makes no ownership cycle. Both links are set before views move, so the callbacks can already
  // read them.
  presenter->presented_ = controller;
  controller->presenting_ = presenter;

  AnimatedAppearanceScope scope(animated);
  // The covered controllers hear "will disappear" before the new one appears, as on the platform.
  ForEachControllerInViewTree(*covered, [](UIViewController& c) { c.viewWillMoveToWindow(nullptr); });
  const auto& view = controller->view();
  view->setFrame(window->bounds());
  view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  // The new view goes in before the covered one leaves. The covered controllers' "did disappear"
  // waits for the removal below, since viewDidMoveToWindow ends that phase only out of a window.
  window->addSubview(view);
  covered->removeFromSuperview();
  if (completion) completion();
}

void UIViewController::dismissViewController(bool animated, UIViewControllerCompletion completion) {
  auto top = topParent();
  // With A presenting B and B presenting C, a call on A removes B and C, a call on B removes only
  // C, and a call on C goes to its presenter B and removes C.
  if (top->presented_) {
    top->dismissPresented(animated, std::move(completion));
  } else if (auto presenter = top->presenting_.lock()) {
    presenter->dismissPresented(animated, std::move(completion));
  } else if (completion) {
    completion();
  }
}

void UIViewController::dismissPresented(bool animated, UIViewControllerCompletion completion) {
  auto self = sharedController();
  // presented_ must be set here, or chain.back() would read an empty vector; dismissViewController
  // makes sure of it.
  auto first = presented_;
  // The chain from what this controller presents to the last one presented over it.
  std::vector<std::shared_ptr<UIViewController>> chain;
  for (auto c = first; c; c = c->presented_) chain.push_back(c);
  auto last = chain.back();

  AnimatedAppearanceScope scope(animated);
  // Only the last controller's view is announced: those below it in the chain left the window when
  // they were covered.
  if (last->isViewLoaded()) {
    ForEachControllerInViewTree(*last->view_, [](UIViewController& c) { c.viewWillMoveToWindow(nullptr); });
  }
  // The presenter's view goes back where it was, unless something else took it meanwhile.
  auto superview = first->coveredSuperview_.lock();
  if (superview && view_ && !view_->superview()) {
    // Out of the window it missed the window's changes of size.
    if (first->coveredFilledSuperview_) view_->setFrame(superview->bounds());
    superview->insertSubview(view_, first->coveredIndex_);
  }
  // Runs from the last presented to the first. The vector still holds the controllers while the
  // links are cut, so resetting presented_ does not destroy one before its view is out.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const auto& c = *it;
    if (c->isViewLoaded()) c->view_->removeFromSuperview();
    c->presented_.reset();
    c->presenting_.reset();
    c->coveredSuperview_.reset();
  }
  presented_.reset();
  if (completion) completion();
}

// --- Rotation

uint32_t UIViewController::supportedInterfaceOrientations() const {
  return UIScreen::mainScreen().profile().isPhone() ? UIInterfaceOrientationMaskAllButUpsideDown
                                                    : UIInterfaceOrientationMaskAll;
}

UIInterfaceOrientation UIViewController::interfaceOrientation() const {
  // The window of the first controller up the chain whose view is shown (a covered presenter's
  // is not).
  for (auto c = std::static_pointer_cast<const UIViewController>(shared_from_this()); c;) {
    if (c->view_) {
      if (auto window = c->view_->window()) return window->interfaceOrientation();
    }
    auto next = c->parent_.lock();
    // For a child of A, where A presents B, the walk goes child, A, B, and the window of B's view
    // answers.
    if (!next) next = c->presented_;
    c = next;
  }
  return UIScreen::mainScreen().profile().orientation;
}

// --- Responder chain

std::shared_ptr<UIResponder> UIViewController::nextResponder() const {
  // Reads view_ and not view(), so walking the responder chain loads no view.
  if (view_) {
    if (auto superview = view_->superview()) return superview;
  }
  return parent_.lock();
}

}  // namespace UI
