// The clip inspector: the attributes popover of one clip, a grouped table with a section for each
// part of the clip that can be set (the picture or sound of a plain clip, a title's text and
// background, a montage's drop zones, a picture-in-picture's two pictures, a preset's picture and
// pan-and-zoom), and the Delete, Duplicate, Undo, Redo and (on phones) Done buttons. Every edit
// is one undo unit; title, montage and preset clips are edited through the scene the preview
// player has loaded and stored back into the clip, but only while that scene is the clip's own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Shell/StyledWidgets.h"
#include "App/Tools/AttrRecords.h"
#include "App/Tools/ColorPickerController.h"
#include "App/Tools/FontChooserController.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/UI/UITableView.h"
#include "Host/UI/UITextView.h"
#include "Host/UI/UIViewController.h"

namespace RenderModel {
class IPlayer;
}
namespace REZAdapter {
class IIMGInstance;
}

namespace Tools {

using TrackPtr = std::shared_ptr<TimelineModel::ITrack>;

class AttributesController : public UI::UIViewController,
                             public UI::UITableViewDataSource,
                             public UI::UITableViewDelegate,
                             public UI::UITextViewDelegate,
                             public FontChooserControllerDelegate,
                             public ColorPickerControllerDelegate {
 public:
  static constexpr const char* kPanAndZoomAccelSetting = "kivDefaultPZAccel";
  static constexpr const char* kStoryboard = "Attributes";
  static constexpr const char* kScene = "attributes-popup";
  static constexpr const char* kHeaderIdentifier = "attr-header";
  static constexpr double kHeaderHeight = 40;
  static constexpr double kButtonBarHeight = 44;
  static constexpr uint32_t kArrowUp = 1;
  static constexpr uint32_t kArrowRight = 8;

  // The scene "attributes-popup" of the storyboard "Attributes", with its row prototypes.
  static void registerScene();
  // Made from the scene, given the clip and shown as a popover from the rectangle: arrow up in
  // portrait, right in landscape. The completion runs when the popover goes.
  static void presentAttributesForClip(const ClipPtr& clip, UI::Rect rect, const std::shared_ptr<UI::UIView>& view,
                                       std::function<void()> completion);

  AttributesController();
  ~AttributesController() override;

  const ClipPtr& clip() const { return clip_; }
  void setClip(ClipPtr clip) { clip_ = std::move(clip); }
  const TrackPtr& track() const { return track_; }
  const std::vector<std::shared_ptr<AttrSection>>& sections() const { return sections_; }
  double totalHeight() const { return totalHeight_; }
  bool isPIP() const { return isPIP_; }
  int32_t initialUndoCount() const { return initialUndoCount_; }
  int32_t initialRedoCount() const { return initialRedoCount_; }
  UI::Size specialSize() const { return specialSize_; }
  void setSpecialSize(UI::Size size) { specialSize_ = size; }
  const std::shared_ptr<AttrTextCell>& textEditingCell() const { return textEditingCell_; }

  // --- The scene.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  // 320 wide on phones, 420 otherwise; the table's height up to 320 or 700.
  UI::Size computedContentSize() const;
  std::shared_ptr<Shell::UIKivPopTableView> tableView() const { return tableView_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> deleteButton() const { return deleteButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> duplicateButton() const { return duplicateButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> undoButton() const { return undoButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> redoButton() const { return redoButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> doneButton() const { return doneButton_.lock(); }
  double doneWidth() const { return doneWidth_; }

  // --- Sections and rows.
  void buildAttributeData();
  void addPhotoOrVideoForMedia(const MediaPtr& media, const std::string& prefix, bool canDelete, bool addAudio,
                               bool isAudioTrack);
  void updateUndoRedoButtons();
  // Row tags: section x 65536 + row. The cell at the tag's place, or none off screen.
  static int64_t rowTag(int section, int row) { return int64_t(section) * 65536 + int64_t(uint16_t(row)); }
  std::shared_ptr<AttrCell> cellForTag(int64_t tag) const;
  // The scene commit of the title and pan-and-zoom edits: one unit of update type 6.
  void updateREZForCell(const AttrCell& cell);
  // Ends title text editing, writing a pending text.
  void dismissTextEditing();

  // --- Title text and style.
  void textViewDidBeginEditing(UI::UITextView& textView) override;
  void textViewDidChange(UI::UITextView& textView) override;
  bool textViewShouldEndEditing(UI::UITextView&) override { return true; }
  void textViewDidEndEditing(UI::UITextView& textView) override;
  void writeTextChange();
  void pressedClearText(UI::UIControl& sender);
  void pressedFontPicker(UI::UIControl& sender);
  void fontChooserViewControllerDidSelectFont(FontChooserController& chooser, const std::string& fontName) override;
  void sizeSliderChanged(UI::UIControl& sender);
  void sizeSliderReleased(UI::UIControl& sender);
  void colorButtonPressed(UI::UIControl& sender);
  void colorPickerControllerColorChanged(ColorPickerController& picker, RGBAColor color) override;
  void colorPickerDismiss(ColorPickerController& picker) override;
  const std::shared_ptr<FontChooserController>& fontChooser() const { return fontChooser_; }
  const std::shared_ptr<ColorPickerController>& colorPicker() const { return colorPicker_; }

  // --- Pan-and-zoom keys, on every keyframer that animates the parameter. A key the curve
  // does not have is left alone.
  void setKeyParameter(const char* parameter, int32_t keyIndex, double value);
  void copyKeyParameter(const char* parameter, int32_t fromKeyIndex, int32_t toKeyIndex);
  void swapKeyParameter(const char* parameter, int32_t fromKeyIndex, int32_t toKeyIndex);
  void pressedResetStart(UI::UIControl& sender);
  void pressedCopyStart(UI::UIControl& sender);
  void pressedSwap(UI::UIControl& sender);
  void pressedResetEnd(UI::UIControl& sender);
  void pressedCopyEnd(UI::UIControl& sender);
  bool isPanAndZoomBezier() const;
  void SetPanAndZoomBezier(bool bezier);
  void switchChanged(UI::UIControl& sender);

  // --- Value mappings.
  static float sliderToVolume(float slider);
  static float volumeToSlider(float volume);
  // The longest fade the clip takes, in ticks of the current timescale.
  static double fadeMaximum(const TimelineModel::IClip& clip);
  // A tick count of the current timescale in the short timecode text ("1.05", "1:10.00").
  static std::string shortTimecodeText(double ticks);
  // "%d%%" of the value x 100, truncated.
  static std::string percentText(double value);
  // "%0.f": rounded.
  static std::string fontSizeText(double height);

  // --- Table.
  int numberOfSectionsInTableView(UI::UITableView& tableView) override;
  int numberOfRowsInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& tableView,
                                                             UI::NSIndexPath indexPath) override;
  double heightForRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;
  double heightForHeaderInSection(UI::UITableView& tableView, int section) override;
  double heightForFooterInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UIView> viewForHeaderInSection(UI::UITableView& tableView, int section) override;

  // --- Actions.
  void pressedDone();
  void pressedDelete();
  void pressedDuplicate();
  void pressedUndo();
  void pressedRedo();
  void sliderDown(UI::UIControl& sender);
  void sliderChanged(UI::UIControl& sender);
  void sliderReleased(UI::UIControl& sender);
  void stepperChanged(UI::UIControl&) {}
  void pressedAspectFit(UI::UIControl& sender) { updateFitMode(0, sender); }
  void pressedAspectFill(UI::UIControl& sender) { updateFitMode(1, sender); }
  void pressedAspectFillFocus(UI::UIControl& sender) { updateFitMode(3, sender); }
  void pressedStretch(UI::UIControl& sender) { updateFitMode(2, sender); }
  void updateFitMode(int32_t mode, UI::UIControl& sender);
  void speedChanged(UI::UIControl& sender);
  void speedReleased(UI::UIControl& sender);
  void pressedSpeedDurationLock(UI::UIControl& sender);
  void slipValueChanged(UI::UIControl& sender);
  void pressedSectionRotate(UI::UIControl& sender);
  void pressedSectionDelete(UI::UIControl& sender);
  void replaceClip(const ClipPtr& clip, const MediaPtr& media);

 private:
  void wireCell(AttrCell& cell);
  void fillCell(AttrCell& cell, const AttrSection& section, const AttrItem& item, int64_t tag);
  void fillHeaderIcon(AttrHeaderView& header, const AttrSection& section);
  // The headers on screen show their sections as they now are (after an edit).
  void refreshHeaderIcons();
  // begin, change, post, commit, and the buttons unless the popover closes.
  void commitUnit(int updateType, const ClipPtr& named, const std::function<void()>& change,
                  bool refreshButtons = true);
  void commitUnitAt(int updateType, const ClipPtr& named, TimelineModel::Time newTime,
                    const std::function<void()>& change, bool refreshButtons);
  // The player's scene text when its loaded clip is `clip`; empty (logged) otherwise.
  std::string sceneTextFor(const ClipPtr& clip, const char* what) const;
  void rebuildAndResize();
  // The preview player when, its scene loaded, that scene is the clip's; none otherwise.
  std::shared_ptr<RenderModel::IPlayer> playerHolding(const ClipPtr& clip) const;
  // The player's title instance while it holds the cell's clip; none otherwise.
  std::shared_ptr<REZAdapter::IIMGInstance> sceneInstanceFor(const AttrCell& cell) const;
  std::shared_ptr<RenderModel::IPlayer> playerFor(const AttrCell& cell) const;
  // The five buttons of the "pz" row: the playhead moves, then the four parameters change.
  void panAndZoomButton(UI::UIControl& sender, bool toLastFrame, const std::function<void(const char*)>& change);
  // A unit the project stored counts as made here (the journal may be full).
  void countStoredUnit();
  // After an undo or redo: the selected clip, once the editor's selection has landed.
  void followSelection();
  std::shared_ptr<AttributesController> self();

  ClipPtr clip_;
  TrackPtr track_;
  std::vector<std::shared_ptr<AttrSection>> sections_;
  double totalHeight_ = 0;
  bool isPIP_ = false;
  int32_t initialUndoCount_ = 0;
  int32_t initialRedoCount_ = 0;
  // Units made here and not undone, and undone here and not redone: a full journal keeps its
  // undo count, so the counts alone cannot tell.
  int32_t unitsMade_ = 0;
  int32_t unitsUndone_ = 0;
  std::shared_ptr<AttrTextCell> textEditingCell_;
  UI::Size specialSize_{0, 0};
  std::shared_ptr<FontChooserController> fontChooser_;
  std::shared_ptr<ColorPickerController> colorPicker_;
  std::weak_ptr<Shell::UIKivPopTableView> tableView_;
  std::weak_ptr<Shell::UIKivPopButton> deleteButton_, duplicateButton_, undoButton_, redoButton_, doneButton_;
  double doneWidth_ = 80;
};

}  // namespace Tools
