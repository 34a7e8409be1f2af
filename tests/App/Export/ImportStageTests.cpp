// The export page's imports: project archives and media from a service, the real "file"
// provider and the real archive engine, archives received from another app, the names and
// folders the media land in, and bad input on the way.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <fstream>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/RootViewController.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/WebEngine/WebEngine/WEDownload.h"
#include "Host/Foundation/Folders.h"
#include "Host/UI/UIButton.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIApplication.h"
#include "Platform/Paths/PI_Paths.h"
#include "ProcessFixture.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Support/ScriptedLibraryAccess.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/LocalServer/LocalServer.h"
#include "tests/Support/FullDisk.h"

namespace ExportTest {
namespace {

namespace fs = std::filesystem;
using namespace Export;
using namespace WebEngine;
using TestSupport::Answer;
using TestSupport::LocalServer;

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// Builds the object a picker would hand over, with its id, name and parent folder name set and the
// other fields at their defaults. The id is the key to the bytes: scripted services look it up in
// files or serve it under /files/, and for the "file" provider it is the path of the file itself.
std::shared_ptr<WEFileObject> Remote(const std::string& id, const std::string& name, const std::string& parent = "") {
  auto object = std::make_shared<WEFileObject>();
  object->objectId = id;
  object->name = name;
  object->parentName = parent;
  return object;
}

// A file that cannot be opened reads as an empty string with no error of its own, so a comparison
// with it fails on the bytes, not here.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stands in for the editor screen and counts the album updates. The base method is not called, so
// nothing is refreshed behind the count.
class FakeEditor : public Shell::EditorScreen {
 public:
  int albumUpdates = 0;
  void updateAlbumData() override { ++albumUpdates; }
};

// The helpers work on the page, project, recorder and harness of the base fixture. A test reaches
// the import in one of two ways: openPage and then pick, which goes through sign-in and a
// download, or openReceived, which starts from an archive already on disk.
class ImportStageTest : public ProcessFixture {
 public:
  // A photo of its own colour, so the library takes it as a new one.
  std::string photoBytes(const std::string& colour) {
    // The colour is both the file name and the argument of ffmpeg's colour source, so it must be a
    // colour name that ffmpeg knows. The result is a single frame of 32 by 24.
    const std::string path = folder + "/" + colour + ".png";
    EXPECT_TRUE(MediaFixtures::RunFfmpeg({"-y", "-f", "lavfi", "-i", "color=c=" + colour + ":s=32x24", "-frames:v", "1", path}));
    return Bytes(path);
  }
  // Waits for at least count calls, so a surplus call cannot stall the wait. The tests then
  // advance the clock and compare the whole list, which is where a surplus or late call shows.
  testing::AssertionResult waitForCalls(size_t count, double seconds = 60) {
    return pumpUntil([&] { return recorder->calls.size() >= count; }, seconds);
  }
  testing::AssertionResult waitForOverlay(double seconds = 60) {
    return pumpUntil([&] { return shownOverlay() != nullptr; }, seconds);
  }
  // Past the sign-in and the form: the page takes these files as picked.
  void pick(const ExportMetaDictionary::FileObjects& objects) {
    // The form needs this time to come up. It is then dismissed, not completed, which leaves the
    // page in the metadata stage; setMetadata and startImport below do what Done would have led
    // to.
    harness->advance(0.5);
    if (auto form = shownForm()) Shell::KivStyle::dismissOverlayViewController(form, false);
    // A failed ASSERT in this helper returns from pick alone and the calling test goes on, so the
    // callers still wait for the calls they expect.
    ASSERT_EQ(page->processStage(), ExportStageMetadata);
    ExportMetaDictionary picked;
    picked.setFileObjects(objects);
    page->setMetadata(picked);
    page->startImport();
    harness->advance(0.5);
  }
  // An archive of a small project made by the real engine.
  std::string makeArchive(const std::string& projectName, const std::string& path) {
    // makeProject leaves the new project in the shared project member, which is what the engine is
    // given below.
    makeProject(projectName, 1);
    bool done = false;
    Archive::ArchiveResult result;
    // The callback writes to locals by reference, so both they and the engine have to live until
    // the wait below has seen done.
    auto engine = Archive::ArchiveEngine::exportArchiveWithFormat(
        Archive::kFormatTWiOS, project, path, nullptr, [&](const Archive::ArchiveResult& r) {
          result = r;
          done = true;
        });
    EXPECT_TRUE(engine);
    if (!engine) return path;
    engine->processArchive();
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    // An ArchiveResult with a value is an error; success is the empty one.
    EXPECT_FALSE(result.has_value());
    // Lets go of the open project. Its name remains taken, so an import of this archive comes out
    // numbered: Lakeside is imported as "Lakeside 1".
    project.reset();
    return path;
  }
  bool hasProject(const std::string& name) { return TimelineModel::GetTimelineManager()->HasTimeline(name); }
  // Opens a received archive as the project page does.
  void openReceived(const std::string& path) {
    // The cast gives null if the storyboard makes a page of another class, which the ASSERT below
    // catches before the page is used.
    page = std::dynamic_pointer_cast<ExportProcessViewController>(
        globals().exportStoryboard()->instantiateViewControllerWithIdentifier("export-process-page"));
    ASSERT_TRUE(page);
    page->setProviderName("AirDrop");
    page->setProcessType(ExportProcessImportProject);
    page->setDelegate(recorder);
    // The import URL takes the place of both sign-in and download: once presented, the page goes
    // to ExportStageImportArchive, and "login" is not among the recorded calls.
    page->setImportURL(PI_Paths_FileURLForPath(path));
    Shell::KivStyle::presentOverlayViewController(page, true);
    harness->advance(0.5);
  }
  std::string inbox() {
    // This local hides the fixture's folder, which is a different place. Making the directories
    // again when they exist does no harm, so a test may call this in a loop.
    const std::string folder = Foundation::DocumentsFolder() + "/Inbox";
    fs::create_directories(folder);
    return folder;
  }
};

// Each row drives the page to its end, after which the loop compares four things: the calls the
// delegate got, the stage at the start of each download, the last stage, and whatever the row's
// own check looks at. In the calls, "complete nil" is a success and "complete ArchiveEngine 5"
// gives the error's domain and code.
TEST_F(ImportStageTest, TypeProviderAndEventsGiveTheStagesCallsItemsAndFilesLeft) {
  struct Case {
    const char* name;
    int type;
    std::string provider;
    std::function<void(ImportStageTest&, ServiceScript&)> drive;
    // One entry for each download begun, so the length tells the number of downloads too: three
    // for three media files, one where a cancel keeps the second file from starting, none where
    // nothing was picked.
    std::vector<int> stagesAtDownload;
    // Compared with errorStage(), also after a success. A project that got as far as its archive
    // ends in ExportStageImportArchive, media end in ExportStageDownload, and a cancel ends in
    // ExportStageCancelled.
    int lastStage;
    Calls calls;
    std::function<void(ImportStageTest&, ServiceScript&)> check;
  };
  const std::string archive = makeArchive("Lakeside", folder + "/Lakeside.rado");
  const std::string png = Bytes(documents() + "/UserPhotos/still.png");
  const Case cases[] = {
      {"a project downloaded and imported ends directly with its name", ExportProcessImportProject, "Vimeo",
       [&](ImportStageTest& t, ServiceScript& s) {
         s.files["a1"] = Bytes(archive);
         t.pick({Remote("a1", "Lakeside.rado")});
       },
       {ExportStageDownload}, ExportStageImportArchive, {"login", "complete nil"},
       [](ImportStageTest& t, ServiceScript& s) {
         ASSERT_TRUE(t.recorder->items);
         EXPECT_EQ(*t.recorder->items, std::vector<std::string>{"Lakeside 1"});
         EXPECT_TRUE(t.hasProject("Lakeside 1"));
         EXPECT_EQ(s.downloadedTo, std::vector<std::string>{PI_Paths_GetCachesPath() + "/Lakeside.rado"});
         EXPECT_FALSE(fs::exists(s.downloadedTo[0])) << "the downloaded archive goes";
         EXPECT_EQ(t.shownOverlay(), nullptr);
         EXPECT_EQ(t.shownAlert(), nullptr);
       }},
      {"three media files, one refused: two texts, the refused one deleted", ExportProcessImportMedia, "Vimeo",
       [&](ImportStageTest& t, ServiceScript& s) {
         // The second file has a photo's name but not its content, so it is refused after its
         // download. The refusal does not stop the run: m3 is still fetched, and the import as a
         // whole completes without an error.
         s.files = {{"m1", png}, {"m2", "not a photo"}, {"m3", png}};
         t.pick({Remote("m1", "one.png"), Remote("m2", "two.png"), Remote("m3", "three.png")});
       },
       {ExportStageDownload, ExportStageDownload, ExportStageDownload}, ExportStageDownload, {"login", "complete nil"},
       [](ImportStageTest& t, ServiceScript& s) {
         ASSERT_TRUE(t.recorder->items);
         const std::string photos = t.documents() + "/UserPhotos/";
         // The items of a media import are file URLs in the order picked, with the refused file
         // left out; those of a project import are project names.
         EXPECT_EQ(*t.recorder->items, (std::vector<std::string>{PI_Paths_FileURLForPath(photos + "one.png"),
                                                                 PI_Paths_FileURLForPath(photos + "three.png")}));
         EXPECT_TRUE(fs::exists(photos + "one.png"));
         EXPECT_FALSE(fs::exists(photos + "two.png")) << "the refused file is deleted";
       }},
      {"nothing picked is a cancel", ExportProcessImportProject, "Vimeo",
       [](ImportStageTest& t, ServiceScript&) { t.pick({}); }, {}, ExportStageCancelled, {"login", "cancelled"},
       [](ImportStageTest&, ServiceScript& s) { EXPECT_TRUE(s.downloadedTo.empty()); }},
      {"nothing picked for media is a cancel", ExportProcessImportMedia, "Vimeo",
       [](ImportStageTest& t, ServiceScript&) { t.pick({}); }, {}, ExportStageCancelled, {"login", "cancelled"},
       nullptr},
      {"a cancelled archive download: its partial file goes, nothing imported", ExportProcessImportProject, "Vimeo",
       [&](ImportStageTest& t, ServiceScript& s) {
         // Hold starts the download and leaves it unfinished. The file must be seen on disk before
         // the cancel, or its absence afterwards would prove nothing.
         s.download = ServiceScript::Download::Hold;
         s.files["a1"] = Bytes(archive);
         t.pick({Remote("a1", "Cut.rado")});
         ASSERT_TRUE(fs::exists(s.downloadedTo.at(0)));
         EXPECT_FALSE(t.page->progressCancelButton()->isHidden());
         EXPECT_EQ(t.page->progressDetailLabel()->text(),
                   Foundation::FormatLocalised(L("DOWNLOADING_FROM"), L("Vimeo")));
         t.page->pressedCancel();
         // The cancelled page needs this time to close and report.
         t.harness->advance(1);
       },
       {ExportStageDownload}, ExportStageCancelled, {"login", "cancelled"},
       [](ImportStageTest& t, ServiceScript& s) {
         EXPECT_EQ(s.downloadCancels, 1);
         EXPECT_FALSE(fs::exists(s.downloadedTo.at(0)));
         EXPECT_FALSE(t.hasProject("Cut"));
       }},
      {"a cancelled media download: its partial file goes, the next is not started", ExportProcessImportMedia,
       "Vimeo",
       [&](ImportStageTest& t, ServiceScript& s) {
         s.download = ServiceScript::Download::Hold;
         s.files["m1"] = png;
         // m2 has no bytes in the script because it must not be asked for; the check finds one
         // path in downloadedTo.
         t.pick({Remote("m1", "held.png"), Remote("m2", "next.png")});
         t.page->pressedCancel();
         t.harness->advance(1);
       },
       {ExportStageDownload}, ExportStageCancelled, {"login", "cancelled"},
       [](ImportStageTest& t, ServiceScript& s) {
         EXPECT_EQ(s.downloadedTo.size(), 1u);
         EXPECT_FALSE(fs::exists(s.downloadedTo.at(0)));
       }},
      {"a failed download shows the overlay", ExportProcessImportProject, "Vimeo",
       [](ImportStageTest& t, ServiceScript& s) {
         s.download = ServiceScript::Download::Fail;
         t.pick({Remote("a1", "Gone.rado")});
         ASSERT_TRUE(t.waitForOverlay());
         // The page reports the failure to its delegate after the overlay is answered, so without
         // this press the wait for the second call would time out.
         t.shownOverlay()->pressedOk();
       },
       {ExportStageDownload}, ExportStageDownload, {"login", "complete WebEngine 500"}, nullptr},
      {"junk named .rado ends at once with the overlay", ExportProcessImportProject, "Vimeo",
       [](ImportStageTest& t, ServiceScript& s) {
         // The name passes as an archive, so this one is refused by its bytes. The next case is
         // refused by its name, and both end with the same code 5.
         s.files["j"] = std::string(4096, 'x');
         t.pick({Remote("j", "Junk.rado")});
         ASSERT_TRUE(t.waitForOverlay());
         t.shownOverlay()->pressedOk();
       },
       {ExportStageDownload}, ExportStageImportArchive, {"login", "complete ArchiveEngine 5"},
       [](ImportStageTest& t, ServiceScript& s) {
         EXPECT_FALSE(fs::exists(s.downloadedTo.at(0)));
         EXPECT_FALSE(t.hasProject("Junk"));
       }},
      {"a file that is no archive by its name ends at once with the overlay", ExportProcessImportProject, "Vimeo",
       [](ImportStageTest& t, ServiceScript& s) {
         s.files["t"] = "text";
         // The last extension decides: ".rado" in the middle of the name does not make this an
         // archive.
         t.pick({Remote("t", "holiday.rado.txt")});
         ASSERT_TRUE(t.waitForOverlay());
         t.shownOverlay()->pressedOk();
       },
       {ExportStageDownload}, ExportStageImportArchive, {"login", "complete ArchiveEngine 5"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder is shared by the cases and has to be emptied before the page opens, since
    // "login" is already recorded on the way to the form.
    recorder->calls.clear();
    recorder->items.reset();
    // The whole script is replaced below, so no held download, file, count or path of the last
    // case reaches this one. That also resets the type, which is why it is set again.
    auto s = script("Vimeo");
    *s = ServiceScript();
    s->type = WEProviderTypeStorage;
    openPage(c.type, "Vimeo");
    ASSERT_TRUE(page);
    c.drive(*this, *s);
    ASSERT_TRUE(waitForCalls(c.calls.size()));
    // The wait above ends with the last expected call. This extra second gives a surplus call time
    // to arrive, so that the comparison below can catch it.
    harness->advance(1);
    EXPECT_EQ(recorder->calls, c.calls);
    EXPECT_EQ(s->stagesAtDownload, c.stagesAtDownload);
    EXPECT_EQ(page->errorStage(), c.lastStage);
    EXPECT_FALSE(pageShown());
    if (c.check) c.check(*this, *s);
    project.reset();
  }
}

TEST_F(ImportStageTest, AReceivedArchiveNeedsNoSignInAndGoesAfterOnlyWhenItCameThroughTheInbox) {
  // The four rows cross the two places with the two outcomes. Only the place decides whether the
  // file stays; the outcome decides the calls and the project count.
  struct Case {
    const char* name;
    bool inInbox;
    bool junk;
    bool stays;
    Calls calls;
  } cases[] = {
      {"from the Inbox, imported: deleted", true, false, false, {"complete nil"}},
      {"from the Inbox, failed: deleted all the same", true, true, false, {"complete ArchiveEngine 5"}},
      {"the user's own file, imported: it stays", false, false, true, {"complete nil"}},
      {"the user's own file, failed: it stays", false, true, true, {"complete ArchiveEngine 5"}},
  };
  const std::string archive = makeArchive("Harbour", folder + "/Harbour.rado");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->calls.clear();
    recorder->items.reset();
    // Both places use the same file name, so the folder is the one thing that differs between a
    // file that goes and a file that stays.
    const std::string path = (c.inInbox ? inbox() : folder) + "/Received.rado";
    if (c.junk) {
      std::ofstream(path) << "no archive at all";
    } else {
      fs::copy_file(archive, path, fs::copy_options::overwrite_existing);
    }
    // Counted anew for each case, because every successful import adds a project that the next
    // case has to start from.
    const int before = TimelineModel::GetTimelineManager()->GetTimelineCount();
    openReceived(path);
    EXPECT_TRUE(page->loginView()->isHidden()) << "no sign-in";
    EXPECT_EQ(page->progressDetailLabel()->text(), Foundation::FormatLocalised(L("IMPORTING_PROJECT_NAME"), "Received.rado"));
    if (c.junk) {
      ASSERT_TRUE(waitForOverlay());
      shownOverlay()->pressedOk();
    }
    ASSERT_TRUE(waitForCalls(c.calls.size()));
    harness->advance(1);
    EXPECT_EQ(recorder->calls, c.calls);
    EXPECT_EQ(fs::exists(path), c.stays);
    // The manager's list is refreshed before it is counted, so the number does not rest on what
    // the manager knew before the import.
    TimelineModel::GetTimelineManager()->Refresh();
    EXPECT_EQ(TimelineModel::GetTimelineManager()->GetTimelineCount(), before + (c.junk ? 0 : 1));
    if (!c.junk) {
      ASSERT_TRUE(recorder->items && recorder->items->size() == 1);
      EXPECT_TRUE(hasProject(recorder->items->front()));
    }
    // Clears a file that stayed, so the next case starts without it. For one that has already
    // gone, remove returns false and raises nothing.
    fs::remove(path);
  }
}

// An archive received that cannot be imported is refused on the page by its name and cause: the
// overlay says it is empty, no archive (a file of no extension judged by its bytes) or no regular
// file, and the page waits on no pipe or device.
TEST_F(ImportStageTest, AReceivedArchiveThatCannotBeImportedIsToldByNameAndCause) {
  std::ofstream(folder + "/empty.rado").close();
  std::ofstream(folder + "/notes") << "things to film\n";
  // Nothing writes to this pipe, so a plain blocking open for reading would wait without end, and
  // /dev/zero below would never run out of bytes. The page therefore has to look at the kind of
  // file before it opens or reads it; if it did not, the overlay would not come within the wait.
  ASSERT_EQ(mkfifo((folder + "/pipe.rado").c_str(), 0644), 0);
  struct Case {
    std::string path;
    const char* description;
    std::string recovery;
    // The two causes have different codes: 5 where the content is not an archive, 1 where the path
    // is not a regular file.
    Calls calls;
  } cases[] = {
      {folder + "/empty.rado",
       "This file is not the correct format",
       "“empty.rado” is empty: there is no project in it.",
       {"complete ArchiveEngine 5"}},
      {folder + "/notes",
       "This file is not the correct format",
       "“notes” is not a Tarnwick project archive.",
       {"complete ArchiveEngine 5"}},
      {folder + "/pipe.rado",
       "Cannot open file",
       "“pipe.rado” is not a regular file, so it cannot be a project archive.",
       {"complete ArchiveEngine 1"}},
      {"/dev/zero",
       "Cannot open file",
       "“zero” is not a regular file, so it cannot be a project archive.",
       {"complete ArchiveEngine 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    recorder->calls.clear();
    openReceived(c.path);
    ASSERT_TRUE(waitForOverlay());
    EXPECT_EQ(shownOverlay()->descriptionLabel()->text(), c.description);
    EXPECT_EQ(shownOverlay()->recoveryLabel()->text(), c.recovery);
    shownOverlay()->pressedOk();
    ASSERT_TRUE(waitForCalls(c.calls.size()));
    harness->advance(1);
    EXPECT_EQ(recorder->calls, c.calls);
  }
}

TEST_F(ImportStageTest, ACancelWhileTheArchiveIsImportedTakesBackEverythingAndIsACancel) {
  const std::string archive = makeArchive("Meadow", folder + "/Meadow.rado");
  const int before = TimelineModel::GetTimelineManager()->GetTimelineCount();
  // The engine's queue is held, so the cancel comes before the archive is read.
  std::promise<void> release;
  // The shared future can be copied, so the queued lambda holds its own. If an ASSERT leaves the
  // test early, the destroyed promise makes the future ready, wait() returns without throwing, and
  // the engine's queue is free again.
  auto held = release.get_future().share();
  Archive::ArchiveEngine::getQueue().Async([held] { held.wait(); });
  openReceived(archive);
  ASSERT_EQ(page->processStage(), ExportStageImportArchive);
  EXPECT_FALSE(page->progressCancelButton()->isHidden());
  page->pressedCancel();
  // The release has to follow the cancel. The other way round, the engine could finish the import
  // before the cancel reached it.
  release.set_value();
  ASSERT_TRUE(waitForCalls(1));
  harness->advance(1);
  EXPECT_EQ(recorder->calls, Calls{"cancelled"});
  TimelineModel::GetTimelineManager()->Refresh();
  EXPECT_EQ(TimelineModel::GetTimelineManager()->GetTimelineCount(), before);
  EXPECT_FALSE(hasProject("Meadow 1"));
  EXPECT_EQ(shownOverlay(), nullptr);
  EXPECT_TRUE(fs::exists(archive)) << "the user's own file stays";
}

TEST_F(ImportStageTest, RemoteNamesLandInTheirMediaFolderAsOneComponent) {
  struct Case {
    // Slashes become underscores and then leading dots are dropped: "../../evil.mov" turns into
    // ".._.._evil.mov" and then "_.._evil.mov". A name with nothing left becomes "Media", a parent
    // with nothing left "Folder". The extension picks the media folder whatever its case, and a
    // kind without one goes straight into Documents. Brannoway and Tovelund names also lose marks
    // such as ":" and "+", which Vimeo names keep.
    std::string name, parent, provider, expected;  // relative to Documents
  } cases[] = {
      {"a:b*c.mov", "", "Brannoway", "UserVideos/abc.mov"},
      {"a:b*c.mov", "", "Vimeo", "UserVideos/a:b*c.mov"},
      {"x+y-z?.JPG", "", "Tovelund", "UserPhotos/xyz.JPG"},
      {"X.MP3", "Album", "Vimeo", "UserAudio/Album/X.MP3"},
      {"notes.txt", "", "Vimeo", "notes.txt"},
      {"notes.txt", "Trip", "Vimeo", "Trip/notes.txt"},
      {"../../evil.mov", "", "Vimeo", "UserVideos/_.._evil.mov"},
      {"clip.mov", "../..", "Vimeo", "UserVideos/_../clip.mov"},
      {"clip.mov", "a/b", "Vimeo", "UserVideos/a_b/clip.mov"},
      {"..", "", "Vimeo", "Media"},
      {"song.wav", ".", "Vimeo", "UserAudio/Folder/song.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " in " + c.parent + " from " + c.provider);
    auto s = script(c.provider);
    s->type = WEProviderTypeStorage;
    openPage(ExportProcessImportMedia, c.provider);
    ASSERT_TRUE(page);
    // The path is asked for directly, with no download. The call has a side effect that is tested
    // below: it makes the folder the file will go into.
    const std::string path = page->getLocalFilePathForMediaItem(*Remote("id", c.name, c.parent));
    EXPECT_EQ(path, documents() + "/" + c.expected);
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path())) << "the folder is made";
    // Closes this page before the next case opens its own.
    page->pressedCancel();
    harness->advance(1);
  }
  // The archive's name joined to the caches folder stays one component too.
  auto s = script("Vimeo");
  openPage(ExportProcessImportProject, "Vimeo");
  // The same rule as for media: the slashes turn to underscores and the leading dots go. Where
  // nothing is left of the name, the archive is called Project.rado.
  EXPECT_EQ(page->archiveDownloadPath(*Remote("id", "../../Trip.rado")), PI_Paths_GetCachesPath() + "/_.._Trip.rado");
  EXPECT_EQ(page->archiveDownloadPath(*Remote("id", "..")), PI_Paths_GetCachesPath() + "/Project.rado");
}

TEST_F(ImportStageTest, TheSameFileImportedTwiceTakesAFreeNameAndLosesNothing) {
  auto s = script("Vimeo");
  s->type = WEProviderTypeStorage;
  const std::string png = photoBytes("orange");
  const std::string first = documents() + "/UserPhotos/again.png";
  // The script is kept across both runs, so downloadedTo holds both paths at the end and they can
  // be compared.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    recorder->calls.clear();
    s->files = {{"p", png}};
    openPage(ExportProcessImportMedia, "Vimeo");
    pick({Remote("p", "again.png")});
    ASSERT_TRUE(waitForCalls(2));
    harness->advance(1);
      EXPECT_EQ(recorder->calls, (Calls{"login", "complete nil"}));
  }
  ASSERT_EQ(s->downloadedTo.size(), 2u);
  EXPECT_EQ(s->downloadedTo[0], first);
  // Which free name is taken is left open; what matters is that the second download does not write
  // to the path of the first.
  EXPECT_NE(s->downloadedTo[1], first) << "a free name, not the one in use";
  EXPECT_EQ(Bytes(first), png) << "the first copy is whole";
  EXPECT_TRUE(LibraryModel::AssetLibrary::Shared()->GetAssetForURL(PI_Paths_FileURLForPath(first)));
}

TEST_F(ImportStageTest, AMediaImportWithTheEditorShownReloadsTheLibraryAndTheAlbum) {
  auto scripted = std::make_shared<AppTest::ScriptedLibraryAccess>();
  scripted->countStarts = scripted->forceStarts = false;
  // The scripted library accepts whatever file it is given, so one-letter contents can pass as
  // movies in this test.
  scripted->takesFiles = true;
  globals().setLibraryForTesting(scripted);
  auto editor = std::make_shared<FakeEditor>();
  globals().setEditorForTesting(editor);
  // The editor has to be in the view tree as well as registered, because the test is about an
  // import made while the editor is shown.
  globals().rootViewController()->view()->addSubview(editor->view());
  auto s = script("Vimeo");
  s->type = WEProviderTypeStorage;
  s->files = {{"a", "A"}, {"b", "B"}};
  // Set to a value other than zero, so that the reset made as the import starts can be seen.
  PI_Library_BadMediaCount = 3;
  openPage(ExportProcessImportMedia, "Vimeo");
  pick({Remote("a", "first.mp4"), Remote("b", "last.mp4")});
  EXPECT_EQ(PI_Library_BadMediaCount.load(), 0) << "the counter starts again";
  ASSERT_TRUE(waitForCalls(2));
  harness->advance(1);
  // One reload and one album update for two files: they belong to the end of the import, not to
  // each file. The asset noted as added is the last one imported.
  EXPECT_EQ(scripted->count("reload"), 1);
  EXPECT_EQ(editor->albumUpdates, 1);
  EXPECT_EQ(globals().addedAsset, PI_Paths_FileURLForPath(documents() + "/UserVideos/last.mp4"));
  // The editor is registered globally, so it is taken out of both places before this test's own
  // object goes away.
  editor->view()->removeFromSuperview();
  globals().setEditorForTesting(nullptr);
}

TEST_F(ImportStageTest, BadInputShowsTheOverlayAndLeavesNothing) {
  const std::string archive = makeArchive("Cliffs", folder + "/Cliffs.rado");
  const std::string whole = Bytes(archive);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated", whole.substr(0, whole.size() * 2 / 3)},
      {"corrupt", whole.substr(0, 16) + std::string(whole.size() - 16, '\x5a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->calls.clear();
    const std::string path = inbox() + "/Cliffs.rado";
    std::ofstream(path, std::ios::binary) << c.bytes;
    const int before = TimelineModel::GetTimelineManager()->GetTimelineCount();
    openReceived(path);
    ASSERT_TRUE(waitForOverlay());
    shownOverlay()->pressedOk();
    ASSERT_TRUE(waitForCalls(1));
    harness->advance(1);
    ASSERT_EQ(recorder->calls.size(), 1u);
    // rfind with position 0 can match at the start alone, so this reads as "starts with". The
    // error code is left open, since the two kinds of damage need not fail at the same point.
    EXPECT_EQ(recorder->calls[0].rfind("complete ArchiveEngine", 0), 0u) << recorder->calls[0];
    TimelineModel::GetTimelineManager()->Refresh();
    EXPECT_EQ(TimelineModel::GetTimelineManager()->GetTimelineCount(), before);
    // An import puts its media into folders named after the numbered project. They have to go too
    // when it fails, not just the project.
    EXPECT_FALSE(fs::exists(documents() + "/UserVideos/Imported/Cliffs 1"));
    EXPECT_FALSE(fs::exists(documents() + "/UserPhotos/Imported/Cliffs 1"));
  }
}

TEST_F(ImportStageTest, TheNetworkCutMidDownloadShowsTheOverlayOnceAndLeavesNoPartialFile) {
  LocalServer server;
  auto gate = std::make_shared<TestSupport::PieceGate>();
  Answer answer;
  // Two pieces of 64 KB behind a gate: release(1) lets the first through and drop() cuts the
  // connection, so the client has 65,536 of 131,072 bytes when the download fails.
  answer.pieces = {std::string(64 * 1024, 'a'), std::string(64 * 1024, 'b')};
  answer.gate = gate;
  server.script("GET", "/files/a1", {answer});
  auto s = script("Vimeo");
  s->type = WEProviderTypeStorage;
  s->download = ServiceScript::Download::Http;
  s->base = server.baseURL();
  openPage(ExportProcessImportProject, "Vimeo");
  pick({Remote("a1", "Far.rado")});
  // The request must have reached the server first, so that the cut falls into the middle of the
  // answer.
  ASSERT_TRUE(server.waitForRequests("/files/a1", 1));
  gate->release(1);
  gate->drop();
  ASSERT_TRUE(waitForOverlay());
  // With the overlay still up, the delegate has heard of nothing but the sign-in, yet the partial
  // file is already gone: the clean-up does not wait for OK, the report does.
  EXPECT_EQ(recorder->calls, Calls{"login"});
  EXPECT_FALSE(fs::exists(s->downloadedTo.at(0))) << "no partial file";
  shownOverlay()->pressedOk();
  ASSERT_TRUE(waitForCalls(2));
  harness->advance(2);
  ASSERT_EQ(recorder->calls.size(), 2u) << "told once";
  EXPECT_EQ(recorder->calls[1].rfind("complete", 0), 0u);
  // The error is not pinned to a code, but it must be one.
  EXPECT_NE(recorder->calls[1], "complete nil");
  EXPECT_FALSE(hasProject("Far"));
}

TEST_F(ImportStageTest, AFullDiskDuringTheImportShowsTheOverlayAndLeavesNothing) {
  makeProject("Dunes", 1);
  // The project gets a movie so that its archive holds a file of known size. Unpacking that file
  // is what runs into the limit set further down.
  const std::string movie = writeMovie("dunes.mp4", 320, 240, 60);
  auto library = LibraryModel::AssetLibrary::Shared();
  auto asset = library->CreateAsset();
  asset->SetURL(PI_Paths_FileURLForPath(movie));
  asset->SetAssetType(LibraryModel::atVideo);
  asset->SetAssetSource(LibraryModel::asUserFile);
  asset->SetTitle("dunes");
  ASSERT_TRUE(library->AddAsset(asset));
  auto track = project->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  auto clip = track->CreateClipWithDuration(library->GetAssetForURL(asset->GetURL()), TimelineModel::Time(600, 600));
  ASSERT_TRUE(clip && track->InsertClip(clip, nullptr));
  const std::string archive = folder + "/Dunes.rado";
  bool done = false;
  auto engine = Archive::ArchiveEngine::exportArchiveWithFormat(Archive::kFormatTWiOS, project, archive, nullptr,
                                                                [&](const Archive::ArchiveResult&) { done = true; });
  engine->processArchive();
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  project.reset();
  // The size is taken here because the limit is derived from it: at half the movie's size, the
  // copy being unpacked cannot be written to its end.
  const uint64_t movieSize = fs::file_size(movie);
  const int before = TimelineModel::GetTimelineManager()->GetTimelineCount();

  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
  // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with EFBIG instead, and the importer sees an ordinary write error.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = original;
  // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise the
  // soft one again without privileges.
  small.rlim_cur = movieSize / 2;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  openReceived(archive);
  // The result is kept and asserted after the limit and the signal are put back. An ASSERT here
  // would leave the test with the small limit still in force for the whole process and every test
  // after it.
  const testing::AssertionResult overlay = waitForOverlay();
  setrlimit(RLIMIT_FSIZE, &original);
  signal(SIGXFSZ, previous);
  ASSERT_TRUE(overlay);
  shownOverlay()->pressedOk();
  ASSERT_TRUE(waitForCalls(1));
  EXPECT_EQ(recorder->calls[0].rfind("complete ArchiveEngine", 0), 0u) << recorder->calls[0];
  TimelineModel::GetTimelineManager()->Refresh();
  EXPECT_EQ(TimelineModel::GetTimelineManager()->GetTimelineCount(), before);
  EXPECT_FALSE(fs::exists(documents() + "/UserVideos/Imported/Dunes 1"));
}

TEST_F(ImportStageTest, AnArchiveSharedToFilesImportsBackAsANumberedProjectAndStays) {
  makeProject("Trip", 1);
  openPage(ExportProcessShareProject, "file");
  ASSERT_TRUE(shownForm());
  // Read before Done, since the form is gone afterwards. The name has no extension; the archive's
  // path below adds it.
  const std::string name = shownForm()->metaDictionary().stringForKey(WEMetadataFileName);
  formDone();
  // An overlay means that the export failed. Waiting for either one ends the wait at once in that
  // case, and the ASSERT below then tells the two apart.
  ASSERT_TRUE(pumpUntil([&] { return shownAlert() != nullptr || shownOverlay() != nullptr; }, 120));
  ASSERT_TRUE(shownAlert());
  answerAlert();
  harness->advance(1);
  const std::string archive = documents() + "/" + name + ".rado";
  ASSERT_TRUE(fs::exists(archive));
  const std::string bytes = Bytes(archive);
  project.reset();

  recorder->calls.clear();
  openPage(ExportProcessImportProject, "file");
  // For the "file" provider the id is the path of the file.
  pick({Remote(archive, name + ".rado")});
  ASSERT_TRUE(waitForCalls(2));
  harness->advance(1);
  EXPECT_EQ(recorder->calls, (Calls{"login", "complete nil"}));
  ASSERT_TRUE(recorder->items);
  EXPECT_EQ(*recorder->items, std::vector<std::string>{"Trip 1"});
  EXPECT_TRUE(hasProject("Trip 1"));
  // This archive is the user's own in Documents, unlike a service's download in the caches folder,
  // which is deleted after its import.
  EXPECT_EQ(Bytes(archive), bytes) << "the user's archive stays as it was";
}

TEST_F(ImportStageTest, MediaFromAServiceOnTheLocalServerLandInTheUserFoldersAndTheLibrary) {
  LocalServer server;
  const std::string png = photoBytes("teal");
  const std::string movie = Bytes(writeMovie("wave.mp4", 160, 120, 20));
  server.script("GET", "/files/p", {Answer::Text(png)});
  server.script("GET", "/files/m", {Answer::Text(movie)});
  auto s = script("Vimeo");
  s->type = WEProviderTypeStorage;
  s->download = ServiceScript::Download::Http;
  s->base = server.baseURL();
  openPage(ExportProcessImportMedia, "Vimeo");
  // The parent name puts the first file into a subfolder, UserPhotos/Summer; the second has none
  // and lands directly in UserVideos.
  pick({Remote("p", "shore.png", "Summer"), Remote("m", "wave.mp4")});
  ASSERT_TRUE(waitForCalls(2));
  harness->advance(1);
  EXPECT_EQ(recorder->calls, (Calls{"login", "complete nil"}));
  const std::string photo = documents() + "/UserPhotos/Summer/shore.png";
  const std::string video = documents() + "/UserVideos/wave.mp4";
  ASSERT_TRUE(recorder->items);
  EXPECT_EQ(*recorder->items, (std::vector<std::string>{PI_Paths_FileURLForPath(photo), PI_Paths_FileURLForPath(video)}));
  EXPECT_EQ(Bytes(photo), png);
  EXPECT_EQ(Bytes(video), movie);
  auto library = LibraryModel::AssetLibrary::Shared();
  EXPECT_TRUE(library->GetAssetForURL(PI_Paths_FileURLForPath(photo)));
  EXPECT_TRUE(library->GetAssetForURL(PI_Paths_FileURLForPath(video)));
}

TEST_F(ImportStageTest, GoldenTheProgressPanelDownloadingAndImporting) {
  // Everything pending is run before the snapshot, so the picture does not catch the panel halfway
  // through a change.
  auto expectGolden = [&](const std::string& name) {
    harness->runUntilIdle();
    EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(),
                                       std::string(TARNWICK_EXPORT_GOLDEN_DIR) + "/" + name + "-tablet.png"));
  };
  auto s = script("Vimeo");
  s->type = WEProviderTypeStorage;
  s->download = ServiceScript::Download::Hold;
  s->files["a"] = std::string(1000, 'a');
  openPage(ExportProcessImportProject, "Vimeo");
  pick({Remote("a", "Lighthouse.rado")});
  // With the download held, nothing else moves the progress, so the bar stands at 0.4 in every
  // run.
  s->heldDownload->updateProgress(0.4f);
  harness->advance(0.5);
  expectGolden("progress-downloading");
  page->pressedCancel();
  ASSERT_TRUE(waitForCalls(2));

  const std::string archive = makeArchive("Lighthouse", folder + "/Lighthouse.rado");
  std::promise<void> release;
  // The engine's queue is blocked while the picture is taken, so the import cannot finish and
  // close the panel first.
  auto held = release.get_future().share();
  Archive::ArchiveEngine::getQueue().Async([held] { held.wait(); });
  openReceived(archive);
  harness->advance(0.5);
  expectGolden("progress-importing");
  release.set_value();
  // The import is let run to its end, so that none of it is still going when the test's objects
  // are destroyed.
  ASSERT_TRUE(pumpUntil([&] { return !pageShown(); }));
}

TEST_F(ImportStageTest, TheBackgroundCancelsARunningDownloadAndItsPartialFileGoes) {
  auto s = script("Vimeo");
  s->type = WEProviderTypeStorage;
  s->download = ServiceScript::Download::Hold;
  s->files["m"] = std::string(4096, 'm');
  openPage(ExportProcessImportMedia, "Vimeo");
  pick({Remote("m", "held.mov")});
  ASSERT_TRUE(fs::exists(s->downloadedTo.at(0)));
  // Going to the background has the same outcome as pressing Cancel: one cancel of the download,
  // its file removed, and "cancelled" reported.
  Foundation::NotificationCenter::Default().Post(UI::UIApplicationDidEnterBackgroundNotification);
  ASSERT_TRUE(waitForCalls(2));
  harness->advance(1);
  EXPECT_EQ(recorder->calls, (Calls{"login", "cancelled"}));
  EXPECT_EQ(s->downloadCancels, 1);
  EXPECT_FALSE(fs::exists(s->downloadedTo.at(0)));
}

}  // namespace
}  // namespace ExportTest
