// Crash safety: a fresh process of this test program runs an edit, or opens a project that needs
// repairs, and is killed (SIGKILL) before a chosen change of the file; the file must then open at
// the state of the last unit that was committed, or as before or after the repairs. (The story
// area's gestures have their own, made as the screen makes them: tests/App/Story.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "ProjectDatabaseFixture.h"
#include "TrackEditingFixture.h"
#include "tests/Support/ChildCase.h"

namespace TimelineTest {
namespace {

// What the parent tells its child, by name.
std::string ChildText(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}
int64_t ChildNumber(const char* name) { return std::stoll("0" + ChildText(name)); }

class ProjectCrashTest : public ProjectTest {
 protected:
  static constexpr int kSteps = 14;

  // The script's steps: units, with undos and redos between them. Before each step's commit the
  // step number goes to `progress` as "b<n>", after it as "c<n>".
  void RunScript(Timeline& timeline, uint32_t seed, int progress, std::vector<std::string>* states) {
    EditScript edits(timeline, assets, seed);
    Time time;
    std::shared_ptr<IClip> clip;
    for (int step = 1; step <= kSteps; ++step) {
      const int choice = edits.Pick(6);
      const bool undo = choice == 0 && timeline.CanUndo();
      const bool redo = choice == 1 && timeline.CanRedo();
      if (!undo && !redo) {
        edits.Begin();
        edits.Edit();
      }
      Report(progress, "b", step);
      const bool done = undo ? timeline.Undo(time, clip) : redo ? timeline.Redo(time, clip) : edits.Commit();
      if (done) Report(progress, "c", step);
      if (states) states->push_back(DumpDatabase(timeline.GetPath()));
    }
  }
  static void Report(int progress, const char* what, int step) {
    if (progress < 0) return;
    const std::string line = what + std::to_string(step) + "\n";
    if (write(progress, line.data(), line.size()) < 0) _exit(3);
  }

  std::vector<std::shared_ptr<IAsset>> assets;
};

TEST_F(ProjectCrashTest, AKilledEditorReopensAtTheLastCommittedUnit) {
  assets = ScriptAssets();
  if (TestSupport::ChildRole() == "editor") {
    const int progress = open(ChildText("TARNWICK_TEST_PROGRESS").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    {
      auto timeline = NewProject(ChildText("TARNWICK_TEST_PROJECT"));
      FaultFiles::Arm(ChildNumber("TARNWICK_TEST_KILL_AT"));
      RunScript(*timeline, static_cast<uint32_t>(ChildNumber("TARNWICK_TEST_SEED")), progress, nullptr);
    }
    _exit(0);
  }
  int runs = 0;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    // The script run through once without a kill: the rows after every step, and the number of
    // file changes that the steps make.
    std::vector<std::string> states;
    int64_t changes = 0;
    {
      auto reference = NewProject("Reference " + std::to_string(seed));
      states.push_back(DumpDatabase(reference->GetPath()));
      FaultFiles::Arm(0);
      RunScript(*reference, seed, -1, &states);
      changes = FaultFiles::Changes();
    }
    ASSERT_GT(changes, kSteps);
    std::mt19937 killPoints(seed);
    for (int kill = 0; kill < 16; ++kill, ++runs) {
      const int64_t killAt = std::uniform_int_distribution<int64_t>(1, changes)(killPoints);
      const std::string name = "Crash " + std::to_string(runs);
      SCOPED_TRACE(name + ", seed " + std::to_string(seed) + ", killed before change " + std::to_string(killAt));
      const std::string progressPath = PI_Paths_GetDocumentsPath() + "/" + name + ".progress";
      const int status = TestSupport::RunCaseAsChild(
          "editor", {"TARNWICK_TEST_PROJECT=" + name, "TARNWICK_TEST_SEED=" + std::to_string(seed),
                     "TARNWICK_TEST_KILL_AT=" + std::to_string(killAt), "TARNWICK_TEST_PROGRESS=" + progressPath});
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      const std::string progress = FileBytes(progressPath);

      // The last step whose commit returned, and whether the kill came during the next one's.
      int committed = 0;
      int begun = 0;
      for (size_t at = 0; at < progress.size();) {
        const size_t end = progress.find('\n', at);
        const int step = std::stoi(progress.substr(at + 1, end - at - 1));
        (progress[at] == 'c' ? committed : begun) = step;
        at = end + 1;
      }
      auto reopened = std::make_shared<TimelineArchive>(nullptr, name, ProjectPath(name));
      ASSERT_TRUE(reopened->Open(0)) << reopened->GetOpenError();
      reopened->Close();
      EXPECT_EQ(QueryText(ProjectPath(name), "PRAGMA integrity_check;"), "ok");
      const std::string rows = DumpDatabase(ProjectPath(name));
      if (begun > committed) {
        EXPECT_TRUE(rows == states[committed] || rows == states[begun]) << "killed while committing step " << begun;
      } else {
        EXPECT_EQ(rows, states[committed]) << "killed after step " << committed;
      }
    }
  }
}

// A kill while a new project file is made leaves either that project or an empty file, also once
// a journal left beside it is rolled back. An empty file is refused as damaged and left alone: it
// cannot be told from a project that lost its contents, nor from another program's database
// (the app makes new projects under another name and moves them into place when whole).
TEST_F(ProjectCrashTest, AKillWhileAProjectIsCreatedLeavesNoBrokenFile) {
  if (TestSupport::ChildRole() == "maker") {
    FaultFiles::Arm(ChildNumber("TARNWICK_TEST_KILL_AT"));
    NewProject(ChildText("TARNWICK_TEST_PROJECT"));
    _exit(0);
  }
  FaultFiles::Arm(0);
  NewProject("Counted");
  const int64_t changes = FaultFiles::Changes();
  ASSERT_GT(changes, 2);
  for (int64_t killAt = 1; killAt <= changes; ++killAt) {
    const std::string name = "Made " + std::to_string(killAt);
    const int status = TestSupport::RunCaseAsChild(
        "maker", {"TARNWICK_TEST_PROJECT=" + name, "TARNWICK_TEST_KILL_AT=" + std::to_string(killAt)});
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << killAt << ": status " << status;
    auto reopened = std::make_shared<TimelineArchive>(nullptr, name, ProjectPath(name));
    const bool hotJournal = std::filesystem::exists(ProjectPath(name) + "-journal");
    if (std::filesystem::file_size(ProjectPath(name)) == 0 || (hotJournal && !reopened->Open(0))) {
      EXPECT_FALSE(reopened->Open(0)) << killAt;
      EXPECT_EQ(reopened->GetOpenError(), "the file is damaged (it is empty)") << killAt;
      EXPECT_EQ(std::filesystem::file_size(ProjectPath(name)), 0u) << killAt;
      continue;
    }
    ASSERT_TRUE(reopened->Open(0)) << killAt << ": " << reopened->GetOpenError();
    reopened->Close();
    EXPECT_EQ(QueryText(ProjectPath(name), "SELECT count(*) FROM sqlite_master;"), "4") << killAt;
    EXPECT_EQ(QueryText(ProjectPath(name), "SELECT version FROM Timeline;"), "26") << killAt;
  }
}

// What an opening mends is one unit: rendered movies that are gone are cleared from their media
// rows, and a clip length off the frame step is snapped. The media bridge stores what it clears, as
// the device's bridge does.
class RepairCrashTest : public ProjectCrashTest {
 protected:
  void SetUp() override {
    ProjectCrashTest::SetUp();
    SetFillMediaHook([this](Media& media, Timecode mode) {
      const bool filled = bridge.Fill(media, mode);
      if (!filled) media.Save();
      return filled;
    });
    LibraryAsset(LibraryModel::atPhoto, "?{doc}UserPhotos/missing.jpg", 4.0, "missing");
  }

  // A project whose one clip holds `media` photo media, each with a rendered movie that is gone,
  // and lasts 610 ticks (the step is 20).
  static void MakeProjectToRepair(const std::string& name, int media) {
    NewProject(name);
    std::string sql =
        "INSERT INTO Clips VALUES (1, (SELECT trackid FROM Tracks WHERE trackType=0), "
        "'?{doc}UserPhotos/missing.jpg', 0, 610, 0, '', NULL, 'missing', 1.0);";
    const std::string folder = PI_Paths_GetCachesPath() + "/RenderFiles/" + name + "/";
    for (int i = 0; i < media; ++i) {
      const std::string rendered = PI_Paths_FileURLForPath(folder + std::to_string(i) + ".mp4");
      sql += "INSERT INTO Media VALUES (" + std::to_string(10 + i) + ", 1, " + std::to_string(i) +
             ", '?{doc}UserPhotos/missing.jpg', '" + rendered + "', 0, 610, 1, 0.5, 0, '', 0, 0, 1.0, 0, '');";
    }
    ASSERT_TRUE(RunSQL(ProjectPath(name), sql));
  }

  // The syncs of the file that an opening for editing makes.
  static int64_t SyncsOfAnOpening(const std::string& name) {
    int64_t syncs = 0;
    FaultFiles::FailWhen([&syncs](FaultFiles::Change change, const std::string&) {
      if (change == FaultFiles::Change::Sync) ++syncs;
      return false;
    });
    NewProject(name);
    FaultFiles::FailWhen(nullptr);
    return syncs;
  }
};

// Killed before any change of the file that the repairs of an opening make, the project holds its
// rows as before the opening or with every repair; the next opening makes the rest.
TEST_F(RepairCrashTest, AKillDuringTheRepairsOfAnOpeningLeavesTheFileAsBeforeOrAfter) {
  if (TestSupport::ChildRole() == "opener") {
    FaultFiles::Arm(ChildNumber("TARNWICK_TEST_KILL_AT"));
    NewProject(ChildText("TARNWICK_TEST_PROJECT"));
    _exit(0);
  }
  MakeProjectToRepair("Source", 6);
  const std::string before = DumpDatabase(ProjectPath("Source"));
  std::filesystem::copy_file(ProjectPath("Source"), ProjectPath("Reference"));
  FaultFiles::Arm(0);
  {
    const std::shared_ptr<Timeline> reference = NewProject("Reference");
    EXPECT_FALSE(TrackOf(*reference, 0)->GetClip(0)->GetMedia(5)->HasRenderedURL());
  }
  const int64_t changes = FaultFiles::Changes();
  const std::string after = DumpDatabase(ProjectPath("Reference"));
  ASSERT_NE(before, after);
  ASSERT_GT(changes, 0);
  for (int64_t killAt = 1; killAt <= changes; ++killAt) {
    const std::string name = "Opened " + std::to_string(killAt);
    SCOPED_TRACE("killed before file change " + std::to_string(killAt));
    std::filesystem::copy_file(ProjectPath("Source"), ProjectPath(name));
    const int status = TestSupport::RunCaseAsChild(
        "opener", {"TARNWICK_TEST_PROJECT=" + name, "TARNWICK_TEST_KILL_AT=" + std::to_string(killAt)});
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Read as SQLite opens it: repairs the kill cut short are rolled back first.
    const std::string rows = DumpDatabase(ProjectPath(name));
    EXPECT_EQ(QueryText(ProjectPath(name), "PRAGMA integrity_check;"), "ok");
    EXPECT_TRUE(rows == before || rows == after) << rows;
    NewProject(name);
    EXPECT_EQ(DumpDatabase(ProjectPath(name)), after) << "the next opening mends the rest";
  }
}

// The repairs are synced as one commit, however many rows they mend.
TEST_F(RepairCrashTest, TheRepairsOfAnOpeningAreSyncedOnceHoweverManyRowsTheyMend) {
  MakeProjectToRepair("Few", 2);
  MakeProjectToRepair("Many", 40);
  const int64_t few = SyncsOfAnOpening("Few");
  const int64_t many = SyncsOfAnOpening("Many");
  EXPECT_GT(few, 0) << "the repairs reach the disk";
  EXPECT_EQ(many, few);
  EXPECT_EQ(QueryText(ProjectPath("Many"), "SELECT count(*) FROM Media WHERE renderedUrl<>'';"), "0");
  EXPECT_EQ(QueryText(ProjectPath("Many"), "SELECT duration FROM Clips;"), "600");
  // Opened again, nothing is left to mend: nothing is written.
  EXPECT_EQ(SyncsOfAnOpening("Many"), 0);
}

}  // namespace
}  // namespace TimelineTest
