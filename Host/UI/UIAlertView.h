// An alert: a title, a message and buttons in a box over a dimmed window. The cancel button is
// index 0 when there is one; the others follow in order. A tap on a button tells the delegate
// which, then dismisses the alert.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/UI/UIView.h"

namespace UI {

class UIAlertView;

// Held weakly.
class UIAlertViewDelegate {
 public:
  virtual ~UIAlertViewDelegate() = default;
  virtual void clickedButtonAtIndex(UIAlertView& alert, int index) {}
  virtual void willDismissWithButtonIndex(UIAlertView& alert, int index) {}
  virtual void didDismissWithButtonIndex(UIAlertView& alert, int index) {}
};

class UIAlertView : public UIView {
 public:
  UIAlertView(std::string title, std::string message, const std::shared_ptr<UIAlertViewDelegate>& delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  std::shared_ptr<UIAlertViewDelegate> delegate() const { return delegate_.lock(); }
  int numberOfButtons() const { return int(buttons_.size()); }
  // -1 without a cancel button.
  int cancelButtonIndex() const { return cancelIndex_; }
  std::string buttonTitleAtIndex(int index) const;
  int addButtonWithTitle(std::string title);

  // Over the key window; the alert keeps itself alive while shown.
  void show();
  bool isVisible() const { return visible_; }
  // From code: the delegate hears of the dismissal but not of a click.
  void dismissWithClickedButtonIndex(int index, bool animated);

  void layoutSubviews() override;

 private:
  void buttonTapped(int index);

  std::string title_, message_;
  std::weak_ptr<UIAlertViewDelegate> delegate_;
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;
  bool visible_ = false;
  std::shared_ptr<UIView> box_;
  std::shared_ptr<UIView> self_;  // while shown
};

}  // namespace UI
