// The alert's box and buttons and its delegate calls.
#include "Host/UI/UIAlertView.h"

#include <algorithm>

#include "Host/UI/UIApplication.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// Builds an alert box over the key window and reports its buttons to a delegate. Showing creates
// the box from the stored texts and titles and makes the alert own itself; a button tap goes
// through buttonTapped to the dismissal, which takes the views down and ends that ownership.
// Button indices are positions in the stored title list, whatever order the buttons are laid out
// in.
constexpr double kWidth = 270;
constexpr double kButtonHeight = 44;

}  // namespace

UIAlertView::UIAlertView(std::string title, std::string message, const std::shared_ptr<UIAlertViewDelegate>& delegate,
                         std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(delegate) {
  // An empty cancel title means no cancel button, and the other buttons then start at index 0.
  if (!cancelButtonTitle.empty()) {
    cancelIndex_ = 0;
    buttons_.push_back(std::move(cancelButtonTitle));
  }
  for (auto& other : otherButtonTitles) buttons_.push_back(std::move(other));
  setBackgroundColor(Color::Black(0.4));
  setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
}

std::string UIAlertView::buttonTitleAtIndex(int index) const {
  return index >= 0 && index < numberOfButtons() ? buttons_[index] : std::string();
}

// Returns the new button's index. Buttons are laid out in show, so one added while the alert is
// visible does not appear in it.
int UIAlertView::addButtonWithTitle(std::string title) {
  buttons_.push_back(std::move(title));
  return numberOfButtons() - 1;
}

void UIAlertView::show() {
  auto window = UIApplication::shared().keyWindow();
  // Without a key window nothing is shown and the delegate is not told; a second show while
  // visible is ignored.
  if (!window || visible_) return;
  // A deliberate cycle: the alert lives on when the caller drops it, until dismissal resets this
  // pointer.
  self_ = sharedView();
  visible_ = true;
  setFrame(window->bounds());
  box_ = std::make_shared<UIView>();
  box_->setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
  box_->layer().setCornerRadius(7);
  box_->setClipsToBounds(true);
  addSubview(box_);
  // The title wraps like the message: a long one is read whole, never cut off.
  auto titleLabel = std::make_shared<UILabel>();
  titleLabel->setText(title_);
  titleLabel->setFont(Font("HelveticaNeue-Medium", 17));
  titleLabel->setTextAlignment(NSTextAlignment::Center);
  titleLabel->setNumberOfLines(0);
  const double titleHeight = std::max(22.0, titleLabel->sizeThatFits({kWidth - 32, 0}).height);
  titleLabel->setFrame(Rect(16, 18, kWidth - 32, titleHeight));
  box_->addSubview(titleLabel);
  auto messageLabel = std::make_shared<UILabel>();
  messageLabel->setText(message_);
  messageLabel->setFont(Font("HelveticaNeue", 13));
  messageLabel->setTextAlignment(NSTextAlignment::Center);
  messageLabel->setNumberOfLines(0);
  const Size fits = messageLabel->sizeThatFits({kWidth - 32, 0});
  // An empty message takes no height, whatever the label would measure.
  messageLabel->setFrame(Rect(16, titleLabel->frame().MaxY() + 2, kWidth - 32, message_.empty() ? 0 : fits.height));
  box_->addSubview(messageLabel);
  double y = messageLabel->frame().MaxY() + 18;
  // Two buttons share a row, cancel on the left; more stack, cancel last.
  std::vector<int> order;
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelIndex_) order.push_back(i);
  }
  const bool row = numberOfButtons() == 2;
  // For cancel 0 and others 1 and 2 the order is 1, 2, 0; with a single other button it is 0, 1.
  if (cancelIndex_ >= 0) row ? (void)order.insert(order.begin(), cancelIndex_) : order.push_back(cancelIndex_);
  for (size_t n = 0; n < order.size(); ++n) {
    const int index = order[n];
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setTitle(buttons_[index], UIControlStateNormal);
    button->setAccessibilityLabel(buttons_[index]);
    // The tag carries the title index, not the place in the layout.
    button->setTag(index);
    if (row) {
      button->setFrame(Rect(n * kWidth / 2, y, kWidth / 2, kButtonHeight));
    } else {
      button->setFrame(Rect(0, y + n * kButtonHeight, kWidth, kButtonHeight));
    }
    // The button belongs to the alert's own box, so a strong capture here would be a second cycle
    // that dismissal does not break directly.
    std::weak_ptr<UIResponder> weak = weak_from_this();
    button->addAction(
        [weak, index](UIControl&) {
          if (auto self = std::static_pointer_cast<UIAlertView>(weak.lock())) self->buttonTapped(index);
        },
        UIControlEventTouchUpInside);
    box_->addSubview(button);
  }
  // With a title 22 high and no message, y is 60: two buttons make the box 104 high, three make it
  // 192.
  const double height = y + (row ? 1 : double(order.size())) * kButtonHeight;
  box_->setBounds(Rect(0, 0, kWidth, height));
  window->addSubview(sharedView());
  setNeedsLayout();
}

void UIAlertView::layoutSubviews() {
  // Only the centre moves, so the box keeps its size when the window's bounds change.
  if (box_) box_->setCenter({bounds().MidX(), bounds().MidY()});
}

void UIAlertView::buttonTapped(int index) {
  // Holds the alert through the callbacks, since dismissal drops its own reference.
  auto keep = sharedView();
  if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
  // If the delegate already dismissed the alert in its click callback, this returns at once and no
  // second pair of dismissal calls is sent.
  dismissWithClickedButtonIndex(index, true);
}

void UIAlertView::dismissWithClickedButtonIndex(int index, bool animated) {
  if (!visible_) return;
  auto keep = sharedView();
  if (auto d = delegate()) d->willDismissWithButtonIndex(*this, index);
  visible_ = false;
  removeFromSuperview();
  box_->removeFromSuperview();
  box_.reset();
  self_.reset();
  // Told last, with the alert invisible and out of the window, so the delegate may show it again
  // from here; the local reference keeps the object valid for the call.
  if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

}  // namespace UI
