// The breadcrumb: a title button sized to its text plus 44 points (at most the view's width),
// centred, and the arrow at the button's left edge inside its 18-point inset.
#include "App/Album/BreadcrumbsView.h"

#include <algorithm>
#include <cmath>

#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "Host/Graphics/Text.h"

namespace Album {
namespace {

constexpr int kTitleColor = 8;
constexpr double kTitleInset = 18;

UI::Color TitleColor() { return Shell::KivStyle::getKivColor(kTitleColor).value_or(UI::Color::White()); }

}  // namespace

BreadcrumbsView::BreadcrumbsView() : UIView(UI::Rect()) {}

// The subviews are added here and not in the constructor, because a view takes subviews only once
// it is shared. setBreadcrumb and the layout use button_ and backArrow_ without a null check, so a
// view has to come from this function.
std::shared_ptr<BreadcrumbsView> BreadcrumbsView::initWithTarget(Action action) {
  auto view = std::make_shared<BreadcrumbsView>();
  view->setBackgroundColor(UI::Color::Clear());
  auto button = std::make_shared<UI::UIButton>(UI::Rect());
  button->setAccessibilityLabel("album-breadcrumb");
  if (action) button->addAction(std::move(action), UI::UIControlEventTouchUpInside);
  button->setBackgroundColor(UI::Color::Clear());
  button->titleLabel()->setFont(Shell::KivStyle::getLightFontWithSize(18));
  button->titleLabel()->setLineBreakMode(UI::NSLineBreakMode::TruncateTail);
  // The same colour whether back is possible or not: only the arrow tells.
  button->setTitleColor(TitleColor(), UI::UIControlStateDisabled);
  button->setTitleColor(TitleColor(), UI::UIControlStateNormal);
  button->setContentHorizontalAlignment(UI::UIControlContentHorizontalAlignment::Center);
  button->setTitleEdgeInsets(UI::EdgeInsets{0, kTitleInset, 0, kTitleInset});
  button->setEnabled(false);
  view->addSubview(button);
  view->button_ = button;

  // Template rendering draws the arrow in the tint colour, which keeps it the same colour as the
  // title.
  auto arrow = std::make_shared<UI::UIImageView>(
      Shell::KivImage::imageNamed("back-arrow").WithRenderingMode(Graphics::RenderingMode::Template));
  arrow->setTintColor(TitleColor());
  arrow->setContentMode(UI::ContentMode::Center);
  arrow->setHidden(true);
  view->addSubview(arrow);
  view->backArrow_ = arrow;
  return view;
}

// The text is kept in displayString_ because every later layout pass measures it again for the new
// bounds.
void BreadcrumbsView::setBreadcrumb(const std::string& title, bool enableBack) {
  button_->setEnabled(enableBack);
  backArrow_->setHidden(!enableBack);
  displayString_ = title;
  updateButtonAndArrow();
}

void BreadcrumbsView::layoutSubviews() {
  UIView::layoutSubviews();
  updateButtonAndArrow();
}

void BreadcrumbsView::updateButtonAndArrow() {
  const UI::Rect b = bounds();
  const double textWidth = Graphics::MeasureText(displayString_, button_->titleLabel()->font()).width;
  // In a view 320 wide, a text of 100 gives w = 144 and x = 88. A text of 300 is held to 320 at x
  // = 0, and the insets leave 284 points for it, so its tail is truncated.
  const double w = std::min(textWidth + 44, b.size.width);
  const double x = std::floor((b.size.width - w) / 2);
  button_->setFrame(UI::Rect(x, 0, std::ceil(w), b.size.height));
  // Both states get the title, since the button is disabled whenever back is not possible.
  button_->setTitle(displayString_, UI::UIControlStateNormal);
  button_->setTitle(displayString_, UI::UIControlStateDisabled);
  // The arrow shares the button's x and keeps its own width; the title's 18-point left inset
  // leaves room for it.
  backArrow_->setFrame(UI::Rect(x, 0, backArrow_->frame().size.width, b.size.height));
}

}  // namespace Album
