// The grip at the head or the tail of the selected timeline clip. Dragging its grip area trims
// the clip (the pan and long press go to the owner's action); tapping the grip area opens the
// precision trimmer at that cut. The image shows in which directions the edge can still move.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Host/UI/UIImageView.h"
#include "Host/UI/UIView.h"

namespace UI {
class UIGestureRecognizer;
}

namespace Story {

class TrimHandle : public UI::UIView {
  struct Passkey {};

 public:
  using Action = std::function<void(UI::UIGestureRecognizer&)>;

  // The pan and the long press of the grip area both send `action`.
  static std::shared_ptr<TrimHandle> initWithTarget(Action action);
  explicit TrimHandle(Passkey);

  // Lays out the grip image and the grip area.
  void setFrame(const UI::Rect& frame) override;
  // Takes effect at the next setFrame.
  void setDragAreaHeight(int32_t height) { actionHeight_ = height; }
  void setIsPrecision(bool precision);
  void setIsLeft(bool left);
  void setHasLeftMeat(bool meat);
  void setHasRightMeat(bool meat);
  void setIsHead(bool head) { isHead_ = head; }
  bool isLeft() const { return isLeft_; }
  bool isHead() const { return isHead_; }
  bool isPrecision() const { return isPrecision_; }
  bool hasLeftMeat() const { return hasLeftMeat_; }
  bool hasRightMeat() const { return hasRightMeat_; }
  int32_t actionHeight() const { return actionHeight_; }

  // The image and the accessibility texts for the side and the meats.
  void updateState();
  void handleSingleTap(UI::UIGestureRecognizer& gesture);

  const std::shared_ptr<UI::UIImageView>& mainImage() const { return mainImage_; }
  const std::shared_ptr<UI::UIView>& dragView() const { return dragView_; }
  const UI::UIImage& leftRightMeatHandleImage() const { return leftRightMeatHandleImage_; }
  const UI::UIImage& leftMeatHandleImage() const { return leftMeatHandleImage_; }
  const UI::UIImage& rightMeatHandleImage() const { return rightMeatHandleImage_; }
  const UI::UIImage& precisionHandleImage() const { return precisionHandleImage_; }

 private:
  void build(Action action);

  bool hasLeftMeat_ = true;
  bool hasRightMeat_ = true;
  bool isLeft_ = true;
  bool isHead_ = false;
  bool isPrecision_ = false;
  int32_t actionHeight_ = 0;
  UI::UIImage leftRightMeatHandleImage_, leftMeatHandleImage_, rightMeatHandleImage_, precisionHandleImage_;
  std::shared_ptr<UI::UIImageView> mainImage_;
  std::shared_ptr<UI::UIView> dragView_;
};

}  // namespace Story
