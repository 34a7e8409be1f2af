// Bundle images by name with a log line for a missing one, and the fit layout of TWImageView.
#include "App/Shell/ShellViews.h"

#include <map>
#include <tuple>

#include "App/Shell/ShellImages.h"
#include "Host/UI/UIImageNamed.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {

// Finds pictures by name in falling order: the bundle, then drawings made at the screen's scale
// and kept for the life of the process, then a log line and the empty image. TWImageView holds one
// picture in a child image view and works out the child's frame at layout, so its setters only
// store values and mark the layout stale.
UI::UIImage KivImage::imageNamed(const std::string& name) {
  UI::UIImage image = UI::imageNamed(name);
  if (!image) {
    // The pictures the app draws itself, once per name and scale.
    static auto* drawn = new std::map<std::pair<std::string, double>, UI::UIImage>();
    const double scale = UI::UIScreen::mainScreen().scale();
    // The lookup inserts an empty image for a new key. A name that nobody draws stays empty and is
    // asked for again next time, so a drawer added later can still supply it.
    auto& slot = (*drawn)[{name, scale}];
    if (!slot) slot = DrawShellImage(name, scale);
    image = slot;
  }
  if (!image) PI_SystemLog("image %@ not found!", name);
  return image;
}

UI::UIImage KivImage::imageNamedOrDrawn(const std::string& name, Drawer draw) {
  if (UI::UIImage bundled = UI::imageNamed(name)) return bundled;
  static auto* drawn = new std::map<std::tuple<Drawer, std::string, double>, UI::UIImage>();
  const double scale = UI::UIScreen::mainScreen().scale();
  // The drawer is part of the key, so two screen families can draw different pictures under one
  // name.
  auto& slot = (*drawn)[{draw, name, scale}];
  if (!slot) slot = draw(name, scale);
  return slot ? slot : imageNamed(name);
}

TWImageView::TWImageView(const UI::Rect& frame)
    : UIView(frame), imageView_(std::make_shared<UI::UIImageView>(frame)) {
  imageView_->setContentMode(UI::ContentMode::ScaleAspectFill);
}

std::shared_ptr<TWImageView> TWImageView::make(const UI::Rect& frame) {
  auto view = std::make_shared<TWImageView>(frame);
  view->attachImageView();
  return view;
}

std::shared_ptr<TWImageView> TWImageView::makeWithImage(const UI::UIImage& image) {
  auto view = make(UI::Rect());
  view->image_ = image;
  view->imageView_->setImage(image);
  return view;
}

void TWImageView::attachImageView() {
  // During construction no shared handle to the view exists yet, so the child is attached by make,
  // or at the latest by setImage or the first layout.
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  addSubview(imageView_);
}

void TWImageView::setImage(const UI::UIImage& image) {
  attachImageView();
  image_ = image;
  imageView_->setImage(image);
  setNeedsLayout();
}

void TWImageView::setFrame(const UI::Rect& frame) {
  UIView::setFrame(frame);
  setNeedsLayout();
}

void TWImageView::layoutSubviews() {
  attachImageView();
  if (!image_) return;
  const UI::Size picture = image_.PointSize();
  const double iw = picture.width, ih = picture.height;
  const UI::Size size = frame().size;
  const float W = float(size.width), H = float(size.height);
  if (iw <= 0 || ih <= 0 || W <= 0 || H <= 0) return;
  const float ia = float(iw / ih);
  const float va = W / H;
  imageView_->setContentMode(UI::ContentMode::ScaleAspectFill);
  float s = 0;
  if (fitMode_ == 0) {
    // A 200 x 100 picture in a 100 x 100 frame has ia 2 and va 1: fit takes s = 0.5 and gives 100
    // x 50 at y 25, while fill takes s = 1 and gives 200 x 100 at x -50.
    s = va <= ia ? float(W / iw) : float(H / ih);
  } else if (fitMode_ == 1 || fitMode_ == 3) {
    s = va <= ia ? float(H / ih) : float(W / iw);
  } else {
    imageView_->setContentMode(UI::ContentMode::ScaleToFill);
    imageView_->setFrame(UI::Rect(0, 0, W, H));
    return;
  }
  const double w = iw * s, h = ih * s;
  imageView_->setFrame(UI::Rect(W / 2 - w / 2, fitMode_ == 3 ? 0 : H / 2 - h / 2, w, h));
}

}  // namespace Shell
