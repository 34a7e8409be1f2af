// The edit menu's bar, placed over or under its target, and its actions sent along the chain.
#include "Host/UI/UIMenuController.h"

#include <algorithm>
#include <cmath>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// Builds a bar of buttons in the target view's window from the actions the first responder's chain
// can perform, and takes it down again. The target rectangle and view must be set before the menu
// is shown, because show reads them once while placing the bar. A non-null bar_ is what counts as
// visible. A tap runs perform, which hides the bar before sending the action.
const UIMenuItem kStandardItems[] = {
    {"Cut", "cut:"}, {"Copy", "copy:"}, {"Paste", "paste:"}, {"Select", "select:"}, {"Select All", "selectAll:"}};

}  // namespace

UIMenuController& UIMenuController::sharedMenuController() {
  static UIMenuController menu;
  return menu;
}

void UIMenuController::setTargetRect(const Rect& rect, const std::shared_ptr<UIView>& view) {
  targetRect_ = rect;
  // Held weakly: if the view is gone by the time of show, no menu appears.
  targetView_ = view;
}

Rect UIMenuController::menuFrame() const { return bar_ ? bar_->frame() : Rect(); }

std::vector<std::string> UIMenuController::visibleTitles() const { return bar_ ? titles_ : std::vector<std::string>{}; }

void UIMenuController::setMenuVisible(bool visible, bool animated) {
  if (visible) {
    show();
  } else {
    hide();
  }
}

void UIMenuController::show() {
  // An old bar goes first, with its did-hide notification, so showing again rebuilds the list. The
  // early returns below therefore leave the menu hidden.
  hide();
  auto view = targetView_.lock();
  auto window = view ? view->window() : nullptr;
  auto first = UIApplication::shared().firstResponder();
  if (!window || !first) return;
  std::vector<UIMenuItem> shown;
  for (const auto& item : kStandardItems) {
    if (first->targetForAction(item.action, this)) shown.push_back(item);
  }
  for (const auto& item : items_) {
    if (first->targetForAction(item.action, this)) shown.push_back(item);
  }
  if (shown.empty()) return;
  Foundation::NotificationCenter::Default().Post(UIMenuControllerWillShowMenuNotification, this);
  bar_ = std::make_shared<UIView>();
  bar_->setBackgroundColor(Color{0.1, 0.1, 0.1, 0.9});
  bar_->layer().setCornerRadius(7);
  bar_->setClipsToBounds(true);
  titles_.clear();
  double x = 0;
  const Font font("HelveticaNeue", 14);
  for (const auto& item : shown) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(item.title, UIControlStateNormal);
    button->setTitleColor(Color::White(), UIControlStateNormal);
    button->titleLabel()->setFont(font);
    button->setAccessibilityLabel(item.title);
    // A title measuring 30.4 wide gives a button of 31 + 24 = 55 points; x adds these up and ends
    // as the bar's width.
    const double width = std::ceil(Graphics::MeasureText(item.title, font).width) + 24;
    button->setFrame(Rect(x, 0, width, kHeight));
    const std::string action = item.action;
    // The action is captured by value, since the list of shown items is gone by the time of a tap.
    button->addAction([this, action](UIControl&) { perform(action); }, UIControlEventTouchUpInside);
    bar_->addSubview(button);
    titles_.push_back(item.title);
    x += width;
  }
  const Rect target = view->convertRectToView(targetRect_, nullptr);
  const Rect area = window->bounds().Inset(5, 5);
  // Above the target unless told otherwise or there is no room; below it then.
  bool above = arrow_ != UIMenuControllerArrowDirection::Up;
  // Height and gap take 46 points. In a window starting at 0 the area starts at 5, so a target top
  // of 60 puts the bar at 14, while 50 would give 4 and sends it below.
  if (above && target.MinY() - kHeight - 10 < area.MinY()) above = false;
  const double y = above ? target.MinY() - kHeight - 10 : target.MaxY() + 10;
  // Centres the bar on the target but keeps it inside the area. The inner max keeps the upper
  // bound from falling below the lower one, which std::clamp does not allow; a bar wider than the
  // area starts at its left edge.
  const double left = std::clamp(target.MidX() - x / 2, area.MinX(), std::max(area.MinX(), area.MaxX() - x));
  bar_->setFrame(Rect(left, y, x, kHeight));
  window->addSubview(bar_);
}

void UIMenuController::hide() {
  if (!bar_) return;
  bar_->removeFromSuperview();
  // Cleared before the post, so observers already find the menu hidden.
  bar_.reset();
  Foundation::NotificationCenter::Default().Post(UIMenuControllerDidHideMenuNotification, this);
}

void UIMenuController::perform(const std::string& action) {
  auto first = UIApplication::shared().firstResponder();
  // Looked up before hiding, because observers of did-hide may change the first responder.
  auto target = first ? first->targetForAction(action, this) : nullptr;
  // Hide first: the action may show the menu again.
  auto keep = bar_;
  // This runs inside a handler of one of the bar's buttons, which also owns the action string;
  // keep holds the bar so that both last until the action is done.
  hide();
  if (target) target->performAction(action, this);
}

}  // namespace UI
