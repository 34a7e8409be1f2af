// The "DONE" bar: its button and what pressing it does.
#include "App/Shell/UIDoneAccessoryView.h"

#include "Host/Foundation/Localization.h"

namespace Shell {
namespace {

// The bar's own size: the width follows the keyboard, the height is fixed.
constexpr double kBarWidth = 100;
constexpr double kBarHeight = 42;

}  // namespace

UIDoneAccessoryView::UIDoneAccessoryView() : UI::UIView(UI::Rect(0, 0, kBarWidth, kBarHeight)) {}

std::shared_ptr<UIDoneAccessoryView> UIDoneAccessoryView::createAccessoryViewForFirstResponder(
    const std::shared_ptr<UI::UIResponder>& responder) {
  return initWithFrameAndResponder(UI::Rect(), responder);
}

std::shared_ptr<UIDoneAccessoryView> UIDoneAccessoryView::initWithFrameAndResponder(
    const UI::Rect& frame, const std::shared_ptr<UI::UIResponder>& responder) {
  auto bar = std::make_shared<UIDoneAccessoryView>();
  bar->setFrame(UI::Rect(0, 0, kBarWidth, kBarHeight));
  // The keyboard's own background, as an input view of the keyboard style has it.
  bar->setBackgroundColor(UI::Color(0.82, 0.84, 0.86, 1));
  bar->responderToClose_ = responder;
  bar->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth);

  auto button = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  button->setTitle(Foundation::LocalizedString("DONE"), UI::UIControlStateNormal);
  button->setBackgroundColor(UI::Color(0, 0.4784, 1, 1));
  button->layer().setCornerRadius(5);
  button->layer().setShadowColor(UI::Color(0, 0, 0, 1));
  button->layer().setShadowOpacity(0.4);
  button->layer().setShadowOffset(UI::Size{0, 1});
  button->layer().setShadowRadius(0);
  button->setAccessibilityLabel(Foundation::LocalizedString("DONE"));
  std::weak_ptr<UIDoneAccessoryView> weak = bar;
  button->addAction([weak](UI::UIControl&) {
    if (auto self = weak.lock()) self->pressedDone();
  }, UI::UIControlEventTouchUpInside);
  bar->doneButton_ = button;
  bar->addSubview(button);
  return bar;
}

void UIDoneAccessoryView::layoutSubviews() {
  if (doneButton_) doneButton_->setFrame(UI::Rect(bounds().size.width - 73, 4, 70, 36));
}

void UIDoneAccessoryView::pressedDone() {
  UI::UIKeyboard::shared().playInputClick();
  if (auto responder = responderToClose_.lock()) responder->resignFirstResponder();
}

}  // namespace Shell
