// Layer styling properties; every change asks the window to composite again.
#include "Host/UI/CALayer.h"

#include <algorithm>
#include <cmath>

#include "Host/UI/UIScreen.h"
#include "Host/UI/UIView.h"
#include "Host/UI/UIWindow.h"

namespace UI {
namespace {

// Stores a view's styling after bringing numbers into range, then asks the view's window, if it
// has one, to composite again. Masking is kept by the view itself, so both setters reach one flag.
// A new contents scale takes another path, because the pixels themselves must be drawn again.
double NonNegative(double value) { return std::isfinite(value) ? std::max(value, 0.0) : 0.0; }

}  // namespace

CALayer::CALayer(UIView& view) : view_(view) {}

void CALayer::changed() const {
  if (auto window = view_.window()) window->setNeedsComposite();
}

void CALayer::setCornerRadius(double radius) {
  cornerRadius_ = NonNegative(radius);
  changed();
}

void CALayer::setBorderWidth(double width) {
  borderWidth_ = NonNegative(width);
  changed();
}

void CALayer::setBorderColor(const Color& color) {
  borderColor_ = color;
  changed();
}

bool CALayer::masksToBounds() const { return view_.clipsToBounds(); }

void CALayer::setMasksToBounds(bool masks) { view_.setClipsToBounds(masks); }

void CALayer::setShadowColor(const Color& color) {
  shadowColor_ = color;
  changed();
}

void CALayer::setShadowOpacity(double opacity) {
  // NaN and infinities become 0, which means no shadow; 1.5 becomes 1.
  shadowOpacity_ = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
  changed();
}

void CALayer::setShadowOffset(Size offset) {
  shadowOffset_ = offset;
  changed();
}

void CALayer::setShadowRadius(double radius) {
  shadowRadius_ = NonNegative(radius);
  changed();
}

// A stored 0 means "follow the screen", so the value is looked up at each call.
double CALayer::contentsScale() const { return contentsScale_ > 0 ? contentsScale_ : UIScreen::mainScreen().scale(); }

void CALayer::setContentsScale(double scale) {
  contentsScale_ = std::isfinite(scale) ? std::max(scale, 0.0) : 0.0;
  // Compositing again would only stretch the old pixels.
  view_.setNeedsDisplay();
}

void CALayer::setExternalTexture(const ExternalTexture& texture) {
  external_ = texture;
  changed();
}

}  // namespace UI
