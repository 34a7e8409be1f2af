// The project database's row writes: what each one stores, read back from the file.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>

#include "ProjectDatabaseFixture.h"

namespace TimelineTest {
namespace {

// Stores clips, media, tracks and the project row through the project database and compares the
// SQLite file with the objects they came from. Row opens a read-only connection of its own for
// each query, so an expectation looks at what reached the file and not at what the objects still
// hold. AddClip places and inserts a clip in one call; ClipRow and MediaRow turn an object's id
// into the query that Row runs. The tests build on that to follow inserts, updates, deletes, undo
// and refused writes, often checking the row and the object side by side, since a failed or
// suspended write must leave the two in a known relation.
class ProjectWritesTest : public OpenProjectTest {
 protected:
  // One row by its columns: integers as digits, reals as "real:" and their exact value, blobs as
  // "blob:" and their bytes, NULL as "NULL".
  std::map<std::string, std::string> Row(const std::string& sql) const {
    // A query without a result leaves the map empty, and a column looked up in it then reads as
    // empty text, which differs from the "NULL" of a stored null.
    std::map<std::string, std::string> row;
    sqlite3* db = nullptr;
    sqlite3_open_v2(project->GetPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        // A reference into the map, so the switch below fills the entry in place.
        std::string& value = row[sqlite3_column_name(statement, c)];
        switch (sqlite3_column_type(statement, c)) {
          case SQLITE_INTEGER: value = std::to_string(sqlite3_column_int64(statement, c)); break;
          // The prefix tells a stored real from text or an integer with the same digits: a column
          // holding the text 2.5 would not compare equal to "real:2.5".
          case SQLITE_FLOAT: value = "real:" + ExactText(sqlite3_column_double(statement, c)); break;
          case SQLITE_TEXT: value = reinterpret_cast<const char*>(sqlite3_column_text(statement, c)); break;
          case SQLITE_BLOB:
            // The length comes from SQLite because the XML of a clip may hold a NUL byte, at which
            // a plain C string would end.
            value = "blob:" + std::string(static_cast<const char*>(sqlite3_column_blob(statement, c)),
                                          sqlite3_column_bytes(statement, c));
            break;
          default: value = "NULL"; break;
        }
      }
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open. The values were copied into the map before, as SQLite's column pointers end with the
    // statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return row;
  }
  // The count stays text, so that two counts can be joined and compared at once, as "00" for two
  // empty tables.
  std::string Count(const std::string& table) const { return QueryText(project->GetPath(), "SELECT count(*) FROM " + table + ";"); }

  // A clip placed at the track's end and inserted with its media.
  std::shared_ptr<Clip> AddClip(Track& track, const std::shared_ptr<IAsset>& asset, int64_t duration = 600) {
    // With true as the last argument the clip comes with its media; EveryRowWriteReadsBack passes
    // false and sets the media itself.
    auto clip = std::make_shared<Clip>(asset, track.GetArchive(), tc30, true);
    // Read before the insertion, so clips added in turn lie end to end: three of the default
    // length start at 0, 600 and 1200.
    clip->SetStartTime(track.GetDuration());
    clip->SetDuration(Time(duration, 600));
    track.InsertClipByStartTime(clip);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns a clip.
    EXPECT_TRUE(database->InsertClip(*clip, track));
    return clip;
  }
  // The id is taken at the call, so the clip must be inserted by then; an unsaved clip has id -1.
  std::string ClipRow(const Clip& clip) const { return "SELECT * FROM Clips WHERE clipid=" + std::to_string(clip.GetClipID()) + ";"; }
  std::string MediaRow(const IMedia& media) const {
    return "SELECT * FROM Media WHERE mediaid=" + std::to_string(media.GetMediaID()) + ";";
  }

};

// Quotes, percent signs, format directives and text that is not ASCII go in and come out as they are.
TEST_F(ProjectWritesTest, EveryRowWriteReadsBack) {
  const std::vector<std::string>& texts = AwkwardTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    SCOPED_TRACE(text);
    // The index keeps the URLs of two texts apart, and gives the file a name even where the text
    // is empty.
    auto asset = LibraryAsset(LibraryModel::atTitle, Documents() + "Titles/" + text + std::to_string(i) + ".ixl", 4.0, text);
    auto clip = std::make_shared<Clip>(asset, primary->GetArchive(), tc30, false);
    clip->SetStartTime(primary->GetDuration());
    clip->SetDuration(Time(1200, 600));
    // A third has no finite decimal form, so a speed that was rounded on its way to the file would
    // show.
    clip->SetSpeed(1.0 / 3.0);
    clip->SetAssetTitle(text);
    // The explicit length 2 keeps the NUL and the x after it; built from the bare literal, the
    // string would be empty.
    clip->SetIMGXML("<rezDocument title=\"" + text + "\">" + std::string("\0x", 2) + "</rezDocument>", false, true);
    auto media = std::make_shared<Media>(asset, primary->GetArchive(), false);
    media->SetRenderedURL(PI_Paths_FileURLForPath(PI_Paths_GetCachesPath()) + "/RenderFiles/Trip/" + text + ".mp4", false);
    media->SetStartTime(Time(40, 600));
    media->SetDuration(Time(1200, 600));
    media->SetFitMode(fmStretchToFill, false);
    // The sum is 0.30000000000000004 as a double, so a volume stored with fewer digits would come
    // back as 0.3 and fail the comparison.
    media->SetVolume(0.1 + 0.2);
    media->SetPlaceholder(true);
    media->SetSourceRefID(text);
    media->SetFadeInDuration(Time(60, 600));
    media->SetFadeOutDuration(Time(80, 600));
    media->SetSpeed(0.7);
    media->SetRotation(3);
    media->SetSignature(text + "-signature");
    // The media must be in the clip before InsertClip, which writes the rows of both and gives the
    // media the clip's id.
    ASSERT_TRUE(clip->SetMediaAt(0, media));
    primary->InsertClipByStartTime(clip);
    ASSERT_TRUE(database->InsertClip(*clip, *primary));

    std::map<std::string, std::string> row = Row(ClipRow(*clip));
    EXPECT_EQ(row["trackid"], std::to_string(primary->GetTrackID()));
    EXPECT_EQ(PI_Paths_TokenToFull(row["assetUrl"]), asset->GetURL());
    // The file stores a token of six characters in place of the documents folder, and
    // PI_Paths_TokenToFull puts the folder back.
    EXPECT_EQ(row["assetUrl"].substr(0, 6), "?{doc}");
    EXPECT_EQ(row["startTime"], std::to_string(clip->GetStartTime().value));
    EXPECT_EQ(row["duration"], "1200");
    EXPECT_EQ(row["renderRequired"], "0");
    EXPECT_EQ(row["renderedURL"], "");
    EXPECT_EQ(row["imgxml"], "blob:" + clip->GetIMGXML());
    // An empty title does not stay empty: the row then holds the title of the asset.
    EXPECT_EQ(row["assetTitle"], text.empty() ? asset->GetTitle() : text);
    EXPECT_EQ(row["speed"], "real:" + ExactText(1.0 / 3.0));

    row = Row(MediaRow(*media));
    EXPECT_EQ(row["clipid"], std::to_string(clip->GetClipID()));
    EXPECT_EQ(media->GetClipID(), clip->GetClipID());
    EXPECT_EQ(row["mediaIndex"], "0");
    EXPECT_EQ(PI_Paths_TokenToFull(row["assetUrl"]), asset->GetURL());
    EXPECT_EQ(row["renderedUrl"], PI_Paths_FullToTokenURL(media->GetRenderedURL()));
    // Three columns joined: start 40, duration 1200 and fit mode 2 give "4012002".
    EXPECT_EQ(row["startTime"] + row["duration"] + row["fitMode"], "4012002");
    EXPECT_EQ(row["volume"], "real:" + ExactText(0.1 + 0.2));
    // Placeholder 1, fade-in 60, fade-out 80 and rotation 3 give "160803".
    EXPECT_EQ(row["placeHolder"] + row["fadeInDuration"] + row["fadeOutDuration"] + row["rotation"], "160803");
    EXPECT_EQ(row["sourceRefID"], text);
    EXPECT_EQ(row["speed"], "real:0.7");
    EXPECT_EQ(row["signature"], text + "-signature");

    // The updates write the same columns again, from the changed objects.
    const std::string other = texts[(i + 1) % texts.size()];
    clip->SetStartTime(clip->GetStartTime() + Time(20, 600));
    clip->SetSpeed(2.5);
    clip->SetIMGXML("<rezDocument note=\"" + other + "\"/>", false, true);
    media->SetSignature(other);
    media->SetSourceRefID(other);
    // Small enough that fixed-point text would turn it into zero.
    media->SetVolume(1e-300);
    // The true extends the update to the clip's media, whose changed signature, source reference
    // and volume are read back below without a call to UpdateMedia.
    ASSERT_TRUE(database->UpdateClip(*clip, true));
    row = Row(ClipRow(*clip));
    EXPECT_EQ(row["startTime"], std::to_string(clip->GetStartTime().value));
    EXPECT_EQ(row["speed"], "real:2.5");
    EXPECT_EQ(row["imgxml"], "blob:<rezDocument note=\"" + other + "\"/>");
    row = Row(MediaRow(*media));
    EXPECT_EQ(row["signature"], other);
    EXPECT_EQ(row["sourceRefID"], other);
    EXPECT_EQ(row["volume"], "real:1e-300");
    EXPECT_TRUE(project->GetFlag()) << "a clip written with its media sets the timeline's flag";
  }
  // One row for each text: the updates changed rows and added none.
  EXPECT_EQ(Count("Clips"), std::to_string(texts.size()));
}

// A comma locale must change neither the statements nor the values of the journal.
TEST_F(ProjectWritesTest, RealsDoNotDependOnTheLocale) {
  const std::string locales = TestSupport::MakeTempFolder("locales");
  const std::string command = "localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "localedef cannot make a comma locale here";
  // The C library looks for locales in this folder, so the variable must be set before setlocale
  // is called.
  setenv("LOCPATH", locales.c_str(), 1);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "the comma locale does not load";
  char probe[16];
  // Proves that the locale is in force; with a decimal point still in use, the rest of the test
  // would pass without testing anything.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");

  auto clip = AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "v.mov"));
  // Everything up to the commit forms one undo unit, so the single Undo below takes back all the
  // changes together.
  ASSERT_TRUE(project->BeginTransaction("Volume", Time(), nullptr));
  // The volumes and the speed here are sums of powers of two, exact as doubles, so plain equality
  // holds after the trip through file and journal.
  primary->SetVolume(0.25, true);
  project->SetVolume(1.75, true);
  clip->GetMedia(0)->SetVolume(0.125);
  clip->SetSpeed(1.5);
  database->UpdateClip(*clip, true);
  ASSERT_TRUE(project->CommitTransaction(Time(), nullptr));
  EXPECT_EQ(Row("SELECT volume FROM Tracks WHERE trackid=1;")["volume"], "real:0.25");
  EXPECT_EQ(Row("SELECT volume FROM Timeline;")["volume"], "real:1.75");
  EXPECT_EQ(Row(MediaRow(*clip->GetMedia(0)))["volume"], "real:0.125");
  EXPECT_EQ(Row(ClipRow(*clip))["speed"], "real:1.5");

  Time time;
  std::shared_ptr<IClip> none;
  // Undo reads its values back while the comma locale is still set; a parser that follows the
  // locale would stop at the point and read 0.25 as 0.
  ASSERT_TRUE(project->Undo(time, none));
  EXPECT_EQ(primary->GetVolume(), 1.0);
  EXPECT_EQ(project->GetVolume(), 1.0);
  EXPECT_EQ(clip->GetSpeed(), 1.0);
  ASSERT_TRUE(project->Redo(time, none));
  EXPECT_EQ(primary->GetVolume(), 0.25);
  EXPECT_EQ(project->GetVolume(), 1.75);
  EXPECT_EQ(clip->GetMedia(0)->GetVolume(), 0.125);
  EXPECT_EQ(clip->GetSpeed(), 1.5);
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_NUMERIC, "C");
}

// While an interactive trim suspends the writes, clips and media change in memory only, and so do
// the clips' start times: shifted rows without the trimmed clip's row would overlap it.
TEST_F(ProjectWritesTest, SuspendedWritesChangeMemoryOnly) {
  auto clip = AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov"));
  auto later = AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "b.mov"));
  // Never inserted, so its id must still be -1 after the refused InsertClip below.
  auto fresh = std::make_shared<Clip>(LibraryAsset(LibraryModel::atVideo, Documents() + "c.mov"), primary->GetArchive(), tc30, true);
  const std::string rows = DumpDatabase(project->GetPath());
  const int64_t changes = project->GetChangeCount();
  ASSERT_TRUE(project->BeginTransaction("Trim", Time(), nullptr));
  // Suspended through one track, yet the writes of the timeline's volume and the project row are
  // refused as well.
  primary->SuspendArchiveWrites(true);
  clip->SetDuration(Time(300, 600));
  auto media = std::static_pointer_cast<Media>(clip->GetMedia(0));
  EXPECT_FALSE(database->UpdateClip(*clip, true));
  EXPECT_FALSE(database->UpdateMedia(*media));
  EXPECT_FALSE(media->Save());
  EXPECT_FALSE(database->InsertClip(*fresh, *primary));
  EXPECT_FALSE(database->InsertMedia(*fresh, 0, *std::static_pointer_cast<Media>(fresh->GetMedia(0))));
  EXPECT_FALSE(database->DeleteMedia(*media));
  EXPECT_FALSE(database->DeleteClipMedia(*clip));
  EXPECT_FALSE(database->DeleteClip(*clip));
  EXPECT_FALSE(database->WriteTrack(*primary));
  EXPECT_FALSE(database->DeleteTrack(*primary));
  EXPECT_FALSE(database->WriteTrackVolume(*primary));
  EXPECT_FALSE(database->WriteTimelineVolume());
  EXPECT_FALSE(database->WriteProjectData());
  EXPECT_EQ(project->GetChangeCount(), changes);
  // The refused DeleteClip must not forget the id, since the row is still there.
  EXPECT_EQ(clip->GetClipID(), 1);
  EXPECT_EQ(fresh->GetClipID(), -1);
  EXPECT_EQ(DumpDatabase(project->GetPath()), rows);
  // The later clip moves from 600 to 300, where the trimmed clip now ends. In the file that clip
  // still runs from 0 to 600, so a shifted row would start inside it.
  primary->ShiftClips(Time(600, 600), -300);
  EXPECT_EQ(later->GetStartTime(), Time(300, 600));
  EXPECT_EQ(project->GetChangeCount(), changes);
  // Lifting the suspension does not catch up on the refused writes: the rows are the same after
  // the commit.
  primary->SuspendArchiveWrites(false);
  ASSERT_TRUE(project->CommitTransaction(Time(), nullptr));
  EXPECT_EQ(DumpDatabase(project->GetPath()), rows);
  EXPECT_EQ(project->GetUndoCount(), 0) << "nothing was journalled";
}

TEST_F(ProjectWritesTest, TrackRowsKeepTheirIdsAndNewOnesGetTheNext) {
  primary->SetTrackIndex(7);
  // With false the volume changes in memory, and WriteTrack then stores it together with the
  // index.
  primary->SetVolume(0.5, false);
  ASSERT_TRUE(database->WriteTrack(*primary));
  EXPECT_EQ(primary->GetTrackID(), 1);
  EXPECT_EQ(QueryText(project->GetPath(), "SELECT trackType || ',' || trackIndex || ',' || volume FROM Tracks WHERE trackid=1;"),
            "0,7,0.5");
  auto added = std::static_pointer_cast<Track>(project->CreateTrack(ttVoiceOver));
  ASSERT_TRUE(database->WriteTrack(*added));
  // The project starts with four track rows, so the next id is 5.
  EXPECT_EQ(added->GetTrackID(), 5);
  ASSERT_TRUE(database->DeleteTrack(*added));
  EXPECT_EQ(added->GetTrackID(), -1);
  EXPECT_EQ(added->GetTrackIndex(), -1);
  EXPECT_FALSE(database->DeleteTrack(*added)) << "a track without a row has nothing to delete";
  EXPECT_EQ(Count("Tracks"), "4");
}

// A track row that the file refuses stays refused for that reason: the row is there, and no
// second row under its id is tried in its place.
TEST_F(ProjectWritesTest, ATrackRowTheFullDiskRefusesIsRefusedForWantOfRoom) {
  const std::string rows = DumpDatabase(project->GetPath());
  ASSERT_TRUE(project->BeginTransaction("Tracks", Time(), nullptr));
  primary->SetTrackIndex(7);
  // From here each write to a file fails as on a full disk, until the predicate is removed.
  FaultFiles::FailWhen([](FaultFiles::Change change, const std::string&) { return change == FaultFiles::Change::Write; },
                       SQLITE_FULL);
  EXPECT_FALSE(database->WriteTrack(*primary));
  EXPECT_FALSE(project->CommitTransaction(Time(), nullptr));
  FaultFiles::FailWhen(nullptr);
  EXPECT_EQ(project->GetLastWriteError().failure, ProjectWriteFailure::DiskFull) << project->GetLastWriteError().detail;
  // A refused write leaves the id alone, as the row it names still exists.
  EXPECT_EQ(primary->GetTrackID(), 1);
  EXPECT_EQ(DumpDatabase(project->GetPath()), rows);
}

TEST_F(ProjectWritesTest, DeletingAClipDeletesItsMediaRowsAndForgetsTheIds) {
  auto title = LibraryAsset(LibraryModel::atTitle, Documents() + "t.ixl", 4.0, "Title");
  // The filled input gives the title a second media, so that the deletion has two media rows to
  // remove.
  title->SetInput(0, true, "in-1", Documents() + "DropZone01.jpg", 0.0, 1.0);
  auto clip = std::make_shared<Clip>(title, primary->GetArchive(), tc30, true);
  clip->SetIMGXML("<rezDocument/>", false, true);
  primary->InsertClipByStartTime(clip);
  ASSERT_TRUE(database->InsertClip(*clip, *primary));
  ASSERT_EQ(clip->GetMediaCount(), 2);
  EXPECT_EQ(clip->GetMedia(1)->GetMediaID(), 2);
  EXPECT_EQ(Count("Media"), "2");
  // Erasing the clip from its track deletes the rows too. The shared pointer held here keeps the
  // object alive for the checks on its ids.
  primary->EraseClip(clip.get());
  EXPECT_EQ(clip->GetClipID(), -1);
  EXPECT_EQ(clip->GetMedia(0)->GetMediaID(), -1);
  EXPECT_EQ(clip->GetMedia(1)->GetMediaID(), -1);
  EXPECT_EQ(Count("Clips") + Count("Media"), "00");
  EXPECT_FALSE(database->UpdateClip(*clip, true)) << "an unsaved clip has no row to update";
  EXPECT_FALSE(database->DeleteMedia(*std::static_pointer_cast<Media>(clip->GetMedia(0))));
}

TEST_F(ProjectWritesTest, ShiftingClipRowsMovesOneTracksRowsFromATime) {
  auto audio = TrackOf(*project, 1);
  auto a = AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov"));
  auto b = AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "b.mov"));
  auto c = AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "c.mov"));
  auto song = AddClip(*audio, LibraryAsset(LibraryModel::atAudio, Documents() + "s.m4a"), 2400);
  (void)a;
  (void)c;
  (void)song;
  // Rows that start at 600 or later move back by 600: b goes from 600 to 0 and c from 1200 to 600,
  // while a and the song on the other track stay at 0.
  database->ShiftClipRows(*primary, Time(600, 600), -600);
  EXPECT_EQ(QueryText(project->GetPath(), "SELECT group_concat(startTime) FROM (SELECT * FROM Clips ORDER BY clipid);"),
            "0,0,600,0");
  EXPECT_EQ(b->GetStartTime(), Time(600, 600)) << "the rows move; the clips are the caller's";
}

// The project row's write stamps the file with the time, and the project keeps the stamp stored,
// so that a list of projects shows the last edit of a project that stays open. Notes the row
// could not take are not kept either.
TEST_F(ProjectWritesTest, TheProjectRowWriteStampsTheFileAndTheProjectKeepsTheStamp) {
  // An old date, so that a stamp that was not renewed cannot pass for a new one.
  project->SetModDate("2014-05-01 13:02:03 +0200");
  EXPECT_TRUE(project->SetNotes("%s it's"));
  const std::regex date(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4})");
  const std::string stored = QueryText(project->GetPath(), "SELECT modDate FROM Timeline;");
  EXPECT_TRUE(std::regex_match(stored, date)) << stored;
  EXPECT_NE(stored, "2014-05-01 13:02:03 +0200");
  EXPECT_EQ(project->GetModDate(), stored);
  EXPECT_EQ(QueryText(project->GetPath(), "SELECT notes FROM Timeline;"), "%s it's");
  // A write that fails leaves the stamp of the last one that was stored.
  project->SetModDate(stored);
  // The trigger aborts each update of the project row, which makes the next write fail inside
  // SQLite.
  ASSERT_TRUE(RunSQL(project->GetPath(), "CREATE TRIGGER NoNotes BEFORE UPDATE ON Timeline BEGIN SELECT "
                                         "RAISE(ABORT, 'no notes'); END;"));
  EXPECT_FALSE(project->SetNotes("refused"));
  EXPECT_EQ(project->GetModDate(), stored);
  EXPECT_EQ(project->GetNotes(), "%s it's") << "the notes the row holds";
}

// An exact match: as a LIKE pattern, "100%20" or "a_b" would match other files' URLs.
TEST_F(ProjectWritesTest, AnAssetURLIsUsedOnlyWhenStoredExactly) {
  AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "100abc real.mov"));
  AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "it's.mov"));
  AddClip(*primary, LibraryAsset(LibraryModel::atVideo, "assets-library://asset/asset.MOV?id=1&ext=MOV"));
  struct Case {
    std::string url;
    bool used;
  };
  // The refused URLs would match the first clip under LIKE: the percent sign would stand for
  // "abc", the underscore for the space, and LIKE ignores the case of ASCII letters.
  const Case cases[] = {
      {Documents() + "100abc real.mov", true},
      {Documents() + "100% real.mov", false},
      {Documents() + "100abc_real.mov", false},
      {Documents() + "100ABC real.mov", false},
      {Documents() + "it's.mov", true},
      {"assets-library://asset/asset.MOV?id=1&ext=MOV", true},
      {Documents() + "other.mov", false},
  };
  for (const Case& c : cases) EXPECT_EQ(project->IsAssetURLUsed(c.url), c.used) << c.url;
}

TEST_F(ProjectWritesTest, RowWritesAdvanceTheChangeCountButTheProjectRowDoesNot) {
  auto clip = AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov"));
  auto media = std::static_pointer_cast<Media>(clip->GetMedia(0));
  struct Case {
    const char* write;
    std::function<void()> run;
    // How far the change count moves: one for a clip or media row, so two for a clip with its one
    // media, and one for a shift however many rows it moves.
    int64_t advance;
  };
  const Case cases[] = {
      {"clip update", [&] { database->UpdateClip(*clip, false); }, 1},
      {"clip update with its media", [&] { database->UpdateClip(*clip, true); }, 2},
      {"media update", [&] { database->UpdateMedia(*media); }, 1},
      {"track row", [&] { database->WriteTrack(*primary); }, 1},
      {"track volume", [&] { database->WriteTrackVolume(*primary); }, 1},
      {"project volume", [&] { database->WriteTimelineVolume(); }, 1},
      {"clip shift", [&] { database->ShiftClipRows(*primary, Time(0, 600), 20); }, 1},
      {"project row", [&] { database->WriteProjectData(); }, 0},
      {"rendered URLs", [&] { database->ClearRenderedURLs(); }, 0},
      {"clip without a row", [&] {
         // This clip was never inserted, and the update still counts as one change although no row
         // takes it.
         Clip unsaved(clip->GetAsset(), primary->GetArchive(), tc30, false);
         database->UpdateClip(unsaved, false);
       }, 1},
  };
  for (const Case& c : cases) {
    const int64_t before = project->GetChangeCount();
    c.run();
    EXPECT_EQ(project->GetChangeCount() - before, c.advance) << c.write;
  }
}

TEST_F(ProjectWritesTest, ClearingRenderedURLsEmptiesEveryMediaRow) {
  auto clip = AddClip(*primary, LibraryAsset(LibraryModel::atVideo, Documents() + "a.mov"));
  auto media = std::static_pointer_cast<Media>(clip->GetMedia(0));
  media->SetRenderedURL(Documents() + "r.mp4", false);
  ASSERT_TRUE(media->Save());
  // Unlike the row writes in SuspendedWritesChangeMemoryOnly, clearing the URLs goes through while
  // writes are suspended.
  primary->SuspendArchiveWrites(true);
  database->ClearRenderedURLs();
  primary->SuspendArchiveWrites(false);
  // SQLite's quote gives two quotation marks for empty text and NULL for a null, so the test tells
  // an emptied column from a null one.
  EXPECT_EQ(QueryText(project->GetPath(), "SELECT quote(renderedUrl) FROM Media;"), "''");
  EXPECT_EQ(media->GetRenderedURL(), Documents() + "r.mp4") << "the media in memory keep theirs";
}

}  // namespace
}  // namespace TimelineTest
