// Tint colours: inherited down the tree, dimmed on request.
#include "Host/UI/UIView.h"

namespace UI {
namespace {

constexpr Color kDefaultTint{0, 122.0 / 255, 1, 1};

}  // namespace

UIViewTintAdjustmentMode UIView::tintAdjustmentMode() const {
  for (const UIView* view = this; view;) {
    // The nearest view with a mode of its own decides, starting with this one; Automatic passes
    // the question to the superview.
    if (view->tintAdjustmentMode_ != UIViewTintAdjustmentMode::Automatic) return view->tintAdjustmentMode_;
    auto parent = view->superview();
    view = parent.get();
  }
  return UIViewTintAdjustmentMode::Normal;
}

Color UIView::tintColor() const {
  Color tint = kDefaultTint;
  std::shared_ptr<UIView> hold;
  for (const UIView* view = this; view; view = hold.get()) {
    if (view->tintColor_) {
      tint = *view->tintColor_;
      break;
    }
    hold = view->superview();
  }
  // The mode is looked up from this view, not from the one that gave the colour, so an inherited
  // tint is dimmed too.
  if (tintAdjustmentMode() == UIViewTintAdjustmentMode::Dimmed) {
    // Grey of the same lightness.
    const double grey = 0.3 * tint.red + 0.59 * tint.green + 0.11 * tint.blue;
    // The weights add up to 1, so the result lies between 0.35 and 0.75: the default tint has grey
    // 0.392 and gives about 0.507.
    return Color::Gray(0.35 + 0.4 * grey, tint.alpha);
  }
  return tint;
}

void UIView::setTintColor(std::optional<Color> color) {
  if (color == tintColor_) return;
  tintColor_ = color;
  tintDidChangeInSubtree();
}

void UIView::setTintAdjustmentMode(UIViewTintAdjustmentMode mode) {
  if (mode == tintAdjustmentMode_) return;
  tintAdjustmentMode_ = mode;
  tintDidChangeInSubtree();
}

void UIView::tintDidChangeInSubtree() {
  auto keep = weak_from_this().lock();  // null while the view is still being made
  tintColorDidChange();
  // Copied because tintColorDidChange may change the subviews.
  const auto subviews = subviews_;
  for (const auto& subview : subviews) subview->tintDidChangeInSubtree();
}

}  // namespace UI
