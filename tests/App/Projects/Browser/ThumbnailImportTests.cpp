// The project thumbnails (made once, stored as JPEG, put only into a cell still showing their
// project) and the imports of project archives from the import button or from outside.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Export/ErrorViewController.h"
#include "App/Export/ExportImportViewController.h"
#include "App/Export/ExportProcessType.h"
#include "App/Export/ExportProcessViewController.h"
#include "App/Projects/Browser/ProjectBrowserImages.h"
#include "App/Projects/NamingController.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/TimelineManager.h"
#include "BrowserFixture.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/UIPopoverController.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/Support/TestHome.h"

namespace BrowserTest {
namespace {

namespace fs = std::filesystem;

// The picture requests pile up in picons until a test calls answer(), so the page can be looked at
// both before and after a thumbnail exists. Row 1 of the list holds the project at timeline index
// 0.
class Thumbnails : public BrowserFixture {
 protected:
  // Draws the picture for one red value at scale 1. It has to equal what picons->answer() delivers
  // for the same red, because the stored icon is compared with this image's JPEG bytes.
  static UI::UIImage Answer(double red) {
    Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{32, 18}, 1);
    context.SetFillColor(Graphics::Color{red, 0.2, 0.1, 1});
    context.FillRect(Graphics::Rect(0, 0, 32, 18));
    return context.MakeImage();
  }
  // The cell's picture: the placeholder or an answered thumbnail (32 points wide).
  bool showsThumbnail(int row) {
    // The cell and its image are tested before the size is read, so a row without a cell or
    // picture counts as no thumbnail. Only the width is compared: a placeholder that was also 32
    // points wide would pass for a thumbnail.
    auto shown = cell(row);
    return shown && shown->projectIcon()->image() && shown->projectIcon()->image().PointSize().width == 32;
  }
};

TEST_F(Thumbnails, AThumbnailIsMadeOnceStoredAsJPEGAndReadBackWithoutARequest) {
  makeProjects({"Alps"});
  showBrowser();
  ASSERT_EQ(picons->requests.size(), 1u);
  EXPECT_FALSE(showsThumbnail(1)) << "the placeholder first";
  // The first request is still unanswered here, so both reloads meet a project with no stored
  // icon. The page has to remember the pending request, or the count would rise to 3.
  page()->reloadTable();
  page()->reloadTable();
  harness->runUntilIdle();
  EXPECT_EQ(picons->requests.size(), 1u) << "a row shown again while its thumbnail is made asks no more";
  EXPECT_EQ(page()->thumbnailRequestCount(), 1);

  picons->answer(0.8);
  // Checked before the harness runs again: the icon is stored within the answer itself, while the
  // cell gets its picture only on a later turn. The comparison is byte for byte, so both the
  // picture and the quality must match.
  EXPECT_EQ(manager()->OpenTimeline(0, 0)->GetIcon(), Graphics::EncodeJPEG(Answer(0.8), 0.8)) << "stored as JPEG 0.8";
  harness->runUntilIdle();
  EXPECT_TRUE(showsThumbnail(1)) << "read back a turn later";

  page()->reloadTable();
  harness->runUntilIdle();
  EXPECT_TRUE(picons->requests.empty());
  EXPECT_EQ(page()->thumbnailRequestCount(), 1) << "a stored icon needs no request";
  EXPECT_TRUE(showsThumbnail(1));
}

// The list makes a missing thumbnail (a commit of an edit drops it) without touching the date the
// last edit set: the file, a fresh open and the row keep it.
TEST_F(Thumbnails, MakingAThumbnailKeepsTheModifiedDate) {
  makeProjects({"Alps"});
  const std::string path = PI_Paths_GetProjectsPath() + "/Alps";
  // A date years back cannot equal one written during the test run, so a modDate touched by
  // storing the icon is sure to show.
  const std::string edited = "2014-05-01 13:02:03 +0200";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // The project file is changed directly and closed before the browser opens it. The NULL icon
  // makes the page ask for a thumbnail, and the old date is the value that must survive.
  ASSERT_EQ(sqlite3_exec(db, ("UPDATE Timeline SET icon=NULL, modDate='" + edited + "';").c_str(), nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // Reads over a connection of its own, so the result is what the file holds and not what the
  // manager has in memory. A NULL column or a failed query gives an empty string, which then
  // differs from the expected date.
  const auto storedDate = [&] {
    std::string date;
    sqlite3* reader = nullptr;
    sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(
        reader, "SELECT modDate FROM Timeline;",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          return 0;
        },
        &date, nullptr);
    sqlite3_close(reader);
    return date;
  };
  showBrowser();
  // Only the year is looked for, since 1 May falls in 2014 in whatever time zone the row is
  // formatted. The whole text is kept for the comparison after the reload.
  const std::string shown = cell(1)->modifiedValue()->text();
  EXPECT_NE(shown.find("2014"), std::string::npos) << shown;
  ASSERT_EQ(picons->requests.size(), 1u) << "the thumbnail is missing";
  picons->answer(0.5);
  harness->runUntilIdle();
  EXPECT_TRUE(showsThumbnail(1));
  EXPECT_FALSE(manager()->OpenTimeline(0, 0)->GetIcon().empty()) << "stored";
  EXPECT_EQ(storedDate(), edited);
  // A second manager opens the project anew, so the date cannot come from a timeline that
  // manager() already holds.
  EXPECT_EQ(TimelineModel::TimelineManager().OpenTimeline(0, 0)->GetModDate(), edited) << "a fresh open";
  page()->reloadTable();
  harness->runUntilIdle();
  EXPECT_EQ(cell(1)->modifiedValue()->text(), shown);
}

TEST_F(Thumbnails, AThumbnailLandsOnlyInACellStillShowingItsProject) {
  makeProjects({"Alps", "Beach"});
  showBrowser();
  ASSERT_EQ(picons->requests.size(), 2u);
  auto first = cell(1);
  // Alps goes while its thumbnail is being made: its row now shows Beach.
  page()->selectProjectAtTimelineIndex(0, false);
  // The deletion leaves Alps's request waiting in picons, ahead of Beach's. The next answer
  // therefore belongs to a project that is gone, while row 1 already shows another one.
  page()->deleteCurrentProject();
  harness->runUntilIdle();
  ASSERT_EQ(cell(1)->projectNameLabel()->text(), "Beach");
  picons->answer(0.9);  // Alps's
  harness->runUntilIdle();
  EXPECT_FALSE(showsThumbnail(1)) << "not Alps's picture in Beach's row";
  picons->answer(0.3);  // Beach's
  harness->runUntilIdle();
  EXPECT_TRUE(showsThumbnail(1));
  // Index 0 is Beach since the deletion, so this shows that Beach's own answer was stored too.
  EXPECT_FALSE(manager()->OpenTimeline(0, 0)->GetIcon().empty());
}

// Archives are written to a temporary folder apart from the projects, so a test can tell the
// archive file from the imported project. The engine works on a queue of its own, which is why the
// tests pump the harness until a condition holds instead of advancing a fixed time.
class Imports : public BrowserFixture {
 protected:
  Imports() : folder(TestSupport::MakeTempFolder("archives")) {}
  testing::AssertionResult pumpUntil(const std::function<bool()>& done, double seconds = AppTest::kHungWaitSeconds) {
    return AppTest::PumpUntil(*harness, done, seconds);
  }
  // An archive of an empty project of that name, which is then deleted again.
  std::string makeArchive(const std::string& name) {
    auto timeline = manager()->CreateTimeline(name, TimelineModel::Timecode(3));
    EXPECT_TRUE(timeline);
    const std::string path = folder + "/" + name + ".rado";
    bool done = false;
    Archive::ArchiveResult result;
    // The callback writes to the local result and done by reference, so this method must not go on
    // until done is set.
    auto engine = Archive::ArchiveEngine::exportArchiveWithFormat(Archive::kFormatTWiOS, timeline, path, nullptr,
                                                                  [&](const Archive::ArchiveResult& r) {
                                                                    result = r;
                                                                    done = true;
                                                                  });
    EXPECT_TRUE(engine);
    engine->processArchive();
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    // A result with a value carries an error; an empty one means the export succeeded.
    EXPECT_FALSE(result.has_value());
    engine.reset();
    // The engine is let go before its project is deleted. The index is looked up by name because
    // it depends on the other projects in the list. Afterwards the name is free again and just the
    // archive is left, so a later import can take that name.
    EXPECT_EQ(manager()->DeleteTimeline(manager()->OpenTimeline(manager()->GetTimelineIndexForName(name), 0)), 0);
    timeline.reset();
    return path;
  }
  // An import counts as running as long as its process page is shown, so waiting for the end means
  // waiting for that page to go.
  bool importRunning() const { return shown<Export::ExportProcessViewController>() != nullptr; }
  std::string selectedName() {
    // A negative index stands for no selection and gives an empty name, so it is never passed to
    // the manager.
    const int index = page()->selectedTimelineIndex();
    return index < 0 ? std::string() : manager()->GetTimelineName(index);
  }
  std::string folder;
};

TEST_F(Imports, AnArchiveHandedInIsImportedListedAndSelected) {
  makeProjects({"Alps"});
  const std::string archive = makeArchive("Valley");
  showBrowser();
  // The engine's queue is held while the page is looked at.
  std::promise<void> release;
  // The future is shared because the job is a lambda that must be copyable, which a plain
  // std::future would prevent.
  auto held = release.get_future().share();
  // This job goes into the queue ahead of the import's work and blocks there until release is set.
  // Without it a small archive could be done before the page was looked at.
  Archive::ArchiveEngine::getQueue().Async([held] { held.wait(); });
  ASSERT_TRUE(globals().performOpenIn(PI_Paths_FileURLForPath(archive)));
  harness->advance(0.5);
  // The page is fetched before the queue is released, since the import may end at any moment after
  // that. The shared pointer keeps the page alive for the checks that follow.
  auto running = shown<Export::ExportProcessViewController>();
  release.set_value();
  ASSERT_TRUE(running) << "the import page is up";
  EXPECT_EQ(running->providerName(), "AirDrop");
  EXPECT_EQ(running->processType(), Export::ExportProcessImportProject);
  ASSERT_TRUE(pumpUntil([&] { return !importRunning(); }));
  harness->advance(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Alps", "Valley"}));
  EXPECT_EQ(selectedName(), "Valley");
  EXPECT_TRUE(fs::exists(archive)) << "a file from elsewhere stays";
}

TEST_F(Imports, AnArchiveHandedInBeforeTheBrowserIsTakenOverWhenItAppears) {
  const std::string archive = makeArchive("Valley");
  // The address is left in the globals while no browser exists. Showing the browser has to pick it
  // up without any call to performOpenIn.
  globals().projectToImport = PI_Paths_FileURLForPath(archive);
  std::promise<void> release;
  auto held = release.get_future().share();
  Archive::ArchiveEngine::getQueue().Async([held] { held.wait(); });
  showBrowser();
  // Taking the import over empties the address, so it does not stay behind as a pending import.
  EXPECT_EQ(globals().projectToImport, "");
  // Noted as a plain value while the queue is still held; asking after the release could find the
  // page already gone.
  const bool running = importRunning();
  release.set_value();
  ASSERT_TRUE(running);
  ASSERT_TRUE(pumpUntil([&] { return !importRunning(); }));
  harness->advance(1);
  EXPECT_EQ(selectedName(), "Valley");
}

TEST_F(Imports, ACorruptArchiveShowsTheErrorOverlayAndChangesNothing) {
  makeProjects({"Alps"});
  const std::string archive = folder + "/Broken.rado";
  // The temporary stream is closed at the end of this statement, so all 72 bytes (8 characters and
  // 64 filler bytes) are on disk before the import opens the file.
  std::ofstream(archive, std::ios::binary) << std::string("aefTWiOS") << std::string(64, '\x7f');
  showBrowser();
  // A selection is made first so that the test can see it survive the failed import.
  page()->selectProjectAtTimelineIndex(0, false);
  ASSERT_TRUE(globals().performOpenIn(PI_Paths_FileURLForPath(archive)));
  ASSERT_TRUE(pumpUntil([&] { return shown<Export::ErrorViewController>() != nullptr; }, 30)) << "the error overlay";
  shown<Export::ErrorViewController>()->pressedOk();
  // Confirming the error has to take down both the overlay and the process page, so the wait
  // covers the two together.
  ASSERT_TRUE(pumpUntil([&] { return !importRunning() && !shown<Export::ErrorViewController>(); }));
  harness->advance(1);
  EXPECT_EQ(names(), std::vector<std::string>{"Alps"});
  EXPECT_EQ(page()->selectedTimelineIndex(), 0);
  EXPECT_TRUE(fs::exists(archive));
}

// An archive handed in while the copy's naming overlay is up: the import takes no name of the
// copy, is selected, and the overlay's Cancel or OK then acts on the copy alone.
TEST_F(Imports, TheCopysOverlayActsOnTheCopyWhateverAnImportSelectedMeanwhile) {
  makeProjects({"Trip"});
  const std::string archive = makeArchive("Trip 1");
  showBrowser();
  std::vector<std::string> imports;
  // Cancel has to come first: it removes the copy and leaves "Trip 1" free, so the second round is
  // offered the same name again. After OK the name would be taken and the check of overlay->name()
  // would fail.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "OK" : "Cancel");
    // Trip is selected anew in each round, because the one before ended with other projects in the
    // list and its index may have moved.
    page()->selectProjectAtTimelineIndex(manager()->GetTimelineIndexForName("Trip"), false);
    page()->pressedDuplicate();
    harness->advance(0.5);
    auto overlay = std::dynamic_pointer_cast<Projects::NamingController>(naming());
    ASSERT_TRUE(overlay);
    ASSERT_EQ(overlay->name(), "Trip 1");
    ASSERT_TRUE(globals().performOpenIn(PI_Paths_FileURLForPath(archive)));
    harness->advance(0.5);
    ASSERT_TRUE(pumpUntil([&] { return !importRunning(); }));
    harness->advance(1);
    const std::string imported = selectedName();
    // The trailing space in the prefix matters: "Trip 1" itself does not match, so the import
    // cannot have taken the name the open overlay holds for the copy.
    ASSERT_TRUE(imported.starts_with("Trip 1 ")) << "the import is selected under a name of its own: " << imported;
    imports.push_back(imported);
    ASSERT_EQ(naming(), overlay) << "the overlay is still up";
    keep ? overlay->pressedOk() : overlay->pressedCancel();
    harness->advance(1);
    EXPECT_TRUE(takeAlerts().empty());
    // After Cancel the list is Trip and one import. After OK it is Trip, Trip 1 and the imports of
    // both rounds, four in all.
    std::vector<std::string> expected = {"Trip"};
    if (keep) expected.push_back("Trip 1");
    expected.insert(expected.end(), imports.begin(), imports.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(PI_Paths_GetProjectsPath()))
      files.push_back(entry.path().filename().string());
    // A directory is iterated in no fixed order, so the names are sorted before the comparison.
    // Comparing the whole folder also catches a cancelled copy or a working file left behind.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, expected) << "each listed project in place, nothing else";
    for (const std::string& name : imports) {
      auto project = std::dynamic_pointer_cast<TimelineModel::Timeline>(
          manager()->OpenTimeline(manager()->GetTimelineIndexForName(name), 2));
      ASSERT_TRUE(project) << name;
      EXPECT_EQ(project->GetOpenError(), "") << name << " is whole";
      EXPECT_EQ(project->GetTrackCount(), 4) << name;
    }
    // The import had moved the selection to itself, so either button has to move it back: OK to
    // the copy, Cancel to the project it was made from.
    EXPECT_EQ(selectedName(), keep ? "Trip 1" : "Trip") << "the kept copy, or the project copied";
  }
}

TEST_F(Imports, TheImportButtonOpensTheChooserForAProjectAndSelectsWhatCameIn) {
  makeProjects({"Alps", "Beach"});
  showBrowser();
  page()->pressedImport();
  harness->advance(0.5);
  auto popover = Shell::KivStyle::systemPopover();
  ASSERT_TRUE(popover);
  auto chooser = std::dynamic_pointer_cast<Export::ExportImportViewController>(popover->contentViewController());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->processType(), Export::ExportProcessImportProject);
  // The page must be the chooser's delegate to hear how the import ended; the calls further down
  // play that report by hand.
  EXPECT_EQ(chooser->delegate(), page());
  Shell::KivStyle::dismissPopover(false);
  harness->advance(0.5);
  // The process page's end: the new project's name.
  page()->exportImportCompleteWithError(nullptr, std::vector<std::string>{"Beach"});
  EXPECT_EQ(page()->selectedTimelineIndex(), 1);
  // No error and no names together must leave the selection alone, here on Beach at index 1.
  page()->exportImportCompleteWithError(nullptr, std::vector<std::string>{});
  EXPECT_EQ(page()->selectedTimelineIndex(), 1) << "nothing imported changes nothing";
}

}  // namespace
}  // namespace BrowserTest
