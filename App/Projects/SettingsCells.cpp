// The settings rows' prototypes: their controls, their layouts and the pictures of the switch and
// the four fit modes, drawn here as templates.
#include "App/Projects/SettingsCells.h"

#include <map>

#include "App/Projects/SettingsValueText.h"
#include "App/Shell/KivStyle.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/UIScreen.h"

namespace Projects {
namespace {

using Graphics::Context;
using Graphics::Point;
using Graphics::Rect;
using Graphics::Size;

// Builds the controls of each kind of settings row and places them by plain arithmetic. A
// constructor hands its controls to the content view, which keeps them alive, and the cell holds
// weak references; texts, values and handlers come later from the popover. Each layout runs the
// base class first and then measures from the inner width. The layouts assume rows 60 points high,
// so the table's row height must match. The pictures are drawn on first use and shared by the
// cells.
constexpr double kRowHeight = 60;

// The switch: a rounded track with the knob at the left (off) or the right (on).
UI::UIImage DrawSwitch(bool on, double scale) {
  Context context = Context::ForImage(Size{52, 30}, scale);
  context.SetStrokeColor(Graphics::Color::White());
  context.SetLineWidth(2);
  context.BeginPath();
  // A radius of 12 is half the track's height of 24, which makes both ends half circles. The
  // 2-point line reaches one point beyond the rectangle and still fits in the 52 by 30 picture.
  context.AddRoundedRect(Rect(2, 3, 48, 24), 12);
  context.StrokePath();
  context.SetFillColor(Graphics::Color::White(on ? 1 : 0.6));
  context.BeginPath();
  // The knob is 16 points wide and stops 6 points short of the track's end on either side: 8 to 24
  // when off, 28 to 44 when on, in a track from 2 to 50.
  context.AddEllipseInRect(on ? Rect(28, 7, 16, 16) : Rect(8, 7, 16, 16));
  context.FillPath();
  // A template takes its colour from the button's tint; the white above serves only as coverage.
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

// A frame (the movie) and the picture in it as each fit mode places it.
UI::UIImage DrawFitMode(int mode, double scale) {
  Context context = Context::ForImage(Size{36, 28}, scale);
  // The frame leaves 6 points free above and below, which the overflow of modes 1 and 3 is drawn
  // into.
  const Rect frame(4, 6, 28, 16);
  context.SetFillColor(Graphics::Color::White());
  // The numbers are the stored fit modes and match the positions in buttonsByMode. Another number
  // would give the empty outline.
  switch (mode) {
    case 0:  // the whole picture, bars at the sides
      context.FillRect(Rect(11, 6, 14, 16));
      break;
    case 1:  // the frame filled, the picture's overflow faint above and below
      context.FillRect(frame);
      context.SetFillColor(Graphics::Color::White(0.35));
      context.FillRect(Rect(4, 1, 28, 5));
      context.FillRect(Rect(4, 22, 28, 5));
      break;
    case 3:  // filled and hung from the top edge: the overflow all below
      context.FillRect(frame);
      context.SetFillColor(Graphics::Color::White(0.35));
      context.FillRect(Rect(4, 22, 28, 6));
      break;
    case 2:  // the picture pulled to the frame
      context.FillRect(frame);
      break;
  }
  // The marks are cut out of the filled frame instead of painted on it, because a template has a
  // single colour and a painted mark would not stand out.
  if (mode == 2 || mode == 3) {
    // Stretch: arrows at both sides; focus: a dot at the top, where the picture hangs from.
    context.SetBlendMode(Graphics::BlendMode::Clear);
    context.BeginPath();
    if (mode == 2) {
      context.MoveTo(Point{7, 14});
      context.AddLineTo(Point{12, 10});
      context.AddLineTo(Point{12, 18});
      context.ClosePath();
      context.MoveTo(Point{29, 14});
      context.AddLineTo(Point{24, 10});
      context.AddLineTo(Point{24, 18});
      context.ClosePath();
    } else {
      context.AddEllipseInRect(Rect(15, 8, 6, 6));
    }
    context.FillPath();
    // Without the normal mode again, the outline below would erase instead of paint.
    context.SetBlendMode(Graphics::BlendMode::Normal);
  }
  context.SetStrokeColor(Graphics::Color::White());
  context.SetLineWidth(1);
  // The outline lies 1.5 points outside the frame. Its 1-point line covers x from 2 to 3 on the
  // left, which leaves a gap of one point before the frame begins at 4.
  context.StrokeRect(Rect(frame.origin.x - 1.5, frame.origin.y - 1.5, frame.size.width + 3, frame.size.height + 3));
  return context.MakeImage().WithRenderingMode(Graphics::RenderingMode::Template);
}

// Drawn once per picture and scale.
UI::UIImage Picture(const std::string& name, int variant) {
  // The map stays allocated until the process ends and has no lock, so it must be used from one
  // thread. The scale is part of the key, so a screen of another scale gets its own picture.
  static auto* drawn = new std::map<std::tuple<std::string, int, double>, UI::UIImage>();
  const double scale = UI::UIScreen::mainScreen().scale();
  // A new key yields an empty image, which tests false and is drawn on the next line; later calls
  // find it filled. Names other than "switch" are taken as fit modes.
  auto& slot = (*drawn)[{name, variant, scale}];
  if (!slot) slot = name == "switch" ? DrawSwitch(variant != 0, scale) : DrawFitMode(variant, scale);
  return slot;
}

std::shared_ptr<Shell::UIKivPopButton> ImageButton(const UI::UIImage& normal, const UI::UIImage& selected = {}) {
  auto button = std::make_shared<Shell::UIKivPopButton>(normal);
  if (selected) button->setImage(selected, UI::UIControlStateSelected);
  return button;
}

}  // namespace

SettingsCell::SettingsCell(const std::string& reuseIdentifier)
    : UIKivPopTableViewCell(UI::UITableViewCellStyle::Default, reuseIdentifier) {}

// The clamp gives 0 instead of a negative width while the content view is narrower than 30 points,
// as before its first layout.
double SettingsCell::innerWidth() const { return std::max(0.0, contentView()->bounds().size.width - 2 * kMargin); }

SettingsButtonCell::SettingsButtonCell(const std::string& reuseIdentifier) : SettingsCell(reuseIdentifier) {
  auto button = std::make_shared<Shell::UIKivPopButton>();
  // The content view must own the button before the constructor returns, or the weak reference
  // would be empty from then on.
  contentView()->addSubview(button);
  button_ = button;
}

void SettingsButtonCell::layoutSubviews() {
  // The base layout comes first because innerWidth reads the content view's size.
  SettingsCell::layoutSubviews();
  if (auto v = button()) v->setFrame(UI::Rect(kMargin, 10, innerWidth(), kRowHeight - 20));
}

SettingsSliderCell::SettingsSliderCell(const std::string& reuseIdentifier) : SettingsCell(reuseIdentifier) {
  auto label = std::make_shared<Shell::UIKivPopLabel>();
  auto value = std::make_shared<Shell::UIKivPopLabel>();
  value->setTextAlignment(UI::NSTextAlignment::Right);
  auto slider = std::make_shared<Shell::UIKivPopSlider>();
  // The list's type is spelled out because the three pointers have different types and none could
  // be deduced.
  for (const std::shared_ptr<UI::UIView>& child : std::initializer_list<std::shared_ptr<UI::UIView>>{label, value, slider})
    contentView()->addSubview(child);
  sliderLabel_ = label;
  sliderValueLabel_ = value;
  slider_ = slider;
}

void SettingsSliderCell::layoutSubviews() {
  SettingsCell::layoutSubviews();
  const double inner = innerWidth();
  if (auto v = sliderLabel()) v->setFrame(UI::Rect(kMargin, 4, inner * 0.6, 22));
  if (auto v = sliderValueLabel()) v->setFrame(UI::Rect(kMargin + inner * 0.6, 4, inner * 0.4, 22));
  if (auto v = slider()) v->setFrame(UI::Rect(kMargin, 26, inner, 30));
}

void SettingsSliderCell::showCurrentValue() {
  // The format must be set before this call, as fillCell does.
  if (auto v = sliderValueLabel()) v->setText(SettingsValueText(valueFormat, currentValue));
}

SettingsSwitchCell::SettingsSwitchCell(const std::string& reuseIdentifier) : SettingsCell(reuseIdentifier) {
  auto label = std::make_shared<Shell::UIKivPopLabel>();
  auto toggle = ImageButton(Picture("switch", 0), Picture("switch", 1));
  contentView()->addSubview(label);
  contentView()->addSubview(toggle);
  switchLabel_ = label;
  switchControl_ = toggle;
}

void SettingsSwitchCell::layoutSubviews() {
  SettingsCell::layoutSubviews();
  const double inner = innerWidth();
  // The 70 points kept free are the switch's 60 and a gap of 10.
  if (auto v = switchLabel()) v->setFrame(UI::Rect(kMargin, 0, std::max(0.0, inner - 70), kRowHeight));
  if (auto v = switchControl()) v->setFrame(UI::Rect(kMargin + inner - 60, 15, 60, 30));
}

SettingsStepperCell::SettingsStepperCell(const std::string& reuseIdentifier) : SettingsCell(reuseIdentifier) {
  auto label = std::make_shared<Shell::UIKivPopLabel>();
  auto value = std::make_shared<Shell::UIKivPopLabel>();
  auto stepper = std::make_shared<Shell::UIKivPopStepper>();
  for (const std::shared_ptr<UI::UIView>& child : std::initializer_list<std::shared_ptr<UI::UIView>>{label, value, stepper})
    contentView()->addSubview(child);
  stepperLabel_ = label;
  stepperValue_ = value;
  stepperControl_ = stepper;
}

void SettingsStepperCell::layoutSubviews() {
  SettingsCell::layoutSubviews();
  const double inner = innerWidth();
  const double stepperWidth = UI::UIStepper::kSize.width;
  const double textWidth = std::max(0.0, inner - stepperWidth - 10);
  if (auto v = stepperLabel()) v->setFrame(UI::Rect(kMargin, 6, textWidth, 22));
  if (auto v = stepperValue()) v->setFrame(UI::Rect(kMargin, 30, textWidth, 22));
  if (auto v = stepperControl())
    v->setFrame(UI::Rect(kMargin + inner - stepperWidth, (kRowHeight - UI::UIStepper::kSize.height) / 2, stepperWidth,
                         UI::UIStepper::kSize.height));
}

SettingsFitModeCell::SettingsFitModeCell(const std::string& reuseIdentifier) : SettingsCell(reuseIdentifier) {
  auto label = std::make_shared<Shell::UIKivPopLabel>();
  contentView()->addSubview(label);
  fitModeLabel_ = label;
  auto fit = ImageButton(Picture("fit", 0));
  auto fill = ImageButton(Picture("fit", 1));
  auto stretch = ImageButton(Picture("fit", 2));
  auto focus = ImageButton(Picture("fit", 3));
  for (const auto& button : {fit, fill, stretch, focus}) contentView()->addSubview(button);
  buttonAspectFit_ = fit;
  buttonAspectFill_ = fill;
  buttonStretch_ = stretch;
  buttonAspectFillFocus_ = focus;
}

std::vector<std::shared_ptr<Shell::UIKivPopButton>> SettingsFitModeCell::buttonsByMode() const {
  // The position is the stored mode, so stretch is 2 and focus is 3, unlike their order on screen.
  // An entry is null once its button is gone.
  return {buttonAspectFit(), buttonAspectFill(), buttonStretch(), buttonAspectFillFocus()};
}

// A mode outside 0 to 3 leaves all four buttons unselected.
void SettingsFitModeCell::selectMode(int64_t mode) {
  const auto buttons = buttonsByMode();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]) buttons[i]->setSelected(int64_t(i) == mode);
}

void SettingsFitModeCell::layoutSubviews() {
  SettingsCell::layoutSubviews();
  const double inner = innerWidth();
  // Four buttons of 40 points and three gaps of 6 make 178; the step of 46 below is one button and
  // one gap. With an inner width of 358 the buttons start at 195, 241, 287 and 333 and end at 373,
  // the right margin.
  const double buttonsWidth = 4 * 40 + 3 * 6;
  if (auto v = fitModeLabel()) v->setFrame(UI::Rect(kMargin, 0, std::max(0.0, inner - buttonsWidth - 8), kRowHeight));
  double x = kMargin + inner - buttonsWidth;
  // Left to right as a user reads them: fit, fill, fill with focus, stretch.
  for (const auto& button : {buttonAspectFit(), buttonAspectFill(), buttonAspectFillFocus(), buttonStretch()}) {
    if (button) button->setFrame(UI::Rect(x, 14, 40, 32));
    x += 46;
  }
}

SettingsHeaderView::SettingsHeaderView(std::string reuseIdentifier)
    : UITableViewHeaderFooterView(std::move(reuseIdentifier)) {
  contentView()->setBackgroundColor(Shell::KivStyle::getKivColor(46));
  label_ = Shell::UIKivPopLabel::make(UI::Rect(), 16, 47);
  label_->setFont(Shell::KivStyle::getFontWithSize(16));
  label_->setTextAlignment(UI::NSTextAlignment::Left);
  contentView()->addSubview(label_);
}

void SettingsHeaderView::layoutSubviews() {
  UITableViewHeaderFooterView::layoutSubviews();
  const UI::Rect bounds = this->bounds();
  label_->setFrame(UI::Rect(bounds.origin.x + kSideInset, bounds.origin.y + kTopInset,
                            std::max(0.0, bounds.size.width - 2 * kSideInset),
                            std::max(0.0, bounds.size.height - 2 * kTopInset)));
}

}  // namespace Projects
