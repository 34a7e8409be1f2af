// The styled widgets' looks and the slider's tap and press-and-drag.
#include "App/Shell/StyledWidgets.h"

#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"

namespace Shell {
namespace {

using UI::Color;

// Dresses the stock controls in the app's colours, which are named by catalogue index; an index
// without a colour becomes clear. Constructors apply the look once, and buttons then recolour
// themselves through adjustColorForState at each change of enabled, highlighted or selected. The
// project backgrounds share one gradient that lives as long as any of them does. The slider adds a
// tap and a short press that move the value and send the same control events as a drag.
Color C(int index) { return KivStyle::getKivColor(index).value_or(Color::Clear()); }

// Both sets are catalogue indexes given by position, so their order must follow the fields of
// KivButtonColors.
constexpr KivButtonColors kToolColors{11, 8, 9, 42, 11, 10, 9, 8, 13, 12};
constexpr KivButtonColors kPopColors{43, 40, 41, 42, 43, 42, 41, 40, 50, 49};
// As the project page's own disabled titles.
constexpr double kDisabledTitleAlpha = 0.3;

// A template picture is painted in the view's tint colour and its own colours are ignored, which
// is what lets one white drawing serve every button state.
UI::UIImage Template(const UI::UIImage& image) { return image.WithRenderingMode(Graphics::RenderingMode::Template); }

// Text that is too wide shrinks to half its size at most, so a 14 point title goes down to 7
// points before it is cut off.
void ShrinkToFit(UI::UILabel& label) {
  label.setAdjustsFontSizeToFitWidth(true);
  label.setMinimumScaleFactor(0.5);
}

// Clipping goes with the corner radius: without it subviews would paint over the rounded corners.
void Bordered(UI::UIView& view, int background, double radius, double width, int border) {
  view.setBackgroundColor(C(background));
  view.layer().setCornerRadius(radius);
  view.layer().setBorderWidth(width);
  view.layer().setBorderColor(C(border));
  view.setClipsToBounds(true);
}

// The picture goes in through the constructor, so it is already there when the button's look is
// set up. An empty action or label is left out.
template <class Button>
std::shared_ptr<Button> WithImageNamed(const std::string& name, ControlAction action, uint32_t events,
                                       const std::string& accessLabel) {
  auto button = std::make_shared<Button>(KivImage::imageNamed(name));
  if (action) button->addAction(std::move(action), events);
  if (!accessLabel.empty()) button->setAccessibilityLabel(accessLabel);
  return button;
}

// The title is set after construction, when sharedInit has already given the button its look.
// Unlike the image variant, this one sets the accessibility label even when it is empty.
template <class Button>
std::shared_ptr<Button> WithTitle(const std::string& title, const std::string& accessLabel, ControlAction action,
                                  uint32_t events) {
  auto button = std::make_shared<Button>(UI::Rect());
  button->setTitle(title, UI::UIControlStateNormal);
  if (action) button->addAction(std::move(action), events);
  button->setAccessibilityLabel(accessLabel);
  return button;
}

}  // namespace

// --- Buttons.

KivButton::KivButton(const UI::Rect& frame, const KivButtonColors& colors) : UIButton(frame), colors_(colors) {}

// Pictures set later by a screen pass through here too, so they follow the tint like the first
// one. An empty image is handed on as it is.
void KivButton::setImage(const UI::UIImage& image, UI::UIControlState state) {
  UIButton::setImage(makesTemplates() && image ? Template(image) : image, state);
}

// Called by the constructors of the concrete buttons and not by KivButton's own, because the image
// constructors must set their picture first: the look chosen here depends on isTitleButton().
void KivButton::sharedInit() {
  if (!isTitleButton()) {
    for (UI::UIControlState state : {UI::UIControlStateNormal, UI::UIControlStateSelected, UI::UIControlStateDisabled})
      if (auto image = imageForState(state); image && makesTemplates()) UIButton::setImage(Template(image), state);
  } else {
    ShrinkToFit(*titleLabel());
    titleLabel()->setFont(KivStyle::getFontWithSize(14));
    // A disabled title stays readable: the normal title's colour, faded (the catalogue's
    // disabled title colour is the buttons' own background).
    setTitleColor(C(colors_.titleNormal).WithAlpha(kDisabledTitleAlpha), UI::UIControlStateDisabled);
    setTitleColor(C(colors_.titleNormal), UI::UIControlStateNormal);
    setTitleColor(C(colors_.titleSelected), UI::UIControlStateSelected);
    setTitleColor(C(colors_.titleHighlighted), UI::UIControlStateHighlighted);
    setContentHorizontalAlignment(UI::UIControlContentHorizontalAlignment::Center);
    // Only a starting ground: for an enabled title button the adjustColorForState call at the end
    // replaces it with the normal ground of its colour set.
    setBackgroundColor(C(49));
    layer().setCornerRadius(4);
    layer().setBorderColor(C(14));
    layer().setBorderWidth(1);
  }
  setShowsTouchWhenHighlighted(false);
  // The stock dimming of pictures is switched off because the tint alone shows the state; with
  // both, a disabled picture would be faded twice.
  setAdjustsImageWhenHighlighted(false);
  setAdjustsImageWhenDisabled(false);
  adjustColorForState();
}

// In this setter and the next two the base class stores the state first, since adjustColorForState
// reads it back.
void KivButton::setEnabled(bool enabled) {
  UIButton::setEnabled(enabled);
  adjustColorForState();
}

void KivButton::setHighlighted(bool highlighted) {
  UIButton::setHighlighted(highlighted);
  adjustColorForState();
}

void KivButton::setSelected(bool selected) {
  UIButton::setSelected(selected);
  adjustColorForState();
}

// The first match wins: disabled, then highlighted, then selected. A selected button under the
// finger therefore shows the highlighted tint and returns to the selected one on release. The
// first two branches leave the ground alone, so a pressed title button keeps the ground it had.
// Where tintsSelected() is false, a selected button looks like a normal one.
void KivButton::adjustColorForState() {
  if (!isEnabled()) {
    setTintColor(C(colors_.tintDisabled));
  } else if (isHighlighted()) {
    setTintColor(C(colors_.tintHighlighted));
  } else if (isSelected() && tintsSelected()) {
    setTintColor(C(colors_.tintSelected));
    if (isTitleButton()) setBackgroundColor(C(colors_.backgroundSelected));
  } else {
    setTintColor(C(colors_.tintNormal));
    if (isTitleButton()) setBackgroundColor(C(colors_.backgroundNormal));
  }
}

UIKivToolButton::UIKivToolButton(const UI::Rect& frame) : KivButton(frame, kToolColors) { sharedInit(); }

UIKivToolButton::UIKivToolButton(const UI::UIImage& image) : KivButton(UI::Rect(), kToolColors) {
  // The picture must be in place before sharedInit, which picks the image look or the title look.
  setImage(image, UI::UIControlStateNormal);
  sharedInit();
}

std::shared_ptr<UIKivToolButton> UIKivToolButton::buttonWithImageNamed(const std::string& name, ControlAction action,
                                                                       uint32_t events, const std::string& accessLabel) {
  return WithImageNamed<UIKivToolButton>(name, std::move(action), events, accessLabel);
}

std::shared_ptr<UIKivToolButton> UIKivToolButton::buttonWithTitle(const std::string& title,
                                                                  const std::string& accessLabel, ControlAction action,
                                                                  uint32_t events) {
  return WithTitle<UIKivToolButton>(title, accessLabel, std::move(action), events);
}

UIKivToolOverlayButton::UIKivToolOverlayButton(const UI::Rect& frame) : UIKivToolButton(frame) {
  // Needed here as well as in adjustColorForState: while the base constructor runs, virtual calls
  // do not reach this class's override, so sharedInit has used the plain tool button's ground.
  setBackgroundColor(Color::Black(0.5));
  layer().setCornerRadius(4);
  layer().setBorderColor(C(8).WithAlpha(0.5));
  layer().setBorderWidth(1);
}

std::shared_ptr<UIKivToolOverlayButton> UIKivToolOverlayButton::buttonWithTitle(const std::string& title,
                                                                                const std::string& accessLabel,
                                                                                ControlAction action, uint32_t events) {
  return WithTitle<UIKivToolOverlayButton>(title, accessLabel, std::move(action), events);
}

// The base version may set a ground from the colour set, so the half-transparent black is put back
// after it on every state change.
void UIKivToolOverlayButton::adjustColorForState() {
  UIKivToolButton::adjustColorForState();
  setBackgroundColor(Color::Black(0.5));
}

UIKivToolPickerButton::UIKivToolPickerButton(const UI::Rect& frame) : UIKivToolButton(frame) {
  // The arrow is a background picture, so it does not pass through KivButton::setImage and is not
  // made a template there.
  setBackgroundImage(KivImage::imageNamed("picker-arrow"), UI::UIControlStateNormal);
}

namespace {

// Must run after sharedInit, whose ground, rounded corners and border it takes away again. The
// picture is made a template here directly, whatever makesTemplates() answers. The left inset of 8
// keeps the title clear of the chevron.
void MakeBackButton(KivButton& button) {
  button.setBackgroundColor(Color::Clear());
  button.layer().setCornerRadius(0);
  button.layer().setBorderWidth(0);
  button.setImage(Template(KivImage::imageNamed("back-arrow")), UI::UIControlStateNormal);
  button.setTitleEdgeInsets(UI::EdgeInsets{1, 8, 0, 0});
  button.setTitle(Foundation::LocalizedString("GOBACK"), UI::UIControlStateNormal);
  button.setContentHorizontalAlignment(UI::UIControlContentHorizontalAlignment::Left);
}

}  // namespace

UIKivToolButtonBack::UIKivToolButtonBack(const UI::Rect& frame) : UIKivToolButton(frame) { MakeBackButton(*this); }

UIKivPopButton::UIKivPopButton(const UI::Rect& frame) : KivButton(frame, kPopColors) {
  sharedInit();
  if (isTitleButton()) {
    setTitleEdgeInsets(UI::EdgeInsets{2, 4, 2, 4});
    // Replaces the border colour 14 that sharedInit has just set, so it has to come after that
    // call.
    layer().setBorderColor(C(51));
  }
}

UIKivPopButton::UIKivPopButton(const UI::UIImage& image) : KivButton(UI::Rect(), kPopColors) {
  setImage(image, UI::UIControlStateNormal);
  sharedInit();
}

std::shared_ptr<UIKivPopButton> UIKivPopButton::buttonWithImageNamed(const std::string& name, ControlAction action,
                                                                     uint32_t events, const std::string& accessLabel) {
  return WithImageNamed<UIKivPopButton>(name, std::move(action), events, accessLabel);
}

std::shared_ptr<UIKivPopButton> UIKivPopButton::buttonWithTitle(const std::string& title,
                                                                const std::string& accessLabel, ControlAction action,
                                                                uint32_t events) {
  return WithTitle<UIKivPopButton>(title, accessLabel, std::move(action), events);
}

UIKivPopPickerButton::UIKivPopPickerButton(const UI::Rect& frame) : UIKivPopButton(frame) {
  setBackgroundImage(KivImage::imageNamed("picker-arrow"), UI::UIControlStateNormal);
}

UIKivPopButtonBack::UIKivPopButtonBack(const UI::Rect& frame) : UIKivPopButton(frame) { MakeBackButton(*this); }

// --- Views.

namespace {

// The slot is allocated once and never freed, so a background destroyed while the process exits
// can still reach it.
std::shared_ptr<Graphics::Gradient>& SharedGradientSlot() {
  static auto* gradient = new std::shared_ptr<Graphics::Gradient>();
  return *gradient;
}
int gProjectBackgrounds = 0;

}  // namespace

// The first live background makes the gradient and later ones share it. With two views the count
// goes 0, 1, 2 and back to 1 and 0, and the gradient is dropped only at that last step. Colours 3
// and 4 are read when it is made, so a change of theirs shows only after all backgrounds have gone
// and a new one is created.
UIKivProjectBackground::UIKivProjectBackground(const UI::Rect& frame) : UIView(frame) {
  if (gProjectBackgrounds++ == 0)
    SharedGradientSlot() = std::make_shared<Graphics::Gradient>(std::vector<Color>{C(3), C(4)}, std::vector<double>{0, 1});
}

UIKivProjectBackground::~UIKivProjectBackground() {
  if (--gProjectBackgrounds == 0) SharedGradientSlot().reset();
}

// The colours run diagonally from the view's origin to the far corner of the rectangle passed in.
void UIKivProjectBackground::drawRect(Graphics::Context& context, const UI::Rect& rect) {
  if (auto gradient = SharedGradientSlot())
    context.DrawLinearGradient(*gradient, UI::Point{0, 0}, UI::Point{rect.MaxX(), rect.MaxY()}, false);
}

// Empty while no project background is alive.
std::shared_ptr<Graphics::Gradient> UIKivProjectBackground::sharedGradient() { return SharedGradientSlot(); }
int UIKivProjectBackground::liveCount() { return gProjectBackgrounds; }

UIKivProjectHeader::UIKivProjectHeader(const UI::Rect& frame) : UIView(frame) { setBackgroundColor(C(0)); }

UIKivToolBackground::UIKivToolBackground(const UI::Rect& frame) : UIView(frame) { setBackgroundColor(C(5)); }

// --- Labels.

namespace {

void LabelLook(UI::UILabel& label, const Graphics::Font& font, int color) {
  label.setFont(font);
  label.setTextColor(C(color));
  label.setBackgroundColor(Color::Clear());
  ShrinkToFit(label);
}

// The frame, size and colour initialiser of every label family.
template <class Label>
std::shared_ptr<Label> SizedLabel(const UI::Rect& frame, double fontSize, int color) {
  // The label's constructor gives the family's look first; font and colour are then replaced,
  // while the clear ground and the shrinking stay. The font is the regular one even for families
  // whose default is light, and the size loses its fraction: 13.9 becomes 13.
  auto label = std::make_shared<Label>(frame);
  label->setFont(KivStyle::getFontWithSize(int(fontSize)));
  label->setTextColor(C(color));
  return label;
}

}  // namespace

UIKivToolLabel::UIKivToolLabel(const UI::Rect& frame) : UIKivToolLabel(frame, 14, 7, true) {}

// The unnamed bool is never read; it only gives this constructor a signature of its own.
UIKivToolLabel::UIKivToolLabel(const UI::Rect& frame, double lightSize, int color, bool) : UILabel(frame) {
  // Set first because the next line takes the point size back from the label's current font.
  setFont(KivStyle::getLightFontWithSize(int(lightSize)));
  LabelLook(*this, KivStyle::getLightFontWithSize(int(font().PointSize())), color);
}

std::shared_ptr<UIKivToolLabel> UIKivToolLabel::make(const UI::Rect& frame, double fontSize, int color) {
  return SizedLabel<UIKivToolLabel>(frame, fontSize, color);
}

UIKivToolTitle::UIKivToolTitle(const UI::Rect& frame) : UIKivToolLabel(frame, 18, 6, true) {}

std::shared_ptr<UIKivToolTitle> UIKivToolTitle::make(const UI::Rect& frame, double fontSize, int color) {
  return SizedLabel<UIKivToolTitle>(frame, fontSize, color);
}

UIKivPopTitle::UIKivPopTitle(const UI::Rect& frame) : UILabel(frame) {
  setTextAlignment(UI::NSTextAlignment::Center);
  LabelLook(*this, KivStyle::getFontWithSize(18), 38);
}

std::shared_ptr<UIKivPopTitle> UIKivPopTitle::make(const UI::Rect& frame, double fontSize, int color) {
  return SizedLabel<UIKivPopTitle>(frame, fontSize, color);
}

UIKivPopLabel::UIKivPopLabel(const UI::Rect& frame) : UILabel(frame) {
  LabelLook(*this, KivStyle::getLightFontWithSize(14), 39);
}

std::shared_ptr<UIKivPopLabel> UIKivPopLabel::make(const UI::Rect& frame, double fontSize, int color) {
  return SizedLabel<UIKivPopLabel>(frame, fontSize, color);
}

// --- Controls and the rest.

UIKivToolSegmentedControl::UIKivToolSegmentedControl() {
  setTintColor(C(14));
  setBackgroundColor(C(5));
  // Both states get the same font and colour, so the titles look alike whether selected or not.
  const UI::UISegmentTitleAttributes attributes{KivStyle::getFontWithSize(14), C(8)};
  setTitleTextAttributes(attributes, UI::UIControlStateNormal);
  setTitleTextAttributes(attributes, UI::UIControlStateSelected);
}

// Without the template mode the tint below would not colour the picture.
UIKivToolImageViewLabel::UIKivToolImageViewLabel(const UI::UIImage& image) : UIImageView(Template(image)) {
  setTintColor(C(7));
}

UIKivPopImageViewLabel::UIKivPopImageViewLabel(const UI::UIImage& image) : UIImageView(Template(image)) {
  setTintColor(C(39));
}

UIKivPopBackground::UIKivPopBackground(const UI::Rect& frame) : UIView(frame) { Bordered(*this, 36, 10, 3, 35); }

UIKivPopHeader::UIKivPopHeader(const UI::Rect& frame) : UIView(frame) {
  setBackgroundColor(C(37));
  layer().setCornerRadius(3);
  setClipsToBounds(true);
}

UIKivPopTextField::UIKivPopTextField(const UI::Rect& frame) : UITextField(frame) {
  setBackground(KivImage::imageNamed("background-text"));
  setFont(KivStyle::getFontWithSize(14));
  setKeyboardAppearance(UI::UIKeyboardAppearance::Dark);
}

// Leaves 6 points free on each side: a base rectangle 100 wide becomes 88 wide. One narrower than
// 12 gives width 0, never a negative one.
UI::Rect UIKivPopTextField::textRectForBounds(const UI::Rect& bounds) const {
  UI::Rect rect = UITextField::textRectForBounds(bounds);
  return UI::Rect(rect.origin.x + 6, rect.origin.y, std::max(0.0, rect.size.width - 12), rect.size.height);
}

// The same rectangle as for display, so the text does not jump when editing begins.
UI::Rect UIKivPopTextField::editingRectForBounds(const UI::Rect& bounds) const { return textRectForBounds(bounds); }

UIKivPopSlider::UIKivPopSlider(const UI::Rect& frame) : UISlider(frame) {
  setThumbImage(Template(KivImage::imageNamed("sliderThumb")), UI::UIControlStateNormal);
  setThumbTintColor(C(40));
  setMinimumTrackTintColor(C(41));
  setMaximumTrackTintColor(C(39));
}

// Runs at every change of superview, removal included, so the flag keeps the recognisers from
// being added twice.
void UIKivPopSlider::didMoveToSuperview() {
  UISlider::didMoveToSuperview();
  // The recognisers need the slider's own shared handle, which exists only once it is made.
  if (recognizersAdded_) return;
  recognizersAdded_ = true;
  // The handlers capture a plain pointer: a shared one would make the slider and its recognisers
  // keep each other alive.
  auto tap = std::make_shared<UI::UITapGestureRecognizer>([this](UI::UIGestureRecognizer& r) { tapped(r); });
  addGestureRecognizer(tap);
  auto press = std::make_shared<UI::UILongPressGestureRecognizer>([this](UI::UIGestureRecognizer& r) { pressed(r); });
  // A touch held for a tenth of a second already counts as a press and starts moving the value.
  press->setMinimumPressDuration(0.1);
  addGestureRecognizer(press);
}

// Linear along the width: with a range of 0 to 10 and a width of 200, x 50 gives 2.5. The result
// is not limited here, so x 250 gives 12.5. Before layout the width is 0, and the minimum is
// answered instead of dividing by it.
double UIKivPopSlider::valueForLocation(double x) const {
  const double width = bounds().size.width;
  if (width <= 0) return minimumValue();
  return minimumValue() + (x / width) * (maximumValue() - minimumValue());
}

void UIKivPopSlider::tapped(UI::UIGestureRecognizer& recognizer) {
  // A drag of the thumb itself stays the slider's own.
  if (isHighlighted() || recognizer.state() != UI::UIGestureRecognizerState::Ended) return;
  // The value changes before any action is sent, so handlers already read the new one. The three
  // events then follow in the order of a complete drag, for listeners that start work on touch
  // down and finish it on release.
  setValue(valueForLocation(recognizer.locationInView(this).x), true);
  sendActionsForControlEvents(UI::UIControlEventTouchDown);
  sendActionsForControlEvents(UI::UIControlEventValueChanged);
  sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
}

void UIKivPopSlider::pressed(UI::UIGestureRecognizer& recognizer) {
  if (isHighlighted()) return;
  const auto state = recognizer.state();
  if (state == UI::UIGestureRecognizerState::Began) sendActionsForControlEvents(UI::UIControlEventTouchDown);
  // The press sends touch down once, a value change at the start and at each move, and touch up at
  // the end. The value is set without animation so that the thumb keeps up with the finger.
  if (state == UI::UIGestureRecognizerState::Began || state == UI::UIGestureRecognizerState::Changed) {
    setValue(valueForLocation(recognizer.locationInView(this).x), false);
    sendActionsForControlEvents(UI::UIControlEventValueChanged);
  }
  if (state == UI::UIGestureRecognizerState::Ended) sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
}

UIKivPopStepper::UIKivPopStepper(const UI::Rect& frame) : UIStepper(frame) { setTintColor(C(40)); }

UIKivPopProgressView::UIKivPopProgressView(const UI::Rect& frame) : UIProgressView(frame) {
  setTrackTintColor(C(40));
  setProgressTintColor(C(41));
}

UIKivPopTableView::UIKivPopTableView(const UI::Rect& frame, UI::UITableViewStyle style) : UITableView(frame, style) {
  setSeparatorStyle(UI::UITableViewCellSeparatorStyle::SingleLine);
  // An empty inset lets the separators run across the full width.
  setSeparatorInset(UI::EdgeInsets{});
  setSeparatorColor(C(48));
  setBackgroundColor(C(44));
}

UIKivPopBorderedTableView::UIKivPopBorderedTableView(const UI::Rect& frame) : UIKivPopTableView(frame) {
  setClipsToBounds(true);
  layer().setCornerRadius(5);
  layer().setBorderColor(C(48));
  layer().setBorderWidth(2);
}

UIKivPopTableViewCell::UIKivPopTableViewCell(UI::UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(C(44));
  contentView()->setBackgroundColor(C(44));
}

// A reused cell may carry a ground set for its former row, so both grounds are put back. The
// content view lies over the cell's own ground, so both need the colour.
void UIKivPopTableViewCell::prepareForReuse() {
  UITableViewCell::prepareForReuse();
  setBackgroundColor(C(44));
  contentView()->setBackgroundColor(C(44));
}

UIKivPopPickerView::UIKivPopPickerView(const UI::Rect& frame) : UIPickerView(frame) {
  // The same frame values as UIKivPopBackground; change them together to keep the two alike.
  Bordered(*this, 36, 10, 3, 35);
  setShowsSelectionIndicator(true);
}

}  // namespace Shell
