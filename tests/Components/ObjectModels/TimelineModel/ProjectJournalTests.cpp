// The undo journal: units, undo and redo replays, and units whose file change cannot be committed.
#include <gtest/gtest.h>

#include <sstream>

#include "ProjectDatabaseFixture.h"

namespace TimelineTest {
namespace {

class ProjectJournalTest : public OpenProjectTest {
 protected:
  std::shared_ptr<Clip> Insert(Track& track, const std::shared_ptr<IAsset>& asset, int64_t duration = 600) {
    auto clip = std::make_shared<Clip>(asset, track.GetArchive(), tc30, true);
    clip->SetStartTime(track.GetDuration());
    clip->SetDuration(Time(duration, 600));
    if (clip->IsREZScene()) clip->SetIMGXML("<rezDocument/>", false, true);
    track.InsertClipByStartTime(clip);
    database->InsertClip(*clip, track);
    database->UpdateTimelineDuration();
    return clip;
  }
  // One unit around the edit; the commit's answer.
  bool Unit(const std::function<void()>& edit, Time begin = Time(), const std::shared_ptr<IClip>& clip = nullptr) {
    if (!project->BeginTransaction("Edit", begin, clip)) return false;
    edit();
    return project->CommitTransaction(begin + Time(60, 600), clip);
  }
  // The project as a fresh load of its file shows it.
  std::string Reloaded() {
    auto reloaded = std::make_shared<Timeline>("Trip", project->GetPath(), tc30, 2);
    return DescribeProject(*reloaded);
  }
  // The tracks and clips of a description (a load fills the media's facts from the library anew).
  static std::string ClipsOf(const std::string& description) {
    std::istringstream lines(description);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("track ", 0) == 0 || line.rfind(" clip ", 0) == 0) kept += line + "\n";
    }
    return kept;
  }
  bool Undo() {
    Time time;
    std::shared_ptr<IClip> clip;
    return project->Undo(time, clip);
  }
  bool Redo() {
    Time time;
    std::shared_ptr<IClip> clip;
    return project->Redo(time, clip);
  }

};

TEST_F(ProjectJournalTest, TheUndoListKeepsTheNewestTwentyUnits) {
  for (int i = 1; i <= 21; ++i) ASSERT_TRUE(Unit([&] { project->SetVolume(i / 100.0, true); }));
  EXPECT_EQ(project->GetUndoCount(), 20);
  while (Undo()) {
  }
  EXPECT_EQ(project->GetVolume(), 0.01) << "the first unit was dropped";
  EXPECT_EQ(project->GetRedoCount(), 20);
  ASSERT_TRUE(Redo());
  ASSERT_TRUE(Redo());
  ASSERT_TRUE(Unit([&] { project->SetVolume(0.5, true); }));
  EXPECT_FALSE(project->CanRedo()) << "a new unit empties the redo list";
  EXPECT_EQ(project->GetUndoCount(), 3);
}

TEST_F(ProjectJournalTest, AUnitWithoutJournalledWritesIsCommittedButNotKept) {
  auto clip = Insert(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov"));
  struct Case {
    const char* unit;
    std::function<void()> edit;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"track rows", [&] { project->InsertTrack(project->CreateTrack(ttVoiceOver), nullptr); }},
      {"the project row", [&] { project->SetNotes("notes"); }},
      {"a row write while suspended", [&] {
         primary->SuspendArchiveWrites(true);
         database->UpdateClip(*clip, true);
         primary->SuspendArchiveWrites(false);
       }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Unit(c.edit)) << c.unit;
    EXPECT_EQ(project->GetUndoCount(), 0) << c.unit;
  }
  EXPECT_EQ(QueryText(project->GetPath(), "SELECT count(*) FROM Tracks;"), "5");
  EXPECT_EQ(QueryText(project->GetPath(), "SELECT notes FROM Timeline;"), "notes");
}

TEST_F(ProjectJournalTest, UndoAndRedoGiveTheUnitsTimesAndClips) {
  std::shared_ptr<Clip> clip;
  ASSERT_TRUE(Unit([&] { clip = Insert(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov")); },
                   Time(100, 600)));
  ASSERT_TRUE(project->BeginTransaction("Volume", Time(200, 600), clip));
  clip->GetMedia(0)->SetVolume(0.5);
  clip->GetMedia(0)->Save();
  ASSERT_TRUE(project->CommitTransaction(Time(300, 600), nullptr));

  Time time;
  std::shared_ptr<IClip> out;
  ASSERT_TRUE(project->Undo(time, out));
  EXPECT_EQ(time, Time(200, 600));
  EXPECT_EQ(out, clip);
  out = nullptr;
  ASSERT_TRUE(project->Redo(time, out));
  EXPECT_EQ(time, Time(300, 600));
  EXPECT_EQ(out, nullptr) << "committed without a clip";
  ASSERT_TRUE(project->Undo(time, out));
  ASSERT_TRUE(project->Undo(time, out));
  EXPECT_EQ(time, Time(100, 600));
  EXPECT_FALSE(project->Undo(time, out));
}

// Undo of an insertion and its redo give the clip and its media their old ids, so an older unit
// that names them still finds them.
TEST_F(ProjectJournalTest, ReplaysPutRowsBackUnderTheirOldIds) {
  auto title = LibraryAsset(LibraryModel::atTitle, Documents() + "Titles/t.ixl", 4.0, "Title");
  title->SetInput(0, true, "in-1", Documents() + "DropZone01.jpg", 0.0, 1.0);
  title->SetInput(1, true, "in-2", Documents() + "DropZone02.jpg", 0.0, 1.0);
  std::shared_ptr<Clip> clip;
  ASSERT_TRUE(Unit([&] { clip = Insert(*primary, title); }));
  const ProjectState inserted = Capture(*project);
  ASSERT_TRUE(Unit([&] {
    clip->GetMedia(2)->SetSourceRefID("it's 100%");
    clip->GetMedia(2)->Save();
  }));
  const ProjectState changed = Capture(*project);
  ASSERT_TRUE(Unit([&] { primary->EraseClip(clip.get()); }));
  EXPECT_EQ(primary->GetClipCount(), 0);

  ASSERT_TRUE(Undo());
  EXPECT_EQ(Capture(*project), changed) << "the removed clip is back with its three media";
  ASSERT_TRUE(Undo());
  EXPECT_EQ(Capture(*project), inserted);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(primary->GetClipCount(), 0);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Capture(*project), inserted);
  ASSERT_TRUE(Redo());
  EXPECT_EQ(Capture(*project), changed);
  auto back = std::static_pointer_cast<Clip>(primary->GetClip(0));
  EXPECT_EQ(back->GetClipID(), 1);
  EXPECT_EQ(back->GetMedia(2)->GetMediaID(), 3);
}

TEST_F(ProjectJournalTest, UndoOfAProjectVolumeChangeRestoresTheStoredVolume) {
  project->SetVolume(0.5, true);
  ASSERT_TRUE(Unit([&] { project->SetVolume(1.0, true); }));
  ASSERT_TRUE(Undo());
  EXPECT_EQ(project->GetVolume(), 0.5);
  EXPECT_EQ(QueryText(project->GetPath(), "SELECT volume FROM Timeline;"), "0.5");
}

TEST_F(ProjectJournalTest, AChangeOfFrameRateEmptiesBothLists) {
  ASSERT_TRUE(Unit([&] { project->SetVolume(0.2, true); }));
  ASSERT_TRUE(Unit([&] { project->SetVolume(0.3, true); }));
  ASSERT_TRUE(Undo());
  project->SetTimecode(tc30);
  EXPECT_EQ(project->GetUndoCount() + project->GetRedoCount(), 2) << "the same mode changes nothing";
  project->SetTimecode(tc25);
  EXPECT_FALSE(project->CanUndo());
  EXPECT_FALSE(project->CanRedo());
}

// A replay re-creates assets from their stored URLs; one the library does not know is made up,
// typed by the file's extension.
TEST_F(ProjectJournalTest, ReplaysMakeAssetsForURLsTheLibraryDoesNotKnow) {
  struct Case {
    std::string url;
    LibraryModel::AssetType type;
    const char* title;
    LibraryModel::AssetSource source;
  };
  const Case cases[] = {
      {"?{doc}UserVideos/Trip/a.MOV?x=1", LibraryModel::atVideo, "", LibraryModel::asUserFile},
      {"?{doc}UserAudio/Trip/voice-3.caf", LibraryModel::atAudio, "Voiceover", LibraryModel::asUserFile},
      {"?{doc}UserPhotos/p.JPEG", LibraryModel::atPhoto, "", LibraryModel::asUserFile},
      {"ipod-library://item/item.m4a?id=7", LibraryModel::atAudio, "", LibraryModel::asDeviceLibrary},
      {"?{app}Tarnwick.app/Content/Titles/Gone.ixl", LibraryModel::atMontage, "", LibraryModel::asUserFile},
      {"?{doc}notes.txt", LibraryModel::atUnknown, "", LibraryModel::asUserFile},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<IAsset> asset = database->CreateAssetForURL(c.url);
    ASSERT_NE(asset, nullptr) << c.url;
    EXPECT_EQ(asset->GetAssetType(), c.type) << c.url;
    EXPECT_EQ(asset->GetTitle(), c.title) << c.url;
    EXPECT_EQ(asset->GetAssetSource(), c.source) << c.url;
    EXPECT_EQ(asset->GetURL(), PI_Paths_TokenToFull(c.url));
  }
  EXPECT_EQ(database->CreateAssetForURL("?{app}Tarnwick.app/BlankVideo.mov"), library->blankVideo);

  // The undo of a removal whose asset has left the library puts the clip back all the same.
  auto asset = LibraryAsset(LibraryModel::atVideo, Documents() + "UserVideos/Trip/gone.mov");
  auto clip = Insert(*primary, asset);
  ASSERT_TRUE(Unit([&] { primary->EraseClip(clip.get()); }));
  library->byURL.clear();
  ASSERT_TRUE(Undo());
  ASSERT_EQ(primary->GetClipCount(), 1);
  const std::shared_ptr<IClip> back = primary->GetClip(0);
  EXPECT_EQ(back->GetClipID(), 1);
  EXPECT_EQ(back->GetAssetURL(), asset->GetURL());
  EXPECT_EQ(back->GetAssetType(), LibraryModel::atVideo);
  EXPECT_EQ(back->GetMedia(0)->GetMediaID(), 1);
}

// The replay writes of an undo would be journalled into the open unit.
TEST_F(ProjectJournalTest, UndoAndRedoAreRefusedWhileAUnitIsOpen) {
  ASSERT_TRUE(Unit([&] { project->SetVolume(0.2, true); }));
  ASSERT_TRUE(Unit([&] { project->SetVolume(0.3, true); }));
  ASSERT_TRUE(Undo());
  ASSERT_TRUE(project->BeginTransaction("Drag", Time(), nullptr));
  EXPECT_FALSE(project->BeginTransaction("Again", Time(), nullptr));
  EXPECT_FALSE(Undo());
  EXPECT_FALSE(Redo());
  EXPECT_EQ(project->GetVolume(), 0.2);
  ASSERT_TRUE(project->CommitTransaction(Time(), nullptr));
  EXPECT_EQ(project->GetUndoCount(), 1);
  EXPECT_EQ(project->GetRedoCount(), 1);
  EXPECT_FALSE(project->CommitTransaction(Time(), nullptr));
  EXPECT_FALSE(project->RollbackTransaction());
}

// Random units of the model's journalled writes, with undos and redos between them: every undo
// gives the model and rows before the unit, every redo those after it, with the same ids.
TEST_F(ProjectJournalTest, RandomEditScriptsUndoAndRedoExactly) {
  const std::vector<std::shared_ptr<IAsset>> assets = ScriptAssets();
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto script = NewProject("Script " + std::to_string(seed));
    EditScript edits(*script, assets, seed);
    std::deque<ProjectState> done = {Capture(*script)};
    std::vector<ProjectState> undone;
    Time time;
    std::shared_ptr<IClip> clip;
    for (int step = 0; step < 45; ++step) {
      const int choice = edits.Pick(10);
      if (choice < 2 && script->CanUndo()) {
        ASSERT_TRUE(script->Undo(time, clip));
        undone.push_back(done.back());
        done.pop_back();
        ASSERT_EQ(Capture(*script), done.back()) << "undo at step " << step;
      } else if (choice < 3 && script->CanRedo()) {
        ASSERT_TRUE(script->Redo(time, clip));
        done.push_back(undone.back());
        undone.pop_back();
        ASSERT_EQ(Capture(*script), done.back()) << "redo at step " << step;
      } else {
        ASSERT_TRUE(edits.RunUnit()) << "unit at step " << step;
        done.push_back(Capture(*script));
        if (done.size() > TimelineArchive::kMaxUndoUnits + 1) done.pop_front();
        undone.clear();
      }
      ASSERT_EQ(script->GetUndoCount(), static_cast<int32_t>(done.size()) - 1);
      ASSERT_EQ(script->GetRedoCount(), static_cast<int32_t>(undone.size()));
    }
    while (script->CanUndo()) {
      ASSERT_TRUE(script->Undo(time, clip));
      undone.push_back(done.back());
      done.pop_back();
      ASSERT_EQ(Capture(*script), done.back());
    }
    while (script->CanRedo()) {
      ASSERT_TRUE(script->Redo(time, clip));
      done.push_back(undone.back());
      undone.pop_back();
      ASSERT_EQ(Capture(*script), done.back());
    }
  }
}

// A rollback takes the unit's journalled changes back in the model as well; track rows and the
// project row, which the journal does not cover, keep what the model holds.
TEST_F(ProjectJournalTest, ARollbackTakesTheUnitBackInMemoryToo) {
  const std::vector<std::shared_ptr<IAsset>> assets = ScriptAssets();
  auto kept = Insert(*primary, assets[0]);
  auto removed = Insert(*primary, assets[5]);
  const ProjectState before = Capture(*project);
  ASSERT_TRUE(project->BeginTransaction("Edit", Time(), nullptr));
  auto inserted = Insert(*primary, assets[1]);
  kept->GetMedia(0)->SetVolume(0.25);
  kept->GetMedia(0)->Save();
  primary->EraseClip(removed.get());
  primary->SetVolume(0.75, true);
  auto voice = std::static_pointer_cast<Track>(project->CreateTrack(ttVoiceOver));
  project->InsertTrack(voice, nullptr);
  project->SetNotes("Notes of the unit");
  ASSERT_TRUE(project->RollbackTransaction());
  EXPECT_EQ(inserted->GetClipID(), -1) << "a clip whose row was rolled back keeps no id";
  EXPECT_EQ(project->GetTrackCount(), 5);
  project->RemoveTrack(voice.get());
  project->SetNotes("");
  EXPECT_EQ(Capture(*project), before);
  EXPECT_EQ(project->GetUndoCount(), 0);
  EXPECT_FALSE(project->RollbackTransaction());
  // The project goes on as before.
  ASSERT_TRUE(Unit([&] { Insert(*primary, assets[1]); }));
  EXPECT_EQ(primary->GetClipCount(), 3);
}

TEST_F(ProjectJournalTest, TrackRowsOfARolledBackUnitFollowTheModel) {
  ASSERT_TRUE(project->BeginTransaction("Track", Time(), nullptr));
  auto voice = std::static_pointer_cast<Track>(project->CreateTrack(ttVoiceOver));
  project->InsertTrack(voice, project->GetTrack(1).get());
  project->RemoveTrack(project->GetTrack(4).get());
  ASSERT_TRUE(project->RollbackTransaction());
  EXPECT_EQ(QueryText(project->GetPath(),
                      "SELECT group_concat(trackid || ':' || trackType || '@' || trackIndex, ' ') FROM "
                      "(SELECT * FROM Tracks ORDER BY trackIndex);"),
            "1:0@0 5:2@1 2:1@2 3:1@3");
  EXPECT_EQ(voice->GetTrackID(), 5);
}

// A COMMIT that fails is reported, and the unit is taken back in the model and in the file.
TEST_F(ProjectJournalTest, AFailedCommitIsReportedAndTheUnitTakenBack) {
  const std::vector<std::shared_ptr<IAsset>> assets = ScriptAssets();
  auto clip = Insert(*primary, assets[0]);
  struct Case {
    const char* failure;
    FaultFiles::Failure fail;  // armed just before the commit
  };
  const std::string journal = project->GetPath() + "-journal";
  const Case cases[] = {
      {"the journal cannot be synced", [failed = false](FaultFiles::Change change, const std::string&) mutable {
         return change == FaultFiles::Change::Sync && !std::exchange(failed, true);
       }},
      {"the file cannot be written",
       [path = project->GetPath(), failed = false](FaultFiles::Change change, const std::string& file) mutable {
         return change == FaultFiles::Change::Write && file == path && !std::exchange(failed, true);
       }},
      {"the journal cannot be deleted",
       [journal, failed = false](FaultFiles::Change change, const std::string& file) mutable {
         return change == FaultFiles::Change::Delete && file == journal && !std::exchange(failed, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    const ProjectState before = Capture(*project);
    ASSERT_TRUE(project->BeginTransaction("Edit", Time(), nullptr));
    Insert(*primary, assets[1]);
    clip->GetMedia(0)->SetVolume(0.125);
    clip->GetMedia(0)->Save();
    primary->ShiftClips(Time(0, 600), 40);
    database->UpdateTimelineDuration();
    FaultFiles::FailWhen(c.fail);
    EXPECT_FALSE(project->CommitTransaction(Time(), nullptr));
    FaultFiles::FailWhen(nullptr);
    EXPECT_EQ(Capture(*project), before);
    EXPECT_EQ(project->GetUndoCount(), 0);
    EXPECT_EQ(project->GetOpenError(), "");
  }
  // The project is still good for the next edit.
  ASSERT_TRUE(Unit([&] { Insert(*primary, assets[1]); }));
  EXPECT_EQ(QueryText(project->GetPath(), "SELECT count(*) FROM Clips;"), "2");
}

// Another connection that reads the file makes the COMMIT busy: the transaction stays open, and the
// unit must not stay in memory only.
TEST_F(ProjectJournalTest, ABusyCommitIsReportedAndTheUnitTakenBack) {
  auto clip = Insert(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov"));
  ASSERT_TRUE(Unit([&] { primary->SetVolume(0.5, true); }));
  const ProjectState before = Capture(*project);
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(project->GetPath().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Clips;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(Unit([&] {
    clip->SetSpeed(2.0);
    database->UpdateClip(*clip, true);
  }));
  EXPECT_EQ(clip->GetSpeed(), 1.0);
  EXPECT_EQ(project->GetUndoCount(), 1);
  // A busy undo is reported too, and changes nothing.
  EXPECT_FALSE(Undo());
  EXPECT_EQ(primary->GetVolume(), 0.5);
  EXPECT_EQ(project->GetUndoCount(), 1);
  sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  EXPECT_EQ(Capture(*project), before);
  ASSERT_TRUE(Undo());
  EXPECT_EQ(primary->GetVolume(), 1.0);
}

// A write that fails inside a unit leaves the model ahead of the file: the unit cannot be kept.
TEST_F(ProjectJournalTest, AUnitWithAFailedWriteIsTakenBack) {
  auto clip = Insert(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov"));
  ASSERT_TRUE(RunSQL(project->GetPath(), "CREATE TRIGGER NoSlowMotion BEFORE UPDATE OF speed ON Clips "
                                         "WHEN NEW.speed < 1 BEGIN SELECT RAISE(ABORT, 'no slow motion'); END;"));
  const ProjectState before = Capture(*project);
  EXPECT_FALSE(Unit([&] {
    project->SetVolume(0.5, true);
    clip->SetSpeed(0.5);
    EXPECT_FALSE(database->UpdateClip(*clip, true));
  }));
  EXPECT_EQ(clip->GetSpeed(), 1.0);
  EXPECT_EQ(Capture(*project), before);
  EXPECT_FALSE(project->CanUndo());
}

// A take-back writes nothing of its own: the file goes back by its rollback and the model by a
// replay in memory. So while the file cannot be written the unit is still taken back whole, the
// connection stays, and the file opens at the unit's start. (The unit's scene text is larger than
// SQLite's page cache.)
TEST_F(ProjectJournalTest, ARollbackWhileTheFileCannotBeWrittenTakesTheUnitBackWhole) {
  auto clip = Insert(*primary, LibraryAsset(LibraryModel::atTitle, Documents() + "t.ixl", 4.0, "Title"));
  const ProjectState before = Capture(*project);
  const std::string path = project->GetPath();
  ASSERT_TRUE(project->BeginTransaction("Edit", Time(), nullptr));
  clip->SetSpeed(2.0);
  clip->SetIMGXML("<rezDocument>" + std::string(8 << 20, 'x') + "</rezDocument>", false, true);
  database->UpdateClip(*clip, true);
  FaultFiles::FailWhen([path](FaultFiles::Change change, const std::string& file) {
    return change == FaultFiles::Change::Write && file == path;
  });
  EXPECT_TRUE(project->RollbackTransaction());
  FaultFiles::FailWhen(nullptr);
  EXPECT_EQ(clip->GetSpeed(), 1.0);
  EXPECT_EQ(DescribeProject(*project), before.model);
  EXPECT_TRUE(database->IsOpen());
  EXPECT_EQ(project->GetOpenError(), "");
  auto again = std::make_shared<TimelineArchive>(nullptr, "Trip", path);
  ASSERT_TRUE(again->Open(0)) << again->GetOpenError();
  again->Close();
  EXPECT_EQ(DumpDatabase(path), before.rows);
  // The next unit is kept.
  ASSERT_TRUE(Unit([&] {
    clip->SetSpeed(2.0);
    database->UpdateClip(*clip, true);
  }));
  EXPECT_EQ(QueryText(path, "SELECT speed FROM Clips;"), "2.0");
}

// A second connection holds the file's write lock (as another program with the project open
// would) for a while: the unit waits for it. The waits are counted, not slept.
class ProjectLockTest : public ProjectJournalTest {
 protected:
  void SetUp() override {
    ProjectJournalTest::SetUp();
    clip_ = Insert(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov"));
    ASSERT_TRUE(Unit([&] { primary->SetVolume(0.5, true); }));
    committed_ = Capture(*project);
    ASSERT_EQ(sqlite3_open_v2(project->GetPath().c_str(), &holder_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void TearDown() override {
    Release();
    ProjectJournalTest::TearDown();
  }
  void Release() {
    if (!holder_) return;
    sqlite3_exec(holder_, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(holder_);
    holder_ = nullptr;
  }
  bool SpeedUp() {
    return Unit([&] {
      clip_->SetSpeed(2.0);
      database->UpdateClip(*clip_, true);
      database->UpdateTimelineDuration();
    });
  }

  sqlite3* holder_ = nullptr;
  std::shared_ptr<Clip> clip_;
  ProjectState committed_;
};

TEST_F(ProjectLockTest, ALockHeldForASecondIsWaitedFor) {
  FaultFiles::OnSleep([this](int64_t slept) {
    if (slept >= 1000000) Release();
  });
  ASSERT_TRUE(SpeedUp());
  EXPECT_GE(FaultFiles::Slept(), 1000000);
  EXPECT_LT(FaultFiles::Slept(), 2000000);
  EXPECT_FALSE(project->GetLastWriteError());
  EXPECT_EQ(QueryText(project->GetPath(), "SELECT speed FROM Clips;"), "2.0");
  EXPECT_EQ(ClipsOf(Reloaded()), ClipsOf(DescribeProject(*project)));
}

TEST_F(ProjectLockTest, ALockHeldLongerFailsTheUnitWhichIsTakenBackAndTheNextWorksOnceItIsGone) {
  FaultFiles::OnSleep(nullptr);
  EXPECT_FALSE(SpeedUp());
  // A few seconds were waited for it, once.
  EXPECT_GE(FaultFiles::Slept(), 4000000);
  EXPECT_LE(FaultFiles::Slept(), 6000000);
  EXPECT_EQ(clip_->GetSpeed(), 1.0);
  EXPECT_EQ(Capture(*project), committed_);
  EXPECT_EQ(project->GetLastWriteError().failure, ProjectWriteFailure::InUse) << project->GetLastWriteError().detail;

  Release();
  ASSERT_TRUE(SpeedUp());
  EXPECT_FALSE(project->GetLastWriteError());
  EXPECT_EQ(clip_->GetSpeed(), 2.0);
  EXPECT_EQ(QueryText(project->GetPath(), "PRAGMA integrity_check;"), "ok");
  EXPECT_EQ(ClipsOf(Reloaded()), ClipsOf(DescribeProject(*project)));
  // The unit committed before the lock is there still.
  EXPECT_EQ(primary->GetVolume(), 0.5);
  EXPECT_NE(DumpDatabase(project->GetPath()).find("volume=real:0.5"), std::string::npos);
}

// The disk fills up (every write of the project's files fails as a full disk does) and is freed.
TEST_F(ProjectJournalTest, AFullDiskFailsTheUnitSaysWhyAndTheNextUnitWorksOnceThereIsSpace) {
  auto clip = Insert(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov"));
  ASSERT_TRUE(Unit([&] { primary->SetVolume(0.5, true); }));
  const ProjectState committed = Capture(*project);
  const std::string path = project->GetPath();
  auto speed = [&](double value) {
    return Unit([&] {
      clip->SetSpeed(value);
      database->UpdateClip(*clip, true);
      primary->SetVolume(value / 4, true);
      database->UpdateTimelineDuration();
    });
  };
  FaultFiles::FailWhen([](FaultFiles::Change change, const std::string&) { return change == FaultFiles::Change::Write; },
                       SQLITE_FULL);
  for (double value : {2.0, 3.0}) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(speed(value));
    EXPECT_EQ(clip->GetSpeed(), 1.0);
    EXPECT_EQ(DescribeProject(*project), committed.model);
    EXPECT_EQ(project->GetLastWriteError().failure, ProjectWriteFailure::DiskFull)
        << project->GetLastWriteError().detail;
  }
  FaultFiles::FailWhen(nullptr);
  EXPECT_EQ(DumpDatabase(path), committed.rows);

  ASSERT_TRUE(speed(2.0));
  EXPECT_FALSE(project->GetLastWriteError());
  EXPECT_EQ(QueryText(path, "PRAGMA integrity_check;"), "ok");
  EXPECT_EQ(ClipsOf(Reloaded()), ClipsOf(DescribeProject(*project)));
  EXPECT_EQ(QueryText(path, "SELECT speed FROM Clips;"), "2.0");
}

}  // namespace
}  // namespace TimelineTest
