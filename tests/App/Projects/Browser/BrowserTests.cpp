// The project browser: rows, cell texts, proposals, gestures, the project actions, notes, the
// keyboard scroll and the settings button, over the real timeline manager.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "App/Export/ExportImportViewController.h"
#include "App/Projects/NamingController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/UIDoneAccessoryView.h"
#include "BrowserFixture.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UITextView.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/FullDisk.h"
#include "tests/Support/TestHome.h"

namespace BrowserTest {
namespace {

using Projects::ProjectViewController;
// Expected texts are looked up by key, as "FPS" or "ERROR", so the cases hold no wording of their
// own and a reworded translation does not break them.
std::string L(const char* key) { return Foundation::LocalizedString(key); }

// Adds nothing to the fixture, whose default profile is Tablet(), landscape unless asked
// otherwise. It gives that screen a suite name of its own and serves as the base of the two suites
// below that prepare bad folders and bad files.
class TabletBrowser : public BrowserFixture {};
class PhoneBrowser : public BrowserFixture {
 protected:
  // Google Test makes a fixture without arguments, so the phone's profile has to be handed on
  // here. Phone() is portrait by default.
  PhoneBrowser() : BrowserFixture(Phone()) {}
};

// The files of the "Projects" folder, by name.
std::vector<std::string> ProjectFiles() {
  // Nothing is filtered out: a partial or hidden file in the folder is returned too. That is why
  // comparing this with names() also proves that nothing was left behind. The iterator throws when
  // the folder does not exist.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(PI_Paths_GetProjectsPath()))
    files.push_back(entry.path().filename().string());
  // A directory is iterated in no particular order. Sorted by bytes, the result can be compared
  // with the expected lists, where "Alps" comes before "Alps 1" and "Alps 1" before "Beach".
  std::sort(files.begin(), files.end());
  return files;
}

// Asks the page for each row's cell instead of the table's visible ones, so rows below the
// screen's edge are covered too. The place in the result is the row number: labels[0] is the blank
// row and labels[1] the first project, if there is one.
std::vector<std::string> RowLabels(UI::UITableView& table, Projects::ProjectViewController& page) {
  std::vector<std::string> labels;
  for (int row = 0; row < table.numberOfRowsInSection(0); ++row)
    labels.push_back(page.cellForRowAtIndexPath(table, UI::NSIndexPath::forRow(row, 0))->accessibilityLabel());
  return labels;
}

// The nine rows are one blank row, the create row and seven fillers. Without projects the create
// row comes straight after the blank one, at row 1, and rows 2 to 8 are fillers.
TEST_F(PhoneBrowser, NoProjectsGiveABlankRowTheCreateRowAndSevenFillers) {
  showBrowser();
  ASSERT_TRUE(page());
  EXPECT_EQ(table()->numberOfRowsInSection(0), 9);
  EXPECT_EQ(RowLabels(*table(), *page()),
            (std::vector<std::string>{"", "project-create-project", "", "", "", "", "", "", ""}));
  // Row 4 stands for the fillers: it is the create row's cell type with its backgrounds hidden and
  // no icon.
  auto filler = std::static_pointer_cast<Projects::ProjectCell>(
      page()->cellForRowAtIndexPath(*table(), UI::NSIndexPath::forRow(4, 0)));
  EXPECT_TRUE(filler->projectBackground()->isHidden());
  EXPECT_TRUE(filler->notesBackground()->isHidden());
  EXPECT_FALSE(filler->projectIcon()->image());
  auto create = std::static_pointer_cast<Projects::ProjectCell>(
      page()->cellForRowAtIndexPath(*table(), UI::NSIndexPath::forRow(1, 0)));
  EXPECT_TRUE(create->projectIcon()->image()) << "projectPageCreateProjectButton";
  EXPECT_EQ(create->projectIcon()->contentMode(), UI::ContentMode::Center);
  EXPECT_EQ(table()->contentInset().top, -14);
  // No project: no row for the tip on a project's actions to point at.
  EXPECT_EQ(table()->accessibilityLabel(), "");
  // Here the cells come through cell(), which scrolls each row into view, so the check is made on
  // rows as the table shows them.
  for (int row = 0; row < table()->numberOfRowsInSection(0); ++row)
    EXPECT_EQ(cell(row)->projectBackground()->accessibilityLabel(), "") << row;
  tapRow(1);
  // The overlay is looked up only after harness time has passed. The other cases wait in the same
  // way after they press a button.
  harness->advance(0.5);
  auto overlay = std::dynamic_pointer_cast<Projects::NamingController>(naming());
  ASSERT_TRUE(overlay) << "tapping the create row starts a new project";
  EXPECT_EQ(overlay->identifier(), "new");
}

// One blank row, eight projects and the create row make ten, so no filler is added. Project rows
// are numbered from 1 while timeline indexes start at 0: "project-cell-8" is row 8 and index 7.
TEST_F(TabletBrowser, EightProjectsOnATabletGiveTenRowsAndNoFiller) {
  makeProjects({"A", "B", "C", "D", "E", "F", "G", "H"});
  showBrowser();
  EXPECT_EQ(table()->numberOfRowsInSection(0), 10);
  const auto labels = RowLabels(*table(), *page());
  EXPECT_EQ(labels[1], "project-cell-1");
  EXPECT_EQ(labels[8], "project-cell-8");
  EXPECT_EQ(labels[9], "project-create-project");
  EXPECT_EQ(table()->contentInset().top, -64);
  EXPECT_EQ(page()->logoImageView()->isHidden(), false);
  EXPECT_EQ(page()->tableLeftConstraint(), 40) << "landscape";
}

// The project is changed while the page is already up. Each pass asks the page for row 1 anew, so
// the cell is filled from the dates set just before and not from those of the pass before.
TEST_F(TabletBrowser, ACellShowsItsProjectsTextsAndDatesFallBackAsTheyMay) {
  makeProjects({"Holiday"});
  auto timeline = manager()->OpenTimeline(0, 0);
  timeline->SetNotes("Beach day");
  struct Case {
    const char* what;
    const char* created;
    const char* modified;
    bool createdShown, modifiedShown;
  };
  // The last case leaves one date empty and makes the other unreadable. Both must end as an empty
  // text and not as a wrong date.
  const Case cases[] = {
      {"both dates", "2024-03-01 10:00:00 +0000", "2024-04-02 11:00:00 +0000", true, true},
      {"no modified date: the created one", "2024-03-01 10:00:00 +0000", "", true, true},
      {"neither", "", "garbage", false, false},
  };
  showBrowser();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = manager()->OpenTimeline(0, 0);
    t->SetProjectDate(c.created);
    t->SetModDate(c.modified);
    auto shown = std::static_pointer_cast<Projects::ProjectCell>(
        page()->cellForRowAtIndexPath(*table(), UI::NSIndexPath::forRow(1, 0)));
    EXPECT_EQ(shown->projectNameLabel()->text(), "Holiday");
    EXPECT_EQ(shown->durationValue()->text().empty(), false);
    EXPECT_EQ(shown->fpsValue()->text(), Foundation::FormatLocalised(L("FPS"), 30));
    EXPECT_EQ(!shown->createdValue()->text().empty(), c.createdShown);
    const std::string modified = shown->modifiedValue()->text();
    EXPECT_EQ(!modified.empty(), c.modifiedShown);
    if (c.modifiedShown) {
      // Formatting with an empty argument leaves just the fixed words of the text, so the check
      // does not depend on how the date itself is written. A result of 0 from rfind with position
      // 0 means that the label starts with those words.
      const std::string prefix = Foundation::FormatLocalised(L("LAST_MODIFIED_FMT"), "");
      EXPECT_EQ(modified.rfind(prefix, 0), 0u) << modified;
    }
    // Only the second case gets here: no modified date is stored, yet one is shown. It has to be
    // the created date, so the first six characters of the created text are looked for in it.
    if (std::string(c.modified).empty() && c.modifiedShown) {
      EXPECT_NE(modified.find(shown->createdValue()->text().substr(0, 6)), std::string::npos) << "the created date";
    }
    EXPECT_EQ(shown->notesView()->text(), "Beach day");
    EXPECT_EQ(shown->accessibilityLabel(), "project-cell-1");
  }
}

// Covers the proposal by its three steps: the plain name when it is free, then " 1", then " 2"
// when both earlier ones are taken. The last part skips the overlay and makes a project directly.
TEST_F(TabletBrowser, ANewProjectIsProposedUnderTheFirstFreeName) {
  const std::string base = L("MY PROJECT");
  struct Case {
    std::vector<std::string> taken;
    std::string proposal;
  };
  const Case cases[] = {
      {{}, base},
      {{base}, base + " 1"},
      {{base, base + " 1"}, base + " 2"},
  };
  showBrowser();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposal);
    // Removes the projects of the case before. Otherwise their names would still count as taken
    // and the proposal would move on by one.
    EXPECT_EQ(manager()->DeleteAllTimelines(), 0);
    makeProjects(c.taken);
    page()->pressedAdd();
    harness->advance(0.5);
    auto overlay = std::dynamic_pointer_cast<Projects::NamingController>(naming());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->name(), c.proposal);
    EXPECT_EQ(overlay->title(), L("CREATE NEW PROJECT"));
    // The overlay must be gone before the next pass, or naming() could return this one with its
    // old proposal.
    overlay->pressedCancel();
    harness->advance(0.5);
  }
  // Called as if the name had been confirmed. The new project becomes the current timeline at
  // once, while the editor is looked for only after a second of harness time.
  page()->performNewProject("Summer");
  EXPECT_TRUE(manager()->HasTimeline("Summer"));
  EXPECT_EQ(globals().timeline()->GetName(), "Summer");
  harness->advance(1);
  EXPECT_TRUE(editorOpened());
}

// A name up to the longest a project may have is taken, for a new project, a rename and a copy
// kept; one a byte longer is refused before anything is written, and the alert names the limit.
TEST_F(TabletBrowser, ANameLongerThanAProjectsIsRefusedNamingTheLimit) {
  // The limit is asked of the model, so the case follows it when it changes. The names are built
  // from one-byte letters, which makes their length in characters equal to the length in bytes
  // that is limited.
  const size_t longest = TimelineModel::LongestProjectName();
  const std::string tooLong(longest + 1, 'x');
  // One alert is up, naming the limit (and `also`), and the projects are `listed`, in place.
  auto refused = [&](const std::vector<std::string>& listed, const std::string& also = "") {
    std::vector<std::string> messages;
    // takeAlerts also takes the alerts down, so each call of this helper counts only what the
    // latest attempt brought up.
    EXPECT_EQ(takeAlerts(&messages).size(), 1u);
    for (const std::string& message : messages) {
      EXPECT_NE(message.find("at most " + std::to_string(longest) + " bytes"), std::string::npos) << message;
      // An empty string is found in every message, so this check has an effect only when `also` is
      // given.
      EXPECT_NE(message.find(also), std::string::npos) << message;
    }
    EXPECT_EQ(names(), listed);
    // The folder is compared as well as the list: a refused name must leave neither a project nor
    // a partial file.
    EXPECT_EQ(ProjectFiles(), listed);
  };
  makeProjects({"Alps"});
  showBrowser();
  page()->performNewProject(tooLong);
  refused({"Alps"});
  EXPECT_FALSE(editorOpened());
  page()->selectProjectAtTimelineIndex(0, false);
  page()->pressedRename();
  harness->advance(0.5);
  // The completion is called directly with the overlay's identifier, which tells the page whether
  // the name is for a rename or for a copy.
  page()->namingControllerDidCompleteWithName(tooLong, "rename");
  refused({"Alps"});
  page()->selectProjectAtTimelineIndex(0, false);
  page()->pressedDuplicate();
  harness->advance(0.5);
  page()->namingControllerDidCompleteWithName(tooLong, "duplicate");
  // Refusing the name does not remove the copy. It stays under the name it was given when it was
  // made, so there are two projects now, and the message has to quote "Alps 1" for the user to
  // find it.
  refused({"Alps", "Alps 1"}, "\"Alps 1\"");

  // At the longest, each is taken whole.
  const std::string renamed(longest, 'r'), kept(longest, 'k'), made(longest, 'n');
  page()->selectProjectAtTimelineIndex(0, false);
  page()->pressedRename();
  harness->advance(0.5);
  page()->namingControllerDidCompleteWithName(renamed, "rename");
  // "Alps 1" is now first, since a capital A sorts before a small r. The renamed project stays
  // selected, so the duplicate made next copies it without another selection.
  EXPECT_EQ(names(), (std::vector<std::string>{"Alps 1", renamed}));
  page()->pressedDuplicate();
  harness->advance(0.5);
  // The copy's number adds two bytes, a space and a digit. Added to a name already at the limit
  // they would exceed it, so the last two letters give way: longest - 2 letters and " 1" come to
  // exactly the limit.
  EXPECT_EQ(manager()->GetTimelineName(page()->selectedTimelineIndex()), std::string(longest - 2, 'r') + " 1")
      << "the copy's number takes the end's place";
  page()->namingControllerDidCompleteWithName(kept, "duplicate");
  page()->performNewProject(made);
  // One check covers the rename, the copy and the new project above, since alerts stay up until
  // they are taken.
  EXPECT_TRUE(takeAlerts().empty());
  EXPECT_TRUE(editorOpened());
  EXPECT_EQ(names(), (std::vector<std::string>{"Alps 1", kept, made, renamed}));
  EXPECT_EQ(ProjectFiles(), names());
}

// Every gesture on every kind of row; the page is made anew for each case.
TEST(BrowserGestures, EachGestureOnEachRow) {
  enum Gesture { Tap, TapTwice, DoubleTap, TwoFingerTap, LongPress };
  struct Case {
    const char* what;
    Gesture gesture;
    int row;  // 3 projects: 0 blank, 1-3 projects, 4 create, 5-9 fillers
    // A timeline index, so one less than the row: a tap on row 2 selects index 1. It is -1 where
    // nothing gets selected. The value is not looked at when `opens` is true.
    int selected;
    bool opens;
    const char* naming;  // the overlay that comes up, "" none
  };
  // The same gesture is tried on rows that stand for a project and on rows that do not. On the
  // create row a tap and a double tap both start a new project, while the blank row and the
  // fillers answer nothing.
  const Case cases[] = {
      {"a tap selects", Tap, 2, 1, false, ""},
      {"a second tap opens", TapTwice, 2, 1, true, ""},
      {"a double tap opens", DoubleTap, 3, 2, true, ""},
      {"a two-finger tap opens", TwoFingerTap, 1, 0, true, ""},
      {"a long press renames", LongPress, 1, 0, false, "rename"},
      {"a tap on the create row", Tap, 4, -1, false, "new"},
      {"a double tap on the create row", DoubleTap, 4, -1, false, "new"},
      {"a double tap on the blank row", DoubleTap, 0, -1, false, ""},
      {"a double tap on a filler", DoubleTap, 7, -1, false, ""},
      {"a long press on a filler", LongPress, 6, -1, false, ""},
      {"a two-finger tap on the blank row", TwoFingerTap, 0, -1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is a Google Test class whose TestBody is pure virtual. The empty override lets
    // it be made as a local object, which is destroyed at the end of each pass, also when the pass
    // ends early.
    struct Run : BrowserFixture {
      void TestBody() override {}
    } run;
    // The row numbers in the table hold only for exactly three projects, so any that are left over
    // go first.
    EXPECT_EQ(run.manager()->DeleteAllTimelines(), 0);
    run.makeProjects({"Alps", "Beach", "City"});
    run.showBrowser();
    switch (c.gesture) {
      case Tap:
        run.tapRow(c.row);
        break;
      case TapTwice:
        // tapRow waits until the double-tap window has passed, so these are two single taps: the
        // first selects the row, the second opens the row that is already selected. DoubleTap
        // covers the quick pair.
        run.tapRow(c.row);
        run.tapRow(c.row);
        break;
      case DoubleTap:
        run.doubleTapRow(c.row);
        break;
      case TwoFingerTap:
        run.twoFingerTapRow(c.row);
        break;
      case LongPress:
        run.longPressRow(c.row);
        break;
    }
    run.harness->advance(1);
    EXPECT_EQ(run.editorOpened(), c.opens);
    // The remaining checks need the browser page, so a case that opened the editor is finished
    // here.
    if (c.opens) continue;
    auto page = run.page();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->selectedTimelineIndex(), c.selected);
    auto overlay = std::dynamic_pointer_cast<Projects::NamingController>(run.naming());
    // A missing overlay is compared as an empty string, which is how the table writes "none". One
    // line so checks both that the right overlay came up and that no unwanted one did.
    EXPECT_EQ(overlay ? overlay->identifier() : std::string(), c.naming);
    if (overlay) {
      overlay->pressedCancel();
      run.harness->advance(0.5);
    }
    // While this flag is set the page lets events pass unanswered. A gesture that left it set
    // would leave the list dead, which the tap below would show too.
    EXPECT_FALSE(page->ignoreEvents());
    // Later taps still work.
    run.tapRow(2);
    EXPECT_EQ(page->selectedTimelineIndex(), 1);
  }
}

// The selection is an index into a sorted list, so a rename can move the project to another index.
// The page has to follow the project and not keep the number.
TEST_F(TabletBrowser, RenamingKeepsTheRenamedProjectSelectedAndATakenNameChangesNothing) {
  makeProjects({"Alps", "Beach", "City"});
  showBrowser();
  page()->selectProjectAtTimelineIndex(0, false);
  page()->pressedRename();
  harness->advance(0.5);
  EXPECT_TRUE(globals().timeline()->GetName().empty()) << "a temporary timeline is current while files move";
  auto overlay = std::dynamic_pointer_cast<Projects::NamingController>(naming());
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->name(), "Alps");
  // One of these is the project's own name, the other belongs to its neighbour. Neither may change
  // the list or the selection.
  for (const char* taken : {"Alps", "Beach"}) {
    page()->namingControllerDidCompleteWithName(taken, "rename");
    EXPECT_EQ(names(), (std::vector<std::string>{"Alps", "Beach", "City"})) << taken;
    EXPECT_EQ(page()->selectedTimelineIndex(), 0);
  }
  page()->namingControllerDidCompleteWithName("Zoo", "rename");
  // "Zoo" sorts last, so the project goes from index 0 to index 2 while "Beach" takes index 0. A
  // selection that kept its number would now point at "Beach".
  EXPECT_EQ(names(), (std::vector<std::string>{"Beach", "City", "Zoo"}));
  ASSERT_EQ(page()->selectedTimelineIndex(), 2) << "the renamed project, not the one now at its old place";
  EXPECT_EQ(manager()->GetTimelineName(page()->selectedTimelineIndex()), "Zoo");
}

// The copy is made as soon as Duplicate is pressed, before it has a name from the user. Cancelling
// therefore has to delete a project that exists, and completing only renames it.
TEST_F(TabletBrowser, DuplicatingThenCancellingRemovesTheCopyAndRestoresTheSelection) {
  makeProjects({"Alps", "Beach"});
  showBrowser();
  page()->selectProjectAtTimelineIndex(0, false);
  page()->pressedDuplicate();
  harness->advance(0.5);
  // "Alps 1" sorts between the two others, so "Beach" moves to index 2 while the copy is there and
  // back to 1 once it is removed.
  EXPECT_EQ(names(), (std::vector<std::string>{"Alps", "Alps 1", "Beach"}));
  EXPECT_EQ(page()->selectedTimelineIndex(), 1) << "the copy";
  auto overlay = std::dynamic_pointer_cast<Projects::NamingController>(naming());
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->identifier(), "duplicate");
  EXPECT_EQ(overlay->name(), "Alps 1");
  overlay->pressedCancel();
  harness->advance(0.5);
  EXPECT_EQ(names(), (std::vector<std::string>{"Alps", "Beach"}));
  EXPECT_EQ(page()->selectedTimelineIndex(), 0);

  // Completing renames the copy; a taken name keeps its given one.
  page()->pressedDuplicate();
  harness->advance(0.5);
  // A second cancelled copy shows that the first one gave its name back: the next duplicate below
  // is called "Alps 1" again and not "Alps 2".
  std::dynamic_pointer_cast<Projects::NamingController>(naming())->pressedCancel();
  harness->advance(0.5);
  page()->pressedDuplicate();
  // "Beach" is taken, so the copy is kept as "Alps 1" and stays selected at index 1.
  page()->namingControllerDidCompleteWithName("Beach", "duplicate");
  EXPECT_EQ(names(), (std::vector<std::string>{"Alps", "Alps 1", "Beach"}));
  EXPECT_EQ(page()->selectedTimelineIndex(), 1);
  page()->selectProjectAtTimelineIndex(0, false);
  page()->pressedDuplicate();
  // This time "Alps 1" is a kept project, so the number moves on to 2. The completion then turns
  // that copy into "Copy", which is why no "Alps 2" appears in the list that follows.
  EXPECT_EQ(manager()->GetTimelineName(page()->selectedTimelineIndex()), "Alps 2");
  page()->namingControllerDidCompleteWithName("Copy", "duplicate");
  EXPECT_EQ(names(), (std::vector<std::string>{"Alps", "Alps 1", "Beach", "Copy"}));
  EXPECT_EQ(manager()->GetTimelineName(page()->selectedTimelineIndex()), "Copy");
  EXPECT_EQ(ProjectFiles(), names()) << "each kept copy in place under its name, nothing else";
}

// A copy the user has not kept yet (the naming overlay still up) is gone after a kill and the
// next start: the list holds what it held before, and nothing of the copy is left.
TEST_F(TabletBrowser, ACopyNotYetKeptIsGoneAfterAKillAndTheNextStart) {
  // The body runs in two processes. The parent makes the projects and starts the same case again
  // as a child, which finds its role here and never gets past this block.
  if (TestSupport::ChildRole() == "duplicating") {
    showBrowser();
    page()->selectProjectAtTimelineIndex(0, false);
    page()->pressedDuplicate();
    harness->advance(0.5);
    // SIGKILL cannot be caught, so no destructor and no clean-up code runs in the child. It is
    // sent only when the overlay is up and the copy is listed.
    if (naming() && names() == std::vector<std::string>{"Alps", "Alps 1", "Beach"}) kill(getpid(), SIGKILL);
    // Reached only when the state before the kill was wrong. The child then ends with an ordinary
    // exit, which the parent's check for a signal reports.
    _exit(1);
  }
  makeProjects({"Alps", "Beach"});
  const int status = TestSupport::RunCaseAsChild("duplicating");
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed with the overlay up: " << status;
  // Two projects and what the killed child left of the copy. Without this check the case would
  // also pass if there had been nothing to sweep.
  ASSERT_EQ(ProjectFiles().size(), 3u) << "the copy's partial file is left";
  // The next start: the sweep, then the list.
  PI_Paths_RemoveLeftPartialFiles();
  // The list is read again after the sweep, in the order of a start. The copy's render folder has
  // to be gone as well as its file.
  manager()->Refresh();
  EXPECT_EQ(names(), (std::vector<std::string>{"Alps", "Beach"}));
  EXPECT_EQ(ProjectFiles(), names());
  EXPECT_FALSE(std::filesystem::exists(PI_Paths_GetProjectRenderFolder("Alps 1")));
}

// Notes, New and Duplicate on a Documents folder that cannot take them: the notes say they were
// not saved and the field shows the stored ones again; New and Duplicate name the cause; nothing
// is made.
class UnwritableDocuments : public TabletBrowser {
 protected:
  // A function of its own returning void, as ASSERT_TRUE needs. It has to run while the folder can
  // still be written, since "Snow" is the stored note that the later checks expect to find again.
  void makeAlps() {
    makeProjects({"Alps"});
    ASSERT_TRUE(manager()->OpenTimeline(0, 0)->SetNotes("Snow"));
  }
  // On the list, the user writes "Powder" over the notes "Snow" of Alps; the notes' field.
  std::shared_ptr<UI::UITextView> writeANoteOnAlps() {
    showBrowser();
    // Alerts that came up while the page was shown are dropped, so that the next count holds only
    // what the write brought up.
    takeAlerts();
    page()->selectProjectAtTimelineIndex(0, false);
    auto notes = cell(1)->notesView();
    EXPECT_EQ(notes->text(), "Snow");
    // The page's text view callbacks are called by hand in the order of real editing: begin,
    // change of text, end. Ending is the step that tries to store the note.
    page()->textViewShouldBeginEditing(*notes);
    notes->setText("Powder");
    page()->textViewDidEndEditing(*notes);
    return notes;
  }
  // The child's check: 0 when each message holds the cause's words and names the folder.
  int everyWriteTellsItsCause(const std::string& words) {
    const std::string folder = PI_Paths_GetProjectsPath();
    // Takes the key of the failure's text. The message must begin with that text and hold the
    // cause's words and the folder's path. It is called straight after each write, so the alerts
    // of two writes never mix.
    const auto told = [&](const char* failure) {
      std::vector<std::string> messages;
      const auto titles = takeAlerts(&messages);
      EXPECT_EQ(titles, std::vector<std::string>{L("ERROR")}) << failure;
      // The lines below read messages[0], so anything but exactly one message ends the check here.
      // The comparison of the titles has already recorded the failure.
      if (messages.size() != 1) return;
      EXPECT_TRUE(messages[0].starts_with(L(failure))) << messages[0];
      EXPECT_NE(messages[0].find(words), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find(folder), std::string::npos) << messages[0];
    };
    auto notes = writeANoteOnAlps();
    told("NOTES_NOT_SAVED");
    EXPECT_EQ(notes->text(), "Snow") << "the field shows what is stored";
    EXPECT_EQ(manager()->OpenTimeline(0, 0)->GetNotes(), "Snow");

    page()->performNewProject("Trip");
    told("PROJECT_CREATE_FAILED");
    EXPECT_FALSE(editorOpened());
    page()->selectProjectAtTimelineIndex(0, false);
    page()->pressedDuplicate();
    harness->advance(0.5);
    told("PROJECT_DUPLICATE_FAILED");
    EXPECT_FALSE(naming());
    // The manager's list and the folder are both compared, so neither "Trip" nor a copy "Alps 1"
    // may be left, not even as a partial file.
    EXPECT_EQ(names(), std::vector<std::string>{"Alps"});
    EXPECT_EQ(ProjectFiles(), std::vector<std::string>{"Alps"});
    // A failed expectation is recorded in the process it happens in. The child has to turn it into
    // a result, or the parent would take the case as passed.
    return ::testing::Test::HasFailure() ? 1 : 0;
  }
};

TEST_F(UnwritableDocuments, OnAFullDisk) {
  // The project and its note are stored before the disk is full. Afterwards they could not be
  // made.
  makeAlps();
  const int result = TestSupport::RunOnFullDisk(PI_Paths_GetDocumentsPath(),
                                                [this] { return everyWriteTellsItsCause("no space left"); });
  // Where no such file system can be mounted, the case is skipped and does not count as a failure.
  // The read-only case below does the same.
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(result, 0) << "the child's check failed";
}

TEST_F(UnwritableDocuments, OnAReadOnlyDocumentsFolder) {
  // Only the process without a role makes the project. In a child it is there already, and the
  // folder may no longer take it.
  if (TestSupport::ChildRole().empty()) makeAlps();
  const int result = TestSupport::RunOnReadOnlyFolder(PI_Paths_GetDocumentsPath(),
                                                      [this] { return everyWriteTellsItsCause("cannot be written"); });
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(result, 0) << "the child's check failed";
  // Looked at again in the parent, once the run on the read-only folder is over: the stored note
  // and the list of files must be as they were.
  EXPECT_EQ(manager()->OpenTimeline(0, 0)->GetNotes(), "Snow");
  EXPECT_EQ(ProjectFiles(), std::vector<std::string>{"Alps"});
}

// A project whose database alone may only be read, in a folder that can be written: a note
// says in plain words that the project cannot be written and names its file, not the database's
// own words; the field shows the stored note. The child runs as a user other than root, who
// writes anywhere.
TEST_F(UnwritableDocuments, OnAReadOnlyProjectDatabase) {
  const std::string path = PI_Paths_GetProjectsPath() + "/Alps";
  if (TestSupport::ChildRole() == "read-only-database") {
    ASSERT_TRUE(TestSupport::BecomeUnprivilegedUser());
    // Replaces all the permission bits, so every write bit goes and only reading is left. The
    // folder keeps its own, which makes the project file the only thing that refuses the write.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    auto notes = writeANoteOnAlps();
    std::vector<std::string> messages;
    EXPECT_EQ(takeAlerts(&messages), std::vector<std::string>{L("ERROR")});
    // Compared as a whole: the failure's text, one space, then the cause with the project's name
    // and path. The two cases above only look for parts of the message.
    EXPECT_EQ(messages, std::vector<std::string>{L("NOTES_NOT_SAVED") + " " +
                                                 Foundation::FormatLocalised(L("PROJECT_CAUSE_READ_ONLY"), "Alps", path)});
    for (const std::string& message : messages)
      EXPECT_EQ(message.find("readonly database"), std::string::npos) << "no words of the database: " << message;
    EXPECT_EQ(notes->text(), "Snow") << "the field shows what is stored";
    // _exit does not flush the stdio buffers, so without this line the text of a failed check
    // could be lost with the child.
    std::fflush(nullptr);
    // Leaves at once, without destructors or the parent's part of the body below. The exit status
    // carries the result.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  makeAlps();
  // The file's bytes before the child runs. They are compared at the end, so a write that leaves
  // the note alone but touches anything else in the database is noticed too.
  const std::string before = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  const int status = TestSupport::RunCaseAsChild("read-only-database");
  // Adds the owner's write bit to what is there instead of replacing the permissions. It is done
  // before any check, so the file can be written again even when one fails.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(TestSupport::ExitCodeOf(status), 0) << "the child's checks failed (status " << status << ")";
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
  manager()->Refresh();
  EXPECT_EQ(manager()->OpenTimeline(0, 0)->GetNotes(), "Snow");
}

// Answers the question with "NO" first and with "YES" second. Only the second may delete, and
// afterwards no project takes over the selection, not even the one that is left.
TEST_F(TabletBrowser, DeletingAsksThenSelectsNothingAndTurnsTheProjectToolsOff) {
  makeProjects({"Alps", "Beach"});
  showBrowser();
  page()->selectProjectAtTimelineIndex(1, false);
  // The page has two tool bars with the same tools. Both are checked here and after the deletion,
  // since a tool switched in only one of them would go unnoticed otherwise.
  for (int bar = 0; bar < 2; ++bar)
    EXPECT_TRUE(page()->toolButton(bar, ProjectViewController::DeleteTool)->isEnabled());
  page()->pressedDelete();
  auto alert = page()->currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), L("DELETE TITLE"));
  alert->dismissWithClickedButtonIndex(0, false);  // "NO"
  EXPECT_EQ(names().size(), 2u);
  page()->pressedDelete();
  // The first alert was dismissed, so the one of the second press has to be fetched again.
  alert = page()->currentAlert();
  page()->clickedButtonAtIndex(*alert, 1);  // "YES", as the alert's button tells it
  alert->dismissWithClickedButtonIndex(1, false);
  EXPECT_EQ(names(), std::vector<std::string>{"Alps"});
  EXPECT_EQ(page()->selectedTimelineIndex(), -1);
  EXPECT_FALSE(table()->indexPathForSelectedRow());
  for (int bar = 0; bar < 2; ++bar)
    for (auto tool : {ProjectViewController::RenameTool, ProjectViewController::DuplicateTool,
                      ProjectViewController::ExportTool, ProjectViewController::DeleteTool})
      EXPECT_FALSE(page()->toolButton(bar, tool)->isEnabled()) << bar << " " << tool;
  // Adding needs no selected project, so it is the tool that must stay on.
  EXPECT_TRUE(page()->toolButton(0, ProjectViewController::AddTool)->isEnabled());
}

TEST_F(TabletBrowser, AnEmptyProjectCannotBeShared) {
  makeProjects({"Empty"});
  showBrowser();
  page()->selectProjectAtTimelineIndex(0, false);
  page()->pressedExport(page()->toolButton(0, ProjectViewController::ExportTool));
  // The alert takes the place of the chooser: the empty project is turned down before any popover
  // is shown.
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{L("CANTSHARE")});
  EXPECT_FALSE(Shell::KivStyle::isPopoverVisible()) << "no chooser";
}

// Follows one notes field through its states: closed in an unselected row, showing the placeholder
// "TAPNOTES" when the selected project has no note, and empty while it is being written.
TEST_F(TabletBrowser, NotesOpenOnlyInTheSelectedRowAndClearedNotesKeepTheOldNote) {
  makeProjects({"Alps", "Beach"});
  manager()->OpenTimeline(0, 0)->SetNotes("Snow");
  showBrowser();
  auto alps = cell(1), beach = cell(2);
  ASSERT_TRUE(alps && beach);
  EXPECT_FALSE(alps->notesView()->isUserInteractionEnabled());
  EXPECT_TRUE(beach->notesView()->isHidden()) << "an unselected project without notes shows none";
  page()->selectProjectAtTimelineIndex(1, false);
  harness->advance(0.5);
  // Fetched again, because the table may show the row in another cell after the selection has
  // changed.
  beach = cell(2);
  EXPECT_TRUE(beach->notesView()->isUserInteractionEnabled());
  EXPECT_FALSE(beach->notesView()->isHidden());
  EXPECT_EQ(beach->notesView()->text(), L("TAPNOTES"));
  EXPECT_FALSE(cell(1)->notesView()->isUserInteractionEnabled());

  page()->selectProjectAtTimelineIndex(0, false);
  auto notes = cell(1)->notesView();
  EXPECT_TRUE(page()->textViewShouldBeginEditing(*notes));
  EXPECT_EQ(notes->text(), "Snow");
  notes->setText("");
  page()->textViewDidEndEditing(*notes);
  // Clearing the text brings the placeholder up in the field but leaves "Snow" in the project.
  // What the field shows and what is stored differ from here until the next note is written.
  EXPECT_EQ(notes->text(), L("TAPNOTES"));
  EXPECT_EQ(manager()->OpenTimeline(0, 0)->GetNotes(), "Snow") << "an empty text is not stored";
  EXPECT_TRUE(page()->textViewShouldBeginEditing(*notes));
  EXPECT_EQ(notes->text(), "") << "the placeholder clears when editing begins";
  notes->setText("Powder");
  // A text that is not empty replaces the old note. Together with the step above this shows that
  // only an empty text is left out.
  page()->textViewDidEndEditing(*notes);
  EXPECT_EQ(manager()->OpenTimeline(0, 0)->GetNotes(), "Powder");
}

// Goes through real touches and the first responder, where the case above calls the page's text
// view callbacks by hand.
TEST_F(TabletBrowser, TappingTheSelectedRowsNotesWritesThemAndTappingAwayStoresThem) {
  makeProjects({"Alps", "Beach"});
  showBrowser();
  tapRow(1);
  ASSERT_EQ(page()->selectedTimelineIndex(), 0);
  // Row 1 is selected already, so a tap that reached the row would open its project. The wait
  // gives such an opening time to happen before it is ruled out.
  harness->tap(harness->centerOf(*cell(1)->notesView()));
  harness->advance(0.6);
  EXPECT_FALSE(editorOpened()) << "the notes' tap is not the row's";
  auto notes = std::dynamic_pointer_cast<UI::UITextView>(UI::UIApplication::shared().firstResponder());
  ASSERT_TRUE(notes) << "the notes are being written";
  EXPECT_TRUE(notes->isEditing());
  EXPECT_EQ(notes->text(), "") << "the placeholder goes";
  notes->insertText("Glacier");
  // Tapping another row ends the editing and moves the selection. The note has to be stored for
  // index 0 before the selection becomes 1, or "Glacier" would end up in "Beach".
  tapRow(2);
  EXPECT_FALSE(notes->isEditing());
  EXPECT_EQ(manager()->OpenTimeline(0, 0)->GetNotes(), "Glacier") << "stored for the project it was written for";
  EXPECT_EQ(manager()->OpenTimeline(1, 0)->GetNotes(), "");
  EXPECT_EQ(page()->selectedTimelineIndex(), 1);
}

TEST_F(PhoneBrowser, NotesGetTheDoneBarOnAPhone) {
  makeProjects({"Alps"});
  showBrowser();
  // The cast gives null for a missing accessory view as well as for one of another type, so this
  // checks both that there is a bar and that it is the right one.
  EXPECT_TRUE(std::dynamic_pointer_cast<Shell::UIDoneAccessoryView>(cell(1)->notesView()->inputAccessoryView()));
}

// The keyboard scroll takes the row numbered like the selected index, as the screen always has.
TEST_F(PhoneBrowser, TheKeyboardScrollsTheRowAboveTheSelectedOneClearAndBack) {
  makeProjects({"A", "B", "C", "D", "E", "F"});
  showBrowser();
  // The project at index 3 is shown in row 4, but the scroll goes by row 3, so that row's frame is
  // measured below.
  page()->selectProjectAtTimelineIndex(3, false);
  auto t = table();
  const UI::Point before = t->contentOffset();
  // The keyboard fills the lower 260 points of a screen 568 high, so its upper edge is at 308.
  const UI::Rect keyboard(0, 568 - 260, 320, 260);
  const UI::Rect frame = t->rectForRowAtIndexPath(UI::NSIndexPath::forRow(3, 0));
  const double top = t->contentInset().top;
  // The part in brackets is how far the list is scrolled from its rest. At rest the offset is
  // minus the top inset, which makes that part zero.
  const double bottom = frame.origin.y - top - (before.y + top) + frame.size.height;
  const double visible = page()->view()->frame().origin.y + page()->view()->frame().size.height - 260;
  ASSERT_GT(bottom, visible) << "the case needs a row under the keyboard";
  page()->keyboardWillShow(keyboard);
  harness->advance(0.5);
  // The page scrolls by exactly the part of the row that the keyboard would cover. The amount is
  // kept in the class and not in a page, so it has to go back to zero when the keyboard leaves.
  EXPECT_DOUBLE_EQ(ProjectViewController::keyboardScrollAmount(), bottom - visible);
  EXPECT_DOUBLE_EQ(t->contentOffset().y, before.y + bottom - visible);
  page()->keyboardWillBeHidden();
  harness->advance(0.5);
  EXPECT_DOUBLE_EQ(t->contentOffset().y, before.y);
  EXPECT_EQ(ProjectViewController::keyboardScrollAmount(), 0);

  page()->selectProjectAtTimelineIndex(0, false);
  page()->keyboardWillShow(keyboard);
  EXPECT_EQ(ProjectViewController::keyboardScrollAmount(), 0) << "a row that stays clear scrolls nothing";
  // The same selection that made the list scroll above, so the only difference is the keyboard,
  // which has no height here.
  page()->selectProjectAtTimelineIndex(3, false);
  page()->keyboardWillShow(UI::Rect(0, 568, 320, 0));
  EXPECT_EQ(ProjectViewController::keyboardScrollAmount(), 0) << "the desktop's keys cover nothing";
}

TEST_F(TabletBrowser, AfterTheSettingsTheButtonShowsWhetherPopupHelpIsOn) {
  showBrowser();
  auto settings = page()->toolButton(0, ProjectViewController::HelpSettingsTool);
  EXPECT_EQ(settings->accessibilityLabel(), "#helpsettings");
  // On first and off second, so a button that only ever switches one way fails in one of the
  // passes.
  for (const bool help : {true, false}) {
    page()->pressedHelpSettings();
    harness->advance(0.5);
    ASSERT_TRUE(Shell::KivStyle::isPopoverVisible());
    // The setting is changed while the popover is up, and the button is read only after it has
    // gone. Closing the popover is what makes the page read the setting again.
    Foundation::UserDefaults::Standard().SetBool("showPopupHelp", help);
    Shell::KivStyle::dismissPopover(false);
    harness->advance(0.5);
    EXPECT_EQ(settings->isSelected(), help);
  }
}

// The page has to survive a project that the list shows but that cannot be opened: one alert, no
// editor, and the browser still in place.
TEST_F(TabletBrowser, OpeningADamagedProjectTellsWhyAndThePageStays) {
  const std::filesystem::path projects = std::filesystem::path(PI_Paths_GetDocumentsPath()) / "Projects";
  std::filesystem::create_directories(projects);
  {
    // The inner block closes the stream, so the whole file is on disk before the manager reads the
    // folder.
    std::ofstream broken(projects / "Broken", std::ios::binary);
    // A right signature with nothing valid after it. The length 16 is given because the
    // signature's last byte is a zero, which a plain string literal would drop.
    broken << std::string("SQLite format 3\0", 16) << std::string(4096, 'x');
  }
  // The file was put there without the manager, which learns of it by reading the folder again.
  manager()->Refresh();
  showBrowser();
  takeAlerts();
  page()->selectProjectAtTimelineIndex(0, false);
  page()->doEdit();
  const auto shown = takeAlerts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], L("ERROR"));
  harness->advance(1);
  EXPECT_FALSE(editorOpened());
  EXPECT_TRUE(page()) << "the page stays";
}

// Beside a whole project, files under project names that are none: one cut short, one with a
// garbled page and one with a garbled header, damaged after they were made as a disk or another
// program would damage them, an empty file, a file of one byte and a text file, a database
// without tables, and links to each kind outside the app's folders. Beside them files that are
// no projects at all: a desktop's and a file manager's hidden files, and SQLite's side files.
class DamagedProjects : public TabletBrowser {
 protected:
  // In the order of the list, sorted by bytes. The cases count on it: "Alps" is row 1, so the
  // entry at place i is row i + 2 and timeline index i + 1. A new kind of file has to be put in at
  // its sorted place.
  static constexpr const char* kDamaged[] = {
      "Cut short",         "Garbled",          "Garbled header",   "Link to a project", "Link to cut short",
      "Link to no tables", "Link to one byte", "Link to text",     "No tables",         "One byte",
      "Text",              "Zero bytes"};
  static constexpr const char* kNoProjects[] = {".DS_Store", ".directory", "Alps-shm", "Alps-wal"};
  // The order matters. Whole projects are made first and damaged afterwards, the links come once
  // their targets exist, and the snapshot is taken when everything is in place.
  void SetUp() override {
    makeProjects({"Alps", "Cut short", "Garbled", "Garbled header"});
    // Half the file is gone while its beginning is untouched, so it still starts like a good
    // database.
    std::filesystem::resize_file(projects() / "Cut short", std::filesystem::file_size(projects() / "Cut short") / 2);
    // Writes over the bytes from 4096 to 8191 and leaves the header at the start whole, so the
    // damage shows only when that part is read.
    Overwrite(projects() / "Garbled", 4096, std::string(4096, '\xA5'));
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(86);
    // The header of an SQLite database is 100 bytes long. All of it is replaced and the rest of
    // the file stays as it was.
    std::string header(100, '\0');
    for (char& byte : header) byte = char(random());
    Overwrite(projects() / "Garbled header", 0, header);
    std::ofstream(projects() / "Text") << "Shopping list: film, batteries\n";
    // Opening the stream is enough to make the file, and the temporary object closes it again at
    // the end of the statement.
    std::ofstream(projects() / "Zero bytes");
    std::ofstream(projects() / "One byte") << "x";
    MakeDatabaseWithoutTables(projects() / "No tables");
    std::ofstream(projects() / ".directory") << "[Desktop Entry]\nIcon=folder-videos\n";
    // The length is given because the bytes contain zeros, and a string made from the literal
    // alone would end at the first one. The same goes for the file that follows.
    std::ofstream(projects() / ".DS_Store", std::ios::binary) << std::string("\0\0\0\1Bud1\0\0\x10\0", 12);
    std::ofstream(projects() / "Alps-wal", std::ios::binary) << std::string("\x37\x7f\x06\x82\0\x2d\xe2\x18", 8);
    std::ofstream(projects() / "Alps-shm", std::ios::binary) << std::string(32768, '\0');
    // Outside the app's folders: a whole project, and files of the damaged kinds.
    makeProjects({"Outside"});
    // A project can only be made in the app's own folder, so it is made there and moved out. The
    // manager still knows it by its old place until the refresh at the end.
    std::filesystem::rename(projects() / "Outside", elsewhere / "Project");
    // Copied after the original was cut, so this one is just as short.
    std::filesystem::copy_file(projects() / "Cut short", elsewhere / "Cut short");
    MakeDatabaseWithoutTables(elsewhere / "No tables");
    std::ofstream(elsewhere / "One byte") << "x";
    std::ofstream(elsewhere / "Text") << "Packing list\n";
    for (const auto& [link, target] : {std::pair{"Link to a project", "Project"}, {"Link to cut short", "Cut short"},
                                       {"Link to no tables", "No tables"}, {"Link to one byte", "One byte"},
                                       {"Link to text", "Text"}})
      std::filesystem::create_symlink(elsewhere / target, projects() / link);
    // Taken before the refresh, so anything that merely listing the files would write to them
    // counts as a change too.
    damaged = stored();
    manager()->Refresh();
  }
  static std::filesystem::path projects() { return PI_Paths_GetProjectsPath(); }
  static void Overwrite(const std::filesystem::path& path, std::streamoff at, const std::string& bytes) {
    // Opening for reading as well as writing keeps the content, where an output stream alone would
    // empty the file first. The file has to exist already.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(at);
    file << bytes;
  }
  // Its header page and nothing else, as SQLite writes a database whose only setting was made.
  static void MakeDatabaseWithoutTables(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version=7;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Reads in binary, so that every byte counts in a comparison. A file that cannot be opened gives
  // an empty string.
  static std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Every file but the ones the app made (the whole project "Alps", and the files SQLite keeps
  // beside it, which it may mend when it opens the project), by name: a link as where it leads,
  // each file by its bytes; and the files outside that the links reach.
  std::map<std::string, std::string> stored() const {
    // The key is the whole path, since names such as "Cut short" exist both in the projects folder
    // and outside it.
    std::map<std::string, std::string> files;
    for (const auto& folder : {projects(), elsewhere})
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (folder == projects() && name.starts_with("Alps")) continue;
        // A link is recorded by its target's path and not by the content behind it, so a link
        // replaced by a real file shows as a change. The content is covered by the entries of the
        // outer folder.
        files[entry.path().string()] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry.path()).string()
                                                          : Bytes(entry.path());
      }
    return files;
  }
  // The files of stored() that changed, came or went since the set-up.
  std::vector<std::string> changed() const {
    const std::map<std::string, std::string> now = stored();
    std::vector<std::string> paths;
    // The first pass finds files that are new or differ, the second those that have disappeared.
    // An empty result therefore means that both folders are as the set-up left them.
    for (const auto& [path, bytes] : now)
      if (!damaged.contains(path) || damaged.at(path) != bytes) paths.push_back(path);
    for (const auto& [path, bytes] : damaged)
      if (!now.contains(path)) paths.push_back(path + " (gone)");
    return paths;
  }
  // Made together with the fixture, before SetUp runs, because both the links and the snapshot
  // need it.
  const std::filesystem::path elsewhere = TestSupport::MakeTempFolder("elsewhere");
  std::map<std::string, std::string> damaged;
};

// Every file that is no whole project is listed by its name as damaged, without length, dates,
// notes or thumbnail; opening it says so in plain words; nothing is ever written to it.
TEST_F(DamagedProjects, AreListedAsDamagedToldInPlainWordsAndNeverWritten) {
  // As a start does: the sweep of what cut-short writes left, then the list.
  PI_Paths_RemoveLeftPartialFiles();
  showBrowser();
  ASSERT_TRUE(page());
  std::vector<std::string> listed = {"Alps"};
  // "Alps" sorts before every damaged name, so putting the array after it gives the order of the
  // list.
  listed.insert(listed.end(), std::begin(kDamaged), std::end(kDamaged));
  ASSERT_EQ(names(), listed) << "hidden files and side files are no projects";
  const int rows = int(std::size(kDamaged));
  // Twelve damaged files fill rows 2 to 13, after the blank row and "Alps".
  for (int row = 2; row <= rows + 1; ++row) {
    SCOPED_TRACE(kDamaged[row - 2]);
    auto shown = cell(row);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->projectNameLabel()->text(), kDamaged[row - 2]);
    // The word for a damaged project stands where the created date would be. Every other text is
    // empty.
    EXPECT_EQ(shown->createdValue()->text(), L("PROJECT_DAMAGED_LABEL"));
    EXPECT_EQ(shown->durationValue()->text(), "") << "no length";
    EXPECT_EQ(shown->modifiedValue()->text(), "");
    EXPECT_EQ(shown->fpsValue()->text(), "");
    EXPECT_TRUE(shown->notesView()->isHidden());
  }
  EXPECT_NE(cell(1)->createdValue()->text(), L("PROJECT_DAMAGED_LABEL"));
  EXPECT_NE(cell(1)->durationValue()->text(), "");
  // The thumbnail service keeps each request until it is answered, and none has been. One entry
  // after all the rows were shown means that no damaged project asked for a thumbnail.
  ASSERT_EQ(picons->requests.size(), 1u) << "a thumbnail for the whole project only";
  EXPECT_EQ(picons->requests[0].timeline->GetName(), "Alps");

  // A note given to a damaged project is not written.
  tapRow(2);
  ASSERT_EQ(page()->selectedTimelineIndex(), 1);
  // This text view belongs to no cell, so the page can tell which project the note is for only by
  // its selection.
  UI::UITextView note;
  note.setText("A note for a damaged project");
  page()->textViewDidEndEditing(note);

  for (int row = 2; row <= rows + 1; ++row) {
    const std::string name = kDamaged[row - 2];
    SCOPED_TRACE(name);
    // Drops the alert left by the note or by the pass before, so the count below is that of this
    // opening alone.
    takeAlerts();
    page()->selectProjectAtTimelineIndex(row - 1, false);
    page()->doEdit();
    std::vector<std::string> messages;
    const auto titles = takeAlerts(&messages);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(messages[0], Foundation::FormatLocalised(L("PROJECT_DAMAGED"), name));
    // The exact comparison above settles the wording. These two lines name SQLite's own phrases,
    // which must not reach the user even if the app's text changes.
    EXPECT_EQ(messages[0].find("malformed"), std::string::npos) << "no words of the database";
    EXPECT_EQ(messages[0].find("not a database"), std::string::npos) << "no words of the database";
    EXPECT_FALSE(editorOpened());
  }
  // The list is filled once more before the files are compared, so that reading the damaged
  // projects again is covered as well.
  page()->reloadTable();
  harness->runUntilIdle();
  EXPECT_EQ(changed(), std::vector<std::string>{}) << "nothing was written to a file the app did not make";
  for (const char* name : kDamaged)
    EXPECT_FALSE(std::filesystem::exists(projects() / (std::string(name) + "-journal"))) << name;
  // SQLite may put the journal of a linked database beside the link's target, so the folder
  // outside is searched too.
  for (const auto& entry : std::filesystem::directory_iterator(elsewhere))
    EXPECT_FALSE(entry.path().string().ends_with("-journal")) << entry.path();
}

// A damaged project's row, selected, shows no notes to write and a tap there starts none; a text
// that reaches the page anyway is told as not saved and the field is emptied. Nothing is written,
// and a whole project's row, in a cell a damaged one had, takes notes again.
TEST_F(DamagedProjects, TheirNotesCannotBeWritten) {
  showBrowser();
  for (int row = 2; row <= int(std::size(kDamaged)) + 1; ++row) {
    SCOPED_TRACE(kDamaged[row - 2]);
    tapRow(row);
    ASSERT_EQ(page()->selectedTimelineIndex(), row - 1);
    auto notes = cell(row)->notesView();
    EXPECT_TRUE(notes->isHidden());
    EXPECT_FALSE(notes->isUserInteractionEnabled());
    // The page itself refuses the editing, apart from the field being hidden and closed to
    // touches.
    EXPECT_FALSE(page()->textViewShouldBeginEditing(*notes));
    // The field is hidden, so the tap goes to the row below it. That row is selected already,
    // which is why the tap tries to open the project.
    harness->tap(harness->centerOf(*notes));
    harness->advance(0.6);
    EXPECT_FALSE(std::dynamic_pointer_cast<UI::UITextView>(UI::UIApplication::shared().firstResponder()))
        << "no notes are being written";
    takeAlerts();  // the tap on the selected row tried to open it
    // Puts a text into the field and ends the editing although it never began, to show that the
    // page does not depend on the earlier refusal.
    notes->setText("Powder");
    page()->textViewDidEndEditing(*notes);
    std::vector<std::string> messages;
    EXPECT_EQ(takeAlerts(&messages), std::vector<std::string>{L("ERROR")});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with(L("NOTES_NOT_SAVED"))) << messages[0];
    // The message has to name the project, since the row itself no longer shows the lost text.
    EXPECT_NE(messages[0].find(kDamaged[row - 2]), std::string::npos) << messages[0];
    EXPECT_EQ(notes->text(), "");
    EXPECT_TRUE(notes->isHidden());
  }
  EXPECT_EQ(changed(), std::vector<std::string>{}) << "no note reached a file";
  // Filling the table again lets the row of "Alps" get a cell that a damaged project used before.
  // Its hidden and closed notes field must not stay that way.
  page()->reloadTable();
  tapRow(1);
  auto alps = cell(1)->notesView();
  EXPECT_FALSE(alps->isHidden());
  EXPECT_TRUE(alps->isUserInteractionEnabled());
  EXPECT_TRUE(page()->textViewShouldBeginEditing(*alps));
  alps->setText("Snow");
  page()->textViewDidEndEditing(*alps);
  EXPECT_TRUE(takeAlerts().empty());
  EXPECT_EQ(manager()->OpenTimeline(0, 0)->GetNotes(), "Snow");
}

// After a double tap or a two-finger tap that could not open a project, the list answers taps,
// double taps and long presses again.
TEST_F(DamagedProjects, AfterAFailedOpenTheListAnswersAgain) {
  showBrowser();
  for (const bool twoFingers : {false, true}) {
    SCOPED_TRACE(twoFingers ? "two-finger tap" : "double tap");
    // Index -1 selects nothing, so both gestures start from the same state and the second pass
    // does not meet the selection of the first.
    page()->selectProjectAtTimelineIndex(-1, false);
    takeAlerts();
    // Row 3 is "Garbled", the second damaged project, whose opening has to fail.
    twoFingers ? twoFingerTapRow(3) : doubleTapRow(3);
    harness->advance(0.5);
    const auto titles = takeAlerts();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_FALSE(editorOpened());
    tapRow(1);
    EXPECT_EQ(page()->selectedTimelineIndex(), 0) << "a tap on another row selects it";
    // Checked after the failed opening: a flag still set would make the page pass over the long
    // press that follows.
    EXPECT_FALSE(page()->ignoreEvents());
    longPressRow(1);
    harness->advance(1);
    auto overlay = std::dynamic_pointer_cast<Projects::NamingController>(naming());
    ASSERT_TRUE(overlay) << "a long press renames";
    overlay->pressedCancel();
    harness->advance(0.5);
  }
  // The last step shows that a failed opening does not prevent a later one that can succeed.
  doubleTapRow(1);
  harness->advance(0.5);
  EXPECT_TRUE(editorOpened()) << "a double tap opens the whole project";
  EXPECT_EQ(changed(), std::vector<std::string>{});
}

// The list shows each project's stored modification time each time it is shown, also for the
// project that was being edited and is still open.
TEST_F(TabletBrowser, TheModifiedTimeIsTheStoredOneEachTimeTheListIsShown) {
  makeProjects({"Alps"});
  const std::string path = PI_Paths_GetDocumentsPath() + "/Projects/Alps";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // The date is written into the database itself, so a page that showed anything but the stored
  // value would not show 2014.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE Timeline SET modDate='2014-05-01 13:02:03 +0200';", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // This connection is closed before the manager opens the project, so the two do not have the
  // file open at the same time.
  sqlite3_close(db);
  auto project = manager()->OpenTimeline(0, 2);
  globals().setTimeline(project);
  showBrowser();
  const std::string before = cell(1)->modifiedValue()->text();
  EXPECT_NE(before.find("2014"), std::string::npos) << before;
  // Edited (every unit stores the project row), then back to the list.
  globals().switchToEditor();
  harness->runUntilIdle();
  // Stores the project row while `project` is still held open and current. A list that kept the
  // text of its first showing would still say 2014.
  project->StoreProjectRow();
  globals().switchToProjects();
  harness->runUntilIdle();
  harness->advance(0.5);
  const std::string after = cell(1)->modifiedValue()->text();
  EXPECT_NE(after, before);
  EXPECT_EQ(after.find("2014"), std::string::npos) << after;
}

// The current timeline is set before the page exists, so the selection can only come from the
// page's own appearing. "Beach" is second in the list and has index 1.
TEST_F(TabletBrowser, AppearingSelectsTheCurrentProject) {
  makeProjects({"Alps", "Beach"});
  globals().setTimeline(manager()->OpenTimeline(1, 2));
  showBrowser();
  EXPECT_EQ(page()->selectedTimelineIndex(), 1);
}

}  // namespace
}  // namespace BrowserTest
