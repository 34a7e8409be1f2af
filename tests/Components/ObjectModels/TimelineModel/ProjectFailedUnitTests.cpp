// Edit units of the track operations that fail in the file (a full disk, another program holding
// the project): each is taken back whole in memory, the file keeps what it held, and the same unit
// works once the cause is gone.
#include <gtest/gtest.h>

#include "ProjectDatabaseFixture.h"
#include "TrackEditingFixture.h"
#include "tests/Support/FullDisk.h"

namespace TimelineTest {
namespace {

class ProjectFailedUnitTest : public OpenProjectTest {
 protected:
  void SetUp() override {
    OpenProjectTest::SetUp();
    assets = ScriptAssets();
    // A title, two videos and a photo on the primary track, a song on the first audio track.
    ASSERT_TRUE(project->BeginTransaction("Setup", Time(), nullptr));
    for (int index : {0, 5, 1, 2}) Append(0, assets[index], 1200);
    Append(1, assets[3], 1800);
    ASSERT_TRUE(project->CommitTransaction(Time(), nullptr));
  }
  void TearDown() override {
    Release();
    OpenProjectTest::TearDown();
  }

  std::shared_ptr<IClip> Append(int32_t trackIndex, const std::shared_ptr<IAsset>& asset, int64_t duration) {
    const std::shared_ptr<ITrack> track = project->GetTrack(trackIndex);
    std::shared_ptr<IClip> clip = track->CreateClipWithDuration(asset, Time(duration, 600));
    // A title's scene comes from its file, which these assets do not have.
    if (clip->IsREZScene()) clip->SetIMGXML("<rezDocument/>", false, true);
    if (trackIndex == 0) {
      track->InsertClip(clip, nullptr);
    } else {
      track->InsertClipAtTime(clip, track->GetDuration());
    }
    return clip;
  }
  std::shared_ptr<ITrack> Primary() const { return project->GetTrack(0); }
  std::shared_ptr<IClip> ClipAt(int32_t index) const { return Primary()->GetClip(index); }

  // Another connection takes the file's write lock, as another program with the project open would.
  void Hold(const char* begin) {
    ASSERT_EQ(sqlite3_open_v2(project->GetPath().c_str(), &holder_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder_, begin, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(holder_);
  }
  void Release() {
    if (!holder_) return;
    sqlite3_exec(holder_, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder_);
    holder_ = nullptr;
  }

  struct Edit {
    const char* name;
    std::function<void(ProjectFailedUnitTest&)> run;
  };
  static const std::vector<Edit>& Edits() {
    static const std::vector<Edit> edits = {
        {"insert a video at the end", [](ProjectFailedUnitTest& t) { t.Append(0, t.assets[1], 900); }},
        {"insert a photo before the first clip",
         [](ProjectFailedUnitTest& t) {
           t.Primary()->InsertClip(t.Primary()->CreateClipWithDuration(t.assets[2], Time(600, 600)), t.ClipAt(0));
         }},
        {"remove the second clip", [](ProjectFailedUnitTest& t) { t.Primary()->RemoveClip(t.ClipAt(1)); }},
        {"trim the tail of the first clip shorter",
         [](ProjectFailedUnitTest& t) { t.Primary()->TrimClip(t.ClipAt(0), 1, 0, Time(300, 600)); }},
        {"trim the head of the third clip",
         [](ProjectFailedUnitTest& t) { t.Primary()->TrimClip(t.ClipAt(2), 0, 1, Time(120, 600)); }},
        {"split the first clip", [](ProjectFailedUnitTest& t) { t.Primary()->SplitClipAtTime(Time(600, 600)); }},
        {"move the last clip to the front",
         [](ProjectFailedUnitTest& t) { t.Primary()->MoveClip(t.ClipAt(3), t.ClipAt(0)); }},
        {"slow the first clip down",
         [](ProjectFailedUnitTest& t) { t.Primary()->ChangeSpeed(t.ClipAt(0), t.ClipAt(0)->GetMedia(0), false, 0.5); }},
        {"a track's volume", [](ProjectFailedUnitTest& t) { t.project->GetTrack(1)->SetVolume(0.25, true); }},
        {"the project's volume", [](ProjectFailedUnitTest& t) { t.project->SetVolume(0.5, true); }},
        {"move the song later",
         [](ProjectFailedUnitTest& t) {
           const std::shared_ptr<ITrack> music = t.project->GetTrack(1);
           music->MoveClipToTime(music->GetClip(0), Time(1200, 600));
         }},
        {"duplicate the second clip", [](ProjectFailedUnitTest& t) { t.Primary()->DuplicateClip(t.ClipAt(1)); }},
        {"replace the first clip",
         [](ProjectFailedUnitTest& t) {
           t.Primary()->ReplaceClip(t.Primary()->CreateClipWithDuration(t.assets[1], Time(1200, 600)), t.ClipAt(0),
                                    true);
         }},
        {"fade and turn the first clip's media",
         [](ProjectFailedUnitTest& t) {
           const std::shared_ptr<IMedia> media = t.ClipAt(0)->GetMedia(0);
           media->SetFadeInDuration(Time(300, 600));
           media->SetRotation(1);
           media->Save();
         }},
    };
    return edits;
  }

  struct Cause {
    const char* name;
    std::function<void(ProjectFailedUnitTest&)> start;
    std::function<void(ProjectFailedUnitTest&)> stop;
    ProjectWriteFailure failure;
  };
  static const std::vector<Cause>& Causes() {
    static const std::vector<Cause> causes = {
        {"a full disk",
         [](ProjectFailedUnitTest&) {
           FaultFiles::FailWhen(
               [](FaultFiles::Change change, const std::string&) { return change == FaultFiles::Change::Write; },
               SQLITE_FULL);
         },
         [](ProjectFailedUnitTest&) { FaultFiles::FailWhen(nullptr); }, ProjectWriteFailure::DiskFull},
        {"a disk that fills up during the unit",
         [](ProjectFailedUnitTest&) {
           FaultFiles::FailWhen(
               [written = 0](FaultFiles::Change change, const std::string&) mutable {
                 return change == FaultFiles::Change::Write && ++written > 2;
               },
               SQLITE_FULL);
         },
         [](ProjectFailedUnitTest&) { FaultFiles::FailWhen(nullptr); }, ProjectWriteFailure::DiskFull},
        {"another program's write lock", [](ProjectFailedUnitTest& t) { t.Hold("BEGIN IMMEDIATE;"); },
         [](ProjectFailedUnitTest& t) { t.Release(); }, ProjectWriteFailure::InUse},
        {"another program's exclusive lock", [](ProjectFailedUnitTest& t) { t.Hold("BEGIN EXCLUSIVE;"); },
         [](ProjectFailedUnitTest& t) { t.Release(); }, ProjectWriteFailure::InUse},
    };
    return causes;
  }

  void RunTable(const Cause& cause);
  // Edits of the table one after the other on a disk without room, each refused for want of it
  // with the model and the file as before; then `makeRoom`, and the next edit is stored. 0 when
  // every check held.
  int RunEditsWithoutRoom(const std::function<void()>& makeRoom);

  std::vector<std::shared_ptr<IAsset>> assets;
  sqlite3* holder_ = nullptr;
};

// Each edit fails for the cause and is made again once the cause is gone: the model against the
// stored rows after each.
void ProjectFailedUnitTest::RunTable(const Cause& cause) {
  for (const Edit& edit : Edits()) {
    SCOPED_TRACE(std::string(cause.name) + ": " + edit.name);
    const ProjectState before = Capture(*project);
    const int32_t undos = project->GetUndoCount();
    cause.start(*this);
    ASSERT_TRUE(project->BeginTransaction(edit.name, Time(), nullptr));
    edit.run(*this);
    EXPECT_FALSE(project->CommitTransaction(Time(), nullptr));
    EXPECT_EQ(project->GetLastWriteError().failure, cause.failure) << project->GetLastWriteError().detail;
    cause.stop(*this);
    EXPECT_EQ(Capture(*project), before);
    EXPECT_EQ(project->GetUndoCount(), undos) << "the units before are kept";
    // Once the cause is gone the same edit is kept, in memory and in the file.
    ASSERT_TRUE(project->BeginTransaction(edit.name, Time(), nullptr));
    edit.run(*this);
    ASSERT_TRUE(project->CommitTransaction(Time(), nullptr)) << project->GetLastWriteError().detail;
    EXPECT_FALSE(project->GetLastWriteError());
    EXPECT_EQ(RowsOfModel(*project), StoredRows(project->GetPath()));
    EXPECT_EQ(project->GetUndoCount(), std::min(undos + 1, TimelineArchive::kMaxUndoUnits));
    // And it undoes to the state before.
    Time time;
    std::shared_ptr<IClip> clip;
    ASSERT_TRUE(project->Undo(time, clip));
    EXPECT_EQ(Capture(*project), before);
  }
}

int ProjectFailedUnitTest::RunEditsWithoutRoom(const std::function<void()>& makeRoom) {
  // As the editor has it: read from its file, whose rows keep the tracks' order.
  const std::string order = "SELECT group_concat(trackid || ':' || trackIndex, ' ') FROM Tracks;";
  const std::string storedOrder = QueryText(project->GetPath(), order);
  project = NewProject();
  const ProjectState before = Capture(*project);
  const auto edit = [](const std::string& name) {
    for (const Edit& e : Edits())
      if (name == e.name) return e;
    ADD_FAILURE() << "no edit " << name;
    return Edits()[0];
  };
  for (const char* name : {"insert a video at the end", "trim the tail of the first clip shorter",
                           "remove the second clip", "a track's volume"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(project->BeginTransaction(name, Time(), nullptr));
    edit(name).run(*this);
    EXPECT_FALSE(project->CommitTransaction(Time(), nullptr));
    EXPECT_EQ(project->GetLastWriteError().failure, ProjectWriteFailure::DiskFull)
        << project->GetLastWriteError().detail;
    EXPECT_EQ(Capture(*project), before);
  }
  makeRoom();
  EXPECT_TRUE(project->BeginTransaction("insert", Time(), nullptr));
  edit("insert a video at the end").run(*this);
  EXPECT_TRUE(project->CommitTransaction(Time(), nullptr)) << project->GetLastWriteError().detail;
  EXPECT_FALSE(project->GetLastWriteError());
  EXPECT_EQ(RowsOfModel(*project), StoredRows(project->GetPath()));
  EXPECT_EQ(Primary()->GetClipCount(), 5);
  EXPECT_EQ(QueryText(project->GetPath(), order), storedOrder);
  return ::testing::Test::HasFailure() ? 1 : 0;
}

// Each edit on a disk that stays full is refused because there is no room, not for what the
// refusal before it left behind; once there is room the next edit is stored.
TEST_F(ProjectFailedUnitTest, EditsInARowOnAFullDiskAreEachRefusedForWantOfRoom) {
  Causes()[0].start(*this);
  EXPECT_EQ(RunEditsWithoutRoom([this] { Causes()[0].stop(*this); }), 0);
}

TEST_F(ProjectFailedUnitTest, EditsInARowOnAFileSystemWithoutRoomAreEachRefusedForWantOfRoom) {
  const std::string documents = PI_Paths_GetDocumentsPath();
  const int result = TestSupport::RunOnFullDisk(
      documents, [&] { return RunEditsWithoutRoom([&] { ASSERT_TRUE(TestSupport::MakeRoomOnFullDisk(documents)); }); });
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(result, 0) << "the child's check failed";
}

TEST_F(ProjectFailedUnitTest, OnAFullDiskEveryFailedUnitIsTakenBackWhole) {
  RunTable(Causes()[0]);
  RunTable(Causes()[1]);
}

TEST_F(ProjectFailedUnitTest, UnderAnotherProgramsLockEveryFailedUnitIsTakenBackWhole) {
  RunTable(Causes()[2]);
  RunTable(Causes()[3]);
}

// Random units of the model's writes on a disk that fills up after a few more writes each time:
// every unit that fails leaves the model and the file as they were before it.
TEST_F(ProjectFailedUnitTest, RandomUnitsOnADiskThatFillsUpAreEachTakenBackWhole) {
  int failed = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    EditScript edits(*project, assets, seed);
    std::mt19937 room(seed);
    for (int unit = 0; unit < 20; ++unit) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", unit " + std::to_string(unit));
      const ProjectState before = Capture(*project);
      const int writes = std::uniform_int_distribution<int>(0, 6)(room);
      FaultFiles::FailWhen([left = writes](FaultFiles::Change change, const std::string&) mutable {
        return change == FaultFiles::Change::Write && left-- <= 0;
      }, SQLITE_FULL);
      const bool kept = edits.RunUnit();
      FaultFiles::FailWhen(nullptr);
      if (kept) {
        EXPECT_EQ(RowsOfModel(*project), StoredRows(project->GetPath()));
        continue;
      }
      ++failed;
      EXPECT_EQ(project->GetLastWriteError().failure, ProjectWriteFailure::DiskFull);
      ASSERT_EQ(Capture(*project), before);
    }
  }
  EXPECT_GT(failed, 100) << "most units found the disk full";
}

// Random units while another program holds the file now and then: every refused unit leaves the
// model and the file as they were, and the units between are kept.
TEST_F(ProjectFailedUnitTest, RandomUnitsUnderAnotherProgramsLockAreEachTakenBackWhole) {
  int refused = 0;
  for (uint32_t seed = 1; seed <= 5; ++seed) {
    EditScript edits(*project, assets, seed);
    for (int unit = 0; unit < 12; ++unit) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", unit " + std::to_string(unit));
      const ProjectState before = Capture(*project);
      const bool held = unit % 3 != 2;
      if (held) Hold(unit % 2 ? "BEGIN EXCLUSIVE;" : "BEGIN IMMEDIATE;");
      const bool kept = edits.RunUnit();
      Release();
      EXPECT_EQ(kept, !held);
      if (kept) {
        EXPECT_EQ(RowsOfModel(*project), StoredRows(project->GetPath()));
        continue;
      }
      ++refused;
      EXPECT_EQ(project->GetLastWriteError().failure, ProjectWriteFailure::InUse);
      ASSERT_EQ(Capture(*project), before);
    }
  }
  EXPECT_EQ(refused, 40);
}

}  // namespace
}  // namespace TimelineTest
