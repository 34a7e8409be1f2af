// The title bar: made from the preview player's scene once, then it only writes to that scene.
#include "App/Tools/UITitleAccessoryView.h"

#include <algorithm>
#include <cmath>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIPopoverController.h"

namespace Tools {
namespace {

// Builds a row of colour, font, size and done controls from the text layer of the player's scene,
// then carries each change back to that scene and to the text view being edited. The factories
// create the bar and call build, which looks up the layer and font ids once; later callbacks write
// through those ids but ask for the player and scene anew. Font and colour are chosen in popovers
// that report back to the bar as their delegate, while the size slider reports directly. Done just
// ends editing.
Shell::KivGlobals& G() { return Shell::KivGlobals::sharedGlobals(); }
std::string L(const std::string& key) { return Foundation::LocalizedString(key, "Localizable", key); }

// Null when there is no player, so callers test the result before writing.
std::shared_ptr<REZAdapter::IIMGInstance> Scene() {
  const auto player = G().getRMPlayer();
  return player ? player->GetREZInstance(true) : nullptr;
}

constexpr double kColorWidth = 50;
constexpr double kLabelWidth = 50;
constexpr double kDoneWidth = 64;
// The done button's 64 points plus a 3-point gap at the right edge.
constexpr double kDoneSpace = 67;

}  // namespace

std::shared_ptr<UITitleAccessoryView> UITitleAccessoryView::createAccessoryViewForTextView(
    const std::shared_ptr<UI::UITextView>& textView) {
  return initWithFrameAndTextView(UI::Rect(), textView);
}

// Two steps are needed because build calls shared_from_this, which throws in a constructor. A bar
// made without build has no controls, and layoutSubviews would dereference null pointers.
std::shared_ptr<UITitleAccessoryView> UITitleAccessoryView::initWithFrameAndTextView(
    const UI::Rect&, const std::shared_ptr<UI::UITextView>& textView) {
  auto bar = std::make_shared<UITitleAccessoryView>();
  bar->build(textView);
  return bar;
}

UITitleAccessoryView::UITitleAccessoryView() : UI::UIView(UI::Rect(0, 0, 100, kHeight)) {
  setAccessibilityIdentifier("title-accessory-bar");
}

void UITitleAccessoryView::build(const std::shared_ptr<UI::UITextView>& textView) {
  setBackgroundColor(Shell::KivStyle::getKivColor(36).value_or(UI::Color::Black()));
  setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth);
  // Held weakly: the text view owns this bar as its accessory view, so a strong pointer back would
  // keep both alive.
  textView_ = textView;

  const auto player = G().getRMPlayer();
  const auto scene = Scene();
  const auto edit = scene ? scene->GetSceneEdit() : nullptr;
  // An id of -1 means not found, and a missing layer makes the font id -1 too. sizeSliderChanged
  // relies on this to stop early.
  textLayerID_ = edit ? edit->GetObject("TextLayer", 0) : -1;
  fontID_ = player && textLayerID_ != -1 ? player->GetFontID(textLayerID_, 0) : -1;
  // Opaque white is the starting colour when there is no player.
  double red = 1, green = 1, blue = 1, alpha = 1;
  if (player) player->GetTextFillColor(textLayerID_, &red, &green, &blue, &alpha);

  auto me = std::static_pointer_cast<UITitleAccessoryView>(shared_from_this());
  colorButton_ = std::make_shared<UI::UIButton>();
  colorButton_->setBackgroundColor(UI::Color{red, green, blue, alpha});
  colorButton_->layer().setBorderColor(UI::Color::Black());
  colorButton_->layer().setBorderWidth(1);
  colorButton_->layer().setCornerRadius(5);
  colorButton_->setAccessibilityIdentifier("title-bar-color");
  colorButton_->addTarget(me, &UITitleAccessoryView::colorButtonPressed, UI::UIControlEventTouchUpInside);

  std::string family;
  double size = 0;
  if (scene && fontID_ != -1) {
    // Building a std::string from a null pointer is undefined, so the name is tested first;
    // without one the family stays empty.
    if (const char* name = scene->GetParmString(fontID_, "FontFamily")) family = name;
    size = scene->GetParmDouble(fontID_, "PointsHeight");
  }
  fontButton_ = std::make_shared<Shell::UIKivPopPickerButton>();
  fontButton_->titleLabel()->setFont(Graphics::Font(family, 20));
  fontButton_->setTitle(family, UI::UIControlStateNormal);
  fontButton_->setTitleEdgeInsets(UI::EdgeInsets{0, 5, 0, 22});
  fontButton_->setAccessibilityIdentifier("title-bar-font");
  fontButton_->addTarget(me, &UITitleAccessoryView::pressedFontPicker, UI::UIControlEventTouchUpInside);

  sizeSlider_ = std::make_shared<Shell::UIKivPopSlider>();
  sizeSlider_->setMinimumValue(10);
  sizeSlider_->setMaximumValue(160);
  sizeSlider_->setValue(size);
  sizeSlider_->setAccessibilityIdentifier("title-bar-size");
  sizeSlider_->addTarget(me, &UITitleAccessoryView::sizeSliderChanged, UI::UIControlEventValueChanged);

  sizeValueLabel_ = std::make_shared<Shell::UIKivPopLabel>();
  sizeValueLabel_->setText(Foundation::Format("%0.f", size));
  sizeValueLabel_->setTextAlignment(UI::NSTextAlignment::Center);

  doneButton_ = std::make_shared<UI::UIButton>();
  doneButton_->setTitle(L("DONE"), UI::UIControlStateNormal);
  doneButton_->setBackgroundColor(UI::Color{0, 0.4784, 1, 1});
  doneButton_->layer().setCornerRadius(5);
  doneButton_->layer().setShadowColor(UI::Color::Black());
  doneButton_->layer().setShadowOpacity(0.4);
  doneButton_->layer().setShadowOffset(UI::Size{0, 1});
  doneButton_->layer().setShadowRadius(0);
  doneButton_->setAccessibilityIdentifier("title-bar-done");
  doneButton_->addTarget(me, &UITitleAccessoryView::pressedDone, UI::UIControlEventTouchUpInside);

  addSubview(colorButton_);
  addSubview(fontButton_);
  addSubview(sizeSlider_);
  addSubview(sizeValueLabel_);
  addSubview(doneButton_);
}

// Places the controls from right to left, starting at the done button, so leftover width gathers
// at the left. At 1024 wide with 8-point gaps, u is 891, the font button is capped at 300 and the
// slider gets 242, which puts the colour button at x 291.
void UITitleAccessoryView::layoutSubviews() {
  UI::UIView::layoutSubviews();
  const double w = bounds().size.width;
  const double g = G().isSmallScreen ? 3 : 8;
  const double y = 4, h = 36;
  const double u = w - kLabelWidth - kDoneSpace - 2 * g;
  const double fontWidth = std::min(std::ceil(u / 2), 300.0);
  const double rest = u - fontWidth;
  // When less than 300 is left, 50 of it is kept back for the colour button and the row fills the
  // bar exactly. At 320 wide with 3-point gaps, u is 197, the font button 99, the slider 98 - 50 -
  // 3 = 45, and the colour button lands at x 0. Both branches give 250 minus the gap at the 300
  // limit, so the slider does not jump there.
  const double sliderWidth = (rest < 300 ? rest - kLabelWidth : 250) - g;
  const double doneX = w - kDoneSpace;
  doneButton_->setFrame(UI::Rect(doneX, y, kDoneWidth, h));
  const double labelX = doneX - kLabelWidth - g;
  sizeValueLabel_->setFrame(UI::Rect(labelX, y, kLabelWidth, h));
  const double sliderX = labelX - sliderWidth;
  sizeSlider_->setFrame(UI::Rect(sliderX, y, sliderWidth, h));
  const double fontX = sliderX - fontWidth - g;
  fontButton_->setFrame(UI::Rect(fontX, y, fontWidth, h));
  colorButton_->setFrame(UI::Rect(fontX - kColorWidth - g, y, kColorWidth, h));
}

double UITitleAccessoryView::textScale() const { return G().isSmallScreen ? kSmallTextScale : kTextScale; }

// The button's own title font serves as the record of the current choice. The chooser's initial
// selection, the test for a changed font and the resizing of the text all read it, so a new title
// must come with a new font.
std::string UITitleAccessoryView::fontName() const { return fontButton_->titleLabel()->font().Name(); }

void UITitleAccessoryView::pressedFontPicker() {
  auto chooser = std::make_shared<FontChooserController>();
  chooser->setDelegate(std::static_pointer_cast<UITitleAccessoryView>(shared_from_this()));
  chooser->setInitialFontName(fontName());
  Shell::KivStyle::presentPopoverWithViewController(chooser, fontButton_->frame(), std::static_pointer_cast<UI::UIView>(shared_from_this()),
                                                    UI::UIPopoverArrowDirectionAny, true, true, {});
}

void UITitleAccessoryView::fontChooserViewControllerDidSelectFont(FontChooserController&, const std::string& name) {
  // Picking the current font again writes nothing to the scene, but the popover still closes.
  if (name != fontName()) {
    fontButton_->setTitle(name, UI::UIControlStateNormal);
    fontButton_->titleLabel()->setFont(Graphics::Font(name, 20));
    if (auto text = textView()) text->setFont(Graphics::Font(name, sizeSlider_->value() * textScale()));
    if (auto scene = Scene()) {
      scene->SetParmString(fontID_, "FontFamily", name.c_str());
      // The name is stored on the font object, while the change flags belong to the text layer
      // that uses it.
      scene->SetParmBool(textLayerID_, "DetailChanged", true);
      scene->SetParmBool(textLayerID_, "IsTextChanged", true);
    }
  }
  Shell::KivStyle::dismissPopover(true);
}

void UITitleAccessoryView::sizeSliderChanged() {
  if (textLayerID_ == -1 || fontID_ == -1) return;
  // Whole sizes only: a slider at 47.9 shows 47 and stores 47.0, and on a large screen the text
  // view gets 47 * 0.63 = 29.61 points.
  const int size = int(std::trunc(sizeSlider_->value()));
  sizeValueLabel_->setText(Foundation::Format("%d", size));
  if (auto text = textView()) text->setFont(Graphics::Font(fontName(), size * textScale()));
  if (auto scene = Scene()) {
    scene->SetParmDouble(fontID_, "PointsHeight", double(size));
    scene->SetParmBool(textLayerID_, "IsTextChanged", true);
    scene->SetParmBool(textLayerID_, "DetailChanged", true);
  }
  // Comes after the scene writes, so the player is told of the change once the new size is in
  // place.
  if (auto player = G().getRMPlayer()) player->SetResourceValuesChanged();
}

void UITitleAccessoryView::colorButtonPressed() {
  // The picker opens on the colour the player reports now, not on the button's background; white
  // stands in when there is no player.
  RGBAColor color{1, 1, 1, 1};
  if (auto player = G().getRMPlayer()) player->GetTextFillColor(textLayerID_, &color.red, &color.green, &color.blue, &color.alpha);
  auto picker = std::make_shared<ColorPickerController>();
  picker->setCurrentColor(color);
  picker->setDelegate(std::static_pointer_cast<UITitleAccessoryView>(shared_from_this()));
  Shell::KivStyle::presentPopoverWithViewController(picker, colorButton_->frame(), std::static_pointer_cast<UI::UIView>(shared_from_this()),
                                                    UI::UIPopoverArrowDirectionRight, true, false, {});
}

// Updates the player, button and text view together so that they show the same colour. Only
// DetailChanged is set here, whereas font and size changes also set IsTextChanged.
void UITitleAccessoryView::colorPickerControllerColorChanged(ColorPickerController&, RGBAColor color) {
  const auto player = G().getRMPlayer();
  // Always opaque: the picker's alpha is not used.
  if (player) player->SetTextFillColor(textLayerID_, color.red, color.green, color.blue, 1.0);
  colorButton_->setBackgroundColor(UI::Color{color.red, color.green, color.blue, 1.0});
  if (auto text = textView()) text->setTextColor(UI::Color{color.red, color.green, color.blue, 1.0});
  if (auto scene = Scene()) scene->SetParmBool(textLayerID_, "DetailChanged", true);
}

void UITitleAccessoryView::colorPickerDismiss(ColorPickerController&) { Shell::KivStyle::dismissPopover(true); }

void UITitleAccessoryView::pressedDone() {
  // The click depends on enableInputClicksWhenVisible returning true for this bar.
  UI::UIKeyboard::shared().playInputClick();
  // Giving up first responder ends editing, which also dismisses the keyboard and this bar with
  // it. Nothing is stored here.
  if (auto text = textView()) text->resignFirstResponder();
}

}  // namespace Tools
