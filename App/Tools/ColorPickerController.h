// The text colour picker: a hue wheel with a puck that runs round it, saturation and brightness
// sliders, a swatch and a back button. It tells its delegate the colour once at the end of each
// gesture and asks it to close the picker; it never closes itself and never writes to a title.
#pragma once

#include <memory>

#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UITouch.h"
#include "Host/UI/UIViewController.h"

namespace Tools {

// Each part 0 to 1.
struct RGBAColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
};

// Hue in degrees, 0 to below 360 (-1 for black); saturation and value 0 to 1.
struct HSVColor {
  float hue = 0;
  float saturation = 0;
  float value = 0;
};

class ColorPickerController;

class ColorPickerControllerDelegate {
 public:
  virtual ~ColorPickerControllerDelegate() = default;
  virtual void colorPickerControllerColorChanged(ColorPickerController& picker, RGBAColor color) = 0;
  virtual void colorPickerDismiss(ColorPickerController& picker) = 0;
};

class ColorWheelViewDelegate {
 public:
  virtual ~ColorWheelViewDelegate() = default;
  virtual void handleTouchesBegan(const UI::UITouch& touch) = 0;
  virtual void handleTouchesMoved(const UI::UITouch& touch) = 0;
  virtual void handleTouchesEnded(const UI::UITouch& touch) = 0;
  virtual void handleTouchesCancelled(const UI::UITouch& touch) = 0;
};

// The wheel picture; its touches go to the delegate and no further.
class ColorWheelView : public UI::UIImageView {
 public:
  explicit ColorWheelView(const UI::Rect& frame = UI::Rect());
  std::weak_ptr<ColorWheelViewDelegate> delegate;
  void touchesBegan(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void touchesMoved(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void touchesEnded(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
  void touchesCancelled(const UI::UITouchSet& touches, const UI::UIEvent* event) override;
};

class ColorPickerController : public UI::UIViewController, public ColorWheelViewDelegate {
 public:
  static constexpr double kWidth = 320;
  static constexpr double kHeight = 320;
  static constexpr double kWheelSize = 180;
  static constexpr double kPuckRadius = 72;

  ColorPickerController();
  ~ColorPickerController() override;

  RGBAColor currentColor() const { return currentColor_; }
  void setCurrentColor(RGBAColor color) { currentColor_ = color; }
  std::shared_ptr<ColorPickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ColorPickerControllerDelegate>& delegate) { delegate_ = delegate; }
  float angle() const { return angle_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // The view's frame becomes (0, 0, size); the preferred size follows it.
  void resizeWithSize(UI::Size size);
  void viewWillLayoutSubviews() override;

  // --- The wheel's touches.
  void handleTouchesBegan(const UI::UITouch& touch) override;
  void handleTouchesMoved(const UI::UITouch& touch) override;
  void handleTouchesEnded(const UI::UITouch& touch) override;
  void handleTouchesCancelled(const UI::UITouch& touch) override;
  // The wheel's angle for a point in the wheel's own coordinates: from straight down, towards the right.
  void touchAt(UI::Point location, bool began);

  // --- Slider and button actions.
  void updateValue(UI::UIControl& sender);
  void updateSaturation(UI::UIControl& sender);
  void finishUpdateValue(UI::UIControl& sender);
  void finishUpdateSaturation(UI::UIControl& sender);
  void backButtonPressed(UI::UIControl& sender);

  static HSVColor hsvFromRGBA(RGBAColor color);
  // The hue as the wheel's angle in radians: hue 0 (red) at 20 degrees.
  static RGBAColor colorFromHSV(float angle, float saturation, float value);
  void setPuckFrameWithAngle(float angle);

  std::shared_ptr<Shell::UIKivPopLabel> titleLabel() const { return titleLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopButtonBack> backButton() const { return backButton_.lock(); }
  std::shared_ptr<ColorWheelView> pickerView() const { return pickerView_.lock(); }
  std::shared_ptr<UI::UIImageView> pickerPuckView() const { return pickerPuckView_.lock(); }
  std::shared_ptr<UI::UIView> swatch() const { return swatch_.lock(); }
  std::shared_ptr<Shell::UIKivPopSlider> saturationSlider() const { return saturationSlider_.lock(); }
  std::shared_ptr<Shell::UIKivPopSlider> valueSlider() const { return valueSlider_.lock(); }

 private:
  void recompute();
  void tellDelegate();
  std::weak_ptr<Shell::UIKivPopLabel> titleLabel_;
  std::weak_ptr<Shell::UIKivPopButtonBack> backButton_;
  std::weak_ptr<ColorWheelView> pickerView_;
  std::weak_ptr<UI::UIImageView> pickerPuckView_;
  std::weak_ptr<UI::UIView> swatch_;
  std::weak_ptr<Shell::UIKivPopLabel> saturationLabel_, brightnessLabel_;
  std::weak_ptr<Shell::UIKivPopSlider> saturationSlider_, valueSlider_;
  std::weak_ptr<UI::UIView> header_;
  float angle_ = 0;
  std::weak_ptr<ColorPickerControllerDelegate> delegate_;
  RGBAColor currentColor_{1, 1, 1, 1};
};

}  // namespace Tools
