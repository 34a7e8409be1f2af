// The library enumeration over fixture photo, music and Documents folders: what a run files where,
// what later runs add and remove, stopping, and the progress read from another thread.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "Host/Dispatch/Clock.h"
#include "Components/ObjectModels/SQLite/Statement.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ExifMetadata.h"
#include "tests/Components/ObjectModels/LibraryEnumeration/LibraryFixtures.h"
#include "tests/Support/ChildCase.h"

namespace fs = std::filesystem;
using namespace LibraryModel;

namespace LibraryFixtures {
namespace {

std::set<std::string> Categories(AssetLibrary& library, AssetType type) {
  std::set<std::string> names;
  for (int32_t i = 0; i < library.GetCategoryCount(type); ++i) names.insert(library.GetCategoryName(type, i));
  return names;
}

struct GroupRow {
  int32_t itemCount = -1;
  int32_t iconSize = 0;
};
std::optional<GroupRow> Group(AssetLibrary& library, AssetType type, const std::string& category,
                              const std::string& group) {
  for (int32_t index = 0;; ++index) {
    std::string name;
    GroupRow row;
    std::vector<uint8_t> icon;
    if (!library.GetGroupData(type, category, index, &name, &row.iconSize, &icon, &row.itemCount)) return std::nullopt;
    if (name == group) return row;
  }
}

std::set<int32_t> AssetIDs(AssetLibrary& library) {
  std::set<int32_t> ids;
  for (int32_t i = 0; i < library.GetAssetCount(atUndefined); ++i) ids.insert(library.GetAssetAtIndex(atUndefined, i)->GetAssetID());
  return ids;
}

TEST_F(LibraryEnumerationTest, FixtureLibrariesEnumerateIntoCategoriesGroupsAndKeys) {
  MakeFixtureLibraries();
  WriteMovie(documentsFolder + "/UserVideos/clip.MOV");
  WriteText(documentsFolder + "/UserVideos/corrupt.mov", "no movie here");
  ASSERT_TRUE(CheckAndEnumerate());
  EXPECT_FALSE(PI_Library_IncompleteRun);

  // Photos: four decodable pictures, the broken one skipped; two library videos, one user video
  // and the content step's blank video (the fixture bundle has no other content).
  EXPECT_EQ(library->GetAssetCount(atPhoto), 4);
  EXPECT_EQ(library->GetAssetCount(atVideo), 4);
  EXPECT_EQ(Categories(*library, atPhoto), (std::set<std::string>{"Album", "Library"}));
  EXPECT_EQ(Categories(*library, atVideo), (std::set<std::string>{"Album", "Library"}));
  const struct {
    AssetType type;
    const char* group;
    int32_t items;
  } groups[] = {{atPhoto, "Holiday", 2}, {atPhoto, "Garden", 1},     {atVideo, "Holiday", 1},
                {atVideo, "Garden", 1},  {atVideo, "UserVideos", 1}, {atPhoto, "Camera Roll", 1}};
  for (const auto& expected : groups) {
    std::optional<GroupRow> row = Group(*library, expected.type, "Album", expected.group);
    ASSERT_TRUE(row) << expected.group;
    EXPECT_EQ(row->itemCount, expected.items) << expected.group;
    EXPECT_GT(row->iconSize, 0) << expected.group;
  }

  std::shared_ptr<IAsset> beach = library->GetAssetForURL(
      "photoid:///" + photos->AssetWithPath(picturesFolder + "/Holiday/beach.jpg")->localIdentifier);
  ASSERT_TRUE(beach);
  EXPECT_EQ(beach->GetValueForKey("Album"), "Holiday");
  EXPECT_TRUE(beach->HasKey("Library"));
  EXPECT_EQ(beach->GetAssetSource(), asDeviceLibrary);
  EXPECT_EQ(beach->GetEnumerateFlag(), PI_LIBRARY_SOURCE_PHOTOS);
  EXPECT_EQ(beach->GetCreationDate(), double(*Graphics::ExifDateToSeconds("2021:06:01 12:00:00")));
  ASSERT_TRUE(beach->GetIcon());
  // The signature of its icon, then the digest of its bytes, which nothing else matches.
  EXPECT_EQ(beach->GetSignature(),
            PI_Library_ContentSignature(PI_Library_PhotoSignature(*beach->GetIcon()),
                                        ContentDigestOf(picturesFolder + "/Holiday/beach.jpg")));
  EXPECT_EQ(PI_Library_SignedContent(beach->GetSignature()).size(), 64u);

  std::shared_ptr<IAsset> waves = library->GetAssetForURL(PI_Paths_FileURLForPath(picturesFolder + "/Holiday/waves.mov"));
  ASSERT_TRUE(waves);
  EXPECT_EQ(waves->GetAssetType(), atVideo);
  EXPECT_NE(waves->GetSignature().find("-1v-"), std::string::npos) << waves->GetSignature();
  EXPECT_NE(waves->GetSignature().find("-avc1-1a-"), std::string::npos) << waves->GetSignature();
  EXPECT_NEAR(waves->GetDuration(), 0.2, 0.05);

  // Songs with their tags, their album and artist groups, and the playlist that names a missing song.
  EXPECT_EQ(library->GetAssetCount(atAudio), 2);
  std::shared_ptr<IAsset> first = library->GetAssetForURL(PI_Paths_FileURLForPath(musicFolder + "/Rock/one.m4a"));
  ASSERT_TRUE(first);
  const std::pair<const char*, const char*> keys[] = {
      {"Songs", "Songs"},      {"Album", "Loud Album"}, {"Artist", "The Band"}, {"Genre", "Rock"},
      {"Composer", "A. Writer"}, {"Bpm", "120"},        {"Track", "3"},         {"Playlist", "Favourites"},
      {"AudioType", "1"}};
  for (const auto& [key, value] : keys) EXPECT_EQ(first->GetValueForKey(key), value) << key;
  EXPECT_EQ(first->GetTitle(), "First Song");
  EXPECT_EQ(first->GetEnumerateFlag(), PI_LIBRARY_SOURCE_MUSIC);
  EXPECT_FALSE(first->GetSignature().empty());
  EXPECT_TRUE(Group(*library, atAudio, "Album", "Loud Album"));
  EXPECT_TRUE(Group(*library, atAudio, "Artist", "The Band"));
  EXPECT_TRUE(Group(*library, atAudio, "Playlist", "Favourites"));
  EXPECT_EQ(Categories(*library, atAudio),
            (std::set<std::string>{"Album", "Artist", "Playlist", "Songs", "Sound Effects"}));

  // Only the unusable user movie is remembered as bad media; the broken photo is not.
  Foundation::UserDefaults::StringList bad = Foundation::UserDefaults::Standard().GetStringList("BadMediaList");
  EXPECT_EQ(bad, Foundation::UserDefaults::StringList{documentsFolder + "/UserVideos/corrupt.mov"});
  EXPECT_EQ(PI_Library_BadMediaCount, 1);
  EXPECT_EQ(PI_Library_GetProgress().key, "PROGRESS_CLEANUP");
}

TEST_F(LibraryEnumerationTest, LaterRunsAddWhatCameAndRemoveWhatWent) {
  MakeFixtureLibraries();
  WritePhoto(documentsFolder + "/UserPhotos/mine.jpg", 40, 30, 1, std::nullopt);
  ASSERT_TRUE(CheckAndEnumerate());
  std::set<int32_t> before = AssetIDs(*library);
  ASSERT_EQ(before.size(), 10u);  // with the blank video

  // Nothing changed: the device check says so, and a run anyway adds and removes nothing.
  EXPECT_FALSE(CheckAndEnumerate());
  Enumerate();
  EXPECT_EQ(AssetIDs(*library), before);
  EXPECT_FALSE(LogContains("Removing asset"));

  // A new photo in an album and a new song change the counts; the next run adds them.
  WritePhoto(picturesFolder + "/Garden/tulip.jpg", 30, 30, 1, std::nullopt);
  WriteSong(musicFolder + "/Rock/three.m4a", {"Third Song", "Other Band", "Quiet Album", "", "", 0, 1, false});
  ASSERT_TRUE(CheckAndEnumerate());
  EXPECT_EQ(library->GetAssetCount(atPhoto), 6);
  EXPECT_EQ(library->GetAssetCount(atAudio), 3);
  EXPECT_EQ(Group(*library, atPhoto, "Album", "Garden")->itemCount, 2);

  // Removed files: the next run removes their assets.
  std::string rose = photos->AssetWithPath(picturesFolder + "/Garden/rose.jpg")->localIdentifier;
  fs::remove(picturesFolder + "/Garden/rose.jpg");
  fs::remove(documentsFolder + "/UserPhotos/mine.jpg");
  ASSERT_TRUE(CheckAndEnumerate());
  EXPECT_FALSE(library->HasAssetForTitle(rose));
  EXPECT_FALSE(library->HasAssetForURL(PI_Paths_FileURLForPath(documentsFolder + "/UserPhotos/mine.jpg")));
  EXPECT_EQ(library->GetAssetCount(atPhoto), 4);
  EXPECT_EQ(Group(*library, atPhoto, "Album", "Garden")->itemCount, 1);
}

TEST_F(LibraryEnumerationTest, DocumentsTreeTakesNestedMediaOnlyAndEndsOnLinkLoops) {
  WritePhoto(documentsFolder + "/top.jpg", 40, 30, 1, std::nullopt);
  WritePhoto(documentsFolder + "/Trip/Day 1/deep.JPG", 40, 30, 1, std::nullopt);
  WritePhoto(documentsFolder + "/Trip/near.png", 40, 30, 1, std::nullopt);  // a JPEG under a .png name
  WriteMovie(documentsFolder + "/Trip/Clip.MOV");
  WriteMovie(documentsFolder + "/Trip/sound.mov", false, true);
  WriteText(documentsFolder + "/Trip/notes.txt", "text");
  fs::create_directory_symlink(documentsFolder + "/Trip", documentsFolder + "/Trip/Day 1/loop");
  Enumerate();

  EXPECT_FALSE(library->HasAssetForURL(PI_Paths_FileURLForPath(documentsFolder + "/top.jpg")));
  std::shared_ptr<IAsset> deep = library->GetAssetForURL(PI_Paths_FileURLForPath(documentsFolder + "/Trip/Day 1/deep.JPG"));
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->GetValueForKey("Album"), "Day 1");
  EXPECT_EQ(deep->GetAssetSource(), asUserFile);
  EXPECT_EQ(deep->GetEnumerateFlag(), PI_LIBRARY_SOURCE_USER_FILES);
  EXPECT_TRUE(library->HasAssetForURL(PI_Paths_FileURLForPath(documentsFolder + "/Trip/near.png")));
  std::shared_ptr<IAsset> clip = library->GetAssetForURL(PI_Paths_FileURLForPath(documentsFolder + "/Trip/Clip.MOV"));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->GetAssetType(), atVideo);
  std::shared_ptr<IAsset> sound = library->GetAssetForURL(PI_Paths_FileURLForPath(documentsFolder + "/Trip/sound.mov"));
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->GetAssetType(), atAudio);
  EXPECT_EQ(sound->GetValueForKey("Playlist"), "Trip");
  EXPECT_EQ(library->GetAssetCount(atUndefined), 5);  // with the blank video
  EXPECT_EQ(PI_Library_BadMediaCount, 0);

  // The device count walks the same tree and ends too; renaming a file changes it.
  int32_t count = 0;
  PI_Library_FingerprintFolder(documentsFolder, count, PI_FingerprintMode::User);
  fs::rename(documentsFolder + "/Trip/near.png", documentsFolder + "/Trip/far.png");
  int32_t renamed = 0;
  PI_Library_FingerprintFolder(documentsFolder, renamed, PI_FingerprintMode::User);
  EXPECT_NE(count, renamed);
}

TEST_F(LibraryEnumerationTest, StopDuringSongsMarksTheRunIncompleteAndReturnsWithinTheLimit) {
  MakeFixtureLibraries();
  std::atomic<int> songsSeen{0};
  PI_Library_SetItemObserverForTesting([&](const char* step, int32_t) {
    if (std::string(step) != "songs") return;
    ++songsSeen;
    while (!PI_Library_StopRequested) std::this_thread::yield();  // held until the stop comes
  });
  Dispatch::VirtualClock clock;  // the wait's limit never passes by itself
  ASSERT_TRUE(library->StartDeviceCount());
  ASSERT_TRUE(library->BeginEnumeration());
  while (songsSeen == 0) std::this_thread::yield();
  PI_Library_StopRequested = true;
  EXPECT_TRUE(WaitForStop(2.0));
  EXPECT_TRUE(PI_Library_IncompleteRun);
  EXPECT_EQ(songsSeen, 1);
  EXPECT_EQ(library->GetAssetCount(atAudio), 0);
  EXPECT_FALSE(library->IsEnumerating());
}

TEST_F(LibraryEnumerationTest, StopWaitGivesUpAfterItsLimitWhileThePhotoStepRuns) {
  MakeFixtureLibraries();
  std::atomic<bool> release{false}, holding{false};
  PI_Library_SetItemObserverForTesting([&](const char* step, int32_t) {
    if (std::string(step) != "photos") return;
    holding = true;
    while (!release) std::this_thread::yield();
  });
  Dispatch::VirtualClock clock;
  ASSERT_TRUE(library->StartDeviceCount());
  ASSERT_TRUE(library->BeginEnumeration());
  while (!holding) std::this_thread::yield();
  std::thread advancer([] {
    while (Dispatch::VirtualClock::TimedWaiterCount() == 0) std::this_thread::yield();
    Dispatch::VirtualClock::Advance(1.9);
    Dispatch::VirtualClock::Advance(0.2);
  });
  double start = Dispatch::Now();
  PI_Library_StopEnumeration();  // the photo step does not test the request: the wait ends at its limit
  advancer.join();
  EXPECT_GE(Dispatch::Now() - start, 2.0);
  EXPECT_TRUE(PI_Library_Running);
  release = true;
  EXPECT_TRUE(WaitForStop(Dispatch::kForever));
  EXPECT_TRUE(PI_Library_IncompleteRun);
}

// A process that exits while its build is in the photo step (which a stop lets finish) ends the
// build first, so nothing of the run works on after the library's state has gone. The child holds
// the step at its first photo until the exit says so; a handler it registered before the build
// runs after the build's own and reads whether the build has ended.
TEST_F(LibraryEnumerationTest, AnExitDuringThePhotoStepEndsTheBuildFirst) {
  if (TestSupport::ChildRole() == "exiting build") {
    std::atexit([] {
      if (PI_Library_Running) _exit(3);
    });
    std::atomic<bool> holding{false};
    PI_Library_SetItemObserverForTesting([&](const char* step, int32_t) {
      if (std::string(step) != "photos") return;
      holding = true;
      while (!PI_Library_Exiting) std::this_thread::yield();
    });
    library->StartDeviceCount();
    library->BeginEnumeration();
    while (!holding) std::this_thread::yield();
    std::exit(0);
  }
  MakeFixtureLibraries();
  EXPECT_EQ(TestSupport::ExitCodeOf(TestSupport::RunCaseAsChild("exiting build")), 0)
      << "3: the build still ran when the process had exited";
}

TEST_F(LibraryEnumerationTest, ProgressIsReadWholeFromAnotherThreadWhileARunGoes) {
  MakeFixtureLibraries();
  std::atomic<bool> done{false};
  std::set<std::string> keysSeen;
  std::thread reader([&] {
    // One last reading after the run has ended, however the threads were scheduled.
    for (bool last = false; !last;) {
      last = done;
      PI_LibraryProgress progress = PI_Library_GetProgress();
      EXPECT_LE(progress.key.size(), 18u);
      EXPECT_LE(progress.category.size(), 1023u);
      keysSeen.insert(progress.key);
    }
  });
  ASSERT_TRUE(CheckAndEnumerate());
  done = true;
  reader.join();
  EXPECT_TRUE(keysSeen.contains("PROGRESS_CLEANUP"));
}

TEST_F(LibraryEnumerationTest, RunWithoutAccessDecidedOrGrantedIsIncompleteAndRemovesNothing) {
  MakeFixtureLibraries();
  ASSERT_TRUE(CheckAndEnumerate());
  int32_t photosBefore = library->GetAssetCount(atPhoto);
  fs::remove(picturesFolder + "/loose.jpg");
  PI_Library_AccessGranted = false;  // started from the app's alert handler
  ASSERT_TRUE(CheckAndEnumerate());
  EXPECT_TRUE(PI_Library_IncompleteRun);
  EXPECT_EQ(library->GetAssetCount(atPhoto), photosBefore);

  // Without photo access the photo step reads nothing and the run is incomplete as well.
  PI_Library_AccessGranted = true;
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(Photos::AuthorizationStatus::Denied);
  Enumerate();
  EXPECT_TRUE(PI_Library_IncompleteRun);
}

}  // namespace
}  // namespace LibraryFixtures

namespace LibraryFixtures {
namespace {

// The library as another reader of the file sees it: assets with their keys, categories, groups
// and the device counts. Icons and ids are left out.
std::string CommittedLibrary() {
  SQLite::Database reader;
  if (!reader.Open(Foundation::CachesFolder() + "/" + AssetLibrary::kFileName, SQLite::OpenMode::ReadOnly)) return "no file";
  std::string dump;
  for (const char* sql : {
           "SELECT assetType, url, title, duration, signature, enumerateFlag, creationDate FROM Assets ORDER BY url;",
           "SELECT a.url, k.key, k.value FROM AssetKeyValues k JOIN Assets a ON a.assetid = k.assetid ORDER BY 1, 2, 3;",
           "SELECT assetType, categoryname FROM Categories ORDER BY 1, 2;",
           "SELECT assetType, categoryname, groupname, itemCount FROM Groups ORDER BY 1, 2, 3;",
           "SELECT * FROM DeviceCount;"}) {
    SQLite::Statement rows = reader.Prepare(sql);
    while (rows.Step() == SQLite::StepResult::Row) {
      for (int column = 0; column < rows.ColumnCount(); ++column) dump += rows.ColumnText(column) + "|";
      dump += "\n";
    }
    dump += "--\n";
  }
  return dump;
}

// A first build killed at a moment of its run is known unfinished at the next start, which finds
// the library empty (so the app builds it again behind its progress screen); the new build equals
// a build that was never killed.
TEST_F(LibraryEnumerationTest, AKilledFirstBuildRunsAgainAtTheNextStart) {
  const struct {
    const char* step;
    int32_t index;
    int occurrence;  // of that step and index in the run (photo indexes count within each group)
  } moments[] = {{"songs", 0, 1},  {"songs", 2, 1},  {"photos", 0, 1}, {"photos", 3, 1},
                 {"photos", 0, 2}, {"photos", 1, 3},
                 {"count", 0, 2} /* the build's last step: the count that records its end */};
  // The build that is killed: this case again, on the library its parent emptied, killed at the
  // moment its environment names.
  constexpr const char* kMomentVariable = "TARNWICK_TEST_KILL_MOMENT";
  if (TestSupport::ChildRole() == "killed build") {
    const auto& moment = moments[std::atoi(getenv(kMomentVariable))];
    int seen = 0;
    PI_Library_SetItemObserverForTesting([&](const char* step, int32_t index) {
      if (moment.step == std::string(step) && moment.index == index && ++seen == moment.occurrence)
        kill(getpid(), SIGKILL);
    });
    library->StartDeviceCount();
    library->BeginEnumeration();
    WaitForStop(60);
    _exit(0);
  }
  MakeFixtureLibraries();
  WriteMovie(documentsFolder + "/UserVideos/clip.mov");
  WriteSong(musicFolder + "/Pop/three.m4a", {"Third Song", "Other Band", "Quiet Album", "", "", 0, 1, false});
  Enumerate();
  const std::string clean = CommittedLibrary();
  ASSERT_GT(library->GetAssetCount(atUndefined), 8);
  EXPECT_FALSE(library->IsBuildUnfinished());

  for (size_t at = 0; at < std::size(moments); ++at) {
    const auto& moment = moments[at];
    SCOPED_TRACE(std::string("killed at ") + moment.step + " " + std::to_string(moment.index));
    library->CloseLibrary();
    ASSERT_TRUE(library->OpenLibrary(true));
    library->CloseLibrary();
    const std::string named = std::string(kMomentVariable) + "=" + std::to_string(at);
    const int status = TestSupport::RunCaseAsChild("killed build", {named});
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    // The next start: as the app does, an empty library is built in full.
    library->CloseLibrary();
    library->OpenLibrary(false);
    EXPECT_EQ(library->GetAssetCount(atUndefined), 0) << "what the killed build wrote is not kept as a library";
    if (library->GetAssetCount(atUndefined) == 0) Enumerate();
    EXPECT_EQ(CommittedLibrary(), clean);
    EXPECT_FALSE(library->IsBuildUnfinished());
  }
}

}  // namespace
}  // namespace LibraryFixtures

namespace LibraryFixtures {
namespace {

// What the progress screen shows as the category while each step reads: the whole library's
// text, an album's name, the song being read; never an empty line.
TEST_F(LibraryEnumerationTest, TheProgressCategoryNamesWhatIsBeingRead) {
  MakeFixtureLibraries();
  std::mutex mutex;
  std::vector<std::string> seen;
  PI_Library_SetItemObserverForTesting([&](const char* step, int32_t index) {
    // Read at the second item of a group: the first one has set the category.
    if (index != 1) return;
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(std::string(step) + ": " + PI_Library_GetProgress().category);
  });
  Enumerate();
  PI_Library_SetItemObserverForTesting({});
  const std::vector<std::string> expected = {"songs: First Song", "photos: PROGRESS_LIBRARY", "photos: PROGRESS_LIBRARY",
                                             "photos: Garden", "photos: Holiday"};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace LibraryFixtures
