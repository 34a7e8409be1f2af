// The window's update pass and touch delivery.
#include "Host/UI/UIWindow.h"

#include <algorithm>

#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIGestureEnvironment.h"
#include "Host/UI/UILog.h"
#include "Host/UI/UIScreen.h"

namespace UI {
namespace {

// Layout that keeps asking for more layout gives up after this many passes in one update.
constexpr int kMaxLayoutPasses = 16;
// The display's refresh: at most one frame is shown in each.
constexpr double kFrameInterval = 1.0 / 60;

}  // namespace

UIWindow::UIWindow() : UIWindow(UIScreen::mainScreen().bounds()) {}

UIWindow::UIWindow(const Rect& frame) : UIView(frame), drawnScale_(UIScreen::mainScreen().scale()) {
  isWindow_ = true;
  setHidden(true);
}

UIWindow::~UIWindow() {
  if (auto* compositor = Compositor::existing()) compositor->forgetWindow(this);
}

void UIWindow::makeKeyAndVisible() {
  UIApplication::shared().addWindow(sharedWindow());
  UIApplication::shared().makeKeyWindow(sharedWindow());
  setHidden(false);
  setNeedsLayout();
  scheduleUpdate();
}

bool UIWindow::isKeyWindow() const { return UIApplication::shared().keyWindow().get() == this; }

void UIWindow::scheduleUpdate() {
  // Requests made while the pass runs are served by it.
  if (updateScheduled_ || updating_) return;
  updateScheduled_ = true;
  std::weak_ptr<UIResponder> weak = weak_from_this();
  Dispatch::RunLoop::Main().Post([weak] {
    if (auto window = std::static_pointer_cast<UIWindow>(weak.lock())) window->runUpdate();
  });
}

void UIWindow::setNeedsComposite() {
  needsComposite_ = true;
  scheduleUpdate();
}

void UIWindow::runUpdate() {
  updateScheduled_ = false;
  updateIfNeeded();
}

void UIWindow::updateIfNeeded() {
  if (updating_) return;
  auto self = sharedWindow();
  updating_ = true;
  ++updateCount_;
  int passes = 0;
  while (subtreeNeedsLayout() && passes < kMaxLayoutPasses) {
    layoutSubtreeIfNeeded();
    ++passes;
  }
  // Layout that never settles is not chased further: the next request resumes it.
  if (subtreeNeedsLayout()) LogUIProblem("UIWindow: layout kept asking for more layout; the rest waits for the next request");
  displaySubtreeIfNeeded();
  // On screen a change is shown with the next display refresh; headless, compositing waits for
  // a snapshot.
  if (needsComposite_ && !isHidden()) {
    Compositor* compositor = Compositor::existing();
    if (compositor && compositor->hostWindow()) schedulePresent();
  }
  needsComposite_ = false;
  updating_ = false;
}

void UIWindow::schedulePresent() {
  if (presentScheduled_) return;
  presentScheduled_ = true;
  const double wait = std::max(0.0, lastPresent_ + kFrameInterval - Dispatch::Now());
  std::weak_ptr<UIResponder> weak = weak_from_this();
  Dispatch::RunLoop::Main().PerformAfterDelay(wait, [weak] {
    auto window = std::static_pointer_cast<UIWindow>(weak.lock());
    if (!window) return;
    window->presentScheduled_ = false;
    window->updateIfNeeded();
    if (Compositor* compositor = Compositor::existing()) compositor->present(*window);
    window->lastPresent_ = Dispatch::Now();
  });
}

// --- Touches

bool UIWindow::viewHasTouch(const UIView* view) const {
  return std::any_of(activeTouches_.begin(), activeTouches_.end(),
                     [view](const auto& touch) { return touch->deliveredToView_ && touch->view_.get() == view; });
}

void UIWindow::handleTouchChanges(const std::vector<TouchChange>& changes, double timestamp) {
  auto self = sharedWindow();
  UITouchSet changed;
  auto deliver = [&] {
    if (changed.empty()) return;
    for (const auto& touch : activeTouches_) {
      if (std::find(changed.begin(), changed.end(), touch) == changed.end()) touch->phase_ = UITouchPhase::Stationary;
    }
    UIEvent event(timestamp, activeTouches_);
    sendEvent(event);
    std::erase_if(activeTouches_, [](const auto& touch) {
      return touch->phase_ == UITouchPhase::Ended || touch->phase_ == UITouchPhase::Cancelled;
    });
    changed.clear();
  };
  for (const TouchChange& change : changes) {
    auto find = [&] {
      auto it = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                             [&](const auto& touch) { return touch->identifier_ == change.identifier; });
      return it == activeTouches_.end() ? nullptr : *it;
    };
    std::shared_ptr<UITouch> touch = find();
    // A finger with news twice in one batch gets its first news delivered on its own.
    if (touch && std::find(changed.begin(), changed.end(), touch) != changed.end()) {
      deliver();
      touch = find();
    }
    if (change.phase == UITouchPhase::Began) {
      if (touch) continue;  // a finger that is already down
      touch = std::make_shared<UITouch>(change.identifier, self, change.location, timestamp);
      touch->view_ = hitTest(change.location, nullptr);
      touch->deliveredToView_ =
          touch->view_ && (touch->view_->isMultipleTouchEnabled() || !viewHasTouch(touch->view_.get()));
      activeTouches_.push_back(touch);
      changed.push_back(touch);
      continue;
    }
    if (!touch || change.phase == UITouchPhase::Stationary) continue;
    changed.push_back(touch);
    touch->previousLocation_ = touch->location_;
    touch->location_ = change.location;
    touch->timestamp_ = timestamp;
    touch->phase_ = change.phase;
  }
  deliver();
}

void UIWindow::cancelAllTouches(double timestamp) {
  std::vector<TouchChange> changes;
  for (const auto& touch : activeTouches_) changes.push_back({touch->identifier_, UITouchPhase::Cancelled, touch->location_});
  handleTouchChanges(changes, timestamp);
}

// Recognisers see the touches first; the environment then hands the views their share.
void UIWindow::sendEvent(const UIEvent& event) { UIGestureEnvironment::shared().sendEvent(*this, event); }

void UIWindow::screenBoundsDidChange() {
  const auto rotatedFrom = beginInterfaceRotation();
  setFrame(UIScreen::mainScreen().bounds());
  // Backing stores follow the screen's scale.
  if (drawnScale_ != UIScreen::mainScreen().scale()) {
    drawnScale_ = UIScreen::mainScreen().scale();
    setNeedsDisplayRecursively();
  }
  setNeedsComposite();
  finishInterfaceRotation(rotatedFrom);
}

std::shared_ptr<UIResponder> UIWindow::nextResponder() const { return UIApplication::shared().sharedApplication(); }

}  // namespace UI
