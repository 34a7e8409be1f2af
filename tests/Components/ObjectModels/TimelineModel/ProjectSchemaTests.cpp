// The project database file: a new file's layout, migration of old files, and opening refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "ProjectDatabaseFixture.h"
#include "tests/Support/TestHome.h"

namespace TimelineTest {
namespace {

// Checks project files by path, through connections separate from the project's own, so the
// results show what is stored in the file and not what a timeline holds in memory.
class ProjectSchemaTest : public ProjectTest {
 protected:
  // Returns the names in table order, which lets callers compare column positions as well as
  // names. A table that does not exist gives an empty list.
  static std::vector<std::string> Columns(const std::string& path, const std::string& table) {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* info = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ");").c_str(), -1, &info, nullptr);
    while (sqlite3_step(info) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
    // The statement has to be finalized first: sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(info);
    sqlite3_close(db);
    return names;
  }
  // How many of this process's file descriptors are open on the file.
  static int OpenDescriptorsOf(const std::string& path) {
    std::error_code error;
    // The entries under /proc/self/fd lead to resolved paths, so links in the given path are
    // resolved too. For a link this counts descriptors on the file it leads to.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
      std::error_code linkError;
      const std::filesystem::path link = std::filesystem::read_symlink(entry.path(), linkError);
      // An entry that cannot be read is skipped, and an empty path matches nothing.
      if (!linkError && !target.empty() && link == target) ++count;
    }
    return count;
  }
  // Opens with the project row only, as the project list does.
  static bool OpenRowOnly(const std::string& path, std::string* error = nullptr) {
    // The archive lives only inside this call, so its error text has to be copied out before the
    // return.
    auto archive = std::make_shared<TimelineArchive>(nullptr, "Old", path);
    const bool opened = archive->Open(0);
    if (error) *error = archive->GetOpenError();
    return opened;
  }
};

TEST_F(ProjectSchemaTest, ANewFileHasTheFourTablesAndTheProjectRow) {
  auto project = NewProject();
  const std::string path = project->GetPath();
  EXPECT_EQ(QueryText(path, "SELECT group_concat(type || ' ' || name, ', ') FROM (SELECT * FROM sqlite_master ORDER BY name);"),
            "table Clips, table Media, table Timeline, table Tracks");
  const std::span<const std::string_view> tables = GetProjectTableStatements();
  for (const std::string_view create : tables) {
    // "CREATE TABLE " is 13 characters long, so the name runs from there to the next space:
    // "CREATE TABLE Clips (" gives "Clips". A statement with IF NOT EXISTS would break this.
    const std::string name(create.substr(13, create.find(' ', 13) - 13));
    // SQLite keeps the text of the statement without its closing semicolon, so one is added before
    // comparing.
    EXPECT_EQ(QueryText(path, "SELECT sql || ';' FROM sqlite_master WHERE name = '" + name + "';"), create);
  }
  EXPECT_EQ(QueryText(path, "SELECT count(*) FROM Timeline;"), "1");
  // Joining a plain NULL would make the whole result NULL; quote() turns it into text. The
  // expected string reads as version 26, icon NULL, duration 0 and scale 0, timecode 3, render id
  // 1, empty notes and volume 1.0.
  EXPECT_EQ(QueryText(path, "SELECT quote(version) || quote(icon) || quote(durationValue) || quote(durationScale) || "
                            "quote(timecode) || quote(renderID) || quote(notes) || quote(volume) FROM Timeline;"),
            "26NULL0031''1.0");
  const std::regex date(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4})");
  EXPECT_TRUE(std::regex_match(QueryText(path, "SELECT projectDate FROM Timeline;"), date));
  EXPECT_TRUE(std::regex_match(QueryText(path, "SELECT modDate FROM Timeline;"), date));
  // The four default tracks, each with its row.
  EXPECT_EQ(QueryText(path, "SELECT group_concat(trackid || ':' || trackType || '@' || trackIndex || '=' || volume, ' ') "
                            "FROM Tracks;"),
            "1:0@0=1.0 2:1@1=1.0 3:1@2=1.0 4:1@3=1.0");
  // Tracks are counted from 0 and their ids from 1, so track 3 has id 4.
  EXPECT_EQ(TrackOf(*project, 3)->GetTrackID(), 4);
  EXPECT_EQ(project->GetOpenError(), "");

  // A project made at another frame rate stores it at once: the new row says 30 frames per second.
  auto pal = NewProject("PAL", tc25);
  // 1 is the stored value for tc25; the row of the first project holds 3.
  EXPECT_EQ(QueryText(pal->GetPath(), "SELECT timecode FROM Timeline;"), "1");
  EXPECT_EQ(QueryText(pal->GetPath(), "SELECT count(*) FROM sqlite_master;"), "4");
}

TEST_F(ProjectSchemaTest, TheProjectRowIsReadBackWhenTheFileIsOpenedAgain) {
  // The zero byte would cut the icon short if it were handled as a C string.
  const uint8_t icon[] = {0x89, 'P', 'N', 'G', 0, 1};
  {
    auto project = NewProject("Trip", tc25);
    // The apostrophe, percent sign, double quotes and letters outside ASCII would show up a value
    // pasted into SQL or a format string instead of being bound.
    project->SetNotes("Bob's 100% \"best\" trip – été");
    project->SetIcon(sizeof icon, icon);
    project->SetVolume(0.3, true);
    project->GetNextRenderID();
    project->SetDuration(Time(4321, 600));
    // Writes the row before the block ends and the project is let go, so that the second timeline
    // has the values to read.
    ASSERT_TRUE(TrackOf(*project, 0)->GetArchive().lock()->WriteProjectData());
  }
  // Opened with tc30 although the project was made with tc25: the stored rate must win over the
  // constructor's.
  Timeline again("Trip", ProjectPath("Trip"), tc30, 0);
  EXPECT_EQ(again.GetOpenError(), "");
  EXPECT_EQ(again.GetTimecode(), tc25);
  EXPECT_EQ(again.GetNotes(), "Bob's 100% \"best\" trip – été");
  EXPECT_EQ(again.GetIcon(), std::vector<uint8_t>(icon, icon + sizeof icon));
  // An exact comparison works because SQLite stores a REAL as an 8-byte double, so 0.3 comes back
  // bit for bit.
  EXPECT_EQ(again.GetVolume(), 0.3);
  // A new project starts at render id 1, and the one call to GetNextRenderID moved it to 2.
  EXPECT_EQ(again.GetRenderID(), 2);
  EXPECT_EQ(again.GetDuration(), Time(4321, 600));
  EXPECT_FALSE(again.GetProjectDate().empty());
  EXPECT_FALSE(again.GetModDate().empty());
  EXPECT_EQ(again.GetTrackCount(), 0) << "open mode 0 reads the project row only";
}

// Old files are made from the migration chain itself, one per version.
TEST_F(ProjectSchemaTest, EveryOldVersionMigratesToTheCurrentLayout) {
  auto current = NewProject("Current");
  const std::vector<std::string> media = Columns(current->GetPath(), "Media");
  // 26 is the current version, so this covers each older one. A new version needs a higher bound
  // here and a new expected version below.
  for (int32_t version = 1; version <= 25; ++version) {
    SCOPED_TRACE("version " + std::to_string(version));
    const std::string path = ProjectPath("v" + std::to_string(version));
    MakeOldProjectFile(path, version);
    std::string error;
    ASSERT_TRUE(OpenRowOnly(path, &error)) << error;
    EXPECT_EQ(QueryText(path, "SELECT version FROM Timeline;"), "26");
    // Read by position: the same columns in the same places as a new file.
    for (const char* table : {"Timeline", "Tracks", "Clips"}) {
      // Comparing the lists as a whole checks the order too. A column added in another place would
      // make reads by position take the wrong value.
      EXPECT_EQ(Columns(path, table), Columns(current->GetPath(), table)) << table;
    }
    // Read and written by name: every column of a new file is there.
    const std::vector<std::string> migrated = Columns(path, "Media");
    for (const std::string& column : media) {
      EXPECT_NE(std::find(migrated.begin(), migrated.end(), column), migrated.end()) << column;
    }
    EXPECT_GT(migrated.size(), media.size()) << "the old media layout is kept";
    // The old files are made with four clips and two tracks, and migration must lose none of them.
    EXPECT_EQ(QueryText(path, "SELECT count(*) FROM Clips;"), "4");
    EXPECT_EQ(QueryText(path, "SELECT volume FROM Timeline;"), "1.0");
    EXPECT_EQ(QueryText(path, "SELECT group_concat(volume) FROM Tracks;"), "1.0,1.0");
  }
}

// What each step did to the rows of a file, by the version the file had.
TEST_F(ProjectSchemaTest, MigrationRewritesTheStoredReferences) {
  // The version is the one the file has before it is opened; the query runs after the whole chain
  // from there to 26.
  struct Case {
    int32_t version;
    const char* query;
    const char* want;
  };
  // Neighbouring versions show where a step applies. A file of version 10 gets its transition
  // moved to Content/Transitions, while one of version 11 keeps the path without that folder. In
  // the same way version 13 renames the template and empties the rendered URL, and version 14
  // leaves both alone.
  const Case cases[] = {
      {1, "SELECT assetUrl FROM Clips WHERE clipid=1;", "?{app}Tarnwick.app/Content/Transitions/crossdissolve.mov"},
      {10, "SELECT assetUrl FROM Clips WHERE clipid=1;", "?{app}Tarnwick.app/Content/Transitions/crossdissolve.mov"},
      {11, "SELECT assetUrl FROM Clips WHERE clipid=1;", "?{app}Tarnwick.app/crossdissolve.mov"},
      // The longer PiP name is replaced before the shorter one that it contains.
      {13, "SELECT assetUrl FROM Clips WHERE clipid=2;", "?{app}Tarnwick.app/Content/REZ-Templates/PiP%20Fade%20Angled.ixl"},
      {13, "SELECT assetUrl FROM Clips WHERE clipid=3;", "?{app}Tarnwick.app/Content/REZ-Templates/PiP%20Fade.ixl"},
      {13, "SELECT assetUrl || '|' || renderedUrl FROM Media WHERE mediaid=1;",
       "?{app}Tarnwick.app/Content/REZ-Templates/PiP%20Fade%20Angled.ixl|"},
      {14, "SELECT assetUrl || '|' || renderedUrl FROM Media WHERE mediaid=1;",
       "?{app}Tarnwick.app/Content/REZ-Templates/Pip-Fade-Angled.ixl|file:///r/1.mp4"},
      {13, "SELECT quote(signature) FROM Media WHERE mediaid=1;", "''"},
      {18, "SELECT assetUrl FROM Media WHERE mediaid=2;", "?{doc}UserAudio/Trip/voice-1.caf"},
      {24, "SELECT assetUrl FROM Clips WHERE clipid=4;", "?{doc}UserAudio/Trip/voice-1.caf"},
      {25, "SELECT assetUrl FROM Clips WHERE clipid=4;", "?{app}Documents/UserAudio/Trip/voice-1.caf"},
      {11, "SELECT group_concat(speed) FROM Clips;", "1.0,1.0,1.0,1.0"},
      {12, "SELECT group_concat(speed) FROM Media;", "1.0,1.0"},
      {21, "SELECT group_concat(rotation) FROM Media;", "0,0"},
      {23, "SELECT group_concat(rotation) FROM Media;", "0,0"},
      {3, "SELECT quote(fadeInDuration) FROM Media WHERE mediaid=2;", "NULL"},
  };
  for (const Case& c : cases) {
    // c refers into the array, so &c - cases is its index. It keeps the file names apart where
    // cases share a version: the first two of version 13 become "v13-3" and "v13-4".
    const std::string path = ProjectPath("v" + std::to_string(c.version) + "-" + std::to_string(&c - cases));
    MakeOldProjectFile(path, c.version);
    ASSERT_TRUE(OpenRowOnly(path));
    EXPECT_EQ(QueryText(path, c.query), c.want) << "version " << c.version << ": " << c.query;
  }
}

TEST_F(ProjectSchemaTest, Versions22And23RunTheSameSteps) {
  MakeOldProjectFile(ProjectPath("v22"), 22);
  MakeOldProjectFile(ProjectPath("v23"), 23);
  ASSERT_TRUE(OpenRowOnly(ProjectPath("v22")));
  ASSERT_TRUE(OpenRowOnly(ProjectPath("v23")));
  // Compares whole dumps, where the tests above look at chosen columns and values.
  EXPECT_EQ(DumpDatabase(ProjectPath("v22")), DumpDatabase(ProjectPath("v23")));
}

// Opening a current file reads it and writes nothing: not even the version.
TEST_F(ProjectSchemaTest, ACurrentOrNewerFileIsNotWritten) {
  NewProject("Current");
  // 27 is one above the current version. Such a file opens as it is, and its version must not be
  // lowered to 26.
  MakeOldProjectFile(ProjectPath("Newer"), 27);
  for (const char* name : {"Current", "Newer"}) {
    const std::string before = FileBytes(ProjectPath(name));
    ASSERT_TRUE(OpenRowOnly(ProjectPath(name))) << name;
    EXPECT_EQ(FileBytes(ProjectPath(name)), before) << name;
  }
  EXPECT_EQ(QueryText(ProjectPath("Newer"), "SELECT version FROM Timeline;"), "27");
}

// A step that cannot run (here a column that is already there) rolls the whole chain back. The
// project is still shown, loaded from the file as it is, and an edit that needs a column the old
// layout lacks (here the project volume) is not stored and says so.
TEST_F(ProjectSchemaTest, AFailingStepLeavesTheFileAsItWasAndTheProjectLoaded) {
  // The obstacle adds a column ahead of time, so the step that adds the same column fails on a
  // duplicate name.
  struct Case {
    int32_t version;
    const char* obstacle;
  };
  // Each case fails at a different depth. From version 5 the first statement of the step has
  // already run and must be undone; from version 20 a whole earlier step must be; from version 25
  // the chain breaks at its end.
  const Case cases[] = {
      {5, "ALTER TABLE Timeline ADD COLUMN durationScale INTEGER;"},  // the second statement of a step
      {20, "ALTER TABLE Media ADD rotation INTEGER;"},                // a step after one that ran
      {25, "ALTER TABLE Tracks ADD volume REAL;"},                    // the last step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    const std::string name = "v" + std::to_string(c.version);
    MakeOldProjectFile(ProjectPath(name), c.version);
    ASSERT_TRUE(RunSQL(ProjectPath(name), c.obstacle));
    const std::string before = FileBytes(ProjectPath(name));
    std::string error;
    EXPECT_FALSE(OpenRowOnly(ProjectPath(name), &error));
    EXPECT_NE(error.find("could not be brought up to date"), std::string::npos) << error;
    // Comparing bytes is stricter than reading the version back: a column or row left by a step
    // that was not undone would show as well.
    EXPECT_EQ(FileBytes(ProjectPath(name)), before);

    // Both modes use the same file, which works because a failed migration and the refused edit
    // leave its version as it was.
    for (const int32_t mode : {1, 2}) {
      SCOPED_TRACE("open mode " + std::to_string(mode));
      Timeline timeline(name, ProjectPath(name), tc30, mode);
      EXPECT_NE(timeline.GetOpenError().find("could not be brought up to date"), std::string::npos);
      ASSERT_EQ(timeline.GetTrackCount(), 2) << "the stored tracks, no default ones";
      EXPECT_EQ(timeline.GetTrack(0)->GetClipCount() + timeline.GetTrack(1)->GetClipCount(), 4);
      // The obstacle for version 25 adds this column without values, so there a stored NULL has to
      // read as full volume.
      EXPECT_EQ(timeline.GetTrack(1)->GetVolume(), 1.0);
      for (int32_t t = 0; t < 2; ++t) {
        for (int32_t i = 0; i < timeline.GetTrack(t)->GetClipCount(); ++i) {
          EXPECT_EQ(timeline.GetTrack(t)->GetClip(i)->GetSpeed(), 1.0);
        }
      }
      // Unlike a refused file, this project still accepts a transaction. The failure comes out at
      // the commit, when the volume cannot be stored.
      ASSERT_TRUE(timeline.BeginTransaction("Volume", Time(), nullptr));
      timeline.SetVolume(0.5, true);
      EXPECT_FALSE(timeline.CommitTransaction(Time(), nullptr));
      EXPECT_EQ(QueryText(ProjectPath(name), "SELECT version FROM Timeline;"), std::to_string(c.version));
    }
  }
}

// The catch-all "Pip" to "PiP" renames the bundle's own content only, never a user's file.
TEST_F(ProjectSchemaTest, MigrationLeavesTheUsersOwnPipFilesAlone) {
  const std::string path = ProjectPath("v13");
  MakeOldProjectFile(path, 13);
  // The ids continue after the four clips and two media that the old file already has. "Pippa"
  // begins with "Pip", so a replacement not limited to the bundle's content would turn it into
  // "PiPpa".
  ASSERT_TRUE(RunSQL(path,
                     "INSERT INTO Clips (clipid, trackid, assetUrl, startTime, duration) VALUES "
                     "(5, 1, '?{app}Documents/UserVideos/Pippa%20Swims.mov', 2400, 600), "
                     "(6, 1, 'file://?{app}/Tarnwick.app/Content/REZ-Templates/Pip%20Blue.ixl', 3000, 600);"
                     "INSERT INTO Media (mediaid, clipid, mediaIndex, assetUrl, renderedUrl) VALUES "
                     "(3, 5, 0, '?{app}Documents/UserVideos/Pippa%20Swims.mov', 'file:///r/2.mp4'), "
                     "(4, 6, 0, '?{app}Tarnwick-iPhone.app/Content/REZ-Templates/Pip%20Blue.ixl', 'file:///r/3.mp4');"));
  ASSERT_TRUE(OpenRowOnly(path));
  // Other steps still apply to the user's rows: "?{app}Documents/" becomes "?{doc}" while the name
  // stays. The rendered URL is emptied just for the renamed bundle media, so media 3 keeps its
  // movie and media 4 does not.
  ExpectExamples({
      {"a user's clip", [&] { return QueryText(path, "SELECT assetUrl FROM Clips WHERE clipid=5;"); },
       "?{doc}UserVideos/Pippa%20Swims.mov"},
      {"a user's media keeps its rendered movie",
       [&] { return QueryText(path, "SELECT assetUrl || '|' || renderedUrl FROM Media WHERE mediaid=3;"); },
       "?{doc}UserVideos/Pippa%20Swims.mov|file:///r/2.mp4"},
      {"a bundle clip", [&] { return QueryText(path, "SELECT assetUrl FROM Clips WHERE clipid=6;"); },
       "?{app}Tarnwick.app/Content/REZ-Templates/PiP%20Blue.ixl"},
      {"a phone bundle media",
       [&] { return QueryText(path, "SELECT assetUrl || '|' || renderedUrl FROM Media WHERE mediaid=4;"); },
       "?{app}Tarnwick-iPhone.app/Content/REZ-Templates/PiP%20Blue.ixl|"},
  });
}

// A file that cannot serve as the project's database makes opening fail, and nothing is written.
TEST_F(ProjectSchemaTest, OpeningFailsWithAClearErrorAndWritesNothing) {
  const std::string folder = PI_Paths_GetDocumentsPath() + "/Projects/";
  std::ofstream(folder + "Garbage") << "This is a text file, not a project.\n";
  std::ofstream(folder + "Empty") << "";
  std::filesystem::create_directories(folder + "Folder");
  // The first statement makes the project table alone, which gives a file with the right table and
  // no project row.
  ASSERT_TRUE(RunSQL(folder + "NoRow", std::string(GetProjectTableStatements()[0])));
  ASSERT_TRUE(RunSQL(folder + "Foreign", "CREATE TABLE Assets (id INTEGER PRIMARY KEY, url TEXT);"));
  {
    // A damaged page in the middle of a real project.
    auto project = NewProject("Damaged");
    std::string rows = "BEGIN;";
    // 400 URLs of 200 characters come to 80,000 bytes, about 20 pages of 4096, so the page
    // overwritten below lies well inside the file.
    for (int i = 0; i < 400; ++i) rows += "INSERT INTO Clips (trackid, assetUrl) VALUES (1, '" + std::string(200, 'x') + "');";
    ASSERT_TRUE(RunSQL(project->GetPath(), rows + "COMMIT;"));
  }
  {
    // Opening for both in and out keeps the contents; out alone would empty the file. The block
    // above has ended, so the project is let go before its file is changed.
    std::fstream file(folder + "Damaged", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096 * 3);
    file << std::string(4096, '\xA5');
  }
  // SQLite reads a file of one byte, and a database whose header is all it holds, as databases
  // without tables; links lead to files outside the app's folders.
  std::ofstream(folder + "One byte") << "x";
  // Setting user_version makes SQLite write the database header without creating a table.
  ASSERT_TRUE(RunSQL(folder + "No tables", "PRAGMA user_version=7;"));
  const std::string elsewhere = TestSupport::MakeTempFolder("elsewhere");
  { Timeline outside("Outside", elsewhere + "/Outside", tc30, 2); }
  ASSERT_TRUE(RunSQL(elsewhere + "/No tables", "PRAGMA user_version=7;"));
  // The target is a whole project, so a refusal here can come only from the link, not from the
  // content.
  std::filesystem::create_symlink(elsewhere + "/Outside", folder + "Link to a project");
  std::filesystem::create_symlink(elsewhere + "/No tables", folder + "Link to no tables");
  struct Case {
    const char* name;
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {"a text file", folder + "Garbage", "not a database"},
      {"a folder", folder + "Folder", "unable to open"},
      {"a missing folder", folder + "Nowhere/Trip", "unable to open"},
      {"no path", "", "no database file"},
      {"a project table without its row", folder + "NoRow", "project row is missing"},
      {"another program's database", folder + "Foreign", "not a project database"},
      {"a damaged page", folder + "Damaged", ""},
      {"an empty file, which must not become a new project", folder + "Empty", "damaged (it is empty)"},
      {"a file of one byte", folder + "One byte", "not a project database (it holds no tables)"},
      {"a database without tables", folder + "No tables", "not a project database (it holds no tables)"},
      {"a link to a whole project elsewhere", folder + "Link to a project", "a link, which is not followed"},
      {"a link to a database without tables", folder + "Link to no tables", "a link, which is not followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // is_regular_file follows links, so for the two links the bytes compared are those of the file
    // outside. The folder, the missing folder and the empty path have no bytes to compare.
    const bool file = std::filesystem::is_regular_file(c.path);
    const std::string before = file ? FileBytes(c.path) : "";
    // Uses the mode that created the project "Outside" above, so a refused file wrongly treated as
    // new would be filled and fail the byte comparison.
    Timeline timeline("Trip", c.path, tc30, 2);
    const std::string error = timeline.GetOpenError();
    EXPECT_NE(error, "");
    // The timeline is still alive here, so the count shows that the refusal itself closed the
    // file, not the destructor.
    EXPECT_EQ(OpenDescriptorsOf(c.path), 0) << "a refused file is closed";
    // For the damaged page the expected fragment is empty, which find locates at 0, so whatever
    // error is reported will do.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(timeline.WasHeldAtOpen()) << "damaged or no project, not held";
    EXPECT_EQ(timeline.GetTrackCount(), 0);
    // Edits after a refusal must not reach the file either: the transaction does not start, and
    // the two setters outside it leave the bytes unchanged.
    EXPECT_FALSE(timeline.BeginTransaction("Edit", Time(), nullptr));
    timeline.SetNotes("lost");
    timeline.SetVolume(0.5, true);
    if (file) {
      EXPECT_EQ(FileBytes(c.path), before);
      EXPECT_FALSE(std::filesystem::exists(c.path + "-journal"));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "Nowhere"));
  // SQLite names the journal after the file a link leads to, so it is looked for there as well as
  // beside the link.
  EXPECT_FALSE(std::filesystem::exists(elsewhere + "/Outside-journal"));
}

// A whole project that another program holds while it is opened fails to open as held, not as
// damaged, and opens once it is let go. (The wait for the lock is counted, not slept.)
TEST_F(ProjectSchemaTest, AProjectHeldByAnotherProgramFailsToOpenAsHeld) {
  // The temporary project ends with this statement; just the copied path is kept, so the project
  // is not open when the lock is taken.
  const std::string path = NewProject()->GetPath();
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // A second connection in this process plays the other program. The lock has to be exclusive:
  // BEGIN IMMEDIATE would still let others read, and open mode 0 could succeed.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string before = FileBytes(path);
  {
    Timeline held("Trip", path, tc30, 0);
    EXPECT_NE(held.GetOpenError(), "");
    EXPECT_TRUE(held.WasHeldAtOpen()) << held.GetOpenError();
  }
  // Letting go of the lock must be enough: the same path then opens without an error and is no
  // longer reported as held.
  sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(FileBytes(path), before);
  Timeline free("Trip", path, tc30, 0);
  EXPECT_EQ(free.GetOpenError(), "");
  EXPECT_FALSE(free.WasHeldAtOpen());
}

TEST_F(ProjectSchemaTest, OpeningAnOpenDatabaseAgainOnlyMarksItOpen) {
  auto project = NewProject();
  // Holding the shared pointer keeps the archive alive through the close and reopening below.
  auto archive = TrackOf(*project, 0)->GetArchive().lock();
  const std::string before = DumpDatabase(project->GetPath(), true);
  // Mode 2 would load the tracks if it ran again, so the count of 4 below also shows that they
  // were not added twice.
  EXPECT_TRUE(archive->Open(2));
  EXPECT_TRUE(archive->Open(0));
  EXPECT_EQ(DumpDatabase(project->GetPath(), true), before);
  EXPECT_EQ(project->GetTrackCount(), 4);
  archive->Close();
  EXPECT_FALSE(archive->IsOpen());
  // After a real close the same archive object can be opened again.
  EXPECT_TRUE(archive->Open(0));
  EXPECT_TRUE(archive->IsOpen());
}

}  // namespace
}  // namespace TimelineTest
