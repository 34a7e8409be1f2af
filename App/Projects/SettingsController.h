// The settings popover (scene "settings-popover" of "CommonUI"), opened from the project page's
// and the editor's settings buttons. One table row per setting in titled groups; every change is
// written straight into the user defaults (saved later, not at once), while the rows' actions
// (apply a frame rate, rebuild the preview, rebuild or clean the library, open help pages, toggle
// the popup help, mail the debug log) are collected as bits and carried out after the popover
// has closed: the frame rate, the preview and the playback first, then only the first of the
// others in a fixed order. The credits open at once, over the popover's content.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Projects/SettingsCells.h"
#include "App/Projects/SettingsGroup.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UITableView.h"
#include "Host/UI/UIViewController.h"

namespace Projects {

// The action bits of the rows.
enum SettingsAction : int {
  saRebuildLibrary = 0x1,
  saCredits = 0x2,
  saForums = 0x4,
  saTutorials = 0x8,
  saTogglePopupHelp = 0x40,
  saCleanup = 0x80,
  saProjectTimecode = 0x100,
  saClearMarks = 0x200,
  saPreviewResolution = 0x400,
  saMaintainAudioPitch = 0x800,
  saSendDebugLog = 0x1000,
  saCleanupDocuments = 0x2000,
};

class SettingsController : public UI::UIViewController,
                           public UI::UITableViewDataSource,
                           public UI::UITableViewDelegate {
 public:
  static constexpr double kHeaderHeight = 40;
  static constexpr double kRowHeight = 60;
  static constexpr uint32_t kAnyArrow = 15;

  // Writes the open project's timecode mode into "KivProjectTimecode", makes the scene and shows
  // it as a popover from the rectangle of `inView`; `completion` (may be empty) runs last, after
  // the actions of the closing.
  static void presentSettingsControllerFromRect(const UI::Rect& rect, const std::shared_ptr<UI::UIView>& inView,
                                                std::function<void()> completion);
  // The groups for a moment of opening: with the project's own group while the editor is shown,
  // the debugging group while the log goes to its file, the help row's label by the help switch;
  // the forums and tutorials rows only while the deployment configures their pages.
  static std::vector<std::shared_ptr<SettingsGroup>> buildSettingGroups(bool editorShown, bool fileLogging,
                                                                        bool popupHelpOn);
  // The poster of the closing's timeline updates.
  static const void* updateSender();
  // The first visible cell whose setting name is `name`; none when no visible cell has it.
  static std::shared_ptr<SettingsCell> findVisibleCellForSettingName(const std::string& name,
                                                                     UI::UITableView& tableView);

  // Builds the table of rows for this moment.
  SettingsController();
  ~SettingsController() override;

  int dismissAction() const { return dismissAction_; }
  const std::vector<std::shared_ptr<SettingsGroup>>& settingGroups() const { return settingGroups_; }
  // Other rows than those of the moment of creation (before the table is shown).
  void setSettingGroups(std::vector<std::shared_ptr<SettingsGroup>> groups) { settingGroups_ = std::move(groups); }
  // Fills a cell of the item's kind with the item and its stored value.
  void fillCell(SettingsCell& cell, const SettingsItem& item);

  // --- Handlers of the rows' controls and of the done button.
  void pressedDone(UI::UIControl& sender);
  void pressedButton(UI::UIControl& sender);
  void sliderChanged(UI::UIControl& sender);
  // A finger on a slider, and off it again (lifted inside or outside, or the touch cancelled).
  void sliderTouched(UI::UIControl& sender);
  void sliderReleased(UI::UIControl& sender);
  void switchChanged(UI::UIControl& sender);
  void stepperChanged(UI::UIControl& sender);
  void pressedFitMode(UI::UIControl& sender);

  // --- The scene.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  // A slider still held as the popover goes stores its setting.
  void viewWillDisappear(bool animated) override;
  std::shared_ptr<Shell::UIKivPopTableView> tableView() const { return tableView_.lock(); }
  std::shared_ptr<Shell::UIKivPopTitle> titlelabel() const { return titlelabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> doneButton() const { return doneButton_.lock(); }

  // --- Table.
  int numberOfSectionsInTableView(UI::UITableView& tableView) override;
  int numberOfRowsInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& tableView,
                                                             UI::NSIndexPath indexPath) override;
  double heightForRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override { return kRowHeight; }
  double heightForHeaderInSection(UI::UITableView& tableView, int section) override { return kHeaderHeight; }
  std::shared_ptr<UI::UIView> viewForHeaderInSection(UI::UITableView& tableView, int section) override;

 private:
  // The closing's steps after the main-queue hop.
  void runDismissActions();
  void registerCells(UI::UITableView& table);
  std::shared_ptr<SettingsSliderCell> sliderCellOf(UI::UIControl& sender);
  void releaseSlider(SettingsSliderCell& cell);

  std::vector<std::shared_ptr<SettingsGroup>> settingGroups_;
  int dismissAction_ = 0;
  std::weak_ptr<Shell::UIKivPopBackground> background_;
  std::weak_ptr<Shell::UIKivPopTableView> tableView_;
  std::weak_ptr<Shell::UIKivPopTitle> titlelabel_;
  std::weak_ptr<Shell::UIKivPopButton> doneButton_;
};

}  // namespace Projects
