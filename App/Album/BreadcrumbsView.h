// The album's title line: where the user is, as a centred title, with a back arrow at its left
// when going back is possible; tapping the title goes back one level.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Host/UI/UIButton.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UIView.h"

namespace Album {

class BreadcrumbsView : public UI::UIView {
 public:
  using Action = std::function<void(UI::UIControl&)>;

  // `action` runs on a tap of the title while back is enabled.
  static std::shared_ptr<BreadcrumbsView> initWithTarget(Action action);

  void setBreadcrumb(const std::string& title, bool enableBack);
  void layoutSubviews() override;
  // Places and fills the button and the arrow in the current bounds.
  void updateButtonAndArrow();

  const std::shared_ptr<UI::UIButton>& button() const { return button_; }
  const std::shared_ptr<UI::UIImageView>& backArrow() const { return backArrow_; }
  const std::string& displayString() const { return displayString_; }

  BreadcrumbsView();

 private:
  std::shared_ptr<UI::UIButton> button_;
  std::shared_ptr<UI::UIImageView> backArrow_;
  std::string displayString_;
};

}  // namespace Album
