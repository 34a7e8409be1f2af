// A slider: a thumb moved along a track to pick a value between a minimum and a maximum. The
// thumb follows a finger that grabbed it (the slider is highlighted meanwhile) and tells of
// every change (continuous) or of the last one when the finger lifts. The track left of the thumb
// shows the minimum track tint (the tint colour unless set), the rest the maximum track tint.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "Host/UI/UIControl.h"
#include "Host/UI/UIImageView.h"

namespace UI {

class UISlider : public UIControl {
 public:
  explicit UISlider(const Rect& frame = Rect());

  double value() const { return value_; }
  // Kept within the range; animated, the thumb slides there.
  void setValue(double value, bool animated = false);
  double minimumValue() const { return minimumValue_; }
  void setMinimumValue(double value);
  double maximumValue() const { return maximumValue_; }
  void setMaximumValue(double value);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }

  std::optional<Color> minimumTrackTintColor() const { return minimumTrackTint_; }
  void setMinimumTrackTintColor(std::optional<Color> color);
  std::optional<Color> maximumTrackTintColor() const { return maximumTrackTint_; }
  void setMaximumTrackTintColor(std::optional<Color> color);
  // The default thumb's colour, or the tint of a template thumb picture.
  std::optional<Color> thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(std::optional<Color> color);
  // A state without its own picture shows the normal state's; none at all: the round thumb.
  void setThumbImage(const UIImage& image, UIControlState state);
  UIImage thumbImageForState(UIControlState state) const;
  UIImage currentThumbImage() const;

  virtual Rect trackRectForBounds(const Rect& bounds) const;
  virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& trackRect, double value) const;

  static constexpr double kThumbSize = 28;
  static constexpr double kTrackHeight = 2;

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void tintColorDidChange() override;
  bool beginTrackingWithTouch(const UITouch& touch, const UIEvent* event) override;
  bool continueTrackingWithTouch(const UITouch& touch, const UIEvent* event) override;
  void endTrackingWithTouch(const UITouch* touch, const UIEvent* event) override;
  // While the thumb is held, pans and swipes of other views stay away.
  bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

 protected:
  void controlStateDidChange() override;

 private:
  void attachSubviews();
  void refreshLook();
  double valueAt(double x) const;

  double value_ = 0;
  double minimumValue_ = 0;
  double maximumValue_ = 1;
  bool continuous_ = true;
  std::optional<Color> minimumTrackTint_;
  std::optional<Color> maximumTrackTint_;
  std::optional<Color> thumbTint_;
  std::map<UIControlState, UIImage> thumbImages_;
  double grabOffset_ = 0;  // touch x minus the thumb's centre when it was grabbed
  std::shared_ptr<UIView> minimumTrack_;
  std::shared_ptr<UIView> maximumTrack_;
  std::shared_ptr<UIImageView> thumb_;
  bool attached_ = false;
};

}  // namespace UI
