// Helpers of the project database tests: the file layer under SQLite that counts, fails or stops the
// changes it makes (tests/Support/FaultFiles.h), text dumps of a file and of the model, files of old
// versions, and a random edit script made of the model's writes and undo units.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Components/ObjectModels/TimelineModel/ProjectSchema.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "TimelineFixture.h"
#include "tests/Support/DatabaseDump.h"
#include "tests/Support/FaultFiles.h"

namespace TimelineTest {

using TestSupport::FaultFiles;

using TestSupport::DumpDatabase;
using TestSupport::ExactText;
using TestSupport::QueryText;

// Runs statements on a file outside the archive; false at the first failure.
inline bool RunSQL(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // The flags make a missing file, so this also starts new databases. sqlite3_exec stops at the
  // first failing statement; those before it stay in the file unless the text opens a transaction
  // of its own.
  bool ran = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
             sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  // SQLite can hand back a handle even when opening fails, and closing a null one does nothing, so
  // the close runs on every path.
  sqlite3_close(db);
  return ran;
}

inline std::string FileBytes(const std::string& path) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty, so a
  // caller cannot tell the two apart.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of an old version, made from the migration chain: the first layout, then every step below
// the version. Its rows use the columns of that version only.
inline void MakeOldProjectFile(const std::string& path, int32_t version) {
  std::string sql =
      "CREATE TABLE Timeline (version INTEGER);"
      "CREATE TABLE Tracks (trackid INTEGER PRIMARY KEY, trackType INTEGER, trackIndex INTEGER KEY);"
      "CREATE TABLE Clips (clipid INTEGER PRIMARY KEY, trackid INTEGER, assetUrl TEXT, startTime INTEGER, duration INTEGER);";
  for (const ProjectMigration& step : GetProjectMigrations()) {
    // The loop ends at the first step that is too new, so it counts on the steps being listed in
    // rising order. For version 3 it stops at the first step whose lastVersion is 3 or more.
    if (step.lastVersion >= version) break;
    for (const std::string_view statement : step.statements) sql += std::string(statement) + ";";
  }
  // The rows go in after the layout steps, so those steps do not convert them: they stay as
  // written here, for the opening under test to migrate.
  sql += "INSERT INTO Timeline (version) VALUES (" + std::to_string(version) + ");";
  sql += "INSERT INTO Tracks (trackid, trackType, trackIndex) VALUES (1, 0, 0), (2, 1, 1);";
  // Clips 1 to 3 lie end to end on track 1: 0+600, 600+1200 and 1800+600, which ends at 2400. Clip
  // 4 is alone on track 2. The URLs mix the forms with and without the file scheme.
  sql +=
      "INSERT INTO Clips (clipid, trackid, assetUrl, startTime, duration) VALUES "
      "(1, 1, 'file://?{app}/Tarnwick.app/crossdissolve.mov', 0, 600), "
      "(2, 1, '?{app}Tarnwick.app/Content/REZ-Templates/Pip-Fade-Angled.ixl', 600, 1200), "
      "(3, 1, '?{app}Tarnwick.app/Content/REZ-Templates/Pip-Fade.ixl', 1800, 600), "
      "(4, 2, '?{app}Documents/UserAudio/Trip/voice-1.caf', 0, 3000);";
  // Below version 3 the file gets no media rows. The two rows here match the start and length of
  // clips 2 and 4; clips 1 and 3 get none.
  if (version >= 3) {
    sql +=
        "INSERT INTO Media (mediaid, clipid, mediaIndex, assetUrl, renderedUrl, startTime, duration, fitMode, volume, "
        "placeHolder) VALUES "
        "(1, 2, 0, '?{app}Tarnwick.app/Content/REZ-Templates/Pip-Fade-Angled.ixl', 'file:///r/1.mp4', 0, 1200, 3, 1.0, 0), "
        "(2, 4, 0, 'file://?{app}/Documents/UserAudio/Trip/voice-1.caf', '', 0, 3000, 0, 0.5, 0);";
  }
  // A fatal assertion only leaves this helper. The calling test goes on unless it checks for the
  // failure itself.
  ASSERT_TRUE(RunSQL(path, sql)) << "version " << version;
}

// The journalled part of the model, with ids, as text.
inline std::string DescribeProject(const Timeline& timeline) {
  // Volumes and speeds go through ExactText, so that two states that differ by a rounding do not
  // compare as equal.
  std::string text = "volume=" + ExactText(timeline.GetVolume()) + " duration=" + Text(timeline.GetDuration()) + "\n";
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    auto track = std::static_pointer_cast<Track>(timeline.GetTrack(t));
    text += "track " + std::to_string(track->GetTrackID()) + " type=" + std::to_string(track->GetTrackType()) +
            " volume=" + ExactText(track->GetVolume()) + "\n";
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      auto clip = std::static_pointer_cast<Clip>(track->GetClip(c));
      text += " clip " + std::to_string(clip->GetClipID()) + " on=" + std::to_string(clip->GetTrackID()) + " " +
              clip->GetAssetURL() + " '" + clip->GetAssetTitle() + "' " + Text(clip->GetStartTime()) + "+" +
              Text(clip->GetDuration()) + " speed=" + ExactText(clip->GetSpeed()) + " scene=" + clip->GetIMGXML() +
              " in=" + std::to_string(clip->HasTransitionIn()) + std::to_string(clip->HasTransitionOut()) + "\n";
      for (int32_t m = 0; m < clip->GetMediaCount(); ++m) {
        auto media = std::static_pointer_cast<Media>(clip->GetMedia(m));
        // Media may have no asset; it is then written as "-" with type -1 instead of being
        // dereferenced.
        const std::shared_ptr<IAsset> asset = media->GetAsset();
        text += "  media " + std::to_string(media->GetMediaID()) + " of=" + std::to_string(media->GetClipID()) +
                " #" + std::to_string(media->GetMediaIndex()) + " " + (asset ? asset->GetURL() : "-") + " type=" +
                std::to_string(asset ? asset->GetAssetType() : -1) + " rendered=" + media->GetRenderedURL() + " " +
                Text(media->GetStartTime()) + "+" + Text(media->GetDuration()) +
                " fit=" + std::to_string(media->GetFitMode()) + " volume=" + ExactText(media->GetVolume()) +
                " placeholder=" + std::to_string(media->IsPlaceholder()) + " ref=" + media->GetSourceRefID() +
                " fades=" + Text(media->GetFadeInDuration()) + "," + Text(media->GetFadeOutDuration()) +
                " speed=" + ExactText(media->GetSpeed()) + " rotation=" + std::to_string(media->GetRotation()) +
                " signature=" + media->GetSignature() + "\n";
      }
    }
  }
  return text;
}

// Texts that break quoted SQL or formats, and some that are not ASCII.
inline const std::vector<std::string>& AwkwardTexts() {
  static const std::vector<std::string> texts = {
      "it's", "100% \"real\" %s %d %n", "Ünïcödé 写真 🎬", "'); DROP TABLE Clips; --", "a_b%c", "",
  };
  return texts;
}

// Random undo units made of the model's journalled writes: clips inserted (with their media) or
// removed with the track closing up, clips trimmed or slowed, media changed, clips shifted, track
// and project volumes. Every unit journals at least one change, so every commit keeps a unit.
class EditScript {
 public:
  // The script keeps a reference to the timeline, which must outlive it. The same seed on a
  // timeline in the same state repeats the same edits; the crash tests rely on this to compare a
  // killed run with a reference run.
  EditScript(Timeline& timeline, std::vector<std::shared_ptr<IAsset>> assets, uint32_t seed)
      : timeline_(timeline), assets_(std::move(assets)), random_(seed) {}

  // Begins a unit, makes one to three edits and commits; the commit's answer.
  bool RunUnit() {
    if (!Begin()) return false;
    Edit();
    return Commit();
  }
  // Times are in ticks of 1/600 second, so the playhead lands between 0 and 9999 ticks, just under
  // 16.7 seconds, whether or not the project is that long.
  bool Begin() { return timeline_.BeginTransaction("Edit", Time(Pick(10000), 600), AnyClipOrNone()); }
  void Edit() {
    const int edits = 1 + Pick(3);
    for (int i = 0; i < edits; ++i) EditOnce();
    // Runs once after the last edit and before the commit, so that the new duration belongs to the
    // same unit.
    Archive().UpdateTimelineDuration();
  }
  bool Commit() { return timeline_.CommitTransaction(Time(Pick(10000), 600), AnyClipOrNone()); }
  // Gives 0 to n-1. The distribution needs n to be at least 1, so callers check for empty lists
  // first; the asset list must never be empty.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  // The reference outlasts the temporary pointer, so it is valid only while the timeline still
  // holds the track.
  Track& TrackAt(int32_t index) { return *std::static_pointer_cast<Track>(timeline_.GetTrack(index)); }
  TimelineArchive& Archive() { return *TrackAt(0).GetArchive().lock(); }
  // Half the values are k/997, from 0 to about 1.002, the others tenths from 0 to 1.9. Most have
  // no exact binary form, so a volume that is rounded on its way to the file or back shows up.
  double Volume() { return Pick(2) ? Pick(1000) / 997.0 : 0.1 * Pick(20); }

  std::shared_ptr<Clip> AnyClip(Track** on) {
    // Clips are gathered from all tracks before one is picked, so each clip is equally likely: a
    // track with nine of ten clips is chosen nine times in ten.
    std::vector<std::pair<Track*, std::shared_ptr<Clip>>> all;
    for (int32_t t = 0; t < timeline_.GetTrackCount(); ++t) {
      for (int32_t c = 0; c < TrackAt(t).GetClipCount(); ++c) {
        all.emplace_back(&TrackAt(t), std::static_pointer_cast<Clip>(TrackAt(t).GetClip(c)));
      }
    }
    // Leaves `on` untouched, and keeps Pick from being called with 0.
    if (all.empty()) return nullptr;
    const auto& [track, clip] = all[Pick(static_cast<int>(all.size()))];
    if (on) *on = track;
    return clip;
  }
  // Null one time in three, and also whenever the project has no clips, so units are recorded with
  // and without a clip.
  std::shared_ptr<IClip> AnyClipOrNone() { return Pick(3) == 0 ? nullptr : AnyClip(nullptr); }

  void EditOnce() {
    Track* track = nullptr;
    std::shared_ptr<Clip> clip = AnyClip(&track);
    // Without a clip the only choice is to insert one, so the cases below that dereference `clip`
    // and `track` run only when both are set.
    const int kind = clip ? Pick(7) : 0;
    switch (kind) {
      case 0: InsertClip(); break;
      case 1: RemoveClip(*track, clip); break;
      case 2: ChangeClip(*track, *clip); break;
      case 3: ChangeMedia(*clip); break;
      // Moves by 20 to 600 ticks, which is one frame to one second at 30 frames a second.
      case 4: track->ShiftClips(clip->GetStartTime(), 20 * (1 + Pick(30))); break;
      case 5: TrackAt(Pick(timeline_.GetTrackCount())).SetVolume(Volume(), true); break;
      default: timeline_.SetVolume(Volume(), true); break;
    }
  }

  void InsertClip() {
    const std::shared_ptr<IAsset> asset = assets_[Pick(static_cast<int>(assets_.size()))];
    const bool audio = asset->GetAssetType() == LibraryModel::atAudio;
    // Audio goes on one of tracks 1 to 3 and everything else on track 0, so the timeline needs at
    // least four tracks.
    Track& track = TrackAt(audio ? 1 + Pick(3) : 0);
    auto clip = std::make_shared<Clip>(asset, track.GetArchive(), track.GetTimecode(), true);
    // 600 to 2980 ticks, always a multiple of 20, so the length stays on the frame step and an
    // opening has no reason to snap it.
    const int64_t duration = 20 * (30 + Pick(120));
    clip->SetDuration(Time(duration, 600));
    if (clip->GetMediaCount() > 0) clip->GetMedia(0)->SetDuration(Time(duration, 600));
    if (clip->IsREZScene()) clip->SetIMGXML("<rezDocument n='" + std::to_string(Pick(100)) + "'/>", false, true);
    int64_t start = track.GetDuration().value;
    if (audio) {
      // Audio starts 20 to 1000 ticks after the end of its track, which leaves a gap and overlaps
      // nothing.
      start += 20 * (1 + Pick(50));
    } else if (track.GetClipCount() > 0 && Pick(2)) {
      // Half the time a clip goes in before an existing one, and room is made first. With clips at
      // 0 and 600, a new one of 900 ticks placed at 600 pushes the old one to 1500.
      start = track.GetClip(Pick(track.GetClipCount()))->GetStartTime().value;
      track.ShiftClips(Time(start, 600), duration);
    }
    // The start must be set before the insertion, which finds the clip's place by it. The archive
    // is told last, when the clip is complete.
    clip->SetStartTime(Time(start, 600));
    track.InsertClipByStartTime(clip);
    Archive().InsertClip(*clip, track);
  }

  // A video track closes the gap, as a removal there does.
  void RemoveClip(Track& track, const std::shared_ptr<Clip>& clip) {
    // Both values are read before the clip is erased. Removing a clip at 600 that lasts 1200 moves
    // what starts at 1800 back to 600.
    const Time end = clip->GetStartTime() + clip->GetDuration();
    const int64_t duration = clip->GetDuration().value;
    track.EraseClip(clip.get());
    if (!track.IsAudioTrack()) track.ShiftClips(end, -duration);
  }

  void ChangeClip(Track& track, Clip& clip) {
    const Time end = clip.GetStartTime() + clip.GetDuration();
    // Changes the length by up to 200 ticks either way but never below 100. A clip of 180 ticks
    // cut by 200 would reach -20, so it becomes 100 and later clips move by -80.
    const int64_t duration = std::max<int64_t>(100, clip.GetDuration().value + 20 * (Pick(21) - 10));
    // Must come before SetDuration: the shift is the new length less the old one, which the clip
    // still holds here. Clips on audio tracks stay where they are.
    if (!track.IsAudioTrack()) track.ShiftClips(end, duration - clip.GetDuration().value);
    clip.SetDuration(Time(duration, 600));
    const double speeds[] = {0.5, 1.0, 1.0 / 3.0, 2.0};
    clip.SetSpeed(speeds[Pick(4)]);
    if (clip.GetMediaCount() > 0) clip.GetMedia(0)->SetDuration(Time(duration, 600));
    if (clip.IsREZScene()) clip.SetIMGXML("<rezDocument n='" + std::to_string(Pick(100)) + "'/>", false, true);
    Archive().UpdateClip(clip, true);
  }

  void ChangeMedia(Clip& clip) {
    // A clip without media changes the project volume instead, so that the unit still has
    // something to journal.
    if (clip.GetMediaCount() == 0) {
      timeline_.SetVolume(Volume(), true);
      return;
    }
    auto media = std::static_pointer_cast<Media>(clip.GetMedia(Pick(clip.GetMediaCount())));
    if (media->GetAsset()->GetAssetType() == LibraryModel::atVideo && Pick(2)) {
      // Takes the first other video in the list, so with two videos the media switches between
      // them. With only one, the asset stays.
      for (const std::shared_ptr<IAsset>& other : assets_) {
        if (other->GetAssetType() == LibraryModel::atVideo && other != media->GetAsset()) {
          media->SetAsset(other);
          break;
        }
      }
    }
    const std::vector<std::string>& texts = AwkwardTexts();
    media->SetVolume(Volume());
    media->SetFitMode(static_cast<FitMode>(Pick(4)), true);
    media->SetStartTime(Time(20 * Pick(50), 600));
    media->SetFadeInDuration(Time(20 * Pick(30), 600));
    media->SetFadeOutDuration(Time(20 * Pick(30), 600));
    media->SetRotation(Pick(4));
    media->SetSpeed(Pick(2) ? 1.0 : 0.75);
    media->SetSourceRefID(texts[Pick(static_cast<int>(texts.size()))]);
    media->SetSignature(texts[Pick(static_cast<int>(texts.size()))]);
    // Saved after the last setter, so that the stored row has all the new values.
    media->Save();
  }

  Timeline& timeline_;
  std::vector<std::shared_ptr<IAsset>> assets_;
  std::mt19937 random_;
};

// The model and the file's rows (without dates), for comparing whole states.
struct ProjectState {
  std::string model;
  std::string rows;
  bool operator==(const ProjectState&) const = default;
};

// GoogleTest prints both states through this when a comparison fails. It has to be in the
// namespace of ProjectState to be found.
inline std::ostream& operator<<(std::ostream& out, const ProjectState& state) {
  return out << state.model << "---\n" << state.rows;
}

// Projects in the test's Documents folder, with library assets whose URLs and titles need care.
class ProjectTest : public ModelTest {
 protected:
  void SetUp() override {
    // Before any connection is opened: the layer serves the connections opened after it.
    FaultFiles::Install();
    ModelTest::SetUp();
    library->blankVideo = MakeAsset(LibraryModel::atVideo, Documents() + "BlankVideo.mov", 1.0, "BlankVideo.mov");
    library->Add(library->blankVideo);
  }
  void TearDown() override {
    // Done before the base class tears down, so that a fault set by the test does not reach into
    // the cleanup.
    FaultFiles::Reset();
    ModelTest::TearDown();
  }

  static std::string Documents() { return PI_Paths_FileURLForPath(PI_Paths_GetDocumentsPath()) + "/"; }
  static std::string ProjectPath(const std::string& name) { return PI_Paths_GetDocumentsPath() + "/Projects/" + name; }
  static std::shared_ptr<Timeline> NewProject(const std::string& name = "Trip", Timecode mode = tc30) {
    // A path that already holds a project is opened rather than replaced; the repair tests use
    // this to reopen files they have prepared.
    return std::make_shared<Timeline>(name, ProjectPath(name), mode, 2);
  }
  static std::shared_ptr<Track> TrackOf(const Timeline& timeline, int32_t index) {
    return std::static_pointer_cast<Track>(timeline.GetTrack(index));
  }

  std::shared_ptr<IAsset> LibraryAsset(AssetType type, const std::string& url, double seconds = 10.0,
                                       const std::string& title = "") {
    std::shared_ptr<IAsset> asset = MakeAsset(type, url, seconds, title);
    library->Add(asset);
    return asset;
  }

  // Videos, a photo, songs and a title with two scene inputs, named awkwardly.
  std::vector<std::shared_ptr<IAsset>> ScriptAssets() {
    // Made ahead of the list because its two inputs must be set first.
    std::shared_ptr<IAsset> title = LibraryAsset(LibraryModel::atTitle, Documents() + "Titles/Lower 3rd.ixl", 4.0, "Lower 3rd");
    title->SetInput(0, true, "input-1", Documents() + "DropZone01.jpg", 0.0, 1.0);
    title->SetInput(1, true, "input-2", Documents() + "DropZone02.jpg", 0.0, 1.0);
    return {
        LibraryAsset(LibraryModel::atVideo, Documents() + "UserVideos/Trip/it's here.mov", 20.0, "It's here"),
        LibraryAsset(LibraryModel::atVideo, Documents() + "UserVideos/Trip/100% real.mov", 30.0, "100% real"),
        LibraryAsset(LibraryModel::atPhoto, Documents() + "UserPhotos/Ünïcödé 写真.jpg", 4.0, "Ünïcödé 写真"),
        LibraryAsset(LibraryModel::atAudio, Documents() + "UserAudio/song ' one.m4a", 60.0, "Song ' one"),
        LibraryAsset(LibraryModel::atAudio, Documents() + "UserAudio/voice-1.caf", 12.0, "Voiceover"),
        title,
    };
  }

  static ProjectState Capture(const Timeline& timeline) {
    return {DescribeProject(timeline), DumpDatabase(timeline.GetPath())};
  }
};

// A new project "Trip" with its database and primary track at hand.
class OpenProjectTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // Only after the base SetUp, which installs the file layer that this project's connection has
    // to go through.
    project = NewProject();
    // The track holds its archive weakly; the locked pointer keeps the archive alive for as long
    // as the fixture does.
    database = TrackOf(*project, 0)->GetArchive().lock();
    primary = TrackOf(*project, 0);
  }

  std::shared_ptr<Timeline> project;
  std::shared_ptr<TimelineArchive> database;
  std::shared_ptr<Track> primary;
};

}  // namespace TimelineTest
