// The inspector's title rows: typing the text, the font chooser and the colour picker shown
// inside the popover, and the size slider. Every change goes to the scene the preview player
// holds for the clip and is stored into the clip by one scene commit, one undo unit a change.
#include <cmath>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Tools/AttributesController.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Format.h"
#include "Host/UI/UIView.h"

namespace Tools {
namespace {

Shell::KivGlobals& G() { return Shell::KivGlobals::sharedGlobals(); }

// Null both for a missing cell and for a cell of another kind, so a caller needs one test after
// looking up a tag.
template <class Cell>
std::shared_ptr<Cell> As(const std::shared_ptr<AttrCell>& cell) {
  return std::dynamic_pointer_cast<Cell>(cell);
}

// The cell holds its button weakly, so a button that is already gone is skipped.
void ShowClear(const AttrTextCell& cell, const UI::UITextView& text) {
  if (auto clear = cell.clearButton.lock()) clear->setHidden(text.text().empty());
}

}  // namespace

// Gives the player only when the clip loaded in it has the same ID as the one asked for, and null
// in every other case. The IDs are compared, not the pointers, so two objects for one clip still
// match.
std::shared_ptr<RenderModel::IPlayer> AttributesController::playerHolding(const ClipPtr& clip) const {
  const auto player = G().getRMPlayer();
  if (!player || !clip) return nullptr;
  // Which clip the player holds is known once a scene still loading has loaded.
  player->WaitForSceneReady();
  const auto loaded = player->GetLoadedClip();
  if (!loaded || loaded->GetClipID() != clip->GetClipID()) return nullptr;
  return player;
}

std::shared_ptr<RenderModel::IPlayer> AttributesController::playerFor(const AttrCell& cell) const {
  // Another clip's scene is never changed from this clip's rows.
  return playerHolding(cell.clip);
}

std::shared_ptr<REZAdapter::IIMGInstance> AttributesController::sceneInstanceFor(const AttrCell& cell) const {
  const auto player = playerFor(cell);
  return player ? player->GetREZInstance(true) : nullptr;
}

// --- The text.

void AttributesController::textViewDidBeginEditing(UI::UITextView& textView) {
  // Ends the editing of another text while textEditingCell_ still names its cell; after the next
  // line the typed text could no longer be written to the right row.
  dismissTextEditing();
  textEditingCell_ = As<AttrTextCell>(cellForTag(textView.tag()));
  if (textEditingCell_) {
    // Starts clean, so opening a text and leaving it untouched makes no commit.
    textEditingCell_->textChanged = false;
    ShowClear(*textEditingCell_, textView);
  }
  // No undo while a text is open: the unit is made when the editing ends.
  if (auto button = undoButton()) button->setEnabled(false);
  if (auto button = redoButton()) button->setEnabled(false);
  // Held weakly, as the text view may be gone when the delay runs out.
  std::weak_ptr<UI::UITextView> weak = std::static_pointer_cast<UI::UITextView>(textView.shared_from_this());
  // Typing then replaces the whole text.
  Dispatch::RunLoop::Main().PerformAfterDelay(0.1, [weak] {
    if (auto text = weak.lock()) text->selectAll();
  }, this);
}

// Only marks the cell as changed; the scene gets the text in writeTextChange when the editing
// ends. pressedClearText calls this too.
void AttributesController::textViewDidChange(UI::UITextView& textView) {
  if (auto cell = As<AttrTextCell>(cellForTag(textView.tag()))) {
    cell->textChanged = true;
    ShowClear(*cell, textView);
  }
  // The caret stays in view.
  const UI::Rect caret = textView.caretRect();
  const UI::Point offset = textView.contentOffset();
  const UI::EdgeInsets& inset = textView.contentInset();
  // How far the caret's lower edge lies below the visible part. A caret at 90 with height 20 ends
  // at 110; with offset 0, height 100 and insets of 4 and 4 the visible end is 92, so the overflow
  // is 18. The scroll goes to 18 + 7 = 25, leaving 7 points below the caret.
  const double overflow = (caret.origin.y + caret.size.height) -
                          (offset.y + textView.bounds().size.height - inset.bottom - inset.top);
  if (overflow > 0) {
    std::weak_ptr<UI::UITextView> weak = std::static_pointer_cast<UI::UITextView>(textView.shared_from_this());
    UI::UIView::animateWithDuration(0.2, [weak, offset, overflow] {
      if (auto text = weak.lock()) text->setContentOffset(UI::Point{offset.x, offset.y + overflow + 7});
    });
  }
}

// Reached when the user leaves the text and also through dismissTextEditing. In the second case
// the text is already stored and the flag cleared, so writeTextChange returns at once and no
// second commit follows.
void AttributesController::textViewDidEndEditing(UI::UITextView&) {
  if (textEditingCell_) {
    if (auto clear = textEditingCell_->clearButton.lock()) clear->setHidden(true);
  }
  // Must come before the reset, because it finds the text through textEditingCell_. The undo and
  // redo buttons, disabled when the editing began, are refreshed last, after the commit.
  writeTextChange();
  textEditingCell_.reset();
  updateUndoRedoButtons();
}

// Does nothing when no text is open, nothing was typed, the view is gone or the player holds
// another clip.
void AttributesController::writeTextChange() {
  const auto cell = textEditingCell_;
  if (!cell || !cell->textChanged) return;
  auto text = cell->textView.lock();
  const auto player = playerFor(*cell);
  if (!text || !player) return;
  player->SetText(cell->objectID, text->text());
  // Cleared before the commit, so a nested call during it would find nothing left to store.
  cell->textChanged = false;
  updateREZForCell(*cell);
}

// Called first by the other handlers, so that a half-typed text is stored before they change
// anything else. It does nothing unless the text view has the focus.
void AttributesController::dismissTextEditing() {
  if (!textEditingCell_) return;
  auto text = textEditingCell_->textView.lock();
  if (!text || !text->isFirstResponder()) return;
  writeTextChange();
  // Ends the editing through textViewDidEndEditing.
  text->resignFirstResponder();
}

void AttributesController::pressedClearText(UI::UIControl&) {
  if (!textEditingCell_) return;
  auto text = textEditingCell_->textView.lock();
  if (!text) return;
  // The handler below is called directly, so the emptied text counts as changed and the clear
  // button hides. The editing stays open.
  text->setText("");
  textViewDidChange(*text);
}

// --- The font.

void AttributesController::pressedFontPicker(UI::UIControl& sender) {
  dismissTextEditing();
  auto cell = As<AttrFontCell>(cellForTag(sender.tag()));
  auto button = cell ? cell->fontPickerButton.lock() : nullptr;
  if (!button) return;
  auto chooser = std::make_shared<FontChooserController>();
  chooser->setDelegate(self());
  // The tag carries the row: the chooser hands back only a font name, and the tag leads from there
  // to the cell.
  chooser->view()->setTag(sender.tag());
  // The button's own title is set in the chosen font, so its font name serves as the current
  // choice here and in the comparison after the chooser closes.
  chooser->setInitialFontName(button->titleLabel()->font().Name());
  chooser->view()->setFrame(view()->bounds());
  // Covers the inspector inside the same popover.
  view()->addSubview(chooser->view());
  addChildViewController(chooser);
  chooser->viewWillAppear(false);
  fontChooser_ = chooser;
}

// Closes the chooser and restores the popover's size first, whatever was chosen. The scene changes
// only if the font differs from the one on the button.
void AttributesController::fontChooserViewControllerDidSelectFont(FontChooserController& chooser,
                                                                  const std::string& fontName) {
  const auto keep = fontChooser_;  // the chooser lives until this returns
  const int64_t tag = chooser.view()->tag();
  chooser.view()->removeFromSuperview();
  chooser.removeFromParentViewController();
  fontChooser_.reset();
  Shell::KivStyle::adjustPopoverSize(preferredContentSize());
  auto cell = As<AttrFontCell>(cellForTag(tag));
  auto button = cell ? cell->fontPickerButton.lock() : nullptr;
  // Choosing the same font again ends here, without a commit or an undo unit.
  if (!button || fontName == button->titleLabel()->font().Name()) return;
  button->setTitle(fontName, UI::UIControlStateNormal);
  button->titleLabel()->setFont(Graphics::Font(fontName, 20));
  // The family is written to the font object and the two flags to the title object; the cell keeps
  // an ID for each.
  if (auto instance = sceneInstanceFor(*cell)) {
    instance->SetParmString(cell->fontID, "FontFamily", fontName.c_str());
    instance->SetParmBool(cell->objectID, "DetailChanged", true);
    instance->SetParmBool(cell->objectID, "IsTextChanged", true);
  }
  updateREZForCell(*cell);
}

// --- The size.

void AttributesController::sizeSliderChanged(UI::UIControl& sender) {
  dismissTextEditing();
  auto cell = As<AttrFontCell>(cellForTag(sender.tag()));
  // An ID of -1 means the row has no such object in the scene, so there is nothing to write to.
  if (!cell || cell->objectID == -1 || cell->fontID == -1) return;
  auto slider = cell->sizeSlider.lock();
  if (!slider) return;
  // The fraction is cut off, so 35.9 gives 35; the label and the scene get the same whole number.
  const int size = int(std::trunc(slider->value()));
  if (auto label = cell->sizeValue.lock()) label->setText(Foundation::Format("%d", size));
  const auto player = playerFor(*cell);
  const auto instance = player ? player->GetREZInstance(true) : nullptr;
  if (!instance) return;
  instance->SetParmDouble(cell->fontID, "PointsHeight", double(size));
  instance->SetParmBool(cell->objectID, "IsTextChanged", true);
  instance->SetParmBool(cell->objectID, "DetailChanged", true);
  // Shows the new size at once but commits nothing. The commit waits for sizeSliderReleased, so a
  // whole drag is one undo unit.
  player->SetResourceValuesChanged();
  player->RenderSample();
}

void AttributesController::sizeSliderReleased(UI::UIControl& sender) {
  auto cell = As<AttrFontCell>(cellForTag(sender.tag()));
  if (!cell) return;
  updateREZForCell(*cell);
}

// --- The colour.

void AttributesController::colorButtonPressed(UI::UIControl& sender) {
  dismissTextEditing();
  auto cell = As<AttrFontCell>(cellForTag(sender.tag()));
  if (!cell) return;
  // Opaque white is what the picker starts from when the player does not hold this clip.
  RGBAColor color{1, 1, 1, 1};
  if (const auto player = playerFor(*cell)) {
    player->GetTextFillColor(cell->objectID, &color.red, &color.green, &color.blue, &color.alpha);
  }
  auto picker = std::make_shared<ColorPickerController>();
  picker->setCurrentColor(color);
  picker->setDelegate(self());
  picker->view()->setTag(sender.tag());
  view()->addSubview(picker->view());
  addChildViewController(picker);
  colorPicker_ = picker;
  const UI::Size preferred = preferredContentSize();
  const UI::Rect frame = picker->view()->frame();
  // What the inspector answers as its size while the picker is shown (computedContentSize).
  specialSize_ = UI::Size{ColorPickerController::kWidth, ColorPickerController::kHeight};
  // If the inspector is smaller in either direction, the popover grows; otherwise the picker is
  // stretched over the inspector. A 300 by 400 picker over a 320 by 350 inspector takes the first
  // way, because of the height.
  if (preferred.width < frame.size.width || preferred.height < frame.size.height) {
    setPreferredContentSize(specialSize_);
    Shell::KivStyle::adjustPopoverSize(frame.size);
  } else {
    picker->view()->setFrame(UI::Rect(0, 0, preferred.width, preferred.height));
  }
  picker->viewDidAppear(false);
}

// Each report from the picker updates the title, the button and the preview, and is committed at
// once, unlike the size slider.
void AttributesController::colorPickerControllerColorChanged(ColorPickerController& picker, RGBAColor color) {
  auto cell = As<AttrFontCell>(cellForTag(picker.view()->tag()));
  if (!cell) return;
  const auto player = playerFor(*cell);
  // The text is always opaque: the picker's alpha is not used.
  if (player) player->SetTextFillColor(cell->objectID, color.red, color.green, color.blue, 1.0);
  if (auto button = cell->colorPickerButton.lock()) button->setBackgroundColor(UI::Color{color.red, color.green, color.blue, 1.0});
  if (auto instance = player ? player->GetREZInstance(true) : nullptr) {
    instance->SetParmBool(cell->objectID, "DetailChanged", true);
  }
  if (player) player->RenderSample();
  updateREZForCell(*cell);
}

void AttributesController::colorPickerDismiss(ColorPickerController& picker) {
  // The argument refers to the picker this member owns; the copy keeps it alive after the reset
  // below.
  const auto keep = colorPicker_;
  // Cleared before computedContentSize is asked, or that would still answer with the picker's size
  // and the popover would not return to the inspector's.
  specialSize_ = UI::Size{0, 0};
  picker.view()->removeFromSuperview();
  picker.removeFromParentViewController();
  colorPicker_.reset();
  const UI::Size size = computedContentSize();
  setPreferredContentSize(size);
  Shell::KivStyle::adjustPopoverSize(size);
}

}  // namespace Tools
