// The settings popover: the table of rows, filling the cells, the controls' handlers and the
// actions run after the popover has closed.
#include "App/Projects/SettingsController.h"

#include <cmath>
#include <utility>

#include "App/Projects/CreditsController.h"
#include "App/Projects/HelpViewController.h"
#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/TextNumbers.h"
#include "Host/Foundation/TextSplit.h"
#include "Platform/Log/PI_Log.h"

namespace Projects {
namespace {

using Foundation::UserDefaults;

// Shows the settings as a table and applies what the user changes. The rows are chosen once, when
// the controller is made, and fillCell gives each control its setting name as accessibility label;
// the handlers use that label to find the row again. Values are stored as the controls change,
// while the rows' action bits are gathered in dismissAction_. They run on the main queue after the
// popover has closed, except for the credits, which open at once. A held slider is the other
// exception: its value goes to memory first and to the file on release.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// An index without a colour gives a clear one.
UI::Color C(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

UserDefaults& Defaults() { return UserDefaults::Standard(); }

// A setting the user changed is stored at once (a kill later loses nothing), through the globals;
// a slider's when the drag ends.
void Store(const std::string& key, UserDefaults::Value value) {
  Shell::KivGlobals::sharedGlobals().setSetting(key, value);
}

// The commas make fillCell treat this as a list of values instead of a range. The slider then
// moves over positions 0 to 24, and position 6 stands for 1 second. The ascending order makes a
// move to the right lengthen the duration.
constexpr const char* kDurations =
    "0.1, 0.15, 0.20, 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 30";

// The frame rates offered, as "label:mode" pairs; modes 2 and 6 to 8 are not offered.
std::string FrameRateList() {
  // The mode is kept as text because the stepper compares its entries with the stored text. The
  // numbers are those of the timeline's timecode modes, to which runDismissActions casts them.
  const std::pair<int, const char*> rates[] = {{24, "0"}, {25, "1"}, {30, "3"}, {50, "4"}, {60, "5"}};
  std::string list;
  for (const auto& [fps, mode] : rates) {
    // The comma goes between entries, so no empty entry arises at either end. A localised label
    // must not contain a comma or a colon, since fillCell splits at both.
    if (!list.empty()) list += ",";
    list += Foundation::Format("%@:%@", Foundation::FormatLocalised(L("FPS"), fps), mode);
  }
  return list;
}

// Whole steps of `step` up to `value`; a quotient a rounding error above a whole number stays it.
double CeilingToStep(double value, double step) {
  // Written as a negation, the test also catches a step that is not a number; such a step, zero or
  // a negative one returns the value unchanged and avoids the division.
  if (!(step > 0)) return value;
  const double steps = value / step;
  const double nearest = std::round(steps);
  // With a step of 1, 99.2 becomes 100, while 3.0000000001 stays 3 because it lies within the
  // tolerance; a plain ceiling would make it 4.
  return step * (std::fabs(steps - nearest) < 1e-9 ? nearest : std::ceil(steps));
}

bool EditorShown(const Shell::KivGlobals& globals) {
  const auto& editor = globals.editor();
  // The loaded check comes first so that asking does not load the view. An editor whose view is
  // not loaded yet counts as shown.
  return editor && !(editor->isViewLoaded() && editor->view()->isHidden());
}

}  // namespace

// Each item lists the setting's name, its action bits, the kind of control, the label, the value
// format and the range. The range text has a form per control: "minimum-maximum-step" or a comma
// list for a slider, and "label:value" pairs for a stepper. The state comes in as arguments, apart
// from the configured addresses, which are looked up here.
std::vector<std::shared_ptr<SettingsGroup>> SettingsController::buildSettingGroups(bool editorShown, bool fileLogging,
                                                                                   bool popupHelpOn) {
  using Item = SettingsItem;
  // The result is itself a format: the inner "%0.2f" is inserted as text and is filled in later by
  // showCurrentValue, so that 1.5 shows as 1.50 followed by the localised word.
  const std::string seconds = Foundation::Format("%@ %@", "%0.2f", L("seconds"));
  const std::string frameRates = FrameRateList();
  // The forums and tutorials rows only where the deployment gives their pages.
  std::vector<std::shared_ptr<SettingsItem>> help{Item::itemWithSettingName(
      "showPopupHelp", saTogglePopupHelp, sctButton, popupHelpOn ? "HIDE_HELP" : "SHOW_HELP", "", "")};
  if (Shell::KivGlobals::isAddressConfigured(HelpViewController::kForumsKey))
    help.push_back(Item::itemWithSettingName("forums", saForums, sctButton, "FORUMS", "", ""));
  if (Shell::KivGlobals::isAddressConfigured(HelpViewController::kTutorialsKey))
    help.push_back(Item::itemWithSettingName("tutorials", saTutorials, sctButton, "TUTORIALS", "", ""));
  std::vector<std::shared_ptr<SettingsGroup>> groups{
      SettingsGroup::groupWithLabel("HELP", std::move(help)),
      SettingsGroup::groupWithLabel(
          "PROJECT_DEFAULTS",
          {Item::itemWithSettingName("defaultPhotoDuration", 0, sctSlider, "SETTINGS_PHOTO", seconds, kDurations),
           Item::itemWithSettingName("defaultTitleDuration", 0, sctSlider, "SETTINGS_TITLE", seconds, kDurations),
           Item::itemWithSettingName("defaultTransitionDuration", 0, sctSlider, "SETTINGS_TRANS", seconds, kDurations),
           Item::itemWithSettingName("automaticTransitions", 0, sctSwitch, "SETTINGS_AUTOTRANS2", "", ""),
           Item::itemWithSettingName("defaultFitMode", 0, sctFitMode, "VIDEOATT_FIT", "", ""),
           Item::itemWithSettingName("KivDefaultVolume", 0, sctSlider, "SETTINGS_VOLUME", "%0.f%%", "0.0-500.0-1.0")}),
      SettingsGroup::groupWithLabel(
          "APP_SETTINGS",
          {Item::itemWithSettingName("kivPreviewResolution", saPreviewResolution, sctStepper, "Preview", "",
                                     "568x320:568,960x540:960,1280x720:1280,1920x1080:1920"),
           Item::itemWithSettingName("KivDefaultTimecode2", 0, sctStepper, "SETTINGS_FRAMERATE", "", frameRates),
           Item::itemWithSettingName("kivMaintainAudioPitch", saMaintainAudioPitch, sctSwitch, "Maintain Audio Pitch",
                                     "", ""),
           Item::itemWithSettingName("clearmarks", saClearMarks, sctButton, "SETTINGS_RESET_MARKS", "", "")}),
      SettingsGroup::groupWithLabel(
          "Special", {Item::itemWithSettingName("cleanup", saCleanup, sctButton, "<Cleanup Temporary Files>", "", ""),
                      Item::itemWithSettingName("cleanupdocs", saCleanupDocuments, sctButton, "CLEANUP_SHARE", "", ""),
                      Item::itemWithSettingName("rebuild", saRebuildLibrary, sctButton, "SETTINGS_UPDATELIBRARY", "", ""),
                      Item::itemWithSettingName("credits", saCredits, sctButton, "CREDITS", "", "")}),
  };
  if (editorShown) {
    groups.insert(groups.begin(), SettingsGroup::groupWithLabel(
                                      "SETTINGS_CURRENT",
                                      {Item::itemWithSettingName("KivProjectTimecode", saProjectTimecode, sctStepper,
                                                                 "SETTINGS_CURRENT_FRAMERATE", "", frameRates)}));
  }
  // This group is inserted after the current project's one and therefore ends up above it:
  // debugging, current project, help, and then the rest.
  if (fileLogging) {
    groups.insert(groups.begin(),
                  SettingsGroup::groupWithLabel(
                      "Debugging", {Item::itemWithSettingName("", saSendDebugLog, sctButton, "Send Debug Logs", "", "")}));
  }
  return groups;
}

const void* SettingsController::updateSender() {
  // The address is the identity and the character's value is not used. Being static, it is the
  // same for every popover, so receivers of timeline updates can compare against it at any time.
  static const char sender = 0;
  return &sender;
}

std::shared_ptr<SettingsCell> SettingsController::findVisibleCellForSettingName(const std::string& name,
                                                                                UI::UITableView& tableView) {
  // Only rows on screen are searched, and the first match wins, so setting names must differ
  // between rows. A row that has scrolled away gives null, and the handlers then do nothing.
  for (const auto& cell : tableView.visibleCells())
    if (auto settings = std::dynamic_pointer_cast<SettingsCell>(cell); settings && settings->settingName == name)
      return settings;
  return nullptr;
}

void SettingsController::presentSettingsControllerFromRect(const UI::Rect& rect,
                                                           const std::shared_ptr<UI::UIView>& inView,
                                                           std::function<void()> completion) {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  // The frame rate belongs to the project, not to the defaults, so it is copied there before the
  // popover is made; the stepper row reads its value from the defaults. It is written as text,
  // such as "3", to match the entries of FrameRateList.
  if (const auto& timeline = globals.timeline())
    Defaults().SetString("KivProjectTimecode", Foundation::Format("%d", int(timeline->GetTimecode())));
  auto* storyboard = globals.commonStoryboard();
  auto controller = std::dynamic_pointer_cast<SettingsController>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier("settings-popover") : nullptr);
  // On this path the completion is not called.
  if (!controller) return;  // logged by the storyboard
  Shell::KivStyle::presentPopoverWithViewController(
      controller, rect, inView, kAnyArrow, true, false,
      [completion = std::move(completion)](const std::shared_ptr<UI::UIViewController>& presented) {
        Shell::KivGlobals::sharedGlobals().trackWithPage("Settings", "dismissed");
        auto settings = std::dynamic_pointer_cast<SettingsController>(presented);
        // The actions wait for a later turn of the main queue, because some of them present other
        // screens and the closing should be finished first. The captured pointer keeps the
        // controller, and with it the gathered bits, alive until then. The completion runs after
        // the actions.
        Dispatch::MainQueue().Async([settings, completion] {
          if (settings) settings->runDismissActions();
          if (completion) completion();
        });
      });
}

SettingsController::SettingsController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "SettingsController::initWithCoder");
  auto& globals = Shell::KivGlobals::sharedGlobals();
  // The rows are fixed here for the popover's life; a change of the editor, the logging or the
  // help setting shows in the next popover.
  settingGroups_ = buildSettingGroups(EditorShown(globals), PI_Log_IsFileLogging(), Defaults().GetBool("showPopupHelp"));
  // The size must be set before the view loads, because loadView takes its frame from it.
  setPreferredContentSize(globals.isSmallScreen ? UI::Size{320, 480} : UI::Size{400, 700});
}

SettingsController::~SettingsController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "SettingsController::dealloc"); }

void SettingsController::loadView() {
  const UI::Size size = preferredContentSize();
  auto view = std::make_shared<Shell::UIKivPopBackground>(UI::Rect(0, 0, size.width, size.height));
  view->setAccessibilityIdentifier("settings-popover");
  auto title = std::make_shared<Shell::UIKivPopTitle>();
  auto done = std::make_shared<Shell::UIKivPopButton>();
  done->setAccessibilityIdentifier("settings-done");
  auto table = std::make_shared<Shell::UIKivPopTableView>();
  table->setAccessibilityIdentifier("settings-table");
  view->addSubview(table);
  view->addSubview(title);
  // The button is added after the title because their frames overlap: at a width of 320 the title
  // spans 16 to 304 and the button 230 to 310. The later view lies on top and gets the touches.
  view->addSubview(done);
  background_ = view;
  titlelabel_ = title;
  doneButton_ = done;
  tableView_ = table;
  setView(view);
}

void SettingsController::viewDidLoad() {
  auto self = std::static_pointer_cast<SettingsController>(sharedController());
  if (auto table = tableView()) {
    table->registerHeaderFooterClass<SettingsHeaderView>(SettingsHeaderView::kIdentifier);
    // The cell classes are registered before the data source is set, so that the first row asked
    // for already finds its prototype.
    registerCells(*table);
    // Rows are not picked: their controls act (and a highlight would take the rows' colour).
    table->setAllowsSelection(false);
    // The cells lay out their controls for a row of 60 points, so this height has to agree with
    // theirs.
    table->setRowHeight(kRowHeight);
    table->setSectionHeaderHeight(kHeaderHeight);
    table->setDataSource(self);
    table->setDelegate(self);
  }
  if (auto title = titlelabel()) title->setText(L("SETTINGS"));
  if (auto done = doneButton()) {
    done->setTitle(L("DONE"), UI::UIControlStateNormal);
    done->addTarget(self, &SettingsController::pressedDone, UI::UIControlEventTouchUpInside);
    // The target is added in either case; on larger screens the button is merely hidden.
    done->setHidden(!Shell::KivGlobals::sharedGlobals().isSmallScreen);
  }
}

void SettingsController::registerCells(UI::UITableView& table) {
  // The table keeps these factories and this controller's view holds the table, so a strong
  // pointer here would form a cycle and the popover would not be freed. If the popover is already
  // gone, a cell is still made, but without handlers.
  std::weak_ptr<SettingsController> weak = std::static_pointer_cast<SettingsController>(sharedController());
  // The prototypes' controls send their events to this popover's handlers.
  table.registerCellFactory(SettingsButtonCell::kIdentifier, [weak](const std::string& id) {
    auto cell = std::make_shared<SettingsButtonCell>(id);
    if (auto self = weak.lock())
      cell->button()->addTarget(self, &SettingsController::pressedButton, UI::UIControlEventTouchUpInside);
    return cell;
  });
  table.registerCellFactory(SettingsSliderCell::kIdentifier, [weak](const std::string& id) {
    auto cell = std::make_shared<SettingsSliderCell>(id);
    if (auto self = weak.lock()) {
      cell->slider()->addTarget(self, &SettingsController::sliderChanged, UI::UIControlEventValueChanged);
      cell->slider()->addTarget(self, &SettingsController::sliderTouched, UI::UIControlEventTouchDown);
      // All three ways a touch can end are covered. If one were left out, the cell would stay held
      // and the dragged value would not reach the file until the popover disappears.
      cell->slider()->addTarget(self, &SettingsController::sliderReleased,
                                UI::UIControlEventTouchUpInside | UI::UIControlEventTouchUpOutside |
                                    UI::UIControlEventTouchCancel);
    }
    return cell;
  });
  table.registerCellFactory(SettingsSwitchCell::kIdentifier, [weak](const std::string& id) {
    auto cell = std::make_shared<SettingsSwitchCell>(id);
    // The switch is a button, so it reports a tap, and switchChanged flips its state.
    if (auto self = weak.lock())
      cell->switchControl()->addTarget(self, &SettingsController::switchChanged, UI::UIControlEventTouchUpInside);
    return cell;
  });
  table.registerCellFactory(SettingsStepperCell::kIdentifier, [weak](const std::string& id) {
    auto cell = std::make_shared<SettingsStepperCell>(id);
    if (auto self = weak.lock())
      cell->stepperControl()->addTarget(self, &SettingsController::stepperChanged, UI::UIControlEventValueChanged);
    return cell;
  });
  table.registerCellFactory(SettingsFitModeCell::kIdentifier, [weak](const std::string& id) {
    auto cell = std::make_shared<SettingsFitModeCell>(id);
    if (auto self = weak.lock())
      for (const auto& button : cell->buttonsByMode())
        button->addTarget(self, &SettingsController::pressedFitMode, UI::UIControlEventTouchUpInside);
    return cell;
  });
}

void SettingsController::viewWillLayoutSubviews() {
  const UI::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  constexpr double kTitleHeight = 48;
  if (auto v = titlelabel()) v->setFrame(UI::Rect(16, 8, std::max(0.0, width - 32), 32));
  if (auto v = doneButton()) v->setFrame(UI::Rect(width - 10 - 80, 8, 80, 32));
  // The table fills what the title leaves, with a border of 6 points: in a view of 400 by 700 it
  // is 388 wide and 646 high.
  if (auto v = tableView())
    v->setFrame(UI::Rect(6, kTitleHeight, std::max(0.0, width - 12), std::max(0.0, bounds.size.height - kTitleHeight - 6)));
}

int SettingsController::numberOfSectionsInTableView(UI::UITableView&) { return int(settingGroups_.size()); }

int SettingsController::numberOfRowsInSection(UI::UITableView&, int section) {
  // A section outside the groups has no rows, which keeps the index below within the vector.
  return section >= 0 && section < int(settingGroups_.size()) ? int(settingGroups_[section]->items.size()) : 0;
}

std::shared_ptr<UI::UIView> SettingsController::viewForHeaderInSection(UI::UITableView& tableView, int section) {
  if (section < 0 || section >= int(settingGroups_.size())) return nullptr;
  auto header = std::dynamic_pointer_cast<SettingsHeaderView>(
      tableView.dequeueReusableHeaderFooterViewWithIdentifier(SettingsHeaderView::kIdentifier));
  if (header) header->label()->setText(L(settingGroups_[section]->displayLabel));
  return header;
}

std::shared_ptr<UI::UITableViewCell> SettingsController::cellForRowAtIndexPath(UI::UITableView& tableView,
                                                                               UI::NSIndexPath indexPath) {
  // The array is indexed by the control kind, so its order must follow the order of the sct
  // constants from sctButton to sctFitMode.
  static const char* const kIdentifiers[] = {SettingsButtonCell::kIdentifier, SettingsSliderCell::kIdentifier,
                                             SettingsSwitchCell::kIdentifier, SettingsStepperCell::kIdentifier,
                                             SettingsFitModeCell::kIdentifier};
  if (indexPath.section < 0 || indexPath.section >= int(settingGroups_.size())) return nullptr;
  const auto& items = settingGroups_[indexPath.section]->items;
  if (indexPath.row < 0 || indexPath.row >= int(items.size())) return nullptr;
  const SettingsItem& item = *items[indexPath.row];
  // A kind outside the known ones is shown as a button row instead of reading past the array.
  const int kind = item.controlType >= sctButton && item.controlType <= sctFitMode ? item.controlType : sctButton;
  auto cell = std::dynamic_pointer_cast<SettingsCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifiers[kind]));
  if (cell) fillCell(*cell, item);
  return cell;
}

// A cell may have served another row before, so its texts, limits, lists and name are set again
// here. The setting name becomes the control's accessibility label, which is what the handlers
// search by; a control without it could not be matched to its row.
void SettingsController::fillCell(SettingsCell& cell, const SettingsItem& item) {
  const std::string& name = item.settingName;
  const std::string label = L(item.displayLabel);
  if (auto* button = dynamic_cast<SettingsButtonCell*>(&cell)) {
    if (auto b = button->button()) {
      b->setTitle(label, UI::UIControlStateNormal);
      b->setTitleColor(C(45), UI::UIControlStateNormal);
      b->setAccessibilityLabel(name);
    }
  } else if (auto* slider = dynamic_cast<SettingsSliderCell*>(&cell)) {
    auto control = slider->slider();
    if (auto v = slider->sliderLabel()) {
      v->setText(label);
      v->setTextColor(C(45));
    }
    // The format is set before showCurrentValue is called, which formats through it.
    slider->valueFormat = L(item.valueFormat);
    const double stored = Defaults().GetDouble(name);
    slider->currentValue = stored;
    if (control) control->setValue(stored);
    slider->showCurrentValue();
    if (auto v = slider->sliderValueLabel()) v->setTextColor(C(45));
    if (control) control->setAccessibilityLabel(name);
    // A range without a comma is split at its dashes: "0.0-500.0-1.0" gives the limits 0 and 500
    // and a step of 1. The dash is the separator, so a negative limit cannot be written this way.
    // Without a step 0.001 is used, and without a maximum it equals the minimum.
    if (item.range.find(',') == std::string::npos) {
      const auto parts = Foundation::SplitText(item.range, "-");
      // The empty list tells sliderChanged that the range is continuous, so values left from a
      // former row must go.
      slider->valueArray.clear();
      const double minimum = Foundation::DoubleFromText(parts[0]);
      const double maximum = parts.size() > 1 ? Foundation::DoubleFromText(parts[1]) : minimum;
      slider->step = parts.size() > 2 ? Foundation::DoubleFromText(parts[2]) : 0.001;
      if (control) {
        control->setMinimumValue(minimum);
        control->setMaximumValue(maximum);
        // The value is set again after the limits, because a slider keeps its value within them
        // and those of a former row may have cut it off.
        control->setValue(CeilingToStep(stored, slider->step));
      }
    } else {
      slider->valueArray.clear();
      for (const auto& part : Foundation::SplitText(item.range, ","))
        slider->valueArray.push_back(Foundation::DoubleFromText(part));
      // The slider holds a position in the list, not the value: a stored 1 puts it at 6. A stored
      // value that is not within 0.001 of an entry leaves the slider at the first position, while
      // the text still shows the stored value.
      size_t index = 0;
      for (size_t i = 0; i < slider->valueArray.size(); ++i)
        if (std::fabs(slider->valueArray[i] - stored) <= 0.001) index = i;
      if (control) {
        control->setMinimumValue(0);
        control->setMaximumValue(double(slider->valueArray.size()) - 1);
        control->setValue(double(index));
      }
    }
  } else if (auto* toggle = dynamic_cast<SettingsSwitchCell*>(&cell)) {
    if (auto v = toggle->switchLabel()) {
      v->setText(label);
      v->setTextColor(C(45));
    }
    if (auto control = toggle->switchControl()) {
      control->setAccessibilityLabel(name);
      control->setSelected(Defaults().GetBool(name));
      // The switch's pictures are templates, so the tint is what colours them.
      control->setTintColor(C(45));
    }
  } else if (auto* stepper = dynamic_cast<SettingsStepperCell*>(&cell)) {
    stepper->displayArray.clear();
    stepper->valueArray.clear();
    // An entry such as "1280x720:1280" gives the text to show and the value to store. Both lists
    // grow together, so one index serves both; an entry without a colon gets an empty value.
    for (const auto& pair : Foundation::SplitText(item.range, ",")) {
      const auto parts = Foundation::SplitText(pair, ":");
      stepper->displayArray.push_back(L(parts[0]));
      stepper->valueArray.push_back(parts.size() > 1 ? parts[1] : std::string());
    }
    if (auto v = stepper->stepperLabel()) {
      v->setText(label);
      v->setTextColor(C(45));
    }
    auto control = stepper->stepperControl();
    if (control) {
      control->setMinimumValue(0);
      // The stepper counts entries, so four resolutions give the positions 0 to 3.
      control->setMaximumValue(double(stepper->valueArray.size()) - 1);
      control->setStepValue(1);
      control->setTintColor(C(45));
      control->setAccessibilityLabel(name);
    }
    // A stored text that matches no entry leaves the stepper and its text as they were.
    const std::string stored = Defaults().GetString(name);
    for (size_t i = 0; i < stepper->valueArray.size(); ++i) {
      if (stepper->valueArray[i] != stored) continue;
      if (control) control->setValue(double(i));
      if (auto v = stepper->stepperValue()) v->setText(stepper->displayArray[i]);
    }
    if (auto v = stepper->stepperValue()) v->setTextColor(C(45));
  } else if (auto* fit = dynamic_cast<SettingsFitModeCell*>(&cell)) {
    if (auto v = fit->fitModeLabel()) {
      v->setText(label);
      v->setTextColor(C(45));
    }
    // The four buttons share the setting's name, so each leads to the same row; pressedFitMode
    // then tells them apart by their pointers.
    for (const auto& button : fit->buttonsByMode())
      if (button) button->setAccessibilityLabel(name);
    fit->selectMode(Defaults().GetInteger(name));
  }
  // These two apply to every kind of cell. A name left from a former row would make the handlers
  // miss the row or store under the wrong setting.
  cell.settingName = name;
  cell.dismissAction = item.dismissAction;
  cell.setBackgroundColor(C(44));
  cell.contentView()->setBackgroundColor(C(44));
}

// The result is null without a table, when the row is off screen or when it is not a slider row;
// the callers then ignore the event.
std::shared_ptr<SettingsSliderCell> SettingsController::sliderCellOf(UI::UIControl& sender) {
  auto table = tableView();
  return table ? std::dynamic_pointer_cast<SettingsSliderCell>(
                     findVisibleCellForSettingName(sender.accessibilityLabel(), *table))
               : nullptr;
}

void SettingsController::sliderChanged(UI::UIControl& sender) {
  auto cell = sliderCellOf(sender);
  auto* slider = dynamic_cast<UI::UISlider*>(&sender);
  if (!cell || !slider) return;
  const double position = slider->value();
  if (!cell->valueArray.empty()) {
    // This rounds to the nearest position: 6.4 gives 6, which is 1 second in the list of
    // durations, and 6.5 gives 7, which is 1.25.
    const double rounded = std::trunc(position + 0.5);
    if (rounded < 0 || rounded >= double(cell->valueArray.size())) return;
    const double value = cell->valueArray[size_t(rounded)];
    // A drag sends many events within one position, and those that do not change the value end
    // here without storing anything.
    if (std::fabs(value - cell->currentValue) <= 0.001) return;
    cell->currentValue = value;
  } else {
    // The value goes up to a whole step while the slider itself stays where the finger is: with a
    // step of 1, 99.2 is stored as 100.
    cell->currentValue = CeilingToStep(position, cell->step);
  }
  cell->showCurrentValue();
  // A change that arrives without a touch has no release to wait for, so it is stored at once.
  if (!cell->held) {
    Store(cell->settingName, cell->currentValue);
    return;
  }
  // The file is written once, when the drag ends; readers see the value at once.
  Defaults().Set(cell->settingName, cell->currentValue);
  // The flag tells releaseSlider that the file still lacks this value.
  cell->changedWhileHeld = true;
}

void SettingsController::sliderTouched(UI::UIControl& sender) {
  if (auto cell = sliderCellOf(sender)) cell->held = true;
}

void SettingsController::sliderReleased(UI::UIControl& sender) {
  if (auto cell = sliderCellOf(sender)) releaseSlider(*cell);
}

void SettingsController::releaseSlider(SettingsSliderCell& cell) {
  cell.held = false;
  // The flag is cleared as it is read, so a second release writes nothing; neither does a touch
  // that did not change the value.
  if (std::exchange(cell.changedWhileHeld, false)) Store(cell.settingName, cell.currentValue);
}

void SettingsController::viewWillDisappear(bool animated) {
  UI::UIViewController::viewWillDisappear(animated);
  // The popover can close while a finger still holds a slider, and the release may then not
  // arrive. Finishing the drag here gets the value to the file before the popover's actions run.
  if (auto table = tableView())
    for (const auto& visible : table->visibleCells())
      if (auto cell = std::dynamic_pointer_cast<SettingsSliderCell>(visible); cell && cell->held) releaseSlider(*cell);
}

void SettingsController::switchChanged(UI::UIControl& sender) {
  auto table = tableView();
  auto cell = table ? findVisibleCellForSettingName(sender.accessibilityLabel(), *table) : nullptr;
  if (!cell) return;
  // The state is flipped before it is stored, so the new state is what gets written.
  sender.setSelected(!sender.isSelected());
  Store(cell->settingName, sender.isSelected());
  // The bit stays set once the switch has been touched, so switching there and back still runs the
  // action after closing.
  dismissAction_ |= cell->dismissAction;
}

void SettingsController::stepperChanged(UI::UIControl& sender) {
  auto table = tableView();
  auto cell = table ? std::dynamic_pointer_cast<SettingsStepperCell>(
                          findVisibleCellForSettingName(sender.accessibilityLabel(), *table))
                    : nullptr;
  auto* stepper = dynamic_cast<UI::UIStepper*>(&sender);
  if (!cell || !stepper) return;
  const double index = std::trunc(stepper->value());
  // A position outside the list stores nothing and keeps the text.
  if (index >= 0 && index < double(cell->valueArray.size())) {
    // The value is stored as the entry's text, which is the form fillCell searches for when the
    // row is shown again.
    Store(cell->settingName, cell->valueArray[size_t(index)]);
    if (index < double(cell->displayArray.size()))
      if (auto v = cell->stepperValue()) v->setText(cell->displayArray[size_t(index)]);
  }
  dismissAction_ |= cell->dismissAction;
}

void SettingsController::pressedFitMode(UI::UIControl& sender) {
  auto table = tableView();
  auto cell = table ? std::dynamic_pointer_cast<SettingsFitModeCell>(
                          findVisibleCellForSettingName(sender.accessibilityLabel(), *table))
                    : nullptr;
  if (!cell) return;
  // Fit is the default, so a press that comes from none of the three other buttons counts as mode
  // 0. The numbers follow the stored modes: focus is 3 although its button stands before stretch.
  int mode = 0;
  if (&sender == cell->buttonAspectFill().get()) mode = 1;
  if (&sender == cell->buttonAspectFillFocus().get()) mode = 3;
  if (&sender == cell->buttonStretch().get()) mode = 2;
  // The mode is stored as an integer, and fillCell reads it back with GetInteger.
  Store(cell->settingName, int64_t(mode));
  cell->selectMode(mode);
}

void SettingsController::pressedButton(UI::UIControl& sender) {
  auto table = tableView();
  auto cell = table ? findVisibleCellForSettingName(sender.accessibilityLabel(), *table) : nullptr;
  if (!cell) return;
  // The credits open over the popover, which stays open, so their bit is not gathered and
  // runDismissActions has no branch for it.
  if (cell->dismissAction == saCredits) {
    CreditsController::presentCreditsControllerInViewController(sharedController());
    return;
  }
  // The bit must be recorded before the popover is dismissed, because the actions are run from the
  // closing.
  dismissAction_ |= cell->dismissAction;
  Shell::KivStyle::dismissPopover(true);
}

void SettingsController::pressedDone(UI::UIControl&) { Shell::KivStyle::dismissPopover(true); }

// The first three actions are independent and may run together, since switches and steppers gather
// their bits while the popover stays open. The button actions below form one chain, of which at
// most one runs. The bits are not cleared here.
void SettingsController::runDismissActions() {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  // The time is read at each post, so an update carries the position as it is after the changes
  // made before it.
  auto post = [&globals](int type) {
    globals.postUpdateTimeline(updateSender(), type, nullptr, nullptr, globals.currentTime());
  };
  const int bits = dismissAction_;
  if (bits & saProjectTimecode) {
    const auto& timeline = globals.timeline();
    // A missing setting is skipped because it would otherwise be read as 0, which is a valid mode,
    // namely 24 frames per second.
    if (timeline && Defaults().Get("KivProjectTimecode")) {
      const auto mode = TimelineModel::Timecode(Defaults().GetInteger("KivProjectTimecode"));
      // Stepping away and back to the project's own rate ends here, without an update.
      if (mode != timeline->GetTimecode()) {
        // The model changes before the globals and the receivers are told, so that they read the
        // new rate.
        timeline->SetTimecode(mode);
        globals.timecodeChanged();
        post(Shell::KivUpdateTypeTimecode);
      }
    }
  }
  const auto& editor = globals.editor();
  // The new resolution is already stored by the stepper; the post tells an existing editor to take
  // it up. Without an editor there is nothing to update.
  if ((bits & saPreviewResolution) && editor) post(Shell::KivUpdateTypePreviewResolution);
  if ((bits & saMaintainAudioPitch) && editor) post(Shell::KivUpdateTypeRebuild);

  if (bits & saRebuildLibrary) {
    // Emptying the library under a running enumeration, or when the rebuild would be refused,
    // would leave it half read until the next check.
    if (globals.hasStartedRebuild || globals.currentAlertType != Shell::KivAlertNone ||
        globals.library().IsEnumerating()) {
      // The request is dropped, not kept for later; the user has to ask again.
      PI_Log(AREA_UIAPP, LOG_WARNING, "the media library is not rebuilt while it is being read");
    } else {
      // The library is emptied first and then filled anew by the check against the device.
      LibraryModel::GetAssetLibrary()->ClearLibrary();
      globals.checkAndUpdateFromDeviceShowingProgress(true, true);
    }
  } else if (bits & saForums) {
    HelpViewController::presentForums();
  } else if (bits & saTutorials) {
    HelpViewController::presentTutorials();
  } else if (bits & saTogglePopupHelp) {
    // The stored setting is read again and inverted, so the action follows its present state
    // instead of the label chosen when the popover was made.
    const bool shown = !Defaults().GetBool("showPopupHelp");
    Store("showPopupHelp", shown);
    // Without a help manager the setting alone changes.
    if (auto* help = globals.helpManager()) help->setHelpVisible(shown);
  } else if (bits & saCleanup) {
    globals.performCleanup();
  } else if (bits & saCleanupDocuments) {
    globals.performCleanupShare();
  } else if (bits & saClearMarks) {
    LibraryModel::GetAssetLibrary()->ClearAllMarks();
    // The album is refreshed only while the editor's view is part of a view tree; the loaded check
    // keeps this test from loading the view.
    if (editor && editor->isViewLoaded() && editor->view()->superview()) {
      editor->updateAlbumData();
      if (globals.selectedAsset()) editor->switchToTimelinePlayer();
    }
  } else if (bits & saSendDebugLog) {
    globals.sendDebugLog();
  }
}

}  // namespace Projects
