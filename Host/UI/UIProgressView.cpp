// Progress views: the track is the view's own background, the fill a subview.
#include "Host/UI/UIProgressView.h"

#include <algorithm>
#include <cmath>

namespace UI {
namespace {

// Draws a bar by storing a clamped fraction and, at layout, sizing the fill subview to that share
// of the bounds; the colour setters and tint changes share one refresh of both backgrounds.
constexpr Color kTrack = Color::Gray(0.72);
constexpr double kAnimationDuration = 0.25;

}  // namespace

UIProgressView::UIProgressView(const Rect& frame)
    : UIView(Rect(frame.origin, Size{frame.size.width, kHeight})), fill_(std::make_shared<UIView>()) {
  setUserInteractionEnabled(false);
  setClipsToBounds(true);
  fill_->setUserInteractionEnabled(false);
  refreshLook();
}

void UIProgressView::attachSubviews() {
  // Adding the child waits for layout, because no shared owner exists while the constructor runs;
  // the flag makes it happen once.
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  addSubview(fill_);
}

void UIProgressView::setProgress(double progress, bool animated) {
  // NaN is tested first, since std::clamp would hand it back unchanged.
  progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
  if (progress == progress_) return;
  progress_ = progress;
  setNeedsLayout();
  if (animated && window()) {
    // Running the pending layout inside the block is what animates the frame; otherwise the fill
    // waits for the next layout.
    UIView::animateWithDuration(kAnimationDuration, 0, UIViewAnimationOptionBeginFromCurrentState,
                                [this] { layoutIfNeeded(); });
  }
}

void UIProgressView::setProgressTintColor(std::optional<Color> color) {
  progressTint_ = color;
  refreshLook();
}

void UIProgressView::setTrackTintColor(std::optional<Color> color) {
  trackTint_ = color;
  refreshLook();
}

void UIProgressView::tintColorDidChange() { refreshLook(); }

void UIProgressView::refreshLook() {
  setBackgroundColor(trackTint_.value_or(kTrack));
  fill_->setBackgroundColor(progressTint_.value_or(tintColor()));
}

void UIProgressView::layoutSubviews() {
  attachSubviews();
  const Rect b = bounds();
  fill_->setFrame(Rect(b.MinX(), b.MinY(), b.size.width * progress_, b.size.height));
}

}  // namespace UI
