// What the inspector does when its controls are worked: fit mode, volume and fades, speed and its
// duration lock, slip, rotate, section delete, clip delete and duplicate, Undo, Redo and Done.
// Every committed edit is one undo unit; a control whose row is off screen changes nothing.
#include <cmath>

#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/KivStyle.h"
#include "App/Tools/AttributesController.h"
#include "App/Tools/UIKivSlipTrimmer.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Host/Dispatch/MainQueue.h"

namespace Tools {
namespace {

using TimelineModel::Time;

Shell::KivGlobals& G() { return Shell::KivGlobals::sharedGlobals(); }

LibraryModel::AssetType TypeOf(const std::shared_ptr<LibraryModel::IAsset>& asset) {
  return asset ? asset->GetAssetType() : LibraryModel::AssetType(0);
}

// Gives null both for a null cell and for a cell of another kind, so a handler's single null test
// covers a row that is off screen and a tag that leads to a different sort of row.
template <class Cell>
std::shared_ptr<Cell> As(const std::shared_ptr<AttrCell>& cell) {
  return std::dynamic_pointer_cast<Cell>(cell);
}

}  // namespace

// Text editing ends first because that writes a pending title text, which has to happen while the
// popover is still up.
void AttributesController::pressedDone() {
  dismissTextEditing();
  Shell::KivStyle::dismissPopover(true);
}

void AttributesController::pressedDelete() {
  dismissTextEditing();
  if (auto editor = Editor::CurrentEditor()) editor->deleteSelectedClip();
  Shell::KivStyle::dismissPopover(true);
}

// The copy, the timeline post and the move of the selection share one transaction, so a single
// undo covers them. The missing track or clip is tested before the transaction opens, which leaves
// nothing to abort on that path.
void AttributesController::pressedDuplicate() {
  dismissTextEditing();
  if (!track_ || !clip_) return;
  auto& globals = G();
  globals.beginTransaction();
  const ClipPtr copy = track_->DuplicateClip(clip_);
  if (!copy) {
    // Nothing was made: no empty unit, and the popover stays.
    globals.abortTransaction();
    return;
  }
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeInsert, track_, copy, copy->GetStartTime());
  globals.setSelectedClip(copy, this, true);
  globals.commitTransaction();
  globals.trackWithPage("Editor", "duplicateClip");
  Shell::KivStyle::dismissPopover(true);
}

void AttributesController::sliderDown(UI::UIControl&) { dismissTextEditing(); }

// Runs for every movement of the thumb and opens no transaction; sliderReleased makes the undo
// unit. The parameter name of the row decides whether volume, fade-in or fade-out is set.
void AttributesController::sliderChanged(UI::UIControl& sender) {
  dismissTextEditing();
  auto cell = As<AttrSliderCell>(cellForTag(sender.tag()));
  if (!cell || !cell->media) return;
  auto slider = cell->slider.lock();
  auto label = cell->sliderValueLabel.lock();
  if (!slider) return;
  const MediaPtr& media = cell->media;
  if (cell->parmName == "volume") {
    // Kept in memory while the thumb moves: the unit at release stores it, so it can be undone.
    media->SetVolume(sliderToVolume(float(slider->value())));
    // The thumb is set again from the volume the media reports, so thumb and label both show the
    // value it holds and not the raw slider position.
    slider->setValue(volumeToSlider(float(media->GetVolume())));
    if (label) label->setText(percentText(media->GetVolume()));
  } else if (cell->parmName == "fadein" || cell->parmName == "fadeout") {
    // Fractions of a tick are cut off, not rounded: a slider at 30.7 gives a fade of 30 ticks in
    // the current timescale.
    const Time fade(int64_t(std::trunc(slider->value())), G().timeScale());
    if (cell->parmName == "fadein") {
      media->SetFadeInDuration(fade);
    } else {
      media->SetFadeOutDuration(fade);
    }
    if (label) label->setText(shortTimecodeText(double(fade.value)));
  }
}

// The value is already in the media from sliderChanged, so the unit has only to save it. One drag
// therefore makes one unit, however many movements it had.
void AttributesController::sliderReleased(UI::UIControl& sender) {
  auto cell = As<AttrSliderCell>(cellForTag(sender.tag()));
  if (!cell || !cell->media) return;
  const MediaPtr media = cell->media;
  commitUnit(Shell::KivUpdateTypeAppearance, clip_, [&] { media->Save(); });
}

// Modes are 0 fit, 1 fill, 2 stretch and 3 fill with focus. The transaction is opened here and not
// through commitUnit, so the unit is counted and the buttons are refreshed by hand at the end.
void AttributesController::updateFitMode(int32_t mode, UI::UIControl& sender) {
  dismissTextEditing();
  auto cell = As<AttrFitModeCell>(cellForTag(sender.tag()));
  if (!cell || !cell->media) return;
  auto& globals = G();
  const auto player = globals.getRMPlayer();
  const MediaPtr media = cell->media;
  const ClipPtr sectionClip = cell->clip;
  globals.beginTransaction();
  media->SetFitMode(TimelineModel::FitMode(mode), true);
  media->Save();
  // Each button is paired with its mode number, since the order of the buttons is not the order of
  // the numbers. Selecting by comparison also clears the button of the previous mode.
  const std::pair<std::weak_ptr<Shell::UIKivPopButton>*, int> buttons[] = {
      {&cell->buttonAspectFit, 0}, {&cell->buttonAspectFill, 1}, {&cell->buttonAspectFillFocus, 3}, {&cell->buttonStretch, 2}};
  for (const auto& [slot, value] : buttons) {
    if (auto button = slot->lock()) button->setSelected(value == mode);
  }
  if (player) player->SetResourceValuesChanged();
  if (sectionClip && sectionClip->IsREZScene() && clip_) {
    const std::string text = sceneTextFor(clip_, "fit mode");
    // An empty text means the player's loaded scene is not this clip's; the clip then keeps the
    // scene it has stored.
    if (!text.empty()) clip_->SetIMGXML(text, true, false);
  }
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeAppearance, track_, clip_, globals.currentTime());
  globals.commitTransaction();
  countStoredUnit();
  updateUndoRedoButtons();
}

// Only the thumb and label change during the drag; the media keeps its speed until speedReleased.
// Converting the position to a speed and back puts the thumb exactly where that speed belongs.
void AttributesController::speedChanged(UI::UIControl& sender) {
  dismissTextEditing();
  auto cell = As<AttrSpeedCell>(cellForTag(sender.tag()));
  if (!cell) return;
  auto slider = cell->slider.lock();
  if (!slider) return;
  const double speed = AttrSpeedCell::speedForSliderValue(slider->value());
  slider->setValue(AttrSpeedCell::sliderValueForSpeed(speed));
  if (auto label = cell->sliderValueLabel.lock()) label->setText(percentText(speed));
}

void AttributesController::speedReleased(UI::UIControl& sender) {
  auto cell = As<AttrSpeedCell>(cellForTag(sender.tag()));
  if (!cell || !cell->media) return;
  auto slider = cell->slider.lock();
  if (!slider) return;
  const double speed = AttrSpeedCell::speedForSliderValue(slider->value());
  const double old = cell->media->GetSpeed();
  // Letting go at the speed the media already has makes no undo unit.
  if (speed == old || !track_) return;
  auto lock = cell->lockButton.lock();
  const bool keepDuration = lock && lock->isSelected();
  const ClipPtr clip = cell->clip;
  const MediaPtr media = cell->media;
  commitUnit(Shell::KivUpdateTypeClipEnd, clip_, [&] { track_->ChangeSpeed(clip, media, keepDuration, speed); });
  // Leaving normal speed, say 1.0 to 2.0, rebuilds all sections. Other changes, such as 2.0 to
  // 0.5, keep the rows and only have the visible slip trimmers read the media again.
  if (old == 1.0 && speed != 1.0) {
    rebuildAndResize();
    return;
  }
  if (auto table = tableView()) {
    for (const auto& visible : table->visibleCells()) {
      if (auto slip = std::dynamic_pointer_cast<AttrSlipTrimCell>(visible)) {
        if (auto trimmer = slip->slipTrimmer.lock()) trimmer->updateControlFromMedia();
      }
    }
  }
}

// The button's selected state is what speedReleased reads as "keep the duration". Toggling it
// stores a setting and makes no undo unit, and the clip stays as it is until the next speed
// change.
void AttributesController::pressedSpeedDurationLock(UI::UIControl& sender) {
  dismissTextEditing();
  sender.setSelected(!sender.isSelected());
  G().setSetting("durationLocked", Foundation::UserDefaults::Value(sender.isSelected()));
}

void AttributesController::slipValueChanged(UI::UIControl& sender) {
  dismissTextEditing();
  auto cell = As<AttrSlipTrimCell>(cellForTag(sender.tag()));
  if (!cell || !cell->media || !track_) return;
  auto trimmer = cell->slipTrimmer.lock();
  if (!trimmer) return;
  const Time start = trimmer->getStartTimeFromControl();
  // A trimmer that still stands at the media's start time makes no unit.
  if (!(start != cell->media->GetStartTime())) return;
  const ClipPtr clip = cell->clip;
  const MediaPtr media = cell->media;
  commitUnit(Shell::KivUpdateTypeClipStart, clip, [&] { track_->SetMediaStartTime(clip, media, start); });
}

void AttributesController::pressedSectionRotate(UI::UIControl& sender) {
  dismissTextEditing();
  // Undoes rowTag: 131075 / 65536 is 2, the section, with row 3 left over. Negative tags need
  // their own test, because -1 / 65536 truncates to 0 and would pass as the first section.
  const size_t index = size_t(sender.tag() / 65536);
  if (sender.tag() < 0 || index >= sections_.size()) return;
  const auto section = sections_[index];
  if (!section->clip || !section->media) return;
  const ClipPtr clip = section->clip;
  const MediaPtr media = section->media;
  commitUnit(Shell::KivUpdateTypeAppearance, clip, [&] {
    // The rotation steps through 0 to 3 and wraps: from 3, (3 + 1) % 4 gives 0.
    media->SetRotation((media->GetRotation() + 1) % 4);
    media->Save();
    if (clip->HasRenderedURL()) clip->ClearRenderedURL();
    if (clip->IsREZScene()) {
      if (auto player = G().getRMPlayer()) player->SetResourceValuesChanged();
    }
  });
  rebuildAndResize();
}

// What goes depends on clip and section. The title or montage section itself, any preset section
// and any picture-in-picture section turn the whole clip into one made from its first placeholder
// media. Another section of a title, its background, is emptied and the title stays. For a montage
// that is not a picture-in-picture, a drop zone section changes nothing here.
void AttributesController::pressedSectionDelete(UI::UIControl& sender) {
  dismissTextEditing();
  const size_t index = size_t(sender.tag() / 65536);
  if (sender.tag() < 0 || index >= sections_.size()) return;
  const auto section = sections_[index];
  if (!section->clip) return;
  const ClipPtr clip = section->clip;
  const auto clipType = TypeOf(clip->GetAsset());
  const auto mediaType = TypeOf(section->media ? section->media->GetAsset() : nullptr);
  const bool sceneSection = (clipType == LibraryModel::atMontage || clipType == LibraryModel::atTitle) &&
                            (mediaType == LibraryModel::atMontage || mediaType == LibraryModel::atTitle);
  if (sceneSection || clipType == LibraryModel::atPreset) {
    replaceClip(clip_, clip->GetFirstPlaceholderMedia());
  } else if (clipType == LibraryModel::atTitle) {
    commitUnit(Shell::KivUpdateTypeAppearance, clip, [&] {
      clip->ResetPlaceholderMedia(0, true);
      // The drop zone is hidden in the player's scene only when that scene is this clip's.
      if (const auto player = playerHolding(clip)) {
        if (auto instance = player->GetREZInstance(true)) {
          if (auto sceneEdit = instance->GetSceneEdit()) {
            // An index of -1 means the scene has no object of that name, and nothing is hidden.
            const int32_t drop = sceneEdit->GetObjectByName("Drop 1.Object");
            if (drop != -1) instance->SetParmBool(drop, "Visible", false);
          }
        }
      }
      // Read after the drop zone is hidden, so that the text stored in the clip includes the
      // change.
      const std::string text = sceneTextFor(clip, "background delete");
      if (!text.empty()) clip->SetIMGXML(text, true, false);
    });
  } else if (clipType == LibraryModel::atMontage && isPIP_) {
    replaceClip(clip_, clip->GetFirstPlaceholderMedia());
  }
  rebuildAndResize();
}

// Every test that can fail comes before the transaction, so a refusal leaves no empty unit.
// Callers pass clip_ itself by reference; clip_ is therefore reassigned last, as doing it sooner
// would also change which clip is replaced and posted.
void AttributesController::replaceClip(const ClipPtr& clip, const MediaPtr& media) {
  if (!media || !track_ || !clip) return;
  const ClipPtr replacement = track_->CreateClip(media->GetAsset());
  if (!replacement) return;
  auto& globals = G();
  globals.beginTransaction();
  // The media's settings are copied before the replacement enters the track, so it arrives
  // complete.
  media->CopyTo(replacement->GetMedia(0).get());
  track_->ReplaceClip(replacement, clip_, true);
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeInsert, track_, clip, globals.currentTime());
  globals.setSelectedClip(replacement, this, true);
  globals.commitTransaction();
  countStoredUnit();
  updateUndoRedoButtons();
  clip_ = replacement;
}

void AttributesController::pressedUndo() {
  dismissTextEditing();
  auto editor = Editor::CurrentEditor();
  if (!editor) return;
  editor->performUndo();
  initialRedoCount_ = 0;
  // Undo can reach units older than this popover, so the count stops at zero: with none made here,
  // an undo leaves 0 made and 1 undone.
  if (unitsMade_ > 0) --unitsMade_;
  ++unitsUndone_;
  followSelection();
}

void AttributesController::pressedRedo() {
  dismissTextEditing();
  auto editor = Editor::CurrentEditor();
  if (!editor) return;
  editor->performRedo();
  if (unitsUndone_ > 0) --unitsUndone_;
  ++unitsMade_;
  followSelection();
}

// The block holds only a weak pointer, so a controller that is gone by the time it runs is left
// alone. The clip is taken first because the sections are then rebuilt for it.
void AttributesController::followSelection() {
  // The editor's selection of the unit's clip lands on the main queue.
  std::weak_ptr<AttributesController> weak = self();
  Dispatch::MainQueue().Async([weak] {
    if (auto me = weak.lock()) {
      me->clip_ = G().selectedClip();
      me->rebuildAndResize();
      me->updateUndoRedoButtons();
    }
  });
}

}  // namespace Tools
