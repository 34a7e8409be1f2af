// The edit menu: a bar of actions over a rectangle of a view. It lists the standard edit actions
// and the app's own items that the first responder's chain can perform now; a tap sends the
// action along the chain and hides the menu, which posts its did-hide notification.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/UI/UIView.h"

namespace UI {

struct UIMenuItem {
  std::string title;
  std::string action;
};

enum class UIMenuControllerArrowDirection { Default = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

inline constexpr const char* UIMenuControllerWillShowMenuNotification = "UIMenuControllerWillShowMenuNotification";
inline constexpr const char* UIMenuControllerDidHideMenuNotification = "UIMenuControllerDidHideMenuNotification";

class UIMenuController {
 public:
  static UIMenuController& sharedMenuController();

  const std::vector<UIMenuItem>& menuItems() const { return items_; }
  void setMenuItems(std::vector<UIMenuItem> items) { items_ = std::move(items); }
  void setTargetRect(const Rect& rect, const std::shared_ptr<UIView>& view);
  UIMenuControllerArrowDirection arrowDirection() const { return arrow_; }
  void setArrowDirection(UIMenuControllerArrowDirection direction) { arrow_ = direction; }
  bool isMenuVisible() const { return bar_ != nullptr; }
  void setMenuVisible(bool visible, bool animated = false);
  // The menu's frame in window coordinates; empty while hidden.
  Rect menuFrame() const;
  // The titles shown, in order.
  std::vector<std::string> visibleTitles() const;

  static constexpr double kHeight = 36;

 private:
  UIMenuController() = default;
  void show();
  void hide();
  void perform(const std::string& action);

  std::vector<UIMenuItem> items_;
  Rect targetRect_;
  std::weak_ptr<UIView> targetView_;
  UIMenuControllerArrowDirection arrow_ = UIMenuControllerArrowDirection::Default;
  std::shared_ptr<UIView> bar_;
  std::vector<std::string> titles_;
};

}  // namespace UI
