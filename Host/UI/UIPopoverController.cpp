// Placing a popover's box and arrow, outside taps and repositioning.
#include "Host/UI/UIPopoverController.h"

#include <algorithm>

#include "Host/Graphics/Context.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UITouch.h"
#include "Host/UI/UIViewController.h"
#include "Host/UI/UIWindow.h"

namespace UI {

// The box: the rounded body, the arrow on one side, the content inside.
class PopoverBox : public UIView {
 public:
  PopoverBox() {
    // The corners and the strip beside the arrow are left unpainted, so the box cannot be opaque.
    // Its shape depends on its size, so a resize redraws it.
    setOpaque(false);
    setContentMode(ContentMode::Redraw);
  }
  // place() sets the direction and offset together with the frame, then asks for a redraw;
  // drawRect relies on the three agreeing.
  UIPopoverArrowDirection direction = UIPopoverArrowDirectionUp;
  double arrowOffset = 0;  // along the side, from the box's edge
  Color fill = Color::White();
  // Takes the arrow's height off the side the arrow is on, fills the rest as the rounded body,
  // then fills a triangle whose base lies on the body's edge and whose tip touches the box's edge.
  // The default cases draw the arrow on the right.
  void drawRect(Graphics::Context& context, const Rect&) override {
    const double h = UIPopoverController::kArrowHeight, half = UIPopoverController::kArrowBase / 2;
    Rect body = bounds();
    switch (direction) {
      case UIPopoverArrowDirectionUp: body = body.Inset({h, 0, 0, 0}); break;
      case UIPopoverArrowDirectionDown: body = body.Inset({0, 0, h, 0}); break;
      case UIPopoverArrowDirectionLeft: body = body.Inset({0, h, 0, 0}); break;
      default: body = body.Inset({0, 0, 0, h}); break;
    }
    context.SetFillColor(fill);
    context.BeginPath();
    context.AddRoundedRect(body, UIPopoverController::kCornerRadius);
    context.FillPath();
    context.BeginPath();
    const Rect b = bounds();
    switch (direction) {
      case UIPopoverArrowDirectionUp:
        context.MoveTo({arrowOffset - half, h});
        context.AddLineTo({arrowOffset, 0});
        context.AddLineTo({arrowOffset + half, h});
        break;
      case UIPopoverArrowDirectionDown:
        context.MoveTo({arrowOffset - half, b.Height() - h});
        context.AddLineTo({arrowOffset, b.Height()});
        context.AddLineTo({arrowOffset + half, b.Height() - h});
        break;
      case UIPopoverArrowDirectionLeft:
        context.MoveTo({h, arrowOffset - half});
        context.AddLineTo({0, arrowOffset});
        context.AddLineTo({h, arrowOffset + half});
        break;
      default:
        context.MoveTo({b.Width() - h, arrowOffset - half});
        context.AddLineTo({b.Width(), arrowOffset});
        context.AddLineTo({b.Width() - h, arrowOffset + half});
        break;
    }
    context.ClosePath();
    context.FillPath();
  }
};

// Fills the window: a touch outside the box is an outside tap; a new size places the box again.
class PopoverContainer : public UIView {
 public:
  // `owner_` is a plain pointer. The controller clears it when it dismisses the popover or is
  // destroyed, because the container may outlive both; the handlers here check it first.
  PopoverContainer(const Rect& frame, UIPopoverController* owner) : UIView(frame), owner_(owner) {
    setOpaque(false);
    // Following the window's size is what brings a window resize to setFrame below, and from there
    // to the controller.
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  }
  // Left empty so that the base class's handling does not run; the tap is judged when the touch
  // ends.
  void touchesBegan(const UITouchSet&, const UIEvent*) override {}
  // Touches inside the box that its content left alone come here too: they are no outside tap.
  void touchesEnded(const UITouchSet& touches, const UIEvent*) override {
    if (!owner_ || touches.empty() || !owner_->box_) return;
    if (owner_->box_->frame().Contains(touches.front()->locationInView(this))) return;
    // This stays the last step: it can dismiss the popover, which drops the container from both
    // the window and the controller.
    owner_->outsideTap();
  }
  void setFrame(const Rect& frame) override {
    const Size old = bounds().size;
    UIView::setFrame(frame);
    // A move without a change of size does not reposition. Placing the box sets the box's frame
    // and not this one, so the call does not come back here.
    if (owner_ && bounds().size != old) owner_->reposition();
  }
  UIPopoverController* owner_;
};

UIPopoverController::UIPopoverController(std::shared_ptr<UIViewController> content) : content_(std::move(content)) {}

UIPopoverController::~UIPopoverController() {
  if (container_) {
    // The pointer is cleared before the removal, so nothing that the container does from then on
    // reaches a controller being destroyed.
    static_cast<PopoverContainer&>(*container_).owner_ = nullptr;
    container_->removeFromSuperview();
  }
}

// A size set by hand wins. The preferred size counts when both sides are positive: 300 by 0 gives
// 320 by 480.
Size UIPopoverController::popoverContentSize() const {
  if (contentSize_) return *contentSize_;
  const Size preferred = content_ ? content_->preferredContentSize() : Size{};
  return preferred.width > 0 && preferred.height > 0 ? preferred : Size{320, 480};
}

void UIPopoverController::setPopoverContentSize(Size size, bool animated) {
  contentSize_ = size;
  // While hidden the size is just kept, and presenting places the box with it.
  if (container_) place();
}

void UIPopoverController::setBackgroundColor(std::optional<Color> color) {
  backgroundColor_ = color;
  if (box_) {
    static_cast<PopoverBox&>(*box_).fill = color.value_or(Color::White());
    box_->setNeedsDisplay();
  }
}

std::shared_ptr<UIView> UIPopoverController::popoverView() const { return box_; }

Rect UIPopoverController::popoverFrame() const { return box_ ? box_->frame() : Rect(); }

void UIPopoverController::presentPopoverFromRect(const Rect& rect, const std::shared_ptr<UIView>& view,
                                                 uint32_t permitted, bool animated) {
  auto window = view ? view->window() : nullptr;
  if (!window) return;
  anchorRect_ = rect;
  anchorView_ = view;
  // A mask with none of the four direction bits would permit no side, so it is taken as all of
  // them.
  permitted_ = permitted & UIPopoverArrowDirectionAny ? permitted : UIPopoverArrowDirectionAny;
  // Presenting while already shown keeps the container and box and just moves them to the new
  // anchor.
  if (!container_) {
    container_ = std::make_shared<PopoverContainer>(window->bounds(), this);
    box_ = std::make_shared<PopoverBox>();
    static_cast<PopoverBox&>(*box_).fill = backgroundColor_.value_or(Color::White());
    box_->layer().setShadowOpacity(0.2);
    box_->layer().setShadowRadius(10);
    container_->addSubview(box_);
    if (content_) {
      const auto& contentView = content_->view();
      // The content is rounded and clipped like the body, or its square corners would cover the
      // box's round ones.
      contentView->layer().setCornerRadius(kCornerRadius);
      contentView->setClipsToBounds(true);
      box_->addSubview(contentView);
    }
    window->addSubview(container_);
  }
  place();
}

// Works in window coordinates from the anchor to the final frame: cap the content, choose a side,
// size the box, position it, then aim the arrow. If the anchor view has gone or left its window,
// the box stays where it was.
void UIPopoverController::place() {
  auto view = anchorView_.lock();
  auto window = view ? view->window() : nullptr;
  if (!window || !container_) return;
  const Rect anchor = view->convertRectToView(anchorRect_, nullptr);
  const Rect area = window->bounds().Inset(kWindowMargin, kWindowMargin);
  // A box larger than the window is made to fit it: no part of a popover lies outside.
  Size content = popoverContentSize();
  content.width = std::max(1.0, std::min(content.width, area.Width()));
  content.height = std::max(1.0, std::min(content.height, area.Height()));
  // Room on each side of the anchor for the box and its arrow.
  struct Option {
    UIPopoverArrowDirection direction;
    double room, need;
  };
  // The direction is the arrow's, so the box lies opposite: Up puts it below the anchor. The order
  // is the order of preference. In a 1024 by 768 window, content of 320 by 480 and an anchor from
  // (100, 500) to (140, 540) leave 218 points below and 490 above, both short of 493; to the right
  // there are 874 for the 333 needed, so Left is chosen.
  const Option options[] = {
      {UIPopoverArrowDirectionUp, area.MaxY() - anchor.MaxY(), content.height + kArrowHeight},
      {UIPopoverArrowDirectionDown, anchor.MinY() - area.MinY(), content.height + kArrowHeight},
      {UIPopoverArrowDirectionLeft, area.MaxX() - anchor.MaxX(), content.width + kArrowHeight},
      {UIPopoverArrowDirectionRight, anchor.MinX() - area.MinX(), content.width + kArrowHeight},
  };
  // The first permitted side with room; else the first other side with room, so the box stays
  // whole rather than running off the window; else the roomiest side, the box cut to its room
  // while at least half of it is left, or else whole over the anchor (an anchor as large as the
  // window has no side to spare).
  const Option* chosen = nullptr;
  bool over = false;
  // The first pass tries the permitted sides, the second takes whichever side has room.
  for (bool permittedOnly : {true, false}) {
    for (const auto& option : options) {
      if ((!permittedOnly || (permitted_ & option.direction)) && option.room >= option.need) {
        chosen = &option;
        break;
      }
    }
    if (chosen) break;
  }
  if (!chosen) {
    for (const auto& option : options) {
      // The smallest shortage wins, and on a tie the earlier option stays.
      if (!chosen || option.room - option.need > chosen->room - chosen->need) chosen = &option;
    }
    const double room = chosen->room - kArrowHeight;
    // A reference into `content`, so shortening it below changes the size that the box is built
    // from.
    double& length = chosen->direction == UIPopoverArrowDirectionUp || chosen->direction == UIPopoverArrowDirectionDown
                         ? content.height
                         : content.width;
    // With 280 points below the anchor, 267 remain after the arrow. Content 300 tall is cut to
    // 267, as that is more than half; with less than 150 left it would go over the anchor instead.
    if (room >= length / 2) {
      length = std::min(length, room);
    } else {
      over = true;
    }
  }
  direction_ = chosen->direction;
  const bool vertical = direction_ == UIPopoverArrowDirectionUp || direction_ == UIPopoverArrowDirectionDown;
  // The arrow takes its height from the box's room along its own axis.
  if (vertical) {
    content.height = std::max(1.0, std::min(content.height, area.Height() - kArrowHeight));
  } else {
    content.width = std::max(1.0, std::min(content.width, area.Width() - kArrowHeight));
  }
  const Size box = vertical ? Size{content.width, content.height + kArrowHeight} : Size{content.width + kArrowHeight, content.height};
  // By the anchor on the chosen side, then kept in the window (an anchor at or past its edge).
  double x = vertical || over ? anchor.MidX() - box.width / 2
                              : (direction_ == UIPopoverArrowDirectionLeft ? anchor.MaxX() : anchor.MinX() - box.width);
  // Across the arrow's axis the box is centred on the anchor; when it lies over the anchor it is
  // centred on both axes.
  double y = !vertical || over ? anchor.MidY() - box.height / 2
                               : (direction_ == UIPopoverArrowDirectionUp ? anchor.MaxY() : anchor.MinY() - box.height);
  // The upper bound is never let below the lower one, which std::clamp requires, even when the box
  // is larger than the area.
  x = std::clamp(x, area.MinX(), std::max(area.MinX(), area.MaxX() - box.width));
  y = std::clamp(y, area.MinY(), std::max(area.MinY(), area.MaxY() - box.height));
  const Rect frame(x, y, box.width, box.height);
  // 8 for the corner and 13 for half the arrow's base: a tip at least 21 points from the box's
  // ends keeps the arrow off the rounded corners. On a side too short for that, the tip stays 21
  // points from its start.
  const double inset = kCornerRadius + kArrowBase / 2;
  auto along = [inset](double at, double from, double length) {
    return std::clamp(at, from + inset, std::max(from + inset, from + length - inset));
  };
  if (vertical) {
    arrowTip_ = {along(anchor.MidX(), x, box.width), direction_ == UIPopoverArrowDirectionUp ? frame.MinY() : frame.MaxY()};
  } else {
    arrowTip_ = {direction_ == UIPopoverArrowDirectionLeft ? frame.MinX() : frame.MaxX(), along(anchor.MidY(), y, box.height)};
  }
  auto& boxView = static_cast<PopoverBox&>(*box_);
  boxView.direction = direction_;
  // The tip is in window coordinates, while the box draws in its own, so its origin is taken off.
  boxView.arrowOffset = vertical ? arrowTip_.x - frame.MinX() : arrowTip_.y - frame.MinY();
  // A null view stands for the window; the box's frame has to be in its container's coordinates.
  box_->setFrame(container_->convertRectFromView(frame, nullptr));
  box_->setNeedsDisplay();
  if (content_) {
    Rect inner(Point{}, content);
    // An arrow at the top or left pushes the content past it. At the bottom or right it comes
    // after the content, which then starts at the box's origin.
    if (direction_ == UIPopoverArrowDirectionUp) inner.origin.y = kArrowHeight;
    if (direction_ == UIPopoverArrowDirectionLeft) inner.origin.x = kArrowHeight;
    content_->view()->setFrame(inner);
  }
}

void UIPopoverController::reposition() {
  auto view = anchorView_.lock();
  if (auto d = delegate()) {
    // The delegate edits copies, stored before the box is placed. The view may be null if the
    // anchor has gone, and the delegate can supply another.
    Rect rect = anchorRect_;
    d->willRepositionPopoverToRect(*this, rect, view);
    anchorRect_ = rect;
    anchorView_ = view;
  }
  place();
}

void UIPopoverController::outsideTap() {
  // Holds the controller through the delegate's calls, which may release its last other owner. It
  // must already be owned by a shared_ptr, or shared_from_this throws.
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->popoverControllerShouldDismissPopover(*this)) return;
  dismissPopoverAnimated(true);
  // Looked up afresh, since the delegate is held weakly and may have gone during the dismissal.
  if (auto d = delegate()) d->popoverControllerDidDismissPopover(*this);
}

void UIPopoverController::dismissPopoverAnimated(bool animated) {
  if (!container_) return;
  // The owner is cut off before the views come down. The content view is taken out of the box so
  // it can be shown again, and with the container reset the next presentation builds new views. A
  // second call does nothing.
  static_cast<PopoverContainer&>(*container_).owner_ = nullptr;
  if (content_) content_->view()->removeFromSuperview();
  container_->removeFromSuperview();
  container_.reset();
  box_.reset();
  direction_ = UIPopoverArrowDirectionUnknown;
}

}  // namespace UI
