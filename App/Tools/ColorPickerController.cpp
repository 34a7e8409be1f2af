// The colour picker's view (built in code), its wheel, its sliders and its colour arithmetic.
#include "App/Tools/ColorPickerController.h"

#include <algorithm>
#include <cmath>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "App/Tools/AttributesImages.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Log/PI_Log.h"

namespace Tools {
namespace {

std::string L(const std::string& key) { return Foundation::LocalizedString(key, "Localizable", key); }

// Both release events are needed: a finger often slides off the slider before it lifts, and with
// the inside event alone such a drag would never reach the finish handlers, so the delegate would
// not hear of the new colour.
constexpr uint32_t kReleased = UI::UIControlEventTouchUpInside | UI::UIControlEventTouchUpOutside;
constexpr double kHeaderHeight = 40;
constexpr double kPuckSize = 24;

// Drops the colour's own alpha, so the swatch is drawn solid even when setCurrentColor was given a
// translucent colour.
UI::Color Opaque(RGBAColor c) { return UI::Color{c.red, c.green, c.blue, 1.0}; }

}  // namespace

// --- The wheel.

ColorWheelView::ColorWheelView(const UI::Rect& frame) : UI::UIImageView(frame) {
  // The four touch handlers below depend on this: with interaction off, touches would pass the
  // wheel by.
  setUserInteractionEnabled(true);
  setAccessibilityIdentifier("color-wheel");
}

// Any one of the touches; the base class never sees them.
void ColorWheelView::touchesBegan(const UI::UITouchSet& touches, const UI::UIEvent*) {
  // The emptiness test must come before front(), which has no meaning on an empty set. Locking the
  // weak delegate keeps it alive for the length of the call; once it has gone, the touch is
  // dropped.
  if (auto d = delegate.lock(); d && !touches.empty()) d->handleTouchesBegan(*touches.front());
}
void ColorWheelView::touchesMoved(const UI::UITouchSet& touches, const UI::UIEvent*) {
  if (auto d = delegate.lock(); d && !touches.empty()) d->handleTouchesMoved(*touches.front());
}
void ColorWheelView::touchesEnded(const UI::UITouchSet& touches, const UI::UIEvent*) {
  if (auto d = delegate.lock(); d && !touches.empty()) d->handleTouchesEnded(*touches.front());
}
void ColorWheelView::touchesCancelled(const UI::UITouchSet& touches, const UI::UIEvent*) {
  if (auto d = delegate.lock(); d && !touches.empty()) d->handleTouchesCancelled(*touches.front());
}

// --- The picker.

ColorPickerController::ColorPickerController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ColorPickerController::initWithNibName");
}

ColorPickerController::~ColorPickerController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ColorPickerController::dealloc"); }

// Builds the view tree in code. The outlet members are weak, so the tree is what keeps the widgets
// alive: each one has to be added to a parent before its local pointer goes out of scope, or its
// accessor returns null afterwards. Texts, targets and values wait for viewDidLoad.
void ColorPickerController::loadView() {
  auto view = std::make_shared<Shell::UIKivPopBackground>(UI::Rect(0, 0, kWidth, kHeight));
  view->setAccessibilityIdentifier("color-picker");
  auto header = std::make_shared<Shell::UIKivPopHeader>(UI::Rect(0, 0, kWidth, kHeaderHeight));
  view->addSubview(header);
  header_ = header;
  auto title = std::make_shared<Shell::UIKivPopLabel>(UI::Rect(90, 0, kWidth - 180, kHeaderHeight));
  title->setTextAlignment(UI::NSTextAlignment::Center);
  header->addSubview(title);
  titleLabel_ = title;
  auto back = std::make_shared<Shell::UIKivPopButtonBack>(UI::Rect(6, 4, 80, 32));
  back->setAccessibilityIdentifier("color-picker-back");
  header->addSubview(back);
  backButton_ = back;

  auto wheel = std::make_shared<ColorWheelView>(UI::Rect(10, kHeaderHeight + 8, kWheelSize, kWheelSize));
  wheel->setImage(Shell::KivImage::imageNamedOrDrawn("color-wheel", DrawAttributesImage));
  view->addSubview(wheel);
  pickerView_ = wheel;
  // Starts at the origin; only its size matters here, since setPuckFrameWithAngle keeps the size
  // and works out the position. The puck is a sibling of the wheel, not its child, so both frames
  // share one coordinate system.
  auto puck = std::make_shared<UI::UIImageView>(UI::Rect(0, 0, kPuckSize, kPuckSize));
  puck->setImage(Shell::KivImage::imageNamedOrDrawn("color-puck", DrawAttributesImage));
  // The puck lies on top of the wheel. If it took touches, a drag begun on the puck would not
  // reach the wheel below it.
  puck->setUserInteractionEnabled(false);
  view->addSubview(puck);
  pickerPuckView_ = puck;

  auto swatch = std::make_shared<UI::UIView>(UI::Rect(204, kHeaderHeight + 28, 100, 140));
  swatch->setAccessibilityIdentifier("color-swatch");
  view->addSubview(swatch);
  swatch_ = swatch;

  // The first slider row starts at 40 + 180 + 22 = 242 and the second at 282, ending at 312, just
  // inside the 320 high view. A larger wheel or header needs a larger kHeight too.
  const double rowY = kHeaderHeight + kWheelSize + 22;
  auto saturationLabel = std::make_shared<Shell::UIKivPopLabel>(UI::Rect(12, rowY, 96, 30));
  auto saturation = std::make_shared<Shell::UIKivPopSlider>(UI::Rect(110, rowY, kWidth - 124, 30));
  auto brightnessLabel = std::make_shared<Shell::UIKivPopLabel>(UI::Rect(12, rowY + 40, 96, 30));
  auto brightness = std::make_shared<Shell::UIKivPopSlider>(UI::Rect(110, rowY + 40, kWidth - 124, 30));
  saturation->setAccessibilityIdentifier("color-saturation");
  brightness->setAccessibilityIdentifier("color-brightness");
  for (auto* slider : {&saturation, &brightness}) {
    (*slider)->setMinimumValue(0);
    (*slider)->setMaximumValue(1);
  }
  view->addSubview(saturationLabel);
  view->addSubview(saturation);
  view->addSubview(brightnessLabel);
  view->addSubview(brightness);
  saturationLabel_ = saturationLabel;
  saturationSlider_ = saturation;
  brightnessLabel_ = brightnessLabel;
  valueSlider_ = brightness;
  setView(view);
  setPreferredContentSize(UI::Size{kWidth, kHeight});
}

// Sets the controls from currentColor_ once, so the colour has to be set before the view loads: a
// later setCurrentColor changes the stored value but moves neither sliders nor puck. The cast of
// sharedController() means the picker must be owned by a shared pointer.
void ColorPickerController::viewDidLoad() {
  Shell::KivGlobals::sharedGlobals().trackWithPage("Attributes ", "colorPicker");
  auto me = std::static_pointer_cast<ColorPickerController>(sharedController());
  if (auto title = titleLabel()) title->setText(L("COLORATT_TITLE"));
  if (auto label = saturationLabel_.lock()) label->setText(L("COLORATT_SATURATION"));
  if (auto label = brightnessLabel_.lock()) label->setText(L("COLORATT_BRIGHTNESS"));
  if (auto back = backButton()) {
    back->setTitle(Foundation::Format("  %s", L("COLORATT_BACK")), UI::UIControlStateNormal);
    back->addTarget(me, &ColorPickerController::backButtonPressed, UI::UIControlEventTouchUpInside);
  }
  if (auto wheel = pickerView()) wheel->delegate = me;
  const HSVColor hsv = hsvFromRGBA(currentColor_);
  if (auto slider = valueSlider()) {
    slider->setValue(hsv.value);
    slider->addTarget(me, &ColorPickerController::updateValue, UI::UIControlEventValueChanged);
    slider->addTarget(me, &ColorPickerController::finishUpdateValue, kReleased);
  }
  if (auto slider = saturationSlider()) {
    slider->setValue(hsv.saturation);
    slider->addTarget(me, &ColorPickerController::updateSaturation, UI::UIControlEventValueChanged);
    slider->addTarget(me, &ColorPickerController::finishUpdateSaturation, kReleased);
  }
  // The inverse of the step at the top of colorFromHSV, so the 20 degrees must match there. Red,
  // hue 0, gives 20 degrees or about 0.35 radians; black, with hue -1, gives 19 degrees, which
  // does no harm because its value is 0.
  angle_ = float((hsv.hue + 20.0f) * float(M_PI) / 180.0f);
  if (auto swatch = this->swatch()) {
    swatch->layer().setBorderColor(UI::Color::Black());
    swatch->layer().setBorderWidth(1);
    swatch->layer().setCornerRadius(5);
    swatch->setBackgroundColor(Opaque(currentColor_));
  }
  // Placed now as well, so a picker embedded before it appears shows its puck in place.
  setPuckFrameWithAngle(angle_);
}

void ColorPickerController::viewDidAppear(bool animated) {
  UI::UIViewController::viewDidAppear(animated);
  setPuckFrameWithAngle(angle_);
}

void ColorPickerController::resizeWithSize(UI::Size size) {
  view()->setFrame(UI::Rect(0, 0, size.width, size.height));
  setPreferredContentSize(size);
}

void ColorPickerController::viewWillLayoutSubviews() {
  // The header spans a wider view; the controls keep their places.
  const double w = view()->bounds().size.width;
  if (auto header = header_.lock()) header->setFrame(UI::Rect(0, 0, w, kHeaderHeight));
  // The 90 points on each side keep the centred title clear of the back button, which ends at x =
  // 86. The lower bound of 0 stops a view narrower than 180 from giving a negative width.
  if (auto title = titleLabel()) title->setFrame(UI::Rect(90, 0, std::max(0.0, w - 180), kHeaderHeight));
}

// Puts the puck's centre on a circle of kPuckRadius round the wheel's centre. Sine drives x and
// cosine drives y, and y grows downwards, so angle 0 is the bottom of the wheel and a quarter turn
// is its right side. With the wheel at (10, 48) and 180 wide, angle 0 gives x = 100 - 12 = 88 and
// y = 138 + 72 - 12 = 198. Adding 0.5 before the floor rounds to whole points.
void ColorPickerController::setPuckFrameWithAngle(float angle) {
  auto wheel = pickerView();
  auto puck = pickerPuckView();
  if (!wheel || !puck) return;
  const UI::Rect frame = wheel->frame();
  const UI::Size size = puck->frame().size;
  const double r = frame.size.width / 2;
  // Both offsets take half the puck's width: the puck is square.
  const double x = std::floor(frame.origin.x + r + kPuckRadius * std::sin(angle) - size.width / 2 + 0.5);
  const double y = std::floor(frame.origin.y + r + kPuckRadius * std::cos(angle) - size.width / 2 + 0.5);
  puck->setFrame(UI::Rect(x, y, size.width, size.height));
}

// Only the direction from the centre counts, not the distance, so a finger may wander off the rim
// and still steer the hue. The point (180, 90) on the 180 wide wheel gives atan2(90, 0), a quarter
// turn, which is hue 90 - 20 = 70.
void ColorPickerController::touchAt(UI::Point p, bool began) {
  auto saturation = saturationSlider();
  auto brightness = valueSlider();
  auto wheel = pickerView();
  if (!saturation || !brightness || !wheel) return;
  // A grey has no hue to show: touching its wheel gives the full colour.
  if (began && saturation->value() <= 0) saturation->setValue(1);
  const UI::Rect bounds = wheel->bounds();
  angle_ = float(std::atan2(p.x - bounds.size.width / 2, p.y - bounds.size.height / 2));
  setPuckFrameWithAngle(angle_);
  recompute();
}

void ColorPickerController::handleTouchesBegan(const UI::UITouch& touch) {
  touchAt(touch.locationInView(pickerView().get()), true);
}
void ColorPickerController::handleTouchesMoved(const UI::UITouch& touch) {
  touchAt(touch.locationInView(pickerView().get()), false);
}
// Reports the colour of the last began or moved touch; the lifting point itself is not read.
void ColorPickerController::handleTouchesEnded(const UI::UITouch&) { tellDelegate(); }
// A cancelled gesture is not rolled back: the swatch already shows the new colour, so the delegate
// is given the same one.
void ColorPickerController::handleTouchesCancelled(const UI::UITouch&) { tellDelegate(); }

// The hue lives in angle_, while saturation and brightness live only in their sliders; the colour
// is rebuilt from these three each time. The result has alpha 1, whatever alpha the colour had
// before.
void ColorPickerController::recompute() {
  auto saturation = saturationSlider();
  auto brightness = valueSlider();
  currentColor_ = colorFromHSV(angle_, saturation ? float(saturation->value()) : 0.f,
                               brightness ? float(brightness->value()) : 0.f);
  if (auto swatch = this->swatch()) swatch->setBackgroundColor(Opaque(currentColor_));
}

void ColorPickerController::tellDelegate() {
  if (auto d = delegate()) d->colorPickerControllerColorChanged(*this, currentColor_);
}

void ColorPickerController::updateValue(UI::UIControl&) { recompute(); }
void ColorPickerController::updateSaturation(UI::UIControl&) { recompute(); }
void ColorPickerController::finishUpdateValue(UI::UIControl&) {
  // Recomputed first so that the reported colour matches the slider's value at release, whether or
  // not a change event came before it.
  recompute();
  tellDelegate();
}
void ColorPickerController::finishUpdateSaturation(UI::UIControl&) {
  recompute();
  tellDelegate();
}

void ColorPickerController::backButtonPressed(UI::UIControl&) {
  if (auto d = delegate()) d->colorPickerDismiss(*this);
}

// Finds the hue from the largest part and the difference of the other two, in sixths of a turn:
// red is centred on 0, green on 2, blue on 4. For (0.5, 1, 0) green is largest, so the hue is 2 +
// (0 - 0.5) / 1 = 1.5 sixths, or 90 degrees.
HSVColor ColorPickerController::hsvFromRGBA(RGBAColor color) {
  const float r = float(color.red), g = float(color.green), b = float(color.blue);
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float delta = max - min;
  HSVColor hsv;
  // Black leaves early because the saturation below divides by max.
  if (max == 0) return HSVColor{-1, 0, 0};
  float hue;
  if (delta == 0) {
    // A grey would divide by zero here. Its -1 is scaled and wrapped with the rest, so a grey
    // comes out with hue 300, not -1; with saturation 0 the hue does not affect the colour.
    hue = -1;
  } else if (r == max) {
    hue = (g - b) / delta;
  } else if (g == max) {
    hue = 2 + (b - r) / delta;
  } else {
    hue = 4 + (r - g) / delta;
  }
  hue *= 60;
  // Negative hues arise in the red case when blue exceeds green: (1, 0, 0.5) gives -0.5, then -30,
  // then 330.
  if (hue < 0) hue += 360;
  hsv.hue = hue;
  hsv.saturation = delta / max;
  hsv.value = max;
  return hsv;
}

// Undoes hsvFromRGBA. An angle of 110 degrees with s = v = 1 is hue 90, so h = 1.5, i = 1 and f =
// 0.5; then p = 0 and q = 0.5, and case 1 returns (0.5, 1, 0).
RGBAColor ColorPickerController::colorFromHSV(float angle, float s, float v) {
  float hue = angle * 57.29577951308232f - 20;
  // One turn is enough for the angles made here: atan2 gives -180 to 180 degrees, so the hue
  // starts between -200 and 160.
  if (hue < 0) hue += 360;
  // A hue that rounds to 360 is red again, not the last sector's magenta.
  if (hue >= 360) hue -= 360;
  const float h = hue / 60;
  int i = int(std::floor(h));
  float f = h - float(i);
  // Catches angles more than a turn out of range, which the single corrections above leave outside
  // the six sectors; they become red.
  if (i >= 6 || i < 0) {
    i = 0;
    f = 0;
  }
  // Within a sector one part stays at v, one at the floor p, and the third either falls (q) or
  // rises (t) as f goes from 0 to 1.
  const float p = v * (1 - s);
  const float q = v * (1 - f * s);
  const float t = v * (1 - (1 - f) * s);
  switch (i) {
    case 0: return RGBAColor{v, t, p, 1};
    case 1: return RGBAColor{q, v, p, 1};
    case 2: return RGBAColor{p, v, t, 1};
    case 3: return RGBAColor{p, q, v, 1};
    case 4: return RGBAColor{t, p, v, 1};
    default: return RGBAColor{v, p, q, 1};
  }
}

}  // namespace Tools
