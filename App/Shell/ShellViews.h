// Small views the shell lends to every screen: bundle images by name that log a missing one, and
// a view that shows one picture in its frame by fit mode.
#pragma once

#include <memory>
#include <string>

#include "Host/UI/UIImageView.h"
#include "Host/UI/UIView.h"

namespace Shell {

class KivImage {
 public:
  // The bundle image of that name (cached); when there is none, logs "image <name> not found!"
  // and answers the empty image.
  static UI::UIImage imageNamed(const std::string& name);
  static UI::UIImage imageNoCache(const std::string& name) { return imageNamed(name); }
  // A screen family's own pictures: the bundle's picture of that name first, else what `draw`
  // makes of (name, screen scale), kept per name and scale; when neither has one, as imageNamed.
  using Drawer = UI::UIImage (*)(const std::string& name, double scale);
  static UI::UIImage imageNamedOrDrawn(const std::string& name, Drawer draw);
};

// Fit modes: 0 aspect fit, 1 aspect fill, 2 stretch, 3 aspect fill hung from the top edge.
class TWImageView : public UI::UIView {
 public:
  // The child image view takes the frame's rectangle.
  static std::shared_ptr<TWImageView> make(const UI::Rect& frame = UI::Rect());
  static std::shared_ptr<TWImageView> makeWithImage(const UI::UIImage& image);
  explicit TWImageView(const UI::Rect& frame = UI::Rect());

  const UI::UIImage& image() const { return image_; }
  void setImage(const UI::UIImage& image);
  int fitMode() const { return fitMode_; }
  // Takes effect at the next layout pass.
  void setFitMode(int mode) { fitMode_ = mode; }
  const std::shared_ptr<UI::UIImageView>& imageView() const { return imageView_; }

  void setFrame(const UI::Rect& frame) override;
  void layoutSubviews() override;

 private:
  void attachImageView();
  bool attached_ = false;
  std::shared_ptr<UI::UIImageView> imageView_;
  UI::UIImage image_;
  int fitMode_ = 0;
};

}  // namespace Shell
