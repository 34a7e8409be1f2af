// The settings popover: its rows for each moment of opening, what its controls store, and what
// its closing does, headless with a fake editor and the real media library.
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "App/Projects/CreditsController.h"
#include "App/Projects/HelpViewController.h"
#include "App/Projects/SettingsController.h"
#include "App/Shell/FirstTimeProgressController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIPopoverController.h"
#include "Platform/Log/PI_Log.h"
#include "ProjectsFixture.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Support/ScriptedLibraryAccess.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/MoveSteps.h"
#include "tests/Support/TestDeployment.h"

namespace ProjectsTest {
namespace {

using Foundation::UserDefaults;
using Projects::SettingsController;

// Every test shares this one settings object with the app. It shows what is in memory; to see what
// reached the disk, a test builds a second `UserDefaults` on the same `Path()` and reads that.
UserDefaults& Defaults() { return UserDefaults::Standard(); }

// The helpers drive the popover as a user would: `open()` presents it, `cell()` brings a row on
// screen, and `press()` and `step()` work its control. What closing asks for is done later from
// the main queue, so a test checks its effects after `harness->runUntilIdle()`.
class SettingsTest : public ProjectsFixture {
 protected:
  explicit SettingsTest(const UI::ScreenProfile& profile = Tablet()) : ProjectsFixture(profile) {}
  // Runs before the base fixture's destructor, so the library is closed while the harness and the
  // app objects still exist. File logging is turned off without a condition because any test may
  // have turned it on, and a leftover would add the "Debugging" group to the next test's rows.
  ~SettingsTest() override {
    if (libraryOpen_) LibraryModel::AssetLibrary::Shared()->CloseLibrary();
    PI_Log_SetFileLogging(false);
  }

  // Opens the popover from the project page's settings button.
  std::shared_ptr<SettingsController> open(std::function<void()> completion = {}) {
    // A test that has already put a window up, for instance with `openEditor()`, keeps it. The
    // project page is built just for a test that has no root view controller yet.
    if (!globals().rootViewController()) showProjectPage();
    auto anchor = harness->viewWithAccessibilityIdentifier("project-settings");
    // The root view stands in when no view on screen carries the settings button's identifier, so
    // a popover can be opened whatever page is up.
    if (!anchor) anchor = rootView();
    SettingsController::presentSettingsControllerFromRect(anchor->bounds(), anchor, std::move(completion));
    // Gives the presentation half a second of the harness's time, so that `shown()` finds the
    // popover in place.
    harness->advance(0.5);
    return shown();
  }
  // Finds the popover in either of its two homes: as the content of the system popover, or as a
  // child of the root view controller. Null means that no settings are open, and tests use it for
  // that check too. If a system popover holds some other controller, the result is null and the
  // children are not searched.
  static std::shared_ptr<SettingsController> shown() {
    if (auto popover = Shell::KivStyle::systemPopover())
      return std::dynamic_pointer_cast<SettingsController>(popover->contentViewController());
    for (const auto& child : Shell::KivGlobals::sharedGlobals().rootViewController()->childViewControllers())
      if (auto settings = std::dynamic_pointer_cast<SettingsController>(child)) return settings;
    return nullptr;
  }
  // The row's cell, scrolled into view; without `run` the main queue is left as it is.
  template <class Cell>
  std::shared_ptr<Cell> cell(SettingsController& settings, const std::string& name, bool run = true) {
    // Rows off screen have no cell to find, so the row is first looked up by name in the groups,
    // whose indices are the table's sections and rows, and scrolled to the top. An unknown name
    // scrolls nothing and normally ends in a null result.
    auto table = settings.tableView();
    const auto& groups = settings.settingGroups();
    for (size_t s = 0; s < groups.size(); ++s)
      for (size_t r = 0; r < groups[s]->items.size(); ++r)
        if (groups[s]->items[r]->settingName == name)
          table->scrollToRowAtIndexPath(UI::NSIndexPath::forRow(int(r), int(s)), UI::UITableViewScrollPosition::Top,
                                        false);
    // Running the queue would also carry out a closing that an earlier press has queued. A test
    // that presses several buttons in one turn passes false and gets a plain layout pass, which is
    // enough to create the cell.
    if (run) {
      harness->runUntilIdle();
    } else {
      table->layoutIfNeeded();
    }
    // The cast makes a row of another control kind come back as null, so the caller's
    // `ASSERT_TRUE` catches a wrong kind as well as a missing row.
    return std::dynamic_pointer_cast<Cell>(SettingsController::findVisibleCellForSettingName(name, *table));
  }
  // A failed `ASSERT_TRUE` in here returns from the helper and not from the test; the test goes on
  // with the failure recorded.
  void press(SettingsController& settings, const std::string& name) {
    auto row = cell<Projects::SettingsButtonCell>(settings, name);
    ASSERT_TRUE(row) << name;
    row->button()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  }
  // `index` is the position in the row's list of entries, not the stored value. For the frame
  // rates, position 4 is "60 fps" and stores "5". The value is set first and the event sent after
  // it, because the handler reads the control's new value.
  void step(SettingsController& settings, const std::string& name, int index) {
    auto row = cell<Projects::SettingsStepperCell>(settings, name);
    ASSERT_TRUE(row) << name;
    row->stepperControl()->setValue(index);
    row->stepperControl()->sendActionsForControlEvents(UI::UIControlEventValueChanged);
  }
  // The real library with one marked asset.
  std::shared_ptr<LibraryModel::IAsset> openLibraryWithMarkedAsset() {
    auto library = LibraryModel::AssetLibrary::Shared();
    EXPECT_TRUE(library->OpenLibrary(false));
    // Set straight after the opening, before anything else can fail, so that the destructor closes
    // the library in every case.
    libraryOpen_ = true;
    auto asset = library->CreateAsset();
    asset->SetURL("file:///holiday.mov");
    asset->SetAssetType(LibraryModel::atVideo);
    asset->SetTitle("holiday.mov");
    EXPECT_TRUE(library->AddAsset(asset));
    // The marks are set once the asset is in the library, and the asset is then fetched again by
    // its URL. Tests therefore hold what the library hands out, with marks 600 and 1200 to compare
    // against.
    asset->SetMarks(600, 1200, true);
    return library->GetAssetForURL("file:///holiday.mov");
  }
  // The globals object's library checks, recorded.
  std::shared_ptr<AppTest::ScriptedLibraryAccess> recordingLibrary() {
    // Takes the place of the globals object's access to the device's media and lists the calls
    // made to it. The asset library itself stays the real one, so a test can see both that it was
    // emptied and that a new read was begun.
    auto access = std::make_shared<AppTest::ScriptedLibraryAccess>();
    access->assets = 1;
    globals().setLibraryForTesting(access);
    return access;
  }
  std::shared_ptr<UpdateRecorder> recordUpdates() {
    auto recorder = std::make_shared<UpdateRecorder>();
    // The fixture keeps a reference of its own, so a recorder lives to the end of the test even if
    // the caller drops the returned pointer. Calling this again adds a further recorder with an
    // empty list.
    recorders_.push_back(recorder);
    globals().addObserver(recorder, Shell::KivObserveUpdateTimeline);
    return recorder;
  }
  static std::vector<std::string> Titles(const SettingsController& settings) {
    std::vector<std::string> titles;
    for (const auto& group : settings.settingGroups()) titles.push_back(group->displayLabel);
    return titles;
  }
  // Looks for the whole entry, such as "Settings/dismissed"; a part of it does not match.
  bool tracked(const std::string& entry) {
    const auto& all = globals().usage().tracked();
    return std::find(all.begin(), all.end(), entry) != all.end();
  }

 private:
  // True once `openLibraryWithMarkedAsset()` has run. Tests that never touch the library leave it
  // false, and the destructor then has nothing to close.
  bool libraryOpen_ = false;
  std::vector<std::shared_ptr<UpdateRecorder>> recorders_;
};

// The cases run one after another in the same app, so each one first sets everything that an
// earlier one may have changed. A hidden editor counts as none for the rows, yet its project's
// mode is still what the opening writes to the settings.
TEST_F(SettingsTest, RowsForEachMomentOfOpening) {
  enum class Editor { None, Shown, Hidden };
  struct Case {
    Editor editor;
    bool fileLogging;
    bool help;
    std::vector<std::string> titles;
  };
  // These four groups end the list in each case; the optional ones come before them. This is what
  // lets the position of the help group be counted from the end.
  const std::vector<std::string> base{"HELP", "PROJECT_DEFAULTS", "APP_SETTINGS", "Special"};
  // Takes the optional titles by value, so it can append the common ones and return the result
  // without touching `base`.
  auto with = [&](std::vector<std::string> top) {
    top.insert(top.end(), base.begin(), base.end());
    return top;
  };
  const Case cases[] = {
      {Editor::None, false, true, base},
      {Editor::None, true, false, with({"Debugging"})},
      {Editor::Shown, false, true, with({"SETTINGS_CURRENT"})},
      {Editor::Hidden, false, true, base},
      {Editor::Shown, true, false, with({"Debugging", "SETTINGS_CURRENT"})},
  };
  for (const Case& c : cases) {
    PI_Log_SetFileLogging(c.fileLogging);
    Defaults().SetBool("showPopupHelp", c.help);
    // Removed before each opening, so that the value checked below was written by this opening and
    // is not left from the one before.
    Defaults().Remove("KivProjectTimecode");
    // The editor's project has mode 1 while the expected value without an editor is 3, so the
    // stored text tells which timeline the mode was read from. One editor serves all the cases
    // that need one; they differ in whether its view is hidden.
    if (c.editor != Editor::None && !globals().editor()) openEditor(1);
    if (globals().editor()) globals().editor()->view()->setHidden(c.editor == Editor::Hidden);
    if (c.editor == Editor::None && globals().editor()) {
      globals().switchToProjects();
      harness->advance(1);
    }
    auto settings = open();
    ASSERT_TRUE(settings);
    EXPECT_EQ(Titles(*settings), c.titles);
    EXPECT_EQ(Defaults().GetString("KivProjectTimecode"), c.editor == Editor::None ? "3" : "1")
        << "written at each opening, also for the browser's temporary timeline";
    // The table shows the groups, titled, one row per item.
    auto table = settings->tableView();
    ASSERT_EQ(table->numberOfSections(), int(c.titles.size()));
    // Counts back over the four common groups. With "Debugging" and "SETTINGS_CURRENT" in front
    // there are 6 titles and HELP is section 2; with no optional group it is section 0.
    const size_t helpGroup = c.titles.size() - 4;
    EXPECT_EQ(table->numberOfRowsInSection(int(helpGroup)), 1) << "no forums or tutorials pages configured";
    auto header = std::dynamic_pointer_cast<Projects::SettingsHeaderView>(table->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->label()->text(), Foundation::LocalizedString(c.titles[0]));
    // The item carries the key of the text, and the button further down shows the translated
    // title. The label names what a press will do, so it reads "hide" while help is on.
    EXPECT_EQ(settings->settingGroups()[helpGroup]->items[0]->displayLabel, c.help ? "HIDE_HELP" : "SHOW_HELP");
    auto help = cell<Projects::SettingsButtonCell>(*settings, "showPopupHelp");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->button()->currentTitle(), c.help ? "Hide Help" : "Show Help");
    Shell::KivStyle::dismissPopover(false);
    // The closing finishes in the main queue. Left there, it would run in the middle of the next
    // case's opening.
    harness->runUntilIdle();
  }
}

// The forums and tutorials pages of a deployment that gives both.
constexpr const char* kHelpPages =
    R"({"app": {"forumsURL": "https://forums.example/", "tutorialsURL": "https://tutorials.example/"}})";

// Pins the whole table without a window. A row added, removed, moved or given another action or
// control kind has to be changed here too.
TEST(SettingsRows, TheTableOfRowsWithTheirKindsActionsAndRanges) {
  // Must come before the groups are built, because the rows for the two pages are decided while
  // building.
  TestSupport::UseDeployment(kHelpPages);
  const auto groups = SettingsController::buildSettingGroups(true, true, true);
  // A flat copy of one row. Action and control are kept as plain numbers, so renumbering either
  // enumeration fails the test even where the names stay the same.
  struct Row {
    std::string group, name;
    int action, control;
    std::string label;
  };
  std::vector<Row> rows;
  for (const auto& group : groups)
    for (const auto& item : group->items)
      rows.push_back({group->displayLabel, item->settingName, item->dismissAction, item->controlType, item->displayLabel});
  // The controls are 0 for a button, 1 for a slider, 2 for a switch, 3 for a stepper and 4 for the
  // fit mode buttons. Each action is a single bit or 0, so the popover can gather several:
  // changing the preview size and the pitch gives 0x400 | 0x800 = 0xC00.
  const std::vector<Row> expected = {
      {"Debugging", "", 0x1000, 0, "Send Debug Logs"},
      {"SETTINGS_CURRENT", "KivProjectTimecode", 0x100, 3, "SETTINGS_CURRENT_FRAMERATE"},
      {"HELP", "showPopupHelp", 0x40, 0, "HIDE_HELP"},
      {"HELP", "forums", 0x4, 0, "FORUMS"},
      {"HELP", "tutorials", 0x8, 0, "TUTORIALS"},
      {"PROJECT_DEFAULTS", "defaultPhotoDuration", 0, 1, "SETTINGS_PHOTO"},
      {"PROJECT_DEFAULTS", "defaultTitleDuration", 0, 1, "SETTINGS_TITLE"},
      {"PROJECT_DEFAULTS", "defaultTransitionDuration", 0, 1, "SETTINGS_TRANS"},
      {"PROJECT_DEFAULTS", "automaticTransitions", 0, 2, "SETTINGS_AUTOTRANS2"},
      {"PROJECT_DEFAULTS", "defaultFitMode", 0, 4, "VIDEOATT_FIT"},
      {"PROJECT_DEFAULTS", "KivDefaultVolume", 0, 1, "SETTINGS_VOLUME"},
      {"APP_SETTINGS", "kivPreviewResolution", 0x400, 3, "Preview"},
      {"APP_SETTINGS", "KivDefaultTimecode2", 0, 3, "SETTINGS_FRAMERATE"},
      {"APP_SETTINGS", "kivMaintainAudioPitch", 0x800, 2, "Maintain Audio Pitch"},
      {"APP_SETTINGS", "clearmarks", 0x200, 0, "SETTINGS_RESET_MARKS"},
      {"Special", "cleanup", 0x80, 0, "<Cleanup Temporary Files>"},
      {"Special", "cleanupdocs", 0x2000, 0, "CLEANUP_SHARE"},
      {"Special", "rebuild", 0x1, 0, "SETTINGS_UPDATELIBRARY"},
      {"Special", "credits", 0x2, 0, "CREDITS"},
  };
  // Stops the test on a different count; the loop below indexes both lists with the same number.
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].group, expected[i].group) << i;
    EXPECT_EQ(rows[i].name, expected[i].name) << i;
    EXPECT_EQ(rows[i].action, expected[i].action) << i;
    EXPECT_EQ(rows[i].control, expected[i].control) << i;
    EXPECT_EQ(rows[i].label, expected[i].label) << i;
  }
  // Each entry is the shown text, a colon and the value to store. Position and value differ from
  // the third entry on: "30 fps" is at position 2 but stores 3, as no entry has the value 2.
  EXPECT_EQ(groups[1]->items[0]->range, "24 fps:0,25 fps:1,30 fps:3,50 fps:4,60 fps:5");
  EXPECT_EQ(groups[3]->items[0]->valueFormat, "%0.2f seconds");
  // The format has no decimals and ends in a percent sign, so a stored 42.4 is shown as "42%".
  EXPECT_EQ(groups[3]->items[5]->valueFormat, "%0.f%%");
  // Lowest value, highest value and step, separated by hyphens: 0 to 500 percent in whole
  // percents.
  EXPECT_EQ(groups[3]->items[5]->range, "0.0-500.0-1.0");
}

// A link row is shown only where the deployment gives its page; the rest of the table stays.
TEST(SettingsRows, TheForumsAndTutorialsRowsOnlyWithTheirPages) {
  // `help` lists the setting names expected in the HELP group, in order. An empty address counts
  // the same as one that is absent, as the second case shows.
  struct Case {
    std::string deployment;
    std::vector<std::string> help;
  };
  const Case cases[] = {
      {"{}", {"showPopupHelp"}},
      {R"({"app": {"forumsURL": ""}})", {"showPopupHelp"}},
      {R"({"app": {"forumsURL": "https://forums.example/"}})", {"showPopupHelp", "forums"}},
      {R"({"app": {"tutorialsURL": "https://tutorials.example/"}})", {"showPopupHelp", "tutorials"}},
      {kHelpPages, {"showPopupHelp", "forums", "tutorials"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deployment);
    TestSupport::UseDeployment(c.deployment);
    const auto groups = SettingsController::buildSettingGroups(false, false, true);
    // With the first two arguments false neither optional group is built, so HELP is group 0 here,
    // where the test above has it at 2.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0]->displayLabel, "HELP");
    std::vector<std::string> help;
    for (const auto& item : groups[0]->items) help.push_back(item->settingName);
    EXPECT_EQ(help, c.help);
    EXPECT_EQ(groups[1]->items.size(), 6u);
  }
}

// A configured row opens its page in the help overlay, and the overlay hands it to the browser.
TEST_F(SettingsTest, AConfiguredLinkRowOpensItsPage) {
  // Filled by the opener set below in place of the desktop's browser. The opener returns true to
  // report the page as opened.
  std::vector<std::string> opened;
  Foundation::SetDesktopOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  TestSupport::UseDeployment(kHelpPages);
  for (const char* row : {"forums", "tutorials"}) {
    SCOPED_TRACE(row);
    // Opened anew for each row, since pressing a button row closes the popover. The second pass
    // starts from the project page again.
    auto settings = open();
    ASSERT_TRUE(settings);
    press(*settings, row);
    harness->advance(1);
    // The help overlay is a child of the root view controller, so it is searched for there by
    // type.
    std::shared_ptr<Projects::HelpViewController> help;
    for (const auto& child : globals().rootViewController()->childViewControllers())
      if (auto found = std::dynamic_pointer_cast<Projects::HelpViewController>(child)) help = found;
    ASSERT_TRUE(help);
    EXPECT_EQ(help->helpURL(), std::string("https://") + row + ".example/");
    // The overlay is closed and given time to go before the next row, so that the next search does
    // not meet this one.
    help->donePressed();
    harness->advance(1);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://forums.example/", "https://tutorials.example/"}));
  // The opener holds a reference to the local list, so it is taken out before the list goes away.
  Foundation::SetDesktopOpener({});
}

TEST_F(SettingsTest, SlidersStoreWhatTheirRangeAllows) {
  struct Case {
    std::string name;
    double stored;
    // Where the slider stands after filling. A stored 4.3 seconds is no entry of the list, so the
    // slider goes to 0 while the label still shows the true value. For the volume, 42.4 puts the
    // slider at 43 while the label reads "42%".
    double filledPosition;
    std::string filledText;
    double moveTo;  // negative: no move
    double storedAfter;
    std::string textAfter;
  };
  const Case cases[] = {
      {"defaultPhotoDuration", 4.0, 12, "4.00 seconds", -1, 4.0, "4.00 seconds"},
      {"defaultPhotoDuration", 4.3, 0, "4.30 seconds", -1, 4.3, "4.30 seconds"},
      {"defaultTitleDuration", 4.0, 12, "4.00 seconds", 12.4, 4.0, "4.00 seconds"},
      {"defaultTitleDuration", 4.0, 12, "4.00 seconds", 12.6, 5.0, "5.00 seconds"},
      {"defaultTransitionDuration", 1.0, 6, "1.00 seconds", 0.2, 0.1, "0.10 seconds"},
      {"defaultTransitionDuration", 1.0, 6, "1.00 seconds", 24, 30, "30.00 seconds"},
      {"KivDefaultVolume", 100.0, 100, "100%", 99.2, 100.0, "100%"},
      {"KivDefaultVolume", 100.0, 100, "100%", 37.01, 38.0, "38%"},
      {"KivDefaultVolume", 42.4, 43, "42%", -1, 42.4, "42%"},
  };
  auto settings = open();
  ASSERT_TRUE(settings);
  for (const Case& c : cases) {
    Defaults().SetDouble(c.name, c.stored);
    auto row = cell<Projects::SettingsSliderCell>(*settings, c.name);
    ASSERT_TRUE(row) << c.name;
    // The setting was changed behind the open popover's back, so the cell is filled again by hand.
    // The item is looked up by name because it carries the range and format that the filling
    // needs.
    settings->fillCell(*row, *[&] {
      for (const auto& group : settings->settingGroups())
        for (const auto& item : group->items)
          if (item->settingName == c.name) return item;
      return std::shared_ptr<Projects::SettingsItem>();
    }());
    EXPECT_DOUBLE_EQ(row->slider()->value(), c.filledPosition) << c.name << " " << c.stored;
    EXPECT_EQ(row->sliderValueLabel()->text(), c.filledText);
    EXPECT_EQ(row->slider()->accessibilityLabel(), c.name);
    if (c.moveTo >= 0) {
      row->slider()->setValue(c.moveTo);
      row->slider()->sendActionsForControlEvents(UI::UIControlEventValueChanged);
    }
    // In the cases without a move this shows that filling a cell does not write back: 4.3 and 42.4
    // stay as stored, though the slider cannot stand on either.
    EXPECT_DOUBLE_EQ(Defaults().GetDouble(c.name), c.storedAfter) << c.name << " moved to " << c.moveTo;
    EXPECT_EQ(row->sliderValueLabel()->text(), c.textAfter);
  }
  EXPECT_EQ(settings->dismissAction(), 0) << "sliders add no actions";
}

// A setting of a kind its key does not hold shows as its default.
TEST_F(SettingsTest, ASettingOfAnotherKindShowsAsItsDefault) {
  // The odd values are put in before the opening, so the cells meet them the first time they are
  // filled. Each expected result below is what the row shows with no value of its own stored.
  Defaults().SetString("defaultPhotoDuration", "long");
  Defaults().SetStringList("KivDefaultVolume", {"loud"});
  Defaults().SetString("KivDefaultTimecode2", "fast");
  Defaults().SetStringList("kivMaintainAudioPitch", {"YES"});
  Defaults().SetString("defaultFitMode", "wide");
  auto settings = open();
  ASSERT_TRUE(settings);
  auto photo = cell<Projects::SettingsSliderCell>(*settings, "defaultPhotoDuration");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->sliderValueLabel()->text(), "4.00 seconds");
  EXPECT_DOUBLE_EQ(photo->slider()->value(), 12);
  auto volume = cell<Projects::SettingsSliderCell>(*settings, "KivDefaultVolume");
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->sliderValueLabel()->text(), "100%");
  auto rate = cell<Projects::SettingsStepperCell>(*settings, "KivDefaultTimecode2");
  ASSERT_TRUE(rate);
  EXPECT_EQ(rate->stepperValue()->text(), "30 fps");
  auto pitch = cell<Projects::SettingsSwitchCell>(*settings, "kivMaintainAudioPitch");
  ASSERT_TRUE(pitch);
  EXPECT_FALSE(pitch->switchControl()->isSelected());
  auto fit = cell<Projects::SettingsFitModeCell>(*settings, "defaultFitMode");
  ASSERT_TRUE(fit);
  EXPECT_TRUE(fit->buttonAspectFillFocus()->isSelected());
}

// Covers a range that gives just its two ends. The step is then a thousandth, there is no list of
// values, and the slider position is the value itself.
TEST_F(SettingsTest, ARangeWithoutAStepSnapsUpToThousandths) {
  showProjectPage();
  auto anchor = rootView();
  // Rows of a moment other than the app's own: a continuous range of 0 to 10.
  auto settings = std::dynamic_pointer_cast<SettingsController>(
      globals().commonStoryboard()->instantiateViewControllerWithIdentifier("settings-popover"));
  // The controller comes straight from the storyboard so that its groups can be replaced before it
  // is presented; the table is then built from the one custom row.
  ASSERT_TRUE(settings);
  auto item = Projects::SettingsItem::itemWithSettingName("customLevel", 0, Projects::sctSlider, "Level", "%0.3f", "0-10");
  settings->setSettingGroups({Projects::SettingsGroup::groupWithLabel("Special", {item})});
  Shell::KivStyle::presentPopoverWithViewController(settings, anchor->bounds(), anchor, 15, false, false, {});
  harness->runUntilIdle();
  Defaults().SetDouble("customLevel", 1.2345);
  auto row = cell<Projects::SettingsSliderCell>(*settings, "customLevel");
  ASSERT_TRUE(row);
  settings->fillCell(*row, *item);
  // "0-10" has no third part, which gives the step of 0.001. A range with a third part, like the
  // volume's, names its own step.
  EXPECT_DOUBLE_EQ(row->step, 0.001);
  EXPECT_TRUE(row->valueArray.empty());
  // 1.2345 lies between 1.234 and 1.235 and is taken up to the higher one. The comparison allows a
  // tiny difference because thousandths have no exact binary form.
  EXPECT_NEAR(row->slider()->value(), 1.235, 1e-12);
  EXPECT_EQ(row->slider()->maximumValue(), 10);
  // 2.0004 goes up to 2.001. 1.1 and 0.3 are whole thousandths already and must stay where they
  // are; rounding up must not push them on to 1.101 or 0.301.
  for (const auto& [position, stored] : {std::pair{2.0004, 2.001}, std::pair{1.1, 1.1}, std::pair{0.3, 0.3}}) {
    row->slider()->setValue(position);
    row->slider()->sendActionsForControlEvents(UI::UIControlEventValueChanged);
    EXPECT_NEAR(Defaults().GetDouble("customLevel"), stored, 1e-12) << position;
  }
}

// One popover stays open throughout, so the gathered actions and the stored values build up from
// step to step. The checks at the end depend on the last change made to each setting.
TEST_F(SettingsTest, SteppersSwitchesAndFitModes) {
  auto settings = open();
  ASSERT_TRUE(settings);
  // Steppers: the stored text picks the entry; a change stores the value part and adds the bits.
  auto preview = cell<Projects::SettingsStepperCell>(*settings, "kivPreviewResolution");
  ASSERT_TRUE(preview);
  // With nothing stored by the test the third of four entries is shown. The maximum is the last
  // position, 3, and not the number of entries.
  EXPECT_EQ(preview->stepperControl()->value(), 2);
  EXPECT_EQ(preview->stepperValue()->text(), "1280x720");
  EXPECT_EQ(preview->stepperControl()->maximumValue(), 3);
  step(*settings, "kivPreviewResolution", 0);
  EXPECT_EQ(Defaults().GetString("kivPreviewResolution"), "568");
  EXPECT_EQ(preview->stepperValue()->text(), "568x320");
  EXPECT_EQ(settings->dismissAction(), Projects::saPreviewResolution);
  auto rate = cell<Projects::SettingsStepperCell>(*settings, "KivDefaultTimecode2");
  ASSERT_TRUE(rate);
  EXPECT_EQ(rate->stepperValue()->text(), "30 fps");
  step(*settings, "KivDefaultTimecode2", 4);
  // The mode is kept as text although it looks like a number. Code that reads it as a string
  // relies on that.
  EXPECT_TRUE(std::holds_alternative<std::string>(*Defaults().Get("KivDefaultTimecode2")));
  EXPECT_EQ(Defaults().GetString("KivDefaultTimecode2"), "5");
  EXPECT_EQ(rate->stepperValue()->text(), "60 fps");
  // Back to "30 fps" at position 2. The next block needs this cell to stand at a known position
  // with a known text, and the file check at the end expects its value "3".
  step(*settings, "KivDefaultTimecode2", 2);
  EXPECT_EQ(settings->dismissAction(), Projects::saPreviewResolution) << "the new projects' rate adds nothing";

  // A stored text that matches no entry leaves a reused cell's position and text.
  Defaults().SetString("kivPreviewResolution", "777");
  // Fills the frame rate's cell as if the table had reused it for the preview row. The name and
  // the list of entries change, but "777" matches none of them, so position 2 and "30 fps" remain
  // from the earlier use. With no optional groups, group 2 is APP_SETTINGS.
  settings->fillCell(*rate, *settings->settingGroups()[2]->items[0]);
  EXPECT_EQ(rate->stepperControl()->value(), 2);
  EXPECT_EQ(rate->stepperValue()->text(), "30 fps");
  EXPECT_EQ(rate->settingName, "kivPreviewResolution");
  EXPECT_EQ(rate->displayArray.front(), "568x320");

  // Switches invert and store; only the pitch switch carries an action.
  auto pitch = cell<Projects::SettingsSwitchCell>(*settings, "kivMaintainAudioPitch");
  ASSERT_TRUE(pitch);
  EXPECT_FALSE(pitch->switchControl()->isSelected());
  pitch->switchControl()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_TRUE(pitch->switchControl()->isSelected());
  EXPECT_TRUE(Defaults().GetBool("kivMaintainAudioPitch"));
  EXPECT_EQ(settings->dismissAction(), Projects::saPreviewResolution | Projects::saMaintainAudioPitch);
  auto transitions = cell<Projects::SettingsSwitchCell>(*settings, "automaticTransitions");
  ASSERT_TRUE(transitions);
  // Pressed twice to return to off. The checks below then show that off is stored as a real
  // boolean and is not just an absent key.
  transitions->switchControl()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  transitions->switchControl()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_FALSE(Defaults().GetBool("automaticTransitions"));
  EXPECT_TRUE(std::holds_alternative<bool>(*Defaults().Get("automaticTransitions")));

  // Fit modes: the pressed button decides, exactly one is selected.
  auto fit = cell<Projects::SettingsFitModeCell>(*settings, "defaultFitMode");
  ASSERT_TRUE(fit);
  EXPECT_TRUE(fit->buttonAspectFillFocus()->isSelected()) << "3 is registered";
  // The pairs give the number stored for each button. They start with a mode that is not yet
  // selected, so the first press has to change something, and end with 3, which the file check
  // below expects.
  const std::pair<std::shared_ptr<Shell::UIKivPopButton>, int64_t> presses[] = {
      {fit->buttonAspectFill(), 1}, {fit->buttonStretch(), 2}, {fit->buttonAspectFit(), 0},
      {fit->buttonAspectFillFocus(), 3}};
  for (const auto& [button, mode] : presses) {
    EXPECT_EQ(button->accessibilityLabel(), "defaultFitMode");
    button->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
    EXPECT_EQ(Defaults().GetInteger("defaultFitMode"), mode);
    EXPECT_TRUE(std::holds_alternative<int64_t>(*Defaults().Get("defaultFitMode")));
    // The buttons come ordered by their stored number, so index and mode can be compared directly.
    const auto buttons = fit->buttonsByMode();
    for (int64_t i = 0; i < 4; ++i) EXPECT_EQ(buttons[size_t(i)]->isSelected(), i == mode) << mode;
  }
  EXPECT_EQ(settings->dismissAction(), Projects::saPreviewResolution | Projects::saMaintainAudioPitch);

  // Each change was stored at once: the file holds the last values.
  UserDefaults stored(Defaults().Path());
  EXPECT_EQ(stored.GetString("kivPreviewResolution"), "777") << "set by the test itself, stored with the next change";
  EXPECT_EQ(stored.GetString("KivDefaultTimecode2"), "3");
  EXPECT_TRUE(stored.GetBool("kivMaintainAudioPitch"));
  EXPECT_FALSE(stored.GetBool("automaticTransitions"));
  EXPECT_EQ(stored.GetInteger("defaultFitMode"), 3);
}

// A changed setting is in the file as soon as its control has answered (a slider's once its drag
// has ended): a process killed right after the change (the case run again as a child, with
// nothing saved at its end) leaves it for the next run.
TEST_F(SettingsTest, EveryChangedSettingOutlivesAKillRightAfterIt) {
  // `what` names the case in failure messages and is also the role handed to the child, so each
  // must be unique. `change` runs in the child and `check` in the parent.
  struct Case {
    const char* what;
    std::function<void(SettingsController&)> change;
    std::function<void(const UserDefaults&)> check;
  };
  const Case cases[] = {
      {"the photo length, dragged",
       [this](SettingsController& settings) {
         auto slider = cell<Projects::SettingsSliderCell>(settings, "defaultPhotoDuration")->slider();
         // Touch down and touch up around the change make it a drag, whose value is written when
         // the finger lifts. The next case sends the change alone, and that has to be written at
         // once.
         slider->sendActionsForControlEvents(UI::UIControlEventTouchDown);
         slider->setValue(14);  // the entry "6"
         slider->sendActionsForControlEvents(UI::UIControlEventValueChanged);
         slider->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
       },
       [](const UserDefaults& stored) { EXPECT_DOUBLE_EQ(stored.GetDouble("defaultPhotoDuration"), 6.0); }},
      {"the title length, set without a drag",
       [this](SettingsController& settings) {
         auto slider = cell<Projects::SettingsSliderCell>(settings, "defaultTitleDuration")->slider();
         slider->setValue(13);  // the entry "5"
         slider->sendActionsForControlEvents(UI::UIControlEventValueChanged);
       },
       [](const UserDefaults& stored) { EXPECT_DOUBLE_EQ(stored.GetDouble("defaultTitleDuration"), 5.0); }},
      {"automatic transitions",
       [this](SettingsController& settings) {
         cell<Projects::SettingsSwitchCell>(settings, "automaticTransitions")
             ->switchControl()
             ->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
       },
       [](const UserDefaults& stored) { EXPECT_TRUE(stored.GetBool("automaticTransitions")); }},
      {"the fit mode",
       [this](SettingsController& settings) {
         cell<Projects::SettingsFitModeCell>(settings, "defaultFitMode")
             ->buttonStretch()
             ->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
       },
       [](const UserDefaults& stored) { EXPECT_EQ(stored.GetInteger("defaultFitMode"), 2); }},
      {"the preview size", [this](SettingsController& settings) { step(settings, "kivPreviewResolution", 3); },
       [](const UserDefaults& stored) { EXPECT_EQ(stored.GetString("kivPreviewResolution"), "1920"); }},
      {"the frame rate", [this](SettingsController& settings) { step(settings, "KivDefaultTimecode2", 1); },
       [](const UserDefaults& stored) { EXPECT_EQ(stored.GetString("KivDefaultTimecode2"), "1"); }},
      {"the pitch",
       [this](SettingsController& settings) {
         cell<Projects::SettingsSwitchCell>(settings, "kivMaintainAudioPitch")
             ->switchControl()
             ->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
       },
       [](const UserDefaults& stored) { EXPECT_TRUE(stored.GetBool("kivMaintainAudioPitch")); }},
      {"the help, switched at the closing",
       [this](SettingsController& settings) {
         press(settings, "showPopupHelp");
         // The help value is switched by the closing and not by the press. Without this run the
         // process would be killed before anything had changed.
         harness->runUntilIdle();
       },
       [](const UserDefaults& stored) {
         // The key's presence is checked apart from its value, so that an absent key cannot pass
         // for a stored false.
         ASSERT_TRUE(stored.Get("showPopupHelp"));
         EXPECT_FALSE(stored.GetBool("showPopupHelp"));
       }},
  };
  // The child: the change its role names, then the kill.
  for (const Case& c : cases) {
    // In the parent the role matches no case, so this loop does nothing there and the test goes on
    // to start the children.
    if (TestSupport::ChildRole() != c.what) continue;
    auto settings = open();
    if (!settings) _exit(1);
    c.change(*settings);
    // SIGKILL cannot be caught, so no destructor, exit handler or buffered write gets a chance to
    // save the setting late. A child with a failed check skips the kill and leaves with 1, which
    // the parent can tell apart.
    if (!::testing::Test::HasFailure()) kill(getpid(), SIGKILL);
    _exit(1);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int status = TestSupport::RunCaseAsChild(c.what);
    // Death by exactly this signal shows that the child got through its change. A child that exits
    // normally, with any code, fails the case.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // What the next run reads.
    UserDefaults stored(Defaults().Path());
    c.check(stored);
    // Each case starts without a file, so a value found after the next child was written by that
    // child.
    std::filesystem::remove(Defaults().Path());
  }
}

// A slider dragged over many steps shows each value and sets it in memory as it goes, and writes
// the settings file once, when the finger lifts.
TEST_F(SettingsTest, ASliderDraggedOverFiftyStepsStoresTheFileOnce) {
  auto settings = open();
  ASSERT_TRUE(settings);
  auto row = cell<Projects::SettingsSliderCell>(*settings, "KivDefaultVolume");
  ASSERT_TRUE(row);
  auto slider = row->slider();
  // Every store of the file ends with the file written or moved into place under its name.
  const std::filesystem::path file = Defaults().Path();
  // The folder has to exist before it can be watched. It is the folder that is watched, because
  // the file may not exist yet and a store may replace it with a new one, which a watch on the
  // file itself would not follow.
  std::filesystem::create_directories(file.parent_path());
  // Non-blocking, so that reading an empty queue returns an error and ends the counting loop
  // instead of waiting for a store that never comes.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The two events cover both ways of storing: a finished file moved to this name, and the file
  // written in place and closed.
  ASSERT_GE(inotify_add_watch(watch, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  // Counts the stores since the last call, as reading takes the events off the queue. Each check
  // below therefore stands for its own stretch of the test.
  const auto stores = [&] {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        // Other files in the folder, such as a temporary one written before a move, raise events
        // as well; the name keeps them out of the count.
        if (event->len > 0 && file.filename() == event->name) ++count;
        // Events vary in length, since each is followed by its file name padded to `len` bytes.
        // The next one starts after the header and that name.
        at += sizeof(inotify_event) + event->len;
      }
    }
    return count;
  };

  const UI::Rect bounds = slider->bounds();
  // The thumb's place is asked of the slider itself, so the touch lands on it whatever the layout.
  // Converting to a null view gives window coordinates, which the harness's touches use.
  const UI::Rect thumb = slider->thumbRectForBounds(bounds, slider->trackRectForBounds(bounds), slider->value());
  UI::Point at = slider->convertPointToView({thumb.MidX(), thumb.MidY()}, nullptr);
  harness->touchDown(at);
  std::vector<std::string> shown;
  // Fifty moves of 2 points drag the thumb 100 points to the right. The label is noted after each
  // move, and all fifty texts must differ, so a display that lags or skips an update is caught.
  for (int step = 0; step < 50; ++step) {
    at.x += 2;
    harness->touchMove(at);
    shown.push_back(row->sliderValueLabel()->text());
  }
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 50u) << "each step shows its value";
  EXPECT_DOUBLE_EQ(Defaults().GetDouble("KivDefaultVolume"), row->currentValue) << "in memory as it goes";
  // The drag began at the default of 100 percent and went right, so a higher value proves that the
  // slider really followed the finger.
  EXPECT_GT(row->currentValue, 100);
  EXPECT_EQ(stores(), 0) << "nothing written while the finger holds the slider";
  harness->touchUp(at);
  EXPECT_EQ(stores(), 1);
  EXPECT_DOUBLE_EQ(UserDefaults(Defaults().Path()).GetDouble("KivDefaultVolume"), row->currentValue);
  // A tap on the track is a change of its own, stored at once.
  harness->tap(slider->convertPointToView({bounds.size.width * 0.9, bounds.MidY()}, nullptr));
  harness->advance(0.5);
  EXPECT_EQ(stores(), 1);
  EXPECT_DOUBLE_EQ(UserDefaults(Defaults().Path()).GetDouble("KivDefaultVolume"), row->currentValue);
  // A slider still held as the popover closes stores what it shows.
  const UI::Rect moved = slider->thumbRectForBounds(bounds, slider->trackRectForBounds(bounds), slider->value());
  at = slider->convertPointToView({moved.MidX(), moved.MidY()}, nullptr);
  harness->touchDown(at);
  for (int step = 0; step < 3; ++step) {
    // Moves back to the left, so that the held value differs from the one already in the file and
    // the closing has something new to store.
    at.x -= 4;
    harness->touchMove(at);
  }
  EXPECT_EQ(stores(), 0);
  Shell::KivStyle::dismissPopover(false);
  harness->runUntilIdle();
  EXPECT_EQ(stores(), 1);
  // The row is still held by this test, so its last value can be read and compared after the
  // popover has gone.
  EXPECT_DOUBLE_EQ(UserDefaults(Defaults().Path()).GetDouble("KivDefaultVolume"), row->currentValue);
  // Ends the harness's touch after the popover has closed, with the slider it began on no longer
  // shown.
  harness->touchUp(at);
  close(watch);
}

// A change the file cannot take stays in memory, is logged, and goes to the file with the next one.
TEST_F(SettingsTest, AChangeTheFileCannotTakeIsLoggedAndStoredWithTheNext) {
  auto settings = open();
  ASSERT_TRUE(settings);
  std::vector<std::string> lines;
  // Collects the lines of the system log. The sink is removed right after the failing change, so
  // the count below covers that one store and nothing keeps hold of the local list.
  PI_SystemLog_SetSink([&](std::string_view line) { lines.emplace_back(line); });
  // The file's data cannot reach the disk.
  TestSupport::MoveStepRecorder moves;
  // Makes the sync step of a store fail with an input/output error until it is set back to 0
  // further down.
  moves.Fail("sync", EIO);
  auto transitions = cell<Projects::SettingsSwitchCell>(*settings, "automaticTransitions");
  ASSERT_TRUE(transitions);
  transitions->switchControl()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  PI_SystemLog_SetSink({});
  EXPECT_TRUE(Defaults().GetBool("automaticTransitions"));
  // A store that fails at the sync leaves nothing under the settings file's name, so a later run
  // cannot read a half-written file.
  EXPECT_FALSE(std::filesystem::exists(Defaults().Path()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[AREA_UIGLOBALS,LOG_ERROR] the setting \"automaticTransitions\" could not be stored"),
            std::string::npos)
      << lines[0];
  moves.Fail("sync", 0);
  // Changing any setting stores all of them. The preview size is what triggers this store, and the
  // earlier switch reaches the file along with it.
  step(*settings, "kivPreviewResolution", 0);
  UserDefaults stored(Defaults().Path());
  EXPECT_TRUE(stored.GetBool("automaticTransitions"));
  EXPECT_EQ(stored.GetString("kivPreviewResolution"), "568");
}

// A control's handler finds its row through the accessibility label and the visible cells. Where
// no such cell is on screen, the event must have no effect.
TEST_F(SettingsTest, AControlWhoseCellIsNotShownIsIgnored) {
  auto settings = open();
  ASSERT_TRUE(settings);
  UI::UIStepper stray;
  stray.setAccessibilityLabel("kivPreviewResolution");
  // Scrolls to the top so that "credits", the last row of the table, is out of view. The check
  // after it makes sure of that, as the test would mean nothing otherwise.
  auto shownAtTop = cell<Projects::SettingsButtonCell>(*settings, "showPopupHelp");
  ASSERT_TRUE(shownAtTop);
  ASSERT_FALSE(SettingsController::findVisibleCellForSettingName("credits", *settings->tableView()));
  stray.setAccessibilityLabel("credits");
  settings->stepperChanged(stray);
  // Neither handler may react. Taken for the credits row this press would open the credits, and
  // taken for an ordinary button it would close the popover.
  settings->pressedButton(stray);
  EXPECT_EQ(settings->dismissAction(), 0);
  EXPECT_TRUE(shown()) << "still open";
}

TEST(SettingsHeader, TheLabelIsInsetEighteenAtTheSidesWhateverTheWidth) {
  for (double width : {120.0, 320.0, 400.0, 1000.0}) {
    auto header = std::make_shared<Projects::SettingsHeaderView>();
    header->setFrame(UI::Rect(0, 0, width, 40));
    header->layoutIfNeeded();
    // Laid out a second time on purpose: the insets must be measured from the header's size each
    // time and not added to the label's last frame.
    header->layoutSubviews();
    // The insets are 18 at each side and 2 at the top and bottom. A header 320 wide and 40 high
    // gives a label 284 wide and 36 high.
    EXPECT_EQ(header->label()->frame(), UI::Rect(18, 2, width - 36, 36)) << width;
    EXPECT_EQ(header->label()->textAlignment(), UI::NSTextAlignment::Left);
    EXPECT_EQ(header->label()->superview(), header->contentView());
    EXPECT_EQ(header->contentView()->backgroundColor(), Shell::KivStyle::getKivColor(46));
    EXPECT_EQ(header->label()->textColor(), *Shell::KivStyle::getKivColor(47));
  }
}

// The stepper changes just the stored text while the popover is open. After the closing that text
// is compared with the timeline's mode, and a post is made if they differ.
TEST_F(SettingsTest, AChangedProjectRateIsPostedOnceAfterTheClosing) {
  struct Case {
    std::vector<int> steps;  // stepper positions: 0 24 fps, 1 25, 2 30, 3 50, 4 60
    std::vector<int> posts;
    int modeAfter;
  };
  // Steps 1 and then 2 pass through 25 fps and come back to 30, so nothing is posted. Steps 4 and
  // then 3 end at 50 fps, mode 4, with one post for the two changes.
  const Case cases[] = {
      {{1}, {Shell::KivUpdateTypeTimecode}, 1},
      {{1, 2}, {}, 3},
      {{}, {}, 3},
      {{4, 3}, {Shell::KivUpdateTypeTimecode}, 4},
  };
  for (const Case& c : cases) {
    openEditor(3);
    // Registered after the editor has opened, so updates caused by the opening itself are not in
    // the list.
    auto updates = recordUpdates();
    auto settings = open();
    ASSERT_TRUE(settings);
    EXPECT_EQ(Defaults().GetString("KivProjectTimecode"), "3");
    for (int position : c.steps) step(*settings, "KivProjectTimecode", position);
    Shell::KivStyle::dismissPopover(true);
    EXPECT_TRUE(tracked("Settings/dismissed"));
    // The closing is tracked at once, but the new mode waits for the main queue. The lines after
    // the run check the other side of that border.
    EXPECT_EQ(globals().timeline()->GetTimecode(), 3) << "nothing changes before the hop";
    harness->runUntilIdle();
    EXPECT_EQ(updates->types, c.posts);
    EXPECT_EQ(globals().timeline()->GetTimecode(), c.modeAfter);
    EXPECT_EQ(globals().timeCode(), c.modeAfter) << "the globals object follows the new mode";
    // Back to the project page, so that the next case opens a new editor with mode 3 and does not
    // inherit this one's rate.
    globals().switchToProjects();
    harness->advance(1);
  }
}

// Changed settings and a pressed button can meet in one closing. The setting updates go out first,
// and the button's own action follows.
TEST_F(SettingsTest, PreviewAndPlaybackArePostedBeforeTheRebuildInOneClosing) {
  auto editor = openEditor(3);
  auto updates = recordUpdates();
  auto marked = openLibraryWithMarkedAsset();
  ASSERT_TRUE(marked);
  auto access = recordingLibrary();
  auto settings = open();
  ASSERT_TRUE(settings);
  step(*settings, "kivPreviewResolution", 3);
  auto pitch = cell<Projects::SettingsSwitchCell>(*settings, "kivMaintainAudioPitch");
  pitch->switchControl()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  press(*settings, "rebuild");
  EXPECT_FALSE(shown()) << "a button row closes the popover";
  // The marked asset is still there, so the press alone has not touched the library; emptying it
  // belongs to the queued part of the closing.
  EXPECT_EQ(LibraryModel::GetAssetLibrary()->GetAssetCount(LibraryModel::atUndefined), 1) << "not before the hop";
  harness->runUntilIdle();
  // The size and the pitch were both changed, yet a single preview update stands for the two of
  // them, ahead of the rebuild's.
  EXPECT_EQ(updates->types, (std::vector<int>{Shell::KivUpdateTypePreviewResolution, Shell::KivUpdateTypeRebuild}));
  EXPECT_EQ(LibraryModel::GetAssetLibrary()->GetAssetCount(LibraryModel::atUndefined), 0) << "cleared";
  EXPECT_EQ(access->calls, std::vector<std::string>{"begin"}) << "and built anew behind the progress screen";
  EXPECT_TRUE(globals().hasStartedRebuild);
}

TEST_F(SettingsTest, NoRebuildWhileTheLibraryIsBeingRead) {
  auto marked = openLibraryWithMarkedAsset();
  auto access = recordingLibrary();
  // Pretends that a read of the device's media is still running. The rebuild must then do neither
  // of its halves: the library keeps its asset and no new read begins.
  access->enumerating = true;
  auto settings = open();
  ASSERT_TRUE(settings);
  press(*settings, "rebuild");
  harness->runUntilIdle();
  EXPECT_EQ(LibraryModel::GetAssetLibrary()->GetAssetCount(LibraryModel::atUndefined), 1)
      << "emptied under a running read, the library would stay half read";
  EXPECT_TRUE(access->calls.empty());
}

// Presses add their bits to one value, so the order of pressing is lost, and the closing tests the
// bits in an order of its own. The cases show it: help comes before the temporary files, these
// before the shared files, and these before the marks.
TEST_F(SettingsTest, OnlyTheFirstActionInTheFixedOrderRuns) {
  struct Case {
    std::vector<std::string> pressed;  // in one turn, before the closing's hop
    int alertType;
    bool helpToggled;
    bool marksCleared;
  };
  const Case cases[] = {
      {{"cleanup"}, Shell::KivAlertCleanup, false, false},
      {{"cleanupdocs"}, Shell::KivAlertCleanupShare, false, false},
      {{"clearmarks", "cleanupdocs"}, Shell::KivAlertCleanupShare, false, false},
      {{"cleanup", "showPopupHelp"}, Shell::KivAlertNone, true, false},
      {{"cleanupdocs", "cleanup"}, Shell::KivAlertCleanup, false, false},
      {{"clearmarks"}, Shell::KivAlertNone, false, true},
  };
  auto marked = openLibraryWithMarkedAsset();
  for (const Case& c : cases) {
    // Each case starts from the same marks and with help on, whatever the case before it changed.
    marked->SetMarks(600, 1200, true);
    Defaults().SetBool("showPopupHelp", true);
    auto settings = open();
    ASSERT_TRUE(settings);
    globals().helpManager()->setHelpVisible(true);
    for (const auto& name : c.pressed) {
      // The first press has already queued the closing. Passing false keeps the queue waiting, so
      // the second button can still be pressed in the same turn.
      auto row = cell<Projects::SettingsButtonCell>(*settings, name, false);
      ASSERT_TRUE(row) << name;
      settings->pressedButton(*row->button());
    }
    harness->runUntilIdle();
    EXPECT_EQ(globals().currentAlertType, c.alertType) << c.pressed.front();
    if (auto alert = globals().currentAlert()) {
      EXPECT_EQ(alert->title(), c.alertType == Shell::KivAlertCleanup ? "Clean Up Temporary Files" : "Clean Up Shared Files");
      // Answers the alert with its first button, so that it does not stay up into the next case.
      globals().alertViewClickedButtonAtIndex(0);
    }
    // Help starts as on, so the expected value is simply the opposite of `helpToggled`. The
    // setting and the help manager must agree.
    EXPECT_EQ(Defaults().GetBool("showPopupHelp"), !c.helpToggled);
    EXPECT_EQ(globals().helpManager()->helpVisible(), !c.helpToggled);
    auto asset = LibraryModel::GetAssetLibrary()->GetAssetForURL("file:///holiday.mov");
    EXPECT_EQ(asset->GetMarkIn(), c.marksCleared ? 0 : 600);
    EXPECT_EQ(asset->GetMarkOut(), c.marksCleared ? 0 : 1200);
  }
}

TEST_F(SettingsTest, ClearedMarksReloadTheEditorsAlbumAndShowTheTimeline) {
  auto editor = openEditor();
  auto marked = openLibraryWithMarkedAsset();
  // The asset whose marks are cleared is also the one selected in the editor, so the editor has
  // reason to leave it and show the timeline.
  globals().setSelectedAsset(marked);
  auto settings = open();
  ASSERT_TRUE(settings);
  press(*settings, "clearmarks");
  harness->runUntilIdle();
  // The order matters: the album is reloaded first and the player switched after it. The fake
  // editor writes both calls into the fixture's log.
  EXPECT_EQ(log, (std::vector<std::string>{"album", "timeline player"}));
  EXPECT_EQ(LibraryModel::GetAssetLibrary()->GetAssetForURL("file:///holiday.mov")->GetMarkIn(), 0);
}

// Of the button rows this is the one that leaves the popover open. The credits become a child of
// the settings controller, inside its view, and the closing later finds no action to run.
TEST_F(SettingsTest, CreditsOpenOverThePopoverAndAddNoAction) {
  int completions = 0;
  auto settings = open([&] { ++completions; });
  ASSERT_TRUE(settings);
  press(*settings, "credits");
  EXPECT_TRUE(shown()) << "the popover stays open";
  ASSERT_EQ(settings->childViewControllers().size(), 1u);
  auto credits = std::dynamic_pointer_cast<Projects::CreditsController>(settings->childViewControllers()[0]);
  ASSERT_TRUE(credits);
  EXPECT_EQ(credits->view()->superview(), settings->view());
  EXPECT_EQ(settings->dismissAction(), 0);
  harness->advance(1);
  // The handler is called directly, because the Done button is hidden on the tablet profile that
  // this test uses.
  settings->pressedDone(*settings->doneButton());
  harness->runUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(globals().currentAlertType, Shell::KivAlertNone);
  EXPECT_FALSE(globals().hasStartedRebuild);
}

// The row's label is fixed at the opening, but the value is negated as it stands at the closing.
// Here the row says "hide" and the press still turns help on, because help went off in between.
TEST_F(SettingsTest, TheHelpRowTogglesTheValueAtClosingAndTheCompletionComesLast) {
  Defaults().SetBool("showPopupHelp", true);
  std::vector<std::string> order;
  // Notes the state of help at the moment it is called, which proves that the completion runs
  // after the toggle.
  auto settings = open([&] {
    order.push_back(std::string("completion, help ") + (globals().helpManager()->helpVisible() ? "on" : "off"));
  });
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->settingGroups()[0]->items[0]->displayLabel, "HIDE_HELP");
  // Switched off elsewhere while the popover is open (a close bubble).
  Defaults().SetBool("showPopupHelp", false);
  globals().helpManager()->setHelpVisible(false);
  press(*settings, "showPopupHelp");
  EXPECT_TRUE(order.empty()) << "the completion waits for the hop";
  harness->runUntilIdle();
  EXPECT_TRUE(Defaults().GetBool("showPopupHelp")) << "the negation of the value at closing";
  EXPECT_EQ(order, std::vector<std::string>{"completion, help on"});
}

TEST_F(SettingsTest, TheDebugLogRowMailsTheLog) {
  // Needed before the opening: the "Debugging" group exists just while file logging is on.
  PI_Log_SetFileLogging(true);
  std::filesystem::create_directories(Foundation::CachesFolder());
  // Puts a log in the caches folder for the row to send; the folder itself may not exist in a new
  // test home.
  std::ofstream(Foundation::CachesFolder() + "/DebugLog.txt") << "[AREA_UIAPP,LOG_ERROR] a line\r\n";
  Shell::SetCanSendMailForTesting([] { return true; });
  auto settings = open();
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->settingGroups()[0]->displayLabel, "Debugging");
  // The log row has an empty setting name, so it is found by that.
  auto row = cell<Projects::SettingsButtonCell>(*settings, "");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->button()->currentTitle(), "Send Debug Logs");
  settings->pressedButton(*row->button());
  harness->runUntilIdle();
  EXPECT_TRUE(globals().mailComposer()) << "the composer is up";
  Shell::SetCanSendMailForTesting({});
}

class PhoneSettingsTest : public SettingsTest {
 protected:
  // Picks the phone profile for the inherited fixture; the helpers work the same on both profiles.
  PhoneSettingsTest() : SettingsTest(Phone()) {}
};

// The goldens of a deployment that gives the help pages and of one that gives none.
struct GoldenDeployment {
  const char* deployment;
  // Starts with a slash, as it is appended straight to the folder of the golden images.
  const char* golden;
};

TEST_F(PhoneSettingsTest, APhonePanelWithItsDoneButton) {
  for (const GoldenDeployment& g : {GoldenDeployment{kHelpPages, "/settings-phone.png"},
                                    GoldenDeployment{"{}", "/settings-phone-without-pages.png"}}) {
    SCOPED_TRACE(g.golden);
    // Set before `open()`, because the rows are built at the opening; afterwards the link rows
    // would not follow.
    TestSupport::UseDeployment(g.deployment);
    int completions = 0;
    auto settings = open([&] { ++completions; });
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->preferredContentSize(), (UI::Size{320, 480}));
    ASSERT_TRUE(settings->doneButton());
    EXPECT_FALSE(settings->doneButton()->isHidden());
    EXPECT_EQ(settings->titlelabel()->text(), "Settings");
    EXPECT_TRUE(Shell::KivStyle::popoverDimmingView());
    // The image is taken before Done is pressed, with the whole panel up. The two goldens differ
    // by the forums and tutorials rows.
    EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), std::string(TARNWICK_PROJECTS_GOLDEN_DIR) + g.golden));
    settings->doneButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
    harness->advance(1);
    // Counted per opening, since the counter is local to the loop: Done must call the completion
    // exactly once.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(shown());
  }
}

// A tablet shows the settings in a system popover of 400 by 700 and keeps the Done button hidden.
// The test closes it by code between the two deployments, without animation.
TEST_F(SettingsTest, ATabletPopoverWithoutDoneButton) {
  for (const GoldenDeployment& g : {GoldenDeployment{kHelpPages, "/settings-tablet.png"},
                                    GoldenDeployment{"{}", "/settings-tablet-without-pages.png"}}) {
    SCOPED_TRACE(g.golden);
    TestSupport::UseDeployment(g.deployment);
    auto settings = open();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->preferredContentSize(), (UI::Size{400, 700}));
    EXPECT_TRUE(settings->doneButton()->isHidden());
    ASSERT_TRUE(Shell::KivStyle::systemPopover());
    EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), std::string(TARNWICK_PROJECTS_GOLDEN_DIR) + g.golden));
    Shell::KivStyle::dismissPopover(false);
    harness->runUntilIdle();
  }
}

}  // namespace
}  // namespace ProjectsTest
