// Sliders: the value, its track and thumb, and following the thumb.
#include "Host/UI/UISlider.h"

#include <algorithm>
#include <cmath>

#include "Host/UI/UIPanGestureRecognizer.h"
#include "Host/UI/UISwipeGestureRecognizer.h"
#include "Host/UI/UITouch.h"

namespace UI {
namespace {

// Shows a number as a thumb on a two-part track and lets a finger drag it. The value is the source
// of truth: thumb and track frames are worked out from it at layout, and a touch is turned back
// into a value by the inverse calculation. Colours, thumb image and fading go through one refresh
// method, which runs again when the tint or the control state changes. The parts join the view
// tree only once the slider is owned by a shared pointer.
constexpr Color kMaximumTrack = Color::Gray(0.72);
// A finger this close to the thumb grabs it.
constexpr double kGrabMargin = 10;
constexpr double kAnimationDuration = 0.2;
constexpr double kDefaultHeight = 31;

}  // namespace

UISlider::UISlider(const Rect& frame)
    : UIControl(frame),
      minimumTrack_(std::make_shared<UIView>()),
      maximumTrack_(std::make_shared<UIView>()),
      thumb_(std::make_shared<UIImageView>()) {
  setOpaque(false);
  for (const auto& track : {minimumTrack_, maximumTrack_}) {
    track->setUserInteractionEnabled(false);
    track->layer().setCornerRadius(kTrackHeight / 2);
  }
  thumb_->setContentMode(ContentMode::Center);
  refreshLook();
}

void UISlider::attachSubviews() {
  // In the constructor no shared pointer owns the slider yet, so this returns without adding
  // anything; a later refresh or layout does it. The flag is set before the parts are added, so a
  // call that comes back here meanwhile cannot add them twice.
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  addSubview(maximumTrack_);
  addSubview(minimumTrack_);
  // Added last, so that the thumb lies over both tracks.
  addSubview(thumb_);
}

void UISlider::setValue(double value, bool animated) {
  // NaN needs its own case because clamp would pass it through. The inner max keeps the upper
  // limit from falling below the lower one, which clamp does not allow.
  value = std::isnan(value) ? minimumValue_ : std::clamp(value, minimumValue_, std::max(minimumValue_, maximumValue_));
  if (value == value_) return;
  value_ = value;
  setNeedsLayout();
  // The value itself changes at once; only the frames travel, because the layout runs inside the
  // animation block.
  if (animated && window()) {
    UIView::animateWithDuration(kAnimationDuration, 0, UIViewAnimationOptionBeginFromCurrentState,
                                [this] { layoutIfNeeded(); });
  }
}

void UISlider::setMinimumValue(double value) {
  minimumValue_ = value;
  // Pushes the other limit along, so the range never turns inside out.
  if (maximumValue_ < value) maximumValue_ = value;
  setValue(value_);
  // Needed even when the value stays the same, since its place on the track changes: 5 in 0 to 10
  // sits halfway, but after raising the minimum to 4 it sits a sixth along.
  setNeedsLayout();
}

void UISlider::setMaximumValue(double value) {
  maximumValue_ = value;
  if (minimumValue_ > value) minimumValue_ = value;
  // Brings the value under the new limit: 8 in 0 to 10 becomes 6 when the maximum drops to 6.
  setValue(value_);
  setNeedsLayout();
}

void UISlider::setMinimumTrackTintColor(std::optional<Color> color) {
  minimumTrackTint_ = color;
  refreshLook();
}

void UISlider::setMaximumTrackTintColor(std::optional<Color> color) {
  maximumTrackTint_ = color;
  refreshLook();
}

void UISlider::setThumbTintColor(std::optional<Color> color) {
  thumbTint_ = color;
  refreshLook();
}

void UISlider::setThumbImage(const UIImage& image, UIControlState state) {
  // An empty image removes the state's entry, so the lookup falls back to the normal state's image
  // and then to the plain round thumb.
  if (image)
    thumbImages_[state] = image;
  else
    thumbImages_.erase(state);
  refreshLook();
  setNeedsLayout();
}

UIImage UISlider::thumbImageForState(UIControlState state) const {
  if (auto it = thumbImages_.find(state); it != thumbImages_.end()) return it->second;
  if (auto it = thumbImages_.find(UIControlStateNormal); it != thumbImages_.end()) return it->second;
  return UIImage();
}

UIImage UISlider::currentThumbImage() const { return thumbImageForState(state()); }

void UISlider::controlStateDidChange() { refreshLook(); }

void UISlider::tintColorDidChange() { refreshLook(); }

void UISlider::refreshLook() {
  attachSubviews();
  minimumTrack_->setBackgroundColor(minimumTrackTint_.value_or(tintColor()));
  maximumTrack_->setBackgroundColor(maximumTrackTint_.value_or(kMaximumTrack));
  const UIImage image = currentThumbImage();
  thumb_->setImage(image);
  thumb_->setTintColor(thumbTint_);
  CALayer& layer = thumb_->layer();
  // Both branches set the background, corners, shadow opacity and border width, so switching
  // between an image and the plain thumb leaves nothing behind from the other look.
  if (image) {
    thumb_->setBackgroundColor(std::nullopt);
    layer.setCornerRadius(0);
    layer.setShadowOpacity(0);
    layer.setBorderWidth(0);
  } else {
    thumb_->setBackgroundColor(thumbTint_.value_or(Color::White()));
    layer.setCornerRadius(kThumbSize / 2);
    layer.setBorderWidth(0.5);
    layer.setBorderColor(Color::Black(0.15));
    layer.setShadowOpacity(0.25);
    layer.setShadowOffset({0, 2});
    layer.setShadowRadius(2);
  }
  // A disabled slider shows its parts faded.
  const double shown = isEnabled() ? 1 : 0.45;
  // The cast gives the list a single element type, which a braced list in a loop needs.
  for (const auto& part : {minimumTrack_, maximumTrack_, std::static_pointer_cast<UIView>(thumb_)})
    part->setAlpha(shown);
}

Rect UISlider::trackRectForBounds(const Rect& bounds) const {
  return Rect(bounds.MinX(), bounds.MidY() - kTrackHeight / 2, bounds.size.width, kTrackHeight);
}

Rect UISlider::thumbRectForBounds(const Rect& bounds, const Rect& trackRect, double value) const {
  const UIImage image = currentThumbImage();
  const Size size = image ? image.PointSize() : Size{kThumbSize, kThumbSize};
  const double range = maximumValue_ - minimumValue_;
  const double fraction = range > 0 ? (value - minimumValue_) / range : 0;
  // The thumb travels the track's width less its own, so it stays within the track at both ends.
  // With a track of 200 and a 20-point image, a quarter of the range puts its left edge at 180 *
  // 0.25 = 45.
  const double x = trackRect.MinX() + (trackRect.size.width - size.width) * fraction;
  return Rect(x, trackRect.MidY() - size.height / 2, size.width, size.height);
}

void UISlider::layoutSubviews() {
  attachSubviews();
  const Rect b = bounds();
  const Rect track = trackRectForBounds(b);
  const Rect thumb = thumbRectForBounds(b, track, value_);
  // The two tracks meet under the thumb's centre. The widths are held at zero or more because a
  // track narrower than half the thumb would give a negative one.
  minimumTrack_->setFrame(
      Rect(track.MinX(), track.MinY(), std::max(0.0, thumb.MidX() - track.MinX()), track.size.height));
  maximumTrack_->setFrame(
      Rect(thumb.MidX(), track.MinY(), std::max(0.0, track.MaxX() - thumb.MidX()), track.size.height));
  thumb_->setFrame(thumb);
}

Size UISlider::sizeThatFits(Size size) const {
  const UIImage image = currentThumbImage();
  return {size.width, std::max(kDefaultHeight, image ? image.PointSize().height : kThumbSize)};
}

double UISlider::valueAt(double x) const {
  const Rect b = bounds();
  const Rect track = trackRectForBounds(b);
  const Rect thumb = thumbRectForBounds(b, track, value_);
  const double travel = track.size.width - thumb.size.width;
  // Reverses thumbRectForBounds. With a 220-point track from 0, a 20-point thumb and no grab
  // offset, x = 60 gives (60 - 10) / 200 = 0.25, or 2.5 in a range of 0 to 10. Without room to
  // travel the result is the minimum.
  const double fraction = travel > 0 ? (x - grabOffset_ - track.MinX() - thumb.size.width / 2) / travel : 0;
  return minimumValue_ + std::clamp(fraction, 0.0, 1.0) * (maximumValue_ - minimumValue_);
}

bool UISlider::beginTrackingWithTouch(const UITouch& touch, const UIEvent*) {
  const Rect b = bounds();
  const Rect thumb = thumbRectForBounds(b, trackRectForBounds(b), value_);
  const Point p = touch.locationInView(this);
  // The negative inset widens the thumb's area on all sides. A touch elsewhere on the track is
  // refused, so tapping there does not move the thumb.
  if (!thumb.Inset(-kGrabMargin, -kGrabMargin).Contains(p)) return false;
  // Remembers how far from the centre the thumb was grabbed, so it doesn't jump: grabbed at 56
  // with its centre at 50, the offset is 6, and valueAt takes it off again.
  grabOffset_ = p.x - thumb.MidX();
  return true;
}

bool UISlider::continueTrackingWithTouch(const UITouch& touch, const UIEvent*) {
  const double before = value_;
  setValue(valueAt(touch.locationInView(this).x));
  layoutIfNeeded();
  // Compares after clamping, so dragging on past an end sends no further events. The layout comes
  // first, so handlers find the thumb already in place.
  if (continuous_ && value_ != before) sendActionsForControlEvents(UIControlEventValueChanged);
  return true;
}

void UISlider::endTrackingWithTouch(const UITouch* touch, const UIEvent*) {
  // A slider that is not continuous stays silent during the drag and reports here once, with the
  // value the last move left.
  if (!continuous_) sendActionsForControlEvents(UIControlEventValueChanged);
}

bool UISlider::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  if (!UIControl::gestureRecognizerShouldBegin(recognizer)) return false;
  if (recognizer.view().get() == this || !isTracking()) return true;
  // While the thumb is being dragged, pans and swipes on other views are held back, so that a
  // surrounding scroll view does not take over the drag. Other recognisers may still begin.
  return !dynamic_cast<UIPanGestureRecognizer*>(&recognizer) && !dynamic_cast<UISwipeGestureRecognizer*>(&recognizer);
}

}  // namespace UI
