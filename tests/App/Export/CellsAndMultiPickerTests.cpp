// The picker cell's titles and the multi-pick popover: what it shows, what a tap toggles, what it
// reports when it goes, and the groups row of the form that uses it.
#include <algorithm>

#include "App/Export/ExportMetadataCells.h"
#include "App/Export/ExportMultiPickerController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "ExportFixture.h"
#include "Host/UI/UIPopoverController.h"

namespace ExportTest {
namespace {

using Export::ExportMultiPickerController;
using Export::ExportPickerCell;
using namespace WebEngine;
using Names = std::vector<std::string>;

// The two lists run in parallel: the entry at an index in displayStrings names the value at the
// same index in valueStrings, so "c4b" is shown as "Class 4b". An entry added to one list needs
// its partner in the other.
std::shared_ptr<ExportPickerCell> GroupsCell() {
  auto cell = std::make_shared<ExportPickerCell>(ExportPickerCell::kMultiIdentifier);
  cell->metaKey = WEMetadataGroups;
  cell->displayStrings = {"Class 4a", "Class 4b", "Teachers"};
  cell->valueStrings = {"c4a", "c4b", "t"};
  return cell;
}

TEST(PickerCell, ChosenValuesReadInTheListsOrderAndNoneReadsTheKeysPrompt) {
  struct Case {
    std::set<std::string> chosen;
    std::string title;
  };
  // Sets with known values give their display names joined by a comma and a space. "zz" matches
  // nothing in valueStrings, so it ends in the same prompt as the empty set.
  const Case cases[] = {
      {{}, "Choose Groups"},
      {{"t", "c4a"}, "Class 4a, Teachers"},
      {{"c4b"}, "Class 4b"},
      {{"zz"}, "Choose Groups"},
      {{"t", "c4b", "c4a"}, "Class 4a, Class 4b, Teachers"},
  };
  // One cell serves all the cases in turn, so each title must replace the last one. The fourth
  // case proves that the prompt comes back after "Class 4b" was shown.
  auto cell = GroupsCell();
  for (const Case& c : cases) {
    cell->setDisplayFromSet(c.chosen);
    EXPECT_EQ(cell->pickerButton()->currentTitle(), c.title);
  }
}

TEST(PickerCell, AValueOutsideTheListKeepsTheTitle) {
  auto cell = std::make_shared<ExportPickerCell>();
  cell->metaKey = "empResolutionPreset";
  cell->displayStrings = {"LOW", "HD1080"};
  cell->valueStrings = {"LOW", "HD1080"};
  // A title found in neither list is set first, so that an untouched title can be told from a
  // cleared one.
  cell->pickerButton()->setTitle(std::string("As it was"), UI::UIControlStateNormal);
  cell->setDisplayFromValue("MEDIUM");
  EXPECT_EQ(cell->pickerButton()->currentTitle(), "As it was");
  // The display string is "HD1080" but the button reads "HD 1080p", so the list entry is not
  // copied to the title as it stands.
  cell->setDisplayFromValue("HD1080");
  EXPECT_EQ(cell->pickerButton()->currentTitle(), "HD 1080p") << "the display name, localised";
  cell->prepareForReuse();
  EXPECT_EQ(cell->pickerButton()->currentTitle(), "") << "a reused cell shows nothing of its last row";
}

// Keeps the reports in the order they come. Tests compare the whole list, so a second report, or
// one of each kind, fails as surely as a wrong one.
class RecordingPicker : public Export::ExportMultiPickerDelegateProtocol {
 public:
  std::vector<std::string> calls;
  std::set<std::string> picked;
  void exportMultiPickComplete(ExportMultiPickerController& picker) override {
    calls.push_back("complete");
    // Copies the set at the moment of the report, so later changes to the shared set do not reach
    // what was recorded.
    picked = *picker.pickedValues();
  }
  void exportMultiPickCancelled(ExportMultiPickerController&) override { calls.push_back("cancelled"); }
};

class MultiPickerTest : public ExportFixture {
 protected:
  explicit MultiPickerTest(const UI::ScreenProfile& profile = Tablet()) : ExportFixture(profile) {}
  // The fixture and the picker share one set, which lets a test watch each tap through
  // pickedValues while the picker is still open. The clock is moved on before the picker is looked
  // up, and the result is null if none is found.
  std::shared_ptr<ExportMultiPickerController> present(const Names& display, const Names& values,
                                                       std::set<std::string> picked) {
    pickedValues = std::make_shared<std::set<std::string>>(std::move(picked));
    ExportMultiPickerController::presentPopoverFromRect(UI::Rect(100, 100, 50, 30), globals().rootViewController()->view(),
                                                        "Groups", display, values, pickedValues, recorder);
    harness->advance(0.5);
    return shown();
  }
  // Looks in the system popover first and falls back to the root controller's children. A popover
  // with some other content gives null at once, without the children being searched.
  std::shared_ptr<ExportMultiPickerController> shown() {
    if (auto popover = Shell::KivStyle::systemPopover())
      return std::dynamic_pointer_cast<ExportMultiPickerController>(popover->contentViewController());
    const auto& root = globals().rootViewController();
    for (const auto& child : root->childViewControllers())
      if (auto picker = std::dynamic_pointer_cast<ExportMultiPickerController>(child)) return picker;
    return nullptr;
  }
  // The assertion leaves only this helper when the row has no cell; the calling test carries on.
  void tapRow(ExportMultiPickerController& picker, int row) {
    auto cell = picker.tableView()->cellForRowAtIndexPath(UI::NSIndexPath::forRow(row, 0));
    ASSERT_TRUE(cell) << row;
    harness->tap(harness->centerOf(*cell));
    harness->runUntilIdle();
  }
  // A row without a cell counts as not ticked.
  bool ticked(ExportMultiPickerController& picker, int row) {
    auto cell = picker.tableView()->cellForRowAtIndexPath(UI::NSIndexPath::forRow(row, 0));
    return cell && cell->accessoryType() == UI::UITableViewCellAccessoryType::Checkmark;
  }
  // Time is moved on after the dismissal, before callers read the recorder or the form.
  void close() {
    Shell::KivStyle::dismissPopover(true);
    harness->advance(0.5);
  }
  std::shared_ptr<RecordingPicker> recorder = std::make_shared<RecordingPicker>();
  // Null until present() runs. The groups row test opens its picker through the form and never
  // sets this.
  std::shared_ptr<std::set<std::string>> pickedValues;
};

TEST_F(MultiPickerTest, ClosedUntouchedItReportsCancelled) {
  auto picker = present({"Class 4a", "Teachers"}, {"c4a", "t"}, {"t"});
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->titleLabel()->text(), "Choose Groups");
  EXPECT_EQ(picker->preferredContentSize(), (UI::Size{380, 610}));
  EXPECT_TRUE(picker->doneButton()->isHidden()) << "a tap outside closes it on a tablet";
  EXPECT_FALSE(ticked(*picker, 0));
  EXPECT_TRUE(ticked(*picker, 1));
  EXPECT_EQ(picker->tableView()->cellForRowAtIndexPath(UI::NSIndexPath::forRow(0, 0))->textLabel()->text(), "Class 4a");
  close();
  EXPECT_EQ(recorder->calls, Names{"cancelled"});
}

// The set goes from {t} to {c4a, t} and back to {t}. The report is still "complete", because what
// counts is that something was toggled, not whether the final set differs from the first.
TEST_F(MultiPickerTest, TickingAndUntickingReportsCompleteWithTheSetAsItWas) {
  auto picker = present({"Class 4a", "Teachers"}, {"c4a", "t"}, {"t"});
  ASSERT_TRUE(picker);
  tapRow(*picker, 0);
  EXPECT_TRUE(ticked(*picker, 0));
  EXPECT_EQ(*pickedValues, (std::set<std::string>{"c4a", "t"})) << "the caller's set is changed in place";
  tapRow(*picker, 0);
  EXPECT_FALSE(ticked(*picker, 0));
  EXPECT_TRUE(picker->selectionChanged());
  close();
  EXPECT_EQ(recorder->calls, Names{"complete"});
  EXPECT_EQ(recorder->picked, (std::set<std::string>{"t"}));
}

TEST_F(MultiPickerTest, AnEmptyListCanOnlyBeClosed) {
  auto picker = present({}, {}, {});
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 0);
  close();
  EXPECT_EQ(recorder->calls, Names{"cancelled"});
}

// Changes only the screen profile; presenting, finding and tapping work through the inherited
// helpers.
class PhoneMultiPickerTest : public MultiPickerTest {
 protected:
  PhoneMultiPickerTest() : MultiPickerTest(Phone()) {}
};

TEST_F(PhoneMultiPickerTest, APhonePanelWithItsDoneButton) {
  auto picker = present({"Class 4a"}, {"c4a"}, {});
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->preferredContentSize(), (UI::Size{320, 480}));
  ASSERT_FALSE(picker->doneButton()->isHidden());
  tapRow(*picker, 0);
  // Done closes the panel here, so close() is not called. The single "complete" also shows that
  // the button and the closing do not each send a report.
  picker->doneButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  harness->advance(0.5);
  EXPECT_EQ(recorder->calls, Names{"complete"});
  EXPECT_EQ(recorder->picked, (std::set<std::string>{"c4a"}));
}

TEST_F(MultiPickerTest, TheGroupsRowOfThePortalTakesThePickInTheProvidersOrder) {
  auto s = service("Brannoway", WEProviderTypePortal);
  s->keys = {WEMetadataTitle, WEMetadataGroups};
  s->displayNames[WEMetadataGroups] = {"Class 4a", "Class 4b", "Teachers"};
  s->values[WEMetadataGroups] = {"c4a", "c4b", "t"};
  auto form = open("Brannoway", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  // Rows follow the order of the service's keys: the title is row 0 and the groups are row 1.
  auto groups = std::dynamic_pointer_cast<ExportPickerCell>(form->cellForRow(1));
  ASSERT_TRUE(groups);
  EXPECT_EQ(groups->pickerButton()->currentTitle(), "Choose Groups");
  EXPECT_FALSE(form->metaDictionary().contains(WEMetadataGroups)) << "only after a group choice";
  groups->pickerButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  harness->advance(0.5);
  auto picker = shown();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->titleLabel()->text(), "Choose Groups");
  // Tapped as "t" and then "c4a", yet the title and the stored list both come out with "c4a"
  // first, so the order of tapping does not count.
  tapRow(*picker, 2);
  tapRow(*picker, 0);
  close();
  EXPECT_EQ(groups->pickerButton()->currentTitle(), "Class 4a, Teachers");
  EXPECT_EQ(form->metaDictionary().listForKey(WEMetadataGroups), (Names{"c4a", "t"}));
  // Once the picker has gone, the form no longer holds on to the cell that opened it.
  EXPECT_FALSE(form->pickerCell());

  // Opened and closed untouched: nothing changes.
  groups->pickerButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  harness->advance(0.5);
  close();
  EXPECT_EQ(form->metaDictionary().listForKey(WEMetadataGroups), (Names{"c4a", "t"}));
  // Follows the pick to its end: the list that reaches the page's dictionary must match the
  // form's, in the same order.
  form->pressedDone();
  settle();
  EXPECT_EQ(page->dictionary.listForKey(WEMetadataGroups), (Names{"c4a", "t"}));
}

}  // namespace
}  // namespace ExportTest
