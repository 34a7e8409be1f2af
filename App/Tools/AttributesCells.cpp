// The inspector's rows: each cell is wired once when the table makes it and filled afresh from
// the clip, its media and the player's scene every time it is handed out.
#include "App/Tools/AttributesController.h"

#include <variant>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/UIDoneAccessoryView.h"
#include "App/Tools/UIKivSlipTrimmer.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"

namespace Tools {
namespace {

Shell::KivGlobals& G() { return Shell::KivGlobals::sharedGlobals(); }
std::string L(const std::string& key) { return Foundation::LocalizedString(key, "Localizable", key); }
// An index the style has no colour for gives clear, so the control is still painted but shows
// nothing there.
UI::Color C(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

// A finger may slide off the control before it lifts. Both release events are joined so that a
// drag ending outside the slider still reaches the release handler.
constexpr uint32_t kReleased = UI::UIControlEventTouchUpInside | UI::UIControlEventTouchUpOutside;

// The cells hold their controls weakly, because the content view owns them. A control that is gone
// is skipped.
template <class View>
void Tag(const std::weak_ptr<View>& weak, int64_t tag) {
  if (auto view = weak.lock()) view->setTag(tag);
}

// Sets the text on each call, but the colour only when styled is true. Otherwise the label keeps
// the colour it was made with.
template <class Label>
void Caption(const std::weak_ptr<Label>& weak, const std::string& text, bool styled) {
  if (auto label = weak.lock()) {
    label->setText(text);
    if (styled) label->setTextColor(C(45));
  }
}

// A stored "YES" or a number counts as well as a boolean.
bool DurationLocked() {
  const auto value = G().getSetting("durationLocked");
  // A setting that was never stored counts as unlocked, and so does a value of a type not tested
  // below.
  if (!value) return false;
  if (const bool* b = std::get_if<bool>(&*value)) return *b;
  if (const int64_t* i = std::get_if<int64_t>(&*value)) return *i != 0;
  // The match is exact and case-sensitive: "YES" gives true, while "yes" or "True" gives false.
  if (const std::string* s = std::get_if<std::string>(&*value)) return *s == "YES" || *s == "1" || *s == "true";
  return false;
}

// Maps a row kind to the reuse identifier of its cell class. The strings must match those
// registered in viewDidLoad. Volume and the two fades share one slider cell, so fillCell tells
// them apart by parmName. An unknown kind gives null, and cellForRowAtIndexPath then returns no
// cell.
const char* IdentifierFor(const std::string& parmName) {
  if (parmName == "fitmode") return "attr-fitmode-cell";
  if (parmName == "volume" || parmName == "fadein" || parmName == "fadeout") return "attr-slider-cell";
  if (parmName == "speed") return "attr-speed-cell";
  if (parmName == "sliptrim") return "attr-sliptrim-cell";
  if (parmName == "text") return "attr-text-cell";
  if (parmName == "font") return "attr-font-cell";
  if (parmName == "pz") return "attr-pz-cell";
  if (parmName == "pzCurve") return "attr-switch-cell";
  return nullptr;
}

}  // namespace

// Runs from the cell factory set up in viewDidLoad, once for each cell made. Targets belong here
// and not in fillCell, which runs again at every reuse. The cell classes are siblings under
// AttrCell, so at most one branch matches and their order does not matter.
void AttributesController::wireCell(AttrCell& cell) {
  auto me = self();
  if (auto* fit = dynamic_cast<AttrFitModeCell*>(&cell)) {
    if (auto b = fit->buttonAspectFit.lock()) b->addTarget(me, &AttributesController::pressedAspectFit, UI::UIControlEventTouchUpInside);
    if (auto b = fit->buttonAspectFill.lock()) b->addTarget(me, &AttributesController::pressedAspectFill, UI::UIControlEventTouchUpInside);
    if (auto b = fit->buttonAspectFillFocus.lock())
      b->addTarget(me, &AttributesController::pressedAspectFillFocus, UI::UIControlEventTouchUpInside);
    if (auto b = fit->buttonStretch.lock()) b->addTarget(me, &AttributesController::pressedStretch, UI::UIControlEventTouchUpInside);
  } else if (auto* slider = dynamic_cast<AttrSliderCell*>(&cell)) {
    if (auto s = slider->slider.lock()) {
      s->addTarget(me, &AttributesController::sliderDown, UI::UIControlEventTouchDown);
      s->addTarget(me, &AttributesController::sliderChanged, UI::UIControlEventValueChanged);
      s->addTarget(me, &AttributesController::sliderReleased, kReleased);
    }
  } else if (auto* speed = dynamic_cast<AttrSpeedCell*>(&cell)) {
    if (auto s = speed->slider.lock()) {
      s->addTarget(me, &AttributesController::sliderDown, UI::UIControlEventTouchDown);
      s->addTarget(me, &AttributesController::speedChanged, UI::UIControlEventValueChanged);
      s->addTarget(me, &AttributesController::speedReleased, kReleased);
    }
    if (auto b = speed->lockButton.lock())
      b->addTarget(me, &AttributesController::pressedSpeedDurationLock, UI::UIControlEventTouchUpInside);
  } else if (auto* slip = dynamic_cast<AttrSlipTrimCell*>(&cell)) {
    if (auto t = slip->slipTrimmer.lock()) t->addTarget(me, &AttributesController::slipValueChanged, UI::UIControlEventValueChanged);
  } else if (auto* text = dynamic_cast<AttrTextCell*>(&cell)) {
    if (auto view = text->textView.lock()) view->setDelegate(me);
    if (auto b = text->clearButton.lock()) b->addTarget(me, &AttributesController::pressedClearText, UI::UIControlEventTouchUpInside);
  } else if (auto* font = dynamic_cast<AttrFontCell*>(&cell)) {
    if (auto b = font->fontPickerButton.lock()) b->addTarget(me, &AttributesController::pressedFontPicker, UI::UIControlEventTouchUpInside);
    if (auto b = font->colorPickerButton.lock()) b->addTarget(me, &AttributesController::colorButtonPressed, UI::UIControlEventTouchUpInside);
    if (auto s = font->sizeSlider.lock()) {
      s->addTarget(me, &AttributesController::sizeSliderChanged, UI::UIControlEventValueChanged);
      s->addTarget(me, &AttributesController::sizeSliderReleased, kReleased);
    }
  } else if (auto* pz = dynamic_cast<AttrPanAndZoomCell*>(&cell)) {
    // Each entry pairs a pointer to the cell's weak slot with the handler for that button, so a
    // new button needs just one more line here.
    const std::pair<std::weak_ptr<Shell::UIKivPopButton>*, void (AttributesController::*)(UI::UIControl&)> buttons[] = {
        {&pz->startResetButton, &AttributesController::pressedResetStart},
        {&pz->startCopyButton, &AttributesController::pressedCopyStart},
        {&pz->swapButton, &AttributesController::pressedSwap},
        {&pz->endResetButton, &AttributesController::pressedResetEnd},
        {&pz->endCopyButton, &AttributesController::pressedCopyEnd}};
    for (const auto& [slot, action] : buttons) {
      if (auto b = slot->lock()) b->addTarget(me, action, UI::UIControlEventTouchUpInside);
    }
  } else if (auto* toggle = dynamic_cast<AttrSwitchCell*>(&cell)) {
    if (auto b = toggle->switchControl.lock()) b->addTarget(me, &AttributesController::switchChanged, UI::UIControlEventTouchUpInside);
  }
}

// Looks up the section and row records, dequeues a cell of the matching class and fills it before
// handing it out. An index out of range, an unknown row kind or a cell of another type gives null.
// The sign is tested before the cast to size_t, which would turn a negative index into a huge one.
std::shared_ptr<UI::UITableViewCell> AttributesController::cellForRowAtIndexPath(UI::UITableView& tableView,
                                                                                 UI::NSIndexPath indexPath) {
  if (indexPath.section < 0 || size_t(indexPath.section) >= sections_.size()) return nullptr;
  const AttrSection& section = *sections_[size_t(indexPath.section)];
  if (indexPath.row < 0 || size_t(indexPath.row) >= section.items.size()) return nullptr;
  const AttrItem& item = *section.items[size_t(indexPath.row)];
  const char* identifier = IdentifierFor(item.parmName);
  auto cell = identifier ? std::dynamic_pointer_cast<AttrCell>(tableView.dequeueReusableCellWithIdentifier(identifier))
                         : nullptr;
  if (!cell) return nullptr;
  fillCell(*cell, section, item, rowTag(indexPath.section, indexPath.row));
  return cell;
}

// Because cells are reused, whatever differs between rows has to be set here again. Each control
// also gets the row's tag, from which cellForTag can find the cell when a handler receives just
// the control.
void AttributesController::fillCell(AttrCell& cell, const AttrSection& section, const AttrItem& item, int64_t tag) {
  auto& globals = G();
  const MediaPtr& media = section.media;
  const std::string& parm = item.parmName;
  const std::string caption = L(item.displayName);
  const auto player = globals.getRMPlayer();

  if (auto* fit = dynamic_cast<AttrFitModeCell*>(&cell)) {
    Caption(fit->fitModeLabel, caption, true);
    // Without media the mode is -1, which equals none of the four values below, so no button is
    // selected.
    const int mode = media ? int(media->GetFitMode()) : -1;
    const std::pair<std::weak_ptr<Shell::UIKivPopButton>*, int> buttons[] = {
        {&fit->buttonAspectFit, 0}, {&fit->buttonAspectFill, 1}, {&fit->buttonAspectFillFocus, 3}, {&fit->buttonStretch, 2}};
    for (const auto& [slot, value] : buttons) {
      if (auto button = slot->lock()) {
        button->setTag(tag);
        button->setSelected(mode == value);
      }
    }
  } else if (auto* row = dynamic_cast<AttrSliderCell*>(&cell)) {
    Caption(row->sliderLabel, caption, true);
    auto slider = row->slider.lock();
    auto value = row->sliderValueLabel.lock();
    if (slider && media) {
      if (parm == "volume") {
        slider->setMinimumValue(0);
        slider->setMaximumValue(1);
        // The slider position is not the volume itself: volume 1 sits at 0.67, and volume 3 at
        // 0.835. The text beside it shows the volume, here 100% and 300%.
        slider->setValue(volumeToSlider(float(media->GetVolume())));
        if (value) value->setText(percentText(media->GetVolume()));
      } else {
        // Both fades share this limit, which depends on the clip's length. It is a tick count, as
        // is the slider's value, and without a clip the range shrinks to 0.
        const double maximum = section.clip ? fadeMaximum(*section.clip) : 0;
        slider->setMinimumValue(0);
        slider->setMaximumValue(maximum > 0 ? maximum : 0);
        const auto fade = parm == "fadein" ? media->GetFadeInDuration() : media->GetFadeOutDuration();
        slider->setValue(double(fade.value));
        // The text is made from the slider's value and not from the stored fade, so the two agree
        // even where the slider has changed what it was given.
        if (value) value->setText(shortTimecodeText(slider->value()));
      }
    }
    if (slider) slider->setTag(tag);
    if (value) value->setTextColor(C(45));
  } else if (auto* speed = dynamic_cast<AttrSpeedCell*>(&cell)) {
    Caption(speed->sliderLabel, caption, true);
    if (auto slider = speed->slider.lock()) {
      // The slider runs over indexes into kSpeeds, not over speeds: 0 to 20 for its 21 entries.
      // Speed 1.0 is at index 12 and speed 2.0 at index 16. A change in the table's length must be
      // matched here.
      slider->setMinimumValue(0);
      slider->setMaximumValue(20);
      slider->setValue(AttrSpeedCell::sliderValueForSpeed(media ? media->GetSpeed() : 1.0));
      slider->setTag(tag);
    }
    if (auto value = speed->sliderValueLabel.lock()) {
      // The text shows the media's own speed, which need not be in the table. A speed of 1.1 puts
      // the slider at index 12, the place of 1.0, while the text reads 110%.
      value->setText(percentText(media ? media->GetSpeed() : 1.0));
      value->setTextColor(C(45));
    }
    if (auto lock = speed->lockButton.lock()) {
      // The lock is offered just for the media at index 0. A reused cell may have been hidden for
      // another row, so the flag is set both ways.
      lock->setHidden(!media || media->GetMediaIndex() != 0);
      lock->setSelected(DurationLocked());
      lock->setTag(tag);
    }
  } else if (auto* slip = dynamic_cast<AttrSlipTrimCell*>(&cell)) {
    if (auto trimmer = slip->slipTrimmer.lock()) {
      trimmer->setClip(section.clip);
      trimmer->setMedia(media);
      trimmer->setTag(tag);
    }
  } else if (auto* text = dynamic_cast<AttrTextCell*>(&cell)) {
    Tag(text->clearButton, tag);
    // A reused cell may still show the button from earlier editing, so each fill starts with it
    // hidden.
    if (auto clear = text->clearButton.lock()) clear->setHidden(true);
    if (auto view = text->textView.lock()) {
      view->setTag(tag);
      view->setText(player ? player->GetText(section.objectID) : std::string());
      view->setKeyboardAppearance(UI::UIKeyboardAppearance::Dark);
      // On a small screen the keyboard gets an accessory view tied to this text view.
      if (globals.isSmallScreen) view->setInputAccessoryView(Shell::UIDoneAccessoryView::createAccessoryViewForFirstResponder(view));
    }
  } else if (auto* font = dynamic_cast<AttrFontCell*>(&cell)) {
    const int32_t fontID = player ? player->GetFontID(section.objectID, 0) : -1;
    Caption(font->fontLabel, L("TITLEATT_FONT"), false);
    std::string family;
    double height = 0;
    // With no player, no instance or a font id of -1, the family stays empty and the height 0, so
    // the row is still filled and the size text reads "0".
    if (auto instance = player ? player->GetREZInstance(true) : nullptr; instance && fontID != -1) {
      // The name may be null, and assigning a null pointer to a std::string is undefined, hence
      // the test.
      if (const char* name = instance->GetParmString(fontID, "FontFamily")) family = name;
      height = instance->GetParmDouble(fontID, "PointsHeight");
    }
    if (auto picker = font->fontPickerButton.lock()) {
      picker->titleLabel()->setFont(Graphics::Font(family, 20));
      picker->setTitle(family, UI::UIControlStateNormal);
      picker->setTitleEdgeInsets(UI::EdgeInsets{0, 5, 0, 22});
      picker->setTag(tag);
    }
    Caption(font->colorLabel, L("TITLEATT_COLOR"), false);
    // Opaque white is shown when there is no player to ask.
    double red = 1, green = 1, blue = 1, alpha = 1;
    if (player) player->GetTextFillColor(section.objectID, &red, &green, &blue, &alpha);
    if (auto color = font->colorPickerButton.lock()) {
      color->setBackgroundColor(UI::Color{red, green, blue, alpha});
      color->layer().setBorderColor(UI::Color::Black());
      color->layer().setBorderWidth(1);
      color->layer().setCornerRadius(5);
      color->setTag(tag);
    }
    Caption(font->sizeLabel, L("TITLEATT_SIZE"), false);
    if (auto slider = font->sizeSlider.lock()) {
      slider->setMinimumValue(10);
      slider->setMaximumValue(160);
      slider->setValue(height);
      slider->setTag(tag);
    }
    if (auto size = font->sizeValue.lock()) size->setText(fontSizeText(height));
    // Stored even when it is -1, so that a reused cell does not keep the font id of the layer it
    // showed before.
    font->fontID = fontID;
  } else if (auto* pz = dynamic_cast<AttrPanAndZoomCell*>(&cell)) {
    Caption(pz->startLabel, L("START_POSITION"), false);
    Caption(pz->endLabel, L("END_POSITION"), false);
    const std::string copy = L("COPY");
    // The arrows show the direction of the copy: the start button's points right, towards the end
    // position, and the end button's points left.
    const std::pair<std::weak_ptr<Shell::UIKivPopButton>*, std::string> buttons[] = {
        {&pz->startResetButton, L("RESET")}, {&pz->endResetButton, L("RESET")}, {&pz->startCopyButton, copy + "\u2192"},
        {&pz->endCopyButton, "\u2190" + copy}, {&pz->swapButton, L("SWAP")}};
    for (const auto& [slot, title] : buttons) {
      if (auto button = slot->lock()) {
        button->setTitle(title, UI::UIControlStateNormal);
        button->setTag(tag);
      }
    }
  } else if (auto* toggle = dynamic_cast<AttrSwitchCell*>(&cell)) {
    Caption(toggle->switchLabel, caption, false);
    if (auto control = toggle->switchControl.lock()) {
      // The state comes from the controller and not from the row's media, so it is read afresh at
      // each fill.
      control->setSelected(isPanAndZoomBezier());
      control->setTag(tag);
    }
  }

  // Stamps the cell with its row's records, whatever its kind. updateREZForCell takes its clip
  // from here, so a reused cell left unstamped would send an edit to the clip it showed before.
  cell.clip = section.clip;
  cell.media = section.media;
  cell.objectID = section.objectID;
  cell.parmName = item.parmName;
  cell.displayName = item.displayName;
  cell.contentView()->setBackgroundColor(C(44));
  cell.setBackgroundColor(C(44));
}

}  // namespace Tools
