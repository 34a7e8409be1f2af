// The undo journal: undo units around the row writes, and the replays that run a unit backwards
// (undo) or forwards (redo) through the model objects and the same writes. A unit that cannot be
// committed is rolled back in the file and replayed the other way in memory only, so the model
// ends where the file is.
#include <algorithm>

#include "Components/ObjectModels/SQLite/Transaction.h"
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/JournalValues.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/TALock.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Log/PI_Log.h"

namespace TimelineModel {

using namespace LibraryModel;

namespace {

using Values = TimelineArchive::Values;

// A unit that found the file locked runs without waiting; the next one waits again.
struct RestoreWaits {
  SQLite::Database& database;
  ~RestoreWaits() { database.SetBusyTimeout(SQLite::Database::kBusyTimeoutMilliseconds); }
};

int32_t Integer32(const Values& values, const std::string& key) {
  return static_cast<int32_t>(JournalInteger(values, key));
}

// The stored fields of a media from an action's map; a new fit mode drops the rendered movie.
void SetMediaValues(Media& media, const Values& values, int32_t timescale) {
  media.SetMediaID(Integer32(values, "mediaID"));
  media.SetRenderedURL(JournalString(values, "renderedUrl"), false);
  media.SetStartTime(Time(JournalInteger(values, "startTime"), timescale));
  media.SetDuration(Time(JournalInteger(values, "duration"), timescale));
  media.SetFitMode(static_cast<FitMode>(JournalInteger(values, "fitMode")), true);
  media.SetVolume(JournalReal(values, "volume"));
  media.SetPlaceholder(JournalInteger(values, "placeholder") != 0);
  media.SetSourceRefID(JournalString(values, "sourceRefID"));
  media.SetFadeInDuration(Time(JournalInteger(values, "fadeInDuration"), timescale));
  media.SetFadeOutDuration(Time(JournalInteger(values, "fadeOutDuration"), timescale));
  media.SetSpeed(JournalReal(values, "speed"));
  media.SetRotation(Integer32(values, "rotation"));
  media.SetSignature(JournalString(values, "signature"));
}

}  // namespace

Timeline* TimelineArchive::GetTimeline() const { return dynamic_cast<Timeline*>(timeline_); }

bool TimelineArchive::BeginTransaction(const std::string& name, Time time, int32_t clipID) {
  TALock lock;
  if (transaction_) return false;
  // A project without its database (a temporary one, or one closed) has no units.
  if (!database_.IsOpen() && !givenUp_) return false;
  lastWriteError_ = ProjectWriteError{};
  if (!database_.IsOpen()) Reconnect();
  // The write lock is taken at the start, so a lock another program holds is waited for here.
  const bool reachesFile = database_.IsOpen() && database_.Execute("BEGIN IMMEDIATE");
  if (database_.IsOpen() && !reachesFile) {
    PI_Log(AREA_ARCHIVE, LOG_WARNING, "Error in BEGIN for BeginTransaction %s", database_.ErrorMessage());
    NoteWriteError();
  }
  current_.clear();
  current_.name = name;
  current_.beginTime = time;
  current_.beginClipID = clipID;
  transaction_ = true;
  // A unit that cannot reach the file (held by another program, or closed) goes on in memory
  // only: its writes fail at once, without waiting again, and it is taken back at its commit,
  // which says why.
  writeFailed_ = !reachesFile;
  snapshot_.reset();
  if (!reachesFile) {
    database_.SetBusyTimeout(0);
    TakeSnapshot();
  }
  unitWroteUnjournalled_ = false;
  if (!unjournalledBehind_) unitDeletedTracks_.clear();
  // Rows an earlier failed unit could not bring back go with this unit (and stay behind if it fails).
  if (unjournalledBehind_ && database_.IsOpen() && !writeFailed_) {
    WriteUnjournalledRowsInTransaction();
    unjournalledBehind_ = false;
  }
  return true;
}

bool TimelineArchive::CommitTransaction(Time time, int32_t clipID) {
  TALock lock;
  if (!transaction_) return false;
  const RestoreWaits restore{database_};
  if (!writeFailed_) FlushShifts();
  current_.endTime = time;
  current_.endClipID = clipID;
  Transaction unit = std::move(current_);
  current_.clear();
  transaction_ = false;
  if (writeFailed_) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "A write of unit %s failed; the unit is taken back", unit.name);
    TakeBack(unit, Direction::Backwards);
    return false;
  }
  // A COMMIT that fails may leave the transaction open or roll it back; either way the unit is lost.
  if (!database_.Execute("COMMIT") || database_.InTransaction()) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Error in COMMIT, %s", database_.ErrorMessage());
    NoteWriteError();
    TakeBack(unit, Direction::Backwards);
    return false;
  }
  unitWroteUnjournalled_ = false;
  unitDeletedTracks_.clear();
  lastWriteError_ = ProjectWriteError{};
  if (!unit.actions.empty()) {
    if (undo_.size() >= static_cast<size_t>(kMaxUndoUnits)) undo_.erase(undo_.begin());
    undo_.push_back(std::move(unit));
    redo_.clear();
  }
  return true;
}

bool TimelineArchive::RollbackTransaction() {
  TALock lock;
  if (!transaction_) return false;
  const RestoreWaits restore{database_};
  Transaction unit = std::move(current_);
  current_.clear();
  transaction_ = false;
  return TakeBack(unit, Direction::Backwards);
}

bool TimelineArchive::CanUndo() const { return !undo_.empty(); }

bool TimelineArchive::CanRedo() const { return !redo_.empty(); }

int32_t TimelineArchive::GetUndoCount() const { return static_cast<int32_t>(undo_.size()); }

int32_t TimelineArchive::GetRedoCount() const { return static_cast<int32_t>(redo_.size()); }

bool TimelineArchive::Undo(Time& time, int32_t& clipID) {
  TALock lock;
  if (!ReplayNewest(Direction::Backwards)) return false;
  const Transaction& unit = redo_.back();
  time = unit.beginTime;
  clipID = unit.beginClipID;
  return true;
}

bool TimelineArchive::Redo(Time& time, int32_t& clipID) {
  TALock lock;
  if (!ReplayNewest(Direction::Forwards)) return false;
  const Transaction& unit = undo_.back();
  time = unit.endTime;
  clipID = unit.endClipID;
  return true;
}

bool TimelineArchive::ReplayNewest(Direction direction) {
  const bool undo = direction == Direction::Backwards;
  std::vector<Transaction>& from = undo ? undo_ : redo_;
  std::vector<Transaction>& to = undo ? redo_ : undo_;
  // While a unit is open the replay's writes would be journalled into it.
  if (from.empty() || transaction_ || !database_.IsOpen()) return false;
  lastWriteError_ = ProjectWriteError{};
  if (!database_.Execute("BEGIN IMMEDIATE")) {
    NoteWriteError();
    if (undo) {
      PI_Log(AREA_ARCHIVE, LOG_WARNING, "Error in BEGIN for UndoTransaction %s", database_.ErrorMessage());
    } else {
      PI_Log(AREA_ARCHIVE, LOG_WARNING, "Error in BEGIN for RedoTransaction %s", database_.ErrorMessage());
    }
    return false;
  }
  const Transaction unit = from.back();
  writeFailed_ = false;
  replaying_ = true;
  Replay(unit, direction);
  RestoreTimelineMarks();
  if (!writeFailed_) FlushShifts();
  replaying_ = false;
  if (writeFailed_ || !database_.Execute("COMMIT") || database_.InTransaction()) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Error in UndoTransaction::COMMIT, %s", database_.ErrorMessage());
    NoteWriteError();
    TakeBack(unit, undo ? Direction::Forwards : Direction::Backwards);
    return false;
  }
  from.pop_back();
  to.push_back(unit);
  return true;
}

void TimelineArchive::ClearHistory() {
  undo_.clear();
  redo_.clear();
}

void TimelineArchive::RestoreTimelineMarks() {
  if (Timeline* timeline = GetTimeline()) {
    timeline->UpdateTransitionFlags();
    timeline->UpdateDuration();
  }
}

bool TimelineArchive::TakeBack(const Transaction& unit, Direction direction) {
  const bool unjournalled = std::exchange(unitWroteUnjournalled_, false);
  // What the unit shifted goes back with the rest of its writes.
  DropShifts();
  // The file goes back by its own rollback (or went back already, when a failed write rolled the
  // transaction back); the model by the replay, which writes nothing: a replay's write on a full
  // disk could roll a transaction back too and leave the rest to land outside it.
  const bool fileBack = !database_.InTransaction() || database_.Execute("ROLLBACK");
  if (!fileBack) NoteWriteError();
  replaying_ = true;
  memoryOnly_ = true;
  if (snapshot_) {
    const ModelSnapshot snapshot = std::move(*snapshot_);
    snapshot_.reset();
    RestoreSnapshot(snapshot);
  } else {
    Replay(unit, direction);
  }
  RestoreTimelineMarks();
  memoryOnly_ = false;
  replaying_ = false;
  DropShifts();
  // The track and project rows the unit wrote are not journalled: they keep what the model holds.
  unjournalledBehind_ = unjournalledBehind_ || unjournalled;
  if (!fileBack) {
    CloseConnection();  // closing drops what was not committed
    GiveUp("the project database can no longer be written");
    return false;
  }
  if (unjournalledBehind_) {
    if (!WriteUnjournalledRows()) {
      // Still full or held: they are written with the next unit, undo or redo.
      NoteWriteError();
      return false;
    }
    unjournalledBehind_ = false;
  }
  return true;
}

bool TimelineArchive::WriteUnjournalledRows() {
  if (!GetTimeline()) {
    unitDeletedTracks_.clear();
    return true;
  }
  writeFailed_ = false;
  SQLite::Transaction rows = SQLite::Transaction::Begin(database_);
  const bool written = rows.IsActive() && WriteUnjournalledRowValues() && rows.Commit();
  writeFailed_ = false;
  // Kept until written: a write that fails is made again with the next unit or connection.
  if (written) unitDeletedTracks_.clear();
  return written;
}

void TimelineArchive::WriteUnjournalledRowsInTransaction() {
  // Inside the unit's transaction: a write that fails fails the unit, which keeps them behind.
  if (GetTimeline()) WriteUnjournalledRowValues();
}

bool TimelineArchive::WriteUnjournalledRowValues() {
  // Tracks and the project row are not journalled: they keep what the model holds, and the
  // track rows that the unit deleted stay deleted. The first write that fails ends it: the
  // transaction may have been rolled back, and the rest would land outside it.
  Timeline* timeline = GetTimeline();
  const bool suspended = suspended_;
  suspended_ = false;
  std::vector<int32_t> kept;
  for (int32_t i = 0; !writeFailed_ && i < timeline->GetTrackCount(); ++i) {
    if (Track* track = dynamic_cast<Track*>(timeline->GetTrack(i).get())) {
      // A loaded track leaves its index unset; its place in the timeline is the stored order.
      WriteTrackRow(*track, i);
      kept.push_back(track->GetTrackID());
    }
  }
  for (const int32_t id : unitDeletedTracks_) {
    if (writeFailed_) break;
    if (std::find(kept.begin(), kept.end(), id) != kept.end()) continue;
    if (!database_.Execute("DELETE FROM Tracks WHERE trackid = ?;", id)) WriteFailed();
  }
  if (!writeFailed_) WriteProjectData();
  suspended_ = suspended;
  return !writeFailed_;
}

void TimelineArchive::GiveUp(const std::string& why) {
  PI_Log(AREA_TIMELINE, LOG_ERROR, "Project database %s closed: %s", path_, why);
  DropShifts();
  CloseConnection();
  openError_ = why;
  givenUp_ = true;
  ClearHistory();
}

bool TimelineArchive::Reconnect() {
  // The file is never made anew here: one that went away stays away.
  if (!database_.Open(path_, SQLite::OpenMode::ReadWrite)) {
    lastWriteError_ = ProjectWriteErrorFor(database_.ErrorCode(), database_.ErrorMessage());
    return false;
  }
  database_.Execute("PRAGMA synchronous=EXTRA;");
  std::string why;
  if (!CheckIntegrity(why)) {
    lastWriteError_ = ProjectWriteErrorFor(database_.ErrorCode(), why);
    CloseConnection();
    return false;
  }
  if (unjournalledBehind_) {
    if (!WriteUnjournalledRows()) {
      NoteWriteError();
      CloseConnection();
      return false;
    }
    unjournalledBehind_ = false;
  }
  assetLookup_ = database_.Prepare("SELECT mediaid FROM Media WHERE assetUrl = ?;");
  givenUp_ = false;
  openError_.clear();
  PI_Log(AREA_TIMELINE, LOG_INFO, "Project database %s can be written again", path_);
  return true;
}

void TimelineArchive::NoteWriteError() {
  if (lastWriteError_) return;
  lastWriteError_ = ProjectWriteErrorFor(database_.ErrorCode(), database_.ErrorMessage());
}

void TimelineArchive::TakeSnapshot() {
  snapshot_.emplace();
  Timeline* timeline = GetTimeline();
  if (!timeline) return;
  snapshot_->volume = timeline->GetVolume();
  for (int32_t t = 0; t < timeline->GetTrackCount(); ++t) {
    auto track = std::dynamic_pointer_cast<Track>(timeline->GetTrack(t));
    if (!track) continue;
    ModelSnapshot::TrackState& state = snapshot_->tracks.emplace_back();
    state.track = track;
    state.volume = track->GetVolume();
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      auto clip = std::dynamic_pointer_cast<Clip>(track->GetClip(c));
      if (!clip) continue;
      ModelSnapshot::ClipState& kept = state.clips.emplace_back();
      kept.clip = clip;
      kept.values = ClipValues(*clip, track->GetTrackID());
      for (int32_t m = 0; m < clip->GetMediaCount(); ++m) {
        auto media = std::dynamic_pointer_cast<Media>(clip->GetMedia(m));
        if (!media) continue;
        kept.media.push_back(media);
        kept.mediaValues.push_back(MediaValues(*media, clip->GetClipID(), m));
      }
    }
  }
}

void TimelineArchive::RestoreSnapshot(const ModelSnapshot& snapshot) {
  Timeline* timeline = GetTimeline();
  if (!timeline) return;
  const Timecode mode = GetTimecode();
  const int32_t timescale = Time::GetTimeScale(mode);
  timeline->SetVolume(snapshot.volume, false);
  // Every clip leaves its track first (a clip may have gone to another track); the kept ones go
  // back the same objects, back to front, so that clips sharing a start keep their order.
  for (int32_t t = 0; t < timeline->GetTrackCount(); ++t) {
    if (auto track = std::dynamic_pointer_cast<Track>(timeline->GetTrack(t))) {
      while (const int32_t count = track->GetClipCount()) track->EraseClip(track->GetClip(count - 1).get());
    }
  }
  for (const ModelSnapshot::TrackState& state : snapshot.tracks) {
    Track& track = *state.track;
    bool inTimeline = false;
    for (int32_t t = 0; t < timeline->GetTrackCount() && !inTimeline; ++t)
      inTimeline = timeline->GetTrack(t) == state.track;
    if (!inTimeline) continue;  // removed by the unit: track rows follow the model
    track.SetVolume(state.volume, false);
    for (auto kept = state.clips.rbegin(); kept != state.clips.rend(); ++kept) {
      Clip& clip = *kept->clip;
      const Values& values = kept->values;
      if (clip.GetMediaCount() > static_cast<int32_t>(kept->media.size())) {
        // Media were added to it: a clip made anew from the values stands in for it.
        ReplayClipInsert(values);
        for (const Values& media : kept->mediaValues) ReplayMediaInsert(media);
        continue;
      }
      const std::string url = JournalString(values, "assetUrl");
      if (clip.GetAssetURL() != url) {
        if (std::shared_ptr<IAsset> asset = AssetForURL(url)) clip.SetAsset(asset);
      }
      clip.SetClipID(Integer32(values, "clipID"));
      clip.SetTrackID(track.GetTrackID());
      clip.SetStartTime(Time(JournalInteger(values, "startTime"), timescale));
      clip.SetDuration(Time(JournalInteger(values, "duration"), timescale));
      clip.SetSpeed(JournalReal(values, "speed"));
      clip.SetIMGXML(JournalString(values, "imgxml"), false, true);
      clip.SetAssetTitle(JournalString(values, "assetTitle"));
      for (size_t m = 0; m < kept->media.size(); ++m) {
        const std::shared_ptr<Media>& media = kept->media[m];
        const Values& mediaValues = kept->mediaValues[m];
        const std::string mediaURL = JournalString(mediaValues, "assetUrl");
        const std::shared_ptr<IAsset> current = media->GetAsset();
        const bool otherAsset = !current || current->GetURL() != mediaURL;
        if (otherAsset) {
          if (std::shared_ptr<IAsset> asset = AssetForURL(mediaURL)) media->SetAsset(asset);
        }
        SetMediaValues(*media, mediaValues, timescale);
        media->SetClipID(clip.GetClipID());
        if (otherAsset) FillMediaFromDevice(*media, mode);
        if (clip.GetMedia(static_cast<int32_t>(m)) != media) clip.SetMediaAt(static_cast<int32_t>(m), media);
      }
      track.InsertClipByStartTime(kept->clip);
    }
  }
}

void TimelineArchive::Replay(const Transaction& unit, Direction direction) {
  if (direction == Direction::Backwards) {
    for (auto action = unit.actions.rbegin(); action != unit.actions.rend(); ++action) ReplayAction(*action, direction);
  } else {
    for (const Action& action : unit.actions) ReplayAction(action, direction);
  }
}

void TimelineArchive::ReplayAction(const Action& action, Direction direction) {
  const bool back = direction == Direction::Backwards;
  switch (action.kind) {
    case akClipAdded: back ? ReplayClipErase(action.after) : ReplayClipInsert(action.after); break;
    case akClipUpdated: ReplayClipUpdate(back ? action.before : action.after); break;
    case akClipRemoved: back ? ReplayClipInsert(action.before) : ReplayClipErase(action.before); break;
    case akMediaAdded: back ? ReplayMediaDelete(action.after) : ReplayMediaInsert(action.after); break;
    case akMediaUpdated:
      back ? ReplayMediaUpdate(action.before, action.after) : ReplayMediaUpdate(action.after, action.before);
      break;
    case akMediaRemoved: back ? ReplayMediaInsert(action.before) : ReplayMediaDelete(action.before); break;
    case akClipsShifted: ReplayShift(action.after, back); break;
    case akTrackVolume: ReplayTrackVolume(back ? action.before : action.after); break;
    case akTimelineVolume: ReplayTimelineVolume(back ? action.before : action.after); break;
    default: break;  // a kind this build does not know
  }
}

std::shared_ptr<IAsset> TimelineArchive::AssetForURL(const std::string& url) const {
  const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
  if (library) {
    if (std::shared_ptr<IAsset> asset = library->GetAssetForURL(url)) return asset;
  }
  return CreateAssetForURL(url);
}

void TimelineArchive::ReplayClipInsert(const Values& values) {
  Timeline* timeline = GetTimeline();
  if (!timeline || values.empty()) return;
  auto track = std::dynamic_pointer_cast<Track>(timeline->GetTrackByID(Integer32(values, "trackID")));
  if (!track) return;
  std::shared_ptr<IAsset> asset = AssetForURL(JournalString(values, "assetUrl"));
  if (!asset) return;
  const int32_t timescale = Time::GetTimeScale(GetTimecode());
  auto clip = std::make_shared<Clip>(asset, weak_from_this(), GetTimecode(), false);
  clip->SetClipID(Integer32(values, "clipID"));
  clip->SetTrackID(track->GetTrackID());
  clip->SetStartTime(Time(JournalInteger(values, "startTime"), timescale));
  clip->SetDuration(Time(JournalInteger(values, "duration"), timescale));
  clip->SetIMGXML(JournalString(values, "imgxml"), false, true);
  clip->SetAssetTitle(JournalString(values, "assetTitle"));
  clip->SetSpeed(JournalReal(values, "speed"));
  track->InsertClipByStartTime(clip);
  InsertClip(*clip, *track);
}

void TimelineArchive::ReplayClipErase(const Values& values) {
  Timeline* timeline = GetTimeline();
  if (!timeline || values.empty()) return;
  auto track = std::dynamic_pointer_cast<Track>(timeline->GetTrackByID(Integer32(values, "trackID")));
  if (!track) return;
  if (std::shared_ptr<IClip> clip = track->GetClipByID(Integer32(values, "clipID"))) track->EraseClip(clip.get());
}

void TimelineArchive::ReplayClipUpdate(const Values& values) {
  Timeline* timeline = GetTimeline();
  if (!timeline || values.empty()) return;
  auto clip = std::dynamic_pointer_cast<Clip>(timeline->GetClipByID(Integer32(values, "clipID")));
  if (!clip) return;
  const int32_t timescale = Time::GetTimeScale(GetTimecode());
  clip->SetStartTime(Time(JournalInteger(values, "startTime"), timescale));
  clip->SetDuration(Time(JournalInteger(values, "duration"), timescale));
  clip->SetSpeed(JournalReal(values, "speed"));
  clip->SetIMGXML(JournalString(values, "imgxml"), true, true);
  UpdateClip(*clip, true);
}

void TimelineArchive::ReplayMediaInsert(const Values& values) {
  Timeline* timeline = GetTimeline();
  if (!timeline || values.empty()) return;
  auto clip = std::dynamic_pointer_cast<Clip>(timeline->GetClipByID(Integer32(values, "clipID")));
  if (!clip) return;
  std::shared_ptr<IAsset> asset = AssetForURL(JournalString(values, "assetUrl"));
  if (!asset) return;
  auto media = std::make_shared<Media>(asset, weak_from_this(), false);
  SetMediaValues(*media, values, Time::GetTimeScale(GetTimecode()));
  media->SetClipID(clip->GetClipID());
  FillMediaFromDevice(*media, GetTimecode());
  const int32_t index = Integer32(values, "mediaIndex");
  // A media that cannot take its place gets no row either: the file holds what the model holds.
  if (!clip->SetMediaAt(index, media)) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Media %d of clip %d could not be put back", index, clip->GetClipID());
    return;
  }
  InsertMedia(*clip, index, *media);
}

void TimelineArchive::ReplayMediaDelete(const Values& values) {
  Timeline* timeline = GetTimeline();
  if (!timeline || values.empty()) return;
  std::shared_ptr<IClip> clip = timeline->GetClipByID(Integer32(values, "clipID"));
  if (!clip) return;
  if (auto media = std::dynamic_pointer_cast<Media>(clip->GetMedia(Integer32(values, "mediaIndex")))) DeleteMedia(*media);
}

void TimelineArchive::ReplayMediaUpdate(const Values& values, const Values& other) {
  Timeline* timeline = GetTimeline();
  if (!timeline || values.empty()) return;
  std::shared_ptr<IClip> clip = timeline->GetClipByID(Integer32(values, "clipID"));
  if (!clip) return;
  auto media = std::dynamic_pointer_cast<Media>(clip->GetMedia(Integer32(values, "mediaIndex")));
  if (!media) return;
  const std::string url = JournalString(values, "assetUrl");
  std::shared_ptr<IAsset> asset = AssetForURL(url);
  if (!asset) return;
  media->SetAsset(asset);
  SetMediaValues(*media, values, Time::GetTimeScale(GetTimecode()));
  if (url != JournalString(other, "assetUrl")) FillMediaFromDevice(*media, GetTimecode());
  UpdateMedia(*media);
}

void TimelineArchive::ReplayShift(const Values& values, bool back) {
  Timeline* timeline = GetTimeline();
  if (!timeline || values.empty()) return;
  auto track = std::dynamic_pointer_cast<Track>(timeline->GetTrackByID(Integer32(values, "trackid")));
  if (!track) return;
  const int32_t timescale = Time::GetTimeScale(GetTimecode());
  const int64_t from = JournalInteger(values, "fromTime");
  const int64_t amount = JournalInteger(values, "shiftAmount");
  if (back) {
    track->ShiftClips(Time(from + amount, timescale), -amount);
  } else {
    track->ShiftClips(Time(from, timescale), amount);
  }
}

void TimelineArchive::ReplayTrackVolume(const Values& values) {
  Timeline* timeline = GetTimeline();
  if (!timeline || values.empty()) return;
  auto track = std::dynamic_pointer_cast<Track>(timeline->GetTrackByID(Integer32(values, "trackid")));
  if (!track) return;
  track->SetVolume(JournalReal(values, "volume"), false);
  WriteTrackVolume(*track);
}

void TimelineArchive::ReplayTimelineVolume(const Values& values) {
  if (!open_ || !timeline_ || values.empty()) return;
  timeline_->SetVolume(JournalReal(values, "volume"), false);
  WriteTimelineVolume();
}

}  // namespace TimelineModel
