// The library database file: schema and seed rows, reopening, old files, damaged files, and the
// import of the bundle's built-in catalogue.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <unistd.h>

#include "tests/Components/ObjectModels/MediaLibrary/LibraryTestSupport.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/FullDisk.h"

namespace LibraryModel {
namespace {

namespace fs = std::filesystem;

// Follows the library's file through creation, reopening, damage, a process dying in mid-write, a
// full disk and the catalogue import that ends an enumeration. Where a test changes that file from
// outside, it closes the library first, then opens it again and checks what the library answers,
// often together with the rows themselves. SchemaObjects lists table and index names over a
// read-only connection of its own and leaves out SQLite's internal ones. The catalogue tests build
// a content.db with plain SQL and rewrite it under various version numbers to see when its
// collections are imported again.
std::set<std::string> SchemaObjects(const std::string& path) {
  SQLite::Database reader;
  EXPECT_TRUE(reader.Open(path, SQLite::OpenMode::ReadOnly));
  SQLite::Statement names = reader.Prepare("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%';");
  std::set<std::string> result;
  while (names.Step() == SQLite::StepResult::Row) result.insert(names.ColumnText(0));
  return result;
}

// Reads in binary mode, so zero bytes and line ends come through unchanged and two results can be
// compared byte for byte. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using DatabaseTest = LibraryTest;

TEST_F(DatabaseTest, NewFileGetsTheSchemaAndSeedRows) {
  // Tables and indexes share this one set, and whole sets are compared, so an extra object fails
  // the test just as a missing one does. A change to the schema has to be repeated here.
  const std::set<std::string> expected = {"DeviceCount", "Categories", "Groups", "gcIndex", "cIndex",
                                          "Assets", "atIndex", "AssetInputs", "AssetKeyValues", "akvIndex",
                                          "ContentVersion", "Collections", "CollectionAssets"};
  EXPECT_EQ(SchemaObjects(DatabasePath()), expected);
  // The condition names every counter, so the answer is 1 only when exactly one row exists with
  // all five at zero.
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM DeviceCount WHERE pvcount = 0 AND acount = 0 AND crcount = 0 "
                           "AND ucount = 0 AND ccount = 0;"), 1);
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM ContentVersion WHERE version = 0;"), 1);

  library->CloseLibrary();
  ASSERT_TRUE(library->OpenLibrary(false));
  EXPECT_EQ(SchemaObjects(DatabasePath()), expected);
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM DeviceCount;"), 1) << "a reopen adds no seed row";
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM ContentVersion;"), 1);
}

TEST_F(DatabaseTest, OpenIsRefusedWhileOpenAndDeleteFirstStartsEmpty) {
  // The fixture has already opened the library; a second open is refused and must not disturb the
  // first.
  EXPECT_FALSE(library->OpenLibrary(false));
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("a.mov"), atVideo)));
  library->CloseLibrary();
  EXPECT_EQ(library->GetAssetCount(atUndefined), 0) << "a closed library answers nothing";
  ASSERT_TRUE(library->OpenLibrary(false));
  EXPECT_EQ(library->GetAssetCount(atUndefined), 1);
  library->CloseLibrary();
  // True deletes the existing file before opening, while false keeps its contents, as the count of
  // 1 just above shows.
  ASSERT_TRUE(library->OpenLibrary(true));
  EXPECT_EQ(library->GetAssetCount(atUndefined), 0);
  // What the closed file held is not taken for the new one's: the URL can be added again.
  EXPECT_FALSE(library->HasAssetForURL(DocumentURL("a.mov")));
  // A URL that is already stored is refused, so this succeeds only if the library has also
  // forgotten the URLs it remembered from the deleted file.
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("a.mov"), atVideo)));
  EXPECT_TRUE(library->GetAssetForURL(DocumentURL("a.mov")));
}

TEST_F(DatabaseTest, OldLibraryFilesGoAndOthersStay) {
  library->CloseLibrary();
  const std::string caches = Foundation::CachesFolder();
  // Two names belong to old libraries and two to other users of the same folder. The cleanup made
  // on opening must pick by name and not empty the folder.
  for (const char* name : {"asset_library5100.db", "old-asset_library", "DebugLog.txt", "RenderFiles.db"}) {
    std::ofstream(caches + "/" + name) << "x";
  }
  ASSERT_TRUE(library->OpenLibrary(false));
  EXPECT_FALSE(fs::exists(caches + "/asset_library5100.db"));
  EXPECT_FALSE(fs::exists(caches + "/old-asset_library"));
  EXPECT_TRUE(fs::exists(caches + "/DebugLog.txt"));
  EXPECT_TRUE(fs::exists(caches + "/RenderFiles.db"));
  EXPECT_TRUE(fs::exists(DatabasePath()));
}

TEST_F(DatabaseTest, DamagedDatabaseIsReportedAndRebuilt) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas captures anything. An ASSERT
    // inside one leaves only that lambda, so the loop would carry on after it.
    void (*damage)(const std::string& path);
  } cases[] = {
      {"not a database", [](const std::string& path) { std::ofstream(path, std::ios::binary) << std::string(8192, 'x'); }},
      {"truncated header", [](const std::string& path) { fs::resize_file(path, 50); }},
      {"tables missing", [](const std::string& path) {
         // The file stays a valid SQLite database with one table gone, so opening it raises no
         // error by itself; only a look at the schema can find this damage.
         SQLite::Database db;
         ASSERT_TRUE(db.Open(path, SQLite::OpenMode::ReadWrite));
         ASSERT_TRUE(db.Execute("DROP TABLE Groups;"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round damages the library rebuilt in the round before, and the file must be closed
    // while that happens.
    library->CloseLibrary();
    c.damage(DatabasePath());
    {
      // The log sink fills this list too, hence the lock. Without clearing it, the message from an
      // earlier round would satisfy the check for this one.
      std::lock_guard<std::mutex> guard(logMutex);
      logLines.clear();
    }
    EXPECT_TRUE(library->OpenLibrary(false));
    EXPECT_TRUE(LogContains("unreadable library database")) << "the user's log says why the library starts over";
    ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("after.mov"), atVideo)));
    // Every round adds the same URL, so a count of 1 also shows that nothing from the previous
    // round survived the rebuild.
    EXPECT_EQ(library->GetAssetCount(atUndefined), 1);
    // The last case dropped the Groups table, so adding a group proves that the table was made
    // again.
    EXPECT_TRUE(library->AddGroup(atVideo, "Album", "Trip", 0, nullptr));
  }
}

TEST_F(DatabaseTest, AnInterruptedWriteIsRolledBackNotCutOff) {
  // Another process (this case again, on the same home) dies in the middle of a large write,
  // leaving the file changed and its journal.
  if (TestSupport::ChildRole() == "writer") {
    // The child ran the fixture's setup as well and has its own library open; it lets go of the
    // file before writing to it directly.
    library->CloseLibrary();
    SQLite::Database db;
    if (!db.Open(DatabasePath(), SQLite::OpenMode::ReadWrite)) _exit(1);
    // With room for a single page in the cache, SQLite has to write changed pages to the file
    // before any commit. With a large cache the changes could stay in memory, and there would be
    // nothing to roll back.
    db.Execute("PRAGMA cache_size = 1; BEGIN; DELETE FROM Assets;");
    for (int i = 0; i < 200; ++i) {
      // 200 rows with 4096 bytes each come to about 800 KB, far more than the cache can hold.
      db.Execute("INSERT INTO Assets (url, icon) VALUES (?, zeroblob(4096));", std::to_string(i));
    }
    // _exit runs no destructors, so the connection is never closed, the open transaction is never
    // undone, and the journal stays on disk as it would after a crash.
    _exit(0);
  }
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("keep.mov"), atVideo)));
  // The parent closes its library before starting the child, so that the child can write and the
  // recovery happens in the next open.
  library->CloseLibrary();
  ASSERT_EQ(TestSupport::ExitCodeOf(TestSupport::RunCaseAsChild("writer")), 0);
  ASSERT_TRUE(fs::exists(DatabasePath() + "-journal")) << "the fixture needs a journal left behind";

  // SQLite uses the leftover journal to restore the old pages. Treating the half-written file as
  // damaged and rebuilding it would lose keep.mov.
  ASSERT_TRUE(library->OpenLibrary(false));
  EXPECT_TRUE(library->HasAssetForURL(DocumentURL("keep.mov")));
  // One asset means that the child's DELETE was undone and that none of its 200 rows remained.
  EXPECT_EQ(library->GetAssetCount(atUndefined), 1);
  EXPECT_FALSE(fs::exists(DatabasePath() + "-journal"));
}

// On a full disk the library is not made at all (no file without its tables is left) and says
// why; once there is room the next opening makes it.
TEST_F(DatabaseTest, AFullDiskLeavesNoHalfMadeLibraryAndSaysWhy) {
  library->CloseLibrary();
  // With the old file gone, opening has to create a new one, and that is the step that needs disk
  // space.
  fs::remove(DatabasePath());
  const std::string caches = Foundation::CachesFolder();
  // The block runs in a child process, where a failed expectation would not reach this test, so
  // each step returns its own number and 0 means that all of them passed.
  const int result = TestSupport::RunOnFullDisk(caches, [&] {
    if (library->OpenLibrary(false)) return 1;
    if (library->OpenError() != "No space left on device") return 2;
    if (fs::exists(DatabasePath())) return 3;
    if (library->GetAssetCount(atUndefined) != 0) return 4;
    // The detach flag takes the mount out of the tree at once, even if something still has a file
    // open on it. The same path then leads to the ordinary folder underneath.
    umount2(caches.c_str(), MNT_DETACH);  // room again
    // A successful open must also clear the error kept from the failed one.
    if (!library->OpenLibrary(false) || !library->OpenError().empty()) return 5;
    if (!library->AddAsset(NewAsset(DocumentURL("after.mov"), atVideo))) return 6;
    // Closing first leaves a finished file for the parent to open.
    library->CloseLibrary();
    return 0;
  });
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(result, 0) << "the child's check that failed";
  // The child made this library in the real folder after unmounting, so the parent finds it there
  // with its asset.
  ASSERT_TRUE(library->OpenLibrary(false));
  EXPECT_TRUE(library->HasAssetForURL(DocumentURL("after.mov")));
}

// A catalogue fixture in the private bundle: collections with PNG icons and their items.
class CatalogueTest : public LibraryTest {
 protected:
  // The base setup has to run first because it provides the bundle folder that the path is built
  // from.
  void SetUp() override {
    LibraryTest::SetUp();
    catalogue = bundle + "/Content/content.db";
    WriteCatalogue(5, {"Holiday", "Trip's end"});
  }
  // Starts from a fresh file each time, so calling it again replaces the whole catalogue. The
  // collections vary with the argument but the items do not; some of them may name a collection
  // that is not in the list.
  void WriteCatalogue(int version, const std::vector<std::string>& collections) {
    fs::remove(catalogue);
    SQLite::Database db;
    ASSERT_TRUE(db.Open(catalogue, SQLite::OpenMode::ReadWriteCreate));
    ASSERT_TRUE(db.Execute("CREATE TABLE ContentVersion(version INTEGER, note TEXT);"
                           "CREATE TABLE Collections(name TEXT, iconpath TEXT);"
                           "CREATE TABLE Items(collection TEXT, itempath TEXT);"));
    ASSERT_TRUE(db.Execute("INSERT INTO ContentVersion VALUES (?, 'unread column');", version));
    for (const std::string& name : collections) {
      std::string icon = "Icons/" + name + ".png";
      fs::create_directories(bundle + "/Content/Icons");
      // The length of 8 is the PNG signature. The collection's name follows in place of picture
      // data, so each icon is different and its size is easy to work out.
      std::ofstream(bundle + "/Content/" + icon, std::ios::binary) << std::string("\x89PNG\r\n\x1A\n", 8) << name;
      ASSERT_TRUE(db.Execute("INSERT INTO Collections VALUES (?, ?);", name, icon));
    }
    // Map.ixl is in both collections and Orphan.ixl in neither: six items, of which five can
    // become members.
    const char* items[][2] = {{"Holiday", "Music/Beach.m4a"},
                              {"Holiday", "Titles/Music Titles/Opening.ixl"},
                              {"Holiday", "Titles/Standard Titles/Plain.ixl"},
                              {"Holiday", "REZ-Templates/Travel/Map.ixl"},
                              {"Trip's end", "REZ-Templates/Travel/Map.ixl"},
                              {"", "Titles/Orphan.ixl"}};
    for (const auto& item : items) ASSERT_TRUE(db.Execute("INSERT INTO Items VALUES (?, ?);", item[0], item[1]));
  }
  // One complete enumeration; its end imports the catalogue.
  void RunEnumeration() {
    ASSERT_TRUE(library->BeginEnumeration());
    library->EndEnumeration();
  }
  int64_t CollectionRows() { return CommittedCount("SELECT COUNT(*) FROM Collections;"); }

  std::string catalogue;
};

TEST_F(CatalogueTest, ItemsAreTypedByTheirPath) {
  // The bytes are kept to show that the import does not write into the bundle's own file.
  const std::string before = ReadFile(catalogue);
  RunEnumeration();
  EXPECT_EQ(ReadFile(catalogue), before) << "the catalogue is only read";

  ASSERT_EQ(library->GetCollectionCount(), 2);
  std::string name;
  int32_t iconSize = 0;
  std::vector<uint8_t> icon;
  ASSERT_TRUE(library->GetCollectionData(1, &name, &iconSize, &icon));
  EXPECT_EQ(name, "Trip's end") << "by name, apostrophe kept";
  // The signature's 8 bytes and the 10 letters of the name make 18, so the icon is stored as it
  // was in the file, without being decoded.
  EXPECT_EQ(std::string(icon.begin(), icon.end()), std::string("\x89PNG\r\n\x1A\nTrip's end", 18));
  EXPECT_EQ(iconSize, 18);
  library->FreeCollectionData(&name, &iconSize, &icon);
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(iconSize, 0);
  // Valid indexes are 0 and 1; the first one past the end gives false.
  EXPECT_FALSE(library->GetCollectionData(2, &name, nullptr, nullptr));

  struct Case {
    AssetType type;
    int32_t count;
  } cases[] = {{atAudio, 2}, {atTitle, 1}, {atMontage, 1}, {atVideo, 0}, {atUndefined, 4}};
  // Beach.m4a counts as audio and so does Opening.ixl, because it lies under Music Titles.
  // Plain.ixl is a title, Map.ixl under REZ-Templates a montage, and atUndefined matches all four.
  for (const Case& c : cases) EXPECT_EQ(library->GetAssetForCollectionCount(c.type, "Holiday"), c.count) << c.type;
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM CollectionAssets;"), 5) << "items without a collection are skipped";

  // A member resolves to the library's asset of the same URL.
  std::string beachURL = PI_Paths_FileURLForPath(PI_Paths_GetContentFilePath("Music/Beach.m4a"));
  // The catalogue supplies only the membership. Until an asset with the same URL is in the
  // library, a lookup gives null even though the counts above already include the item.
  EXPECT_EQ(library->GetAssetForCollection(atAudio, "Holiday", 0), nullptr) << "not in the library yet";
  ASSERT_TRUE(library->AddAsset(NewAsset(beachURL, atAudio, "Beach")));
  std::shared_ptr<IAsset> beach = library->GetAssetForCollection(atUndefined, "Holiday", 0);
  ASSERT_NE(beach, nullptr);
  EXPECT_EQ(beach->GetTitle(), "Beach");
  EXPECT_EQ(beach->GetURL(), beachURL);
}

TEST_F(CatalogueTest, SameVersionSkipsTheCollectionsUntilTheLibraryIsCleared) {
  RunEnumeration();  // the first build imports
  ASSERT_EQ(CollectionRows(), 2);
  // A library that holds assets runs later enumerations that are not first builds.
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("keep.mov"), atVideo)));

  // The third collection is new but the version is still 5, and only the version decides, so the
  // import leaves the two old rows alone.
  WriteCatalogue(5, {"Holiday", "Trip's end", "Added"});
  RunEnumeration();
  EXPECT_EQ(CollectionRows(), 2) << "equal versions: collections are current";

  WriteCatalogue(6, {"Holiday", "Trip's end", "Added"});
  RunEnumeration();
  EXPECT_EQ(CollectionRows(), 3) << "a new version re-imports";

  library->ClearLibrary();
  // An empty library would make the next run a first build, which imports in any case; one asset
  // rules that out and leaves the cleared version as the only reason.
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("keep.mov"), atVideo)));
  WriteCatalogue(6, {"Holiday"});
  RunEnumeration();
  EXPECT_EQ(CollectionRows(), 1) << "after a clear the version is unknown and every import re-imports";
  // The version is 6 again, the same as in the run just before, and still the rows change: that
  // run did not make the version known again.
  WriteCatalogue(6, {"Holiday", "Again"});
  RunEnumeration();
  EXPECT_EQ(CollectionRows(), 2);
}

TEST_F(CatalogueTest, UnreadableCatalogueLeavesTheCollections) {
  RunEnumeration();
  ASSERT_EQ(CollectionRows(), 2);
  // Needed for the same reason as above: the run must not count as a first build.
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("keep.mov"), atVideo)));
  {
    // A new version whose Items table went missing: the import cannot finish.
    SQLite::Database db;
    ASSERT_TRUE(db.Open(catalogue, SQLite::OpenMode::ReadWrite));
    // The version is raised so that the import really starts, and the empty Collections table
    // would wipe the library's rows if a half-finished import were kept.
    ASSERT_TRUE(db.Execute("UPDATE ContentVersion SET version = 7; DELETE FROM Collections; DROP TABLE Items;"));
  }
  RunEnumeration();
  EXPECT_EQ(CollectionRows(), 2);
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM CollectionAssets;"), 5);
  // The stored version has to stay at 5 along with the rows. If 7 were recorded, a repaired
  // catalogue with that version would be skipped as current.
  EXPECT_EQ(CommittedCount("SELECT version FROM ContentVersion;"), 5);

  // This time the file is no database at all, so the import fails on opening it and not halfway
  // through.
  std::ofstream(catalogue, std::ios::binary | std::ios::trunc) << "not a catalogue";
  RunEnumeration();
  EXPECT_EQ(CollectionRows(), 2);
}

}  // namespace
}  // namespace LibraryModel
