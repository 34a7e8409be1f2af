// A popover: a view controller's view in a box with an arrow pointing at a rectangle of a view.
// The arrow takes the first permitted direction whose box fits the window, else the first other
// one that fits, else the roomiest with the box cut to its room; the box always lies inside the
// window (its margin kept), whatever the anchor. A tap outside the box dismisses it when the
// delegate agrees, and a turn or resize of the window asks the delegate where to point before
// the box is placed again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Host/UI/UIView.h"

namespace UI {

class UIPopoverController;
class UIViewController;

enum UIPopoverArrowDirection : uint32_t {
  UIPopoverArrowDirectionUp = 1 << 0,
  UIPopoverArrowDirectionDown = 1 << 1,
  UIPopoverArrowDirectionLeft = 1 << 2,
  UIPopoverArrowDirectionRight = 1 << 3,
  UIPopoverArrowDirectionAny = 0xF,
  UIPopoverArrowDirectionUnknown = 0xFFFFFFFF,
};

// Held weakly.
class UIPopoverControllerDelegate {
 public:
  virtual ~UIPopoverControllerDelegate() = default;
  virtual bool popoverControllerShouldDismissPopover(UIPopoverController& popover) { return true; }
  virtual void popoverControllerDidDismissPopover(UIPopoverController& popover) {}
  // The window turned or changed size: the delegate may point the arrow elsewhere.
  virtual void willRepositionPopoverToRect(UIPopoverController& popover, Rect& rect, std::shared_ptr<UIView>& view) {}
};

class UIPopoverController : public std::enable_shared_from_this<UIPopoverController> {
 public:
  explicit UIPopoverController(std::shared_ptr<UIViewController> content);
  ~UIPopoverController();

  const std::shared_ptr<UIViewController>& contentViewController() const { return content_; }
  std::shared_ptr<UIPopoverControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIPopoverControllerDelegate>& delegate) { delegate_ = delegate; }

  // The content's size; the controller's preferred size unless set.
  Size popoverContentSize() const;
  void setPopoverContentSize(Size size, bool animated = false);
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);

  void presentPopoverFromRect(const Rect& rect, const std::shared_ptr<UIView>& view, uint32_t permittedArrowDirections,
                              bool animated);
  // From code: the delegate is not told.
  void dismissPopoverAnimated(bool animated);
  bool isPopoverVisible() const { return container_ != nullptr; }
  // Unknown while hidden.
  UIPopoverArrowDirection popoverArrowDirection() const { return direction_; }

  // --- Where it is, in window coordinates (tests look).
  Rect popoverFrame() const;
  // The arrow's tip.
  Point arrowPoint() const { return arrowTip_; }
  // The box without the arrow and the content in it.
  std::shared_ptr<UIView> popoverView() const;

  static constexpr double kArrowHeight = 13;
  static constexpr double kArrowBase = 26;
  static constexpr double kWindowMargin = 10;
  static constexpr double kCornerRadius = 8;

 private:
  friend class PopoverContainer;
  void place();
  void outsideTap();
  void reposition();

  std::shared_ptr<UIViewController> content_;
  std::weak_ptr<UIPopoverControllerDelegate> delegate_;
  std::optional<Size> contentSize_;
  std::optional<Color> backgroundColor_;
  Rect anchorRect_;
  std::weak_ptr<UIView> anchorView_;
  uint32_t permitted_ = UIPopoverArrowDirectionAny;
  UIPopoverArrowDirection direction_ = UIPopoverArrowDirectionUnknown;
  Point arrowTip_;
  std::shared_ptr<UIView> container_;  // fills the window; catches taps outside the box
  std::shared_ptr<UIView> box_;
};

}  // namespace UI
