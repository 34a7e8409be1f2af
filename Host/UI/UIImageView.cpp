// Image views: placing, tinting and animating pictures.
#include "Host/UI/UIImageView.h"

#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/Context.h"

namespace UI {

// Draws one picture, chosen by displayedImage: the current animation frame, else the highlighted
// picture, else the plain one. Setters ask for a redraw when what is shown may have changed. A
// repeating main loop timer drives the animation, and timer_ being set is what marks it as
// running. Image views start without user interaction and not opaque.
UIImageView::UIImageView(const Rect& frame) : UIView(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

UIImageView::UIImageView(const UIImage& image) : UIImageView(Rect(Point{}, image.PointSize())) { image_ = image; }

UIImageView::~UIImageView() {
  // The timer holds the view weakly and would otherwise go on repeating after it.
  if (timer_) timer_->Invalidate();
}

void UIImageView::setImage(const UIImage& image) {
  image_ = image;
  setNeedsDisplay();
}

void UIImageView::setHighlightedImage(const UIImage& image) {
  highlightedImage_ = image;
  if (highlighted_) setNeedsDisplay();
}

void UIImageView::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  // Without a highlighted picture the plain one is shown in both states, so nothing needs drawing.
  if (highlightedImage_) setNeedsDisplay();
}

void UIImageView::setAnimationImages(std::vector<UIImage> images) {
  // The interval and frame_ belong to the old pictures, so the animation ends before they are
  // replaced. It does not restart by itself.
  stopAnimating();
  animationImages_ = std::move(images);
}

void UIImageView::startAnimating() {
  // Starting again while running changes nothing. The empty check also keeps the picture count
  // above zero for the divisions here and in showFrame.
  if (timer_ || animationImages_.empty()) return;
  // The duration covers one pass: 10 pictures in 2 seconds show for 0.2 seconds each. Without a
  // duration each gets a thirtieth of a second.
  const double each = animationDuration_ > 0 ? animationDuration_ / double(animationImages_.size()) : 1.0 / 30;
  animationStart_ = Dispatch::Now();
  frame_ = 0;
  // A strong reference in the repeating timer would keep the view alive for as long as it
  // animates.
  std::weak_ptr<UIResponder> weak = weak_from_this();
  timer_ = Dispatch::RunLoop::Main().ScheduleTimer(each, true, [weak](Dispatch::Timer&) {
    if (auto self = std::static_pointer_cast<UIImageView>(weak.lock())) self->showFrame();
  });
  setNeedsDisplay();
}

void UIImageView::stopAnimating() {
  if (!timer_) return;
  timer_->Invalidate();
  timer_.reset();
  setNeedsDisplay();
}

// Works out the frame from the time elapsed; the small addition keeps a tick that rounding puts
// just short of a boundary from showing the previous frame again.
void UIImageView::showFrame() {
  const size_t count = animationImages_.size();
  const double each = animationDuration_ > 0 ? animationDuration_ / double(count) : 1.0 / 30;
  // Counted from the start, so a late timer skips frames rather than slowing down.
  const size_t step = size_t((Dispatch::Now() - animationStart_) / each + 1e-6);
  // With 4 pictures and 2 repeats the animation stops at step 8. A repeat count of 0 runs until
  // stopped.
  if (animationRepeatCount_ > 0 && step >= count * size_t(animationRepeatCount_)) {
    stopAnimating();
    return;
  }
  if (step % count != frame_) {
    frame_ = step % count;
    setNeedsDisplay();
  }
}

const UIImage& UIImageView::displayedImage() const {
  if (timer_ && frame_ < animationImages_.size()) return animationImages_[frame_];
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

// Measured by the plain picture alone, so highlighting or animating does not change the fitting
// size.
Size UIImageView::sizeThatFits(Size) const { return image_ ? image_.PointSize() : Size{}; }

// Pictures are placed for the bounds they are drawn in: a new size draws them again.
void UIImageView::setFrame(const Rect& frame) {
  const Size before = bounds().size;
  UIView::setFrame(frame);
  if (bounds().size != before) setNeedsDisplay();
}

void UIImageView::setBounds(const Rect& bounds) {
  const Size before = this->bounds().size;
  UIView::setBounds(bounds);
  // A change of origin alone leaves the drawn picture valid.
  if (this->bounds().size != before) setNeedsDisplay();
}

void UIImageView::tintColorDidChange() {
  // Only template pictures depend on the tint colour; others look the same after the change.
  if (displayedImage().Rendering() == Graphics::RenderingMode::Template) setNeedsDisplay();
}

void UIImageView::drawRect(Graphics::Context& context, const Rect&) {
  const UIImage& image = displayedImage();
  if (!image) return;
  Graphics::ImageDrawOptions options;
  options.tint = tintColor();
  const ContentMode mode = contentMode();
  // Both modes fill the whole bounds, so the picture is stretched without a placing mode.
  if (mode == ContentMode::ScaleToFill || mode == ContentMode::Redraw) {
    context.DrawImage(image, bounds(), options);  // resizable pictures keep their caps
  } else {
    context.DrawImage(image, bounds(), mode, options);
  }
}

}  // namespace UI
