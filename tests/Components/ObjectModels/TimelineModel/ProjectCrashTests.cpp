// Crash safety: a fresh process of this test program runs an edit and is killed (SIGKILL) before
// a chosen change of the file, or after a chosen step of a gesture; the file must then open at the
// state of the last unit that was committed.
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

// A kill while a new project file is made leaves either that project or an empty file. An empty
// file is refused as damaged and left alone: it cannot be told from a project that lost its
// contents (the app makes new projects under another name and moves them into place when whole).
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
    if (std::filesystem::file_size(ProjectPath(name)) == 0) {
      EXPECT_FALSE(reopened->Open(0)) << killAt;
      EXPECT_EQ(reopened->GetOpenError(), "the file is damaged (it is empty)");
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

// The story area's gestures, made of the model calls its handlers make, on | A | B | C | D | (3000
// ticks each, 600 ticks into 20-second movies) over a song. A trim's live steps run with the
// project's writes suspended, each taking back the step before it; when the finger lifts the last
// step is taken back and made once more in one unit. A drag is one unit from the lift to the drop.
class GestureCrashTest : public ProjectTest {
 protected:
  using Step = std::function<void(Timeline&)>;
  struct Gesture {
    const char* name;
    std::vector<Step> steps;
    std::string layout;  // of the primary track once the gesture is over
  };
  // A live move of the handle: its direction (0 earlier, 1 later) and the amount from where the
  // edge was at the start.
  struct Move {
    int32_t direction;
    int64_t amount;
  };

  std::shared_ptr<Timeline> MakeProject(const std::string& name) {
    auto timeline = NewProject(name);
    const std::shared_ptr<Track> primary = TrackOf(*timeline, 0);
    for (const char* clip : {"A", "B", "C", "D"}) {
      auto movie = LibraryAsset(LibraryModel::atVideo, std::string("file:///Media/") + clip + ".mov", 20.0, clip);
      const std::shared_ptr<IClip> added = primary->CreateClipWithDuration(movie, Time(3000, 600));
      EXPECT_TRUE(primary->InsertClip(added, nullptr));
      EXPECT_TRUE(primary->SetMediaStartTime(added, added->GetMedia(0), Time(600, 600)));
    }
    const std::shared_ptr<Track> music = TrackOf(*timeline, 1);
    const std::shared_ptr<IAsset> sound = LibraryAsset(LibraryModel::atAudio, "file:///Media/song.m4a", 60.0);
    const std::shared_ptr<IClip> song = music->CreateClipWithDuration(sound, Time(9000, 600));
    EXPECT_TRUE(music->InsertClipAtTime(song, Time(1200, 600)));
    return timeline;
  }

  static std::shared_ptr<IClip> ClipAt(Timeline& timeline, int32_t index) {
    return TrackOf(timeline, 0)->GetClip(index);
  }

  static Gesture Trim(const char* name, int32_t clipIndex, int32_t position, std::vector<Move> moves,
                      std::string layout) {
    struct Held {
      std::shared_ptr<IClip> clip;
      Move last{2, 0};
    };
    auto held = std::make_shared<Held>();
    const auto undoLast = [held, position](Track& track) {
      track.TrimClip(held->clip, position, held->last.direction == 0 ? 1 : 0, Time(held->last.amount, 600));
    };
    Gesture gesture{name, {}, std::move(layout)};
    for (const Move& move : moves) {
      gesture.steps.push_back([=](Timeline& timeline) {
        Track& track = *TrackOf(timeline, 0);
        if (!held->clip) {
          held->clip = ClipAt(timeline, clipIndex);
          track.SuspendArchiveWrites(true);
        }
        undoLast(track);
        EXPECT_TRUE(track.TrimClip(held->clip, position, move.direction, Time(move.amount, 600)));
        held->last = move;
      });
    }
    gesture.steps.push_back([=](Timeline& timeline) {
      Track& track = *TrackOf(timeline, 0);
      undoLast(track);
      track.SuspendArchiveWrites(false);
      timeline.BeginTransaction("", Time(), held->clip);
      track.TrimClip(held->clip, position, held->last.direction, Time(held->last.amount, 600));
      EXPECT_TRUE(timeline.CommitTransaction(Time(), held->clip));
    });
    return gesture;
  }

  // The unit opens with the lift, every step's edit goes into it, and the drop commits it.
  using DragEdit = std::function<void(Track& primary, std::shared_ptr<IClip>& lifted)>;
  static Gesture Drag(const char* name, std::vector<DragEdit> edits, std::string layout) {
    auto lifted = std::make_shared<std::shared_ptr<IClip>>();
    Gesture gesture{name, {}, std::move(layout)};
    for (size_t i = 0; i < edits.size(); ++i) {
      gesture.steps.push_back([=](Timeline& timeline) {
        if (i == 0) timeline.BeginTransaction("", Time(), nullptr);
        edits[i](*TrackOf(timeline, 0), *lifted);
        if (i + 1 == edits.size()) {
          EXPECT_TRUE(timeline.CommitTransaction(Time(), nullptr));
        }
      });
    }
    return gesture;
  }
  static DragEdit Lift(int32_t index) {
    return [index](Track& primary, std::shared_ptr<IClip>& lifted) {
      lifted = primary.GetClip(index);
      EXPECT_TRUE(primary.RemoveClip(lifted));
    };
  }

  static std::vector<Gesture> Gestures() {
    const DragEdit dropBeforeThird = [](Track& primary, std::shared_ptr<IClip>& lifted) {
      EXPECT_TRUE(primary.InsertClip(lifted, primary.GetClip(2)));
    };
    const DragEdit dropIntoSecond = [](Track& primary, std::shared_ptr<IClip>& lifted) {
      const std::shared_ptr<IClip> cut = primary.SplitClipAtTime(Time(4500, 600));
      EXPECT_TRUE(cut);
      EXPECT_TRUE(primary.InsertClip(lifted, cut));
    };
    return {
        Trim("a head trim", 2, 0, {{1, 200}, {1, 400}, {0, 300}},
             "A@0+3000[600+3000] B@3000+3000[600+3000] C@6000+3300[300+3300] D@9300+3000[600+3000]"),
        Trim("a tail trim", 1, 1, {{1, 200}, {0, 100}, {0, 400}},
             "A@0+3000[600+3000] B@3000+2600[600+2600] C@5600+3000[600+3000] D@8600+3000[600+3000]"),
        Drag("a reorder on the storyboard", {Lift(0), dropBeforeThird},
             "B@0+3000[600+3000] C@3000+3000[600+3000] A@6000+3000[600+3000] D@9000+3000[600+3000]"),
        Drag("a drag onto the timeline that cuts a clip", {Lift(3), dropIntoSecond},
             "A@0+3000[600+3000] B@3000+1500[600+1500] D@4500+3000[600+3000] B@7500+1500[2100+1500] "
             "C@9000+3000[600+3000]"),
    };
  }

  static void Run(Timeline& timeline, const Gesture& gesture, int64_t killAfter) {
    for (size_t step = 0; step < gesture.steps.size(); ++step) {
      gesture.steps[step](timeline);
      if (static_cast<int64_t>(step) + 1 == killAfter) kill(getpid(), SIGKILL);
    }
  }
};

// Killed after any step of a gesture, or before any change of the file it makes, the project holds
// its clips as they were before the gesture or as the whole gesture left them, and the checks of
// the next opening find nothing to mend.
TEST_F(GestureCrashTest, AKillDuringATrimOrADragLeavesTheClipsWhole) {
  const std::vector<Gesture> gestures = Gestures();
  if (TestSupport::ChildRole() == "gesture") {
    auto timeline = MakeProject(ChildText("TARNWICK_TEST_PROJECT"));
    FaultFiles::Arm(ChildNumber("TARNWICK_TEST_KILL_AT"));
    Run(*timeline, gestures[ChildNumber("TARNWICK_TEST_GESTURE")], ChildNumber("TARNWICK_TEST_KILL_AFTER"));
    _exit(0);
  }
  int runs = 0;
  for (size_t g = 0; g < gestures.size(); ++g) {
    const Gesture& gesture = gestures[g];
    SCOPED_TRACE(gesture.name);
    // Once through without a kill: the rows before and after, and the file changes it makes.
    std::string before, after;
    int64_t changes = 0;
    {
      auto reference = MakeProject("Reference " + std::to_string(g));
      before = DumpDatabase(reference->GetPath());
      FaultFiles::Arm(0);
      Run(*reference, gesture, 0);
      changes = FaultFiles::Changes();
      after = DumpDatabase(reference->GetPath());
      EXPECT_EQ(Layout(*TrackOf(*reference, 0)), gesture.layout);
      EXPECT_EQ(RowProblems(*reference), "");
      // One undo step, which takes the whole gesture back.
      Time time;
      std::shared_ptr<IClip> clip;
      ASSERT_TRUE(reference->Undo(time, clip));
      EXPECT_EQ(DumpDatabase(reference->GetPath()), before);
      ASSERT_TRUE(reference->Redo(time, clip));
      EXPECT_EQ(DumpDatabase(reference->GetPath()), after);
    }
    ASSERT_NE(before, after);
    ASSERT_GT(changes, 0);
    struct Kill {
      int64_t afterStep;
      int64_t beforeChange;
    };
    std::vector<Kill> kills;
    for (size_t step = 1; step <= gesture.steps.size(); ++step) kills.push_back({static_cast<int64_t>(step), 0});
    for (int64_t change = 1; change <= changes; ++change) kills.push_back({0, change});
    for (const Kill& kill : kills) {
      const std::string name = "Killed " + std::to_string(++runs);
      SCOPED_TRACE(kill.afterStep ? "killed after step " + std::to_string(kill.afterStep)
                                  : "killed before file change " + std::to_string(kill.beforeChange));
      const int status = TestSupport::RunCaseAsChild(
          "gesture", {"TARNWICK_TEST_PROJECT=" + name, "TARNWICK_TEST_GESTURE=" + std::to_string(g),
                      "TARNWICK_TEST_KILL_AFTER=" + std::to_string(kill.afterStep),
                      "TARNWICK_TEST_KILL_AT=" + std::to_string(kill.beforeChange)});
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      // Read as SQLite opens it: a unit the kill cut short is rolled back first.
      const std::string rows = DumpDatabase(ProjectPath(name));
      EXPECT_EQ(QueryText(ProjectPath(name), "PRAGMA integrity_check;"), "ok");
      EXPECT_TRUE(rows == before || rows == after) << rows;
      if (kill.afterStep > 0 && kill.afterStep < static_cast<int64_t>(gesture.steps.size())) {
        EXPECT_EQ(rows, before) << "the gesture was still going on";
      }
      // Opened for editing, with the checks of every opening.
      const std::shared_ptr<Timeline> reopened = NewProject(name);
      EXPECT_EQ(DumpDatabase(ProjectPath(name)), rows) << "the opening mended something";
      EXPECT_EQ(Invariants(*reopened), "");
    }
  }
}

}  // namespace
}  // namespace TimelineTest
