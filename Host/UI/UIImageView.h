// An image view: shows one picture placed by its content mode (resizable pictures keep their
// caps, template pictures take the tint colour), a highlighted picture while highlighted, or a
// sequence of pictures played as an animation. Image views take no touches unless told to.
#pragma once

#include <memory>
#include <vector>

#include "Host/Graphics/Image.h"
#include "Host/UI/UIView.h"

namespace Dispatch {
class Timer;
}

namespace UI {

using UIImage = Graphics::Image;

class UIImageView : public UIView {
 public:
  explicit UIImageView(const Rect& frame = Rect());
  // Sized to the picture.
  explicit UIImageView(const UIImage& image);
  ~UIImageView() override;

  const UIImage& image() const { return image_; }
  void setImage(const UIImage& image);
  const UIImage& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(const UIImage& image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  // --- Frame animation: the pictures in turn, every one for duration / count seconds, the whole
  // sequence `repeatCount` times (0: until stopped); the still picture shows again afterwards.
  const std::vector<UIImage>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<UIImage> images);
  // 0 (the default) means one thirtieth of a second a picture.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = std::max(seconds, 0.0); }
  int animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(int count) { animationRepeatCount_ = std::max(count, 0); }
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_ != nullptr; }
  // The picture shown now (the frame of a running animation, else the still one).
  const UIImage& displayedImage() const;

  Size sizeThatFits(Size size) const override;
  void setFrame(const Rect& frame) override;
  void setBounds(const Rect& bounds) override;
  void drawRect(Graphics::Context& context, const Rect& rect) override;
  void tintColorDidChange() override;

 private:
  void showFrame();

  UIImage image_;
  UIImage highlightedImage_;
  bool highlighted_ = false;
  std::vector<UIImage> animationImages_;
  double animationDuration_ = 0;
  int animationRepeatCount_ = 0;
  std::shared_ptr<Dispatch::Timer> timer_;
  double animationStart_ = 0;
  size_t frame_ = 0;
};

}  // namespace UI
