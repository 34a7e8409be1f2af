// The project database's row writes. Every value goes in as a bound parameter; URLs are stored in
// token form. Writes inside an undo unit journal what they change.
#include <limits>
#include <span>

#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/JournalValues.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/ProjectSchema.h"
#include "Components/ObjectModels/TimelineModel/TALock.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

namespace {

// This order is a contract. MediaRowValues reads these columns by position (0 to 15) and
// InsertMedia binds them as parameters 1 to 16, so a column added or moved here must be changed in
// both, along with the count of question marks.
constexpr std::string_view kMediaColumns =
    "mediaid, clipid, mediaIndex, assetUrl, renderedUrl, startTime, duration, fitMode, volume, placeHolder, "
    "sourceRefID, fadeInDuration, fadeOutDuration, speed, rotation, signature";

// The span only views the text, so the string must outlive the statement's run. The callers
// therefore keep the scene text in a local variable and don't pass a temporary.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string AssetURLOf(const Media& media) { return media.GetAsset() ? media.GetAsset()->GetURL() : std::string(); }

// A row id, or NULL for a new row.
bool BindID(SQLite::Statement& statement, int index, int32_t id) {
  // The id -1 marks an object that has no row. SQLite picks an id when it is given NULL, and the
  // caller fetches it with LastInsertRowID.
  return id == -1 ? statement.Bind(index, nullptr) : statement.Bind(index, id);
}

// A stored real as journal text; NULL gives "".
std::string RealColumnText(const SQLite::Statement& row, int column) {
  // SQLite reads a NULL real as 0.0, so without this test a missing value would enter the journal
  // as a real zero.
  return row.IsNull(column) ? std::string() : JournalRealText(row.ColumnDouble(column));
}

}  // namespace

// A replay writes even while the archive is suspended. Where this gives false, the row writers
// leave before they journal or count a change.
bool TimelineArchive::CanWrite() const { return !suspended_ || replaying_; }

// The values come from the object, not from its row, and the URL stays in full form. The track is
// a parameter because InsertClip journals the target track even when a failed insert has not set
// it on the clip.
TimelineArchive::Values TimelineArchive::ClipValues(Clip& clip, int32_t trackID) {
  return {
      {"clipID", JournalIntegerText(clip.GetClipID())},
      {"trackID", JournalIntegerText(trackID)},
      {"assetUrl", clip.GetAssetURL()},
      {"assetTitle", clip.GetAssetTitle()},
      {"startTime", JournalIntegerText(clip.GetStartTime().value)},
      {"duration", JournalIntegerText(clip.GetDuration().value)},
      {"imgxml", clip.GetIMGXML()},
      {"speed", JournalRealText(clip.GetSpeed())},
  };
}

// The keys match those of MediaRowValues one for one, so the before and after sides of an update
// can be compared key by key. Clip id and index are passed in because InsertMedia knows them
// before the media does.
TimelineArchive::Values TimelineArchive::MediaValues(const Media& media, int32_t clipID, int32_t mediaIndex) {
  return {
      {"mediaID", JournalIntegerText(media.GetMediaID())},
      {"clipID", JournalIntegerText(clipID)},
      {"mediaIndex", JournalIntegerText(mediaIndex)},
      {"assetUrl", AssetURLOf(media)},
      {"renderedUrl", media.GetRenderedURL()},
      {"startTime", JournalIntegerText(media.GetStartTime().value)},
      {"duration", JournalIntegerText(media.GetDuration().value)},
      {"fitMode", JournalIntegerText(media.GetFitMode())},
      {"volume", JournalRealText(media.GetVolume())},
      {"placeholder", JournalIntegerText(media.IsPlaceholder() ? 1 : 0)},
      {"sourceRefID", media.GetSourceRefID()},
      {"fadeInDuration", JournalIntegerText(media.GetFadeInDuration().value)},
      {"fadeOutDuration", JournalIntegerText(media.GetFadeOutDuration().value)},
      {"speed", JournalRealText(media.GetSpeed())},
      {"rotation", JournalIntegerText(media.GetRotation())},
      {"signature", media.GetSignature()},
  };
}

// Inside a unit or a replay, a clip or media loses its id even if the file refused the delete.
// Elsewhere it keeps the id, so it still names its row and the delete can be tried again.
bool TimelineArchive::ForgetsFailedDeletes() const { return transaction_ || replaying_; }

// The order of the tests matters: memory-only mode reports success without touching the file, even
// after a failure. Otherwise, one failed write makes the rest of the unit, replay or repair skip
// the file and report failure. Outside those three, an earlier failure blocks nothing and the next
// write is tried.
TimelineArchive::FileWrite TimelineArchive::HowToWrite() const {
  if (memoryOnly_) return FileWrite::AsWritten;
  if (writeFailed_ && (transaction_ || replaying_ || repairing_)) return FileWrite::AsFailed;
  return FileWrite::Write;
}

// The row writers call this for failed writes too, because the object in memory has changed
// whether or not the file followed.
void TimelineArchive::Changed() {
  if (timeline_) timeline_->IncrementChangeCount();
}

// The flag set here is what HowToWrite reads to turn the later writes of the same unit into
// AsFailed.
void TimelineArchive::WriteFailed() {
  writeFailed_ = true;
  NoteWriteError();
}

// Marks the unit as holding a change that has no journal action, such as a track row or the
// project data. It is called before the write is tried, so a failed or skipped write sets the mark
// as well.
void TimelineArchive::WroteUnjournalled() {
  if (transaction_ && !replaying_) unitWroteUnjournalled_ = true;
}

// A replay runs journalled actions again. Recording those would add them to the journal a second
// time.
bool TimelineArchive::Journals() const { return transaction_ && !replaying_; }

// An added row has empty before values and a removed one has empty after values. The arguments are
// built before the test below runs, so a caller with a costly look-up asks Journals() itself, as
// UpdateMedia does.
void TimelineArchive::Record(ActionKind kind, Values before, Values after) {
  if (!Journals()) return;
  current_.actions.push_back(Action{kind, std::move(before), std::move(after)});
}

// SELECT * is read by position, so this depends on the column order that InsertClip fills: 0 is
// the id, 1 the track, 3 the start, 4 the duration, 7 the scene text and 9 the speed. A missing
// row or a failed step gives an empty map.
TimelineArchive::Values TimelineArchive::ClipRowValues(int32_t clipID) {
  SQLite::CachedStatement row = database_.Cached("SELECT * FROM Clips WHERE clipid=?;");
  if (!row->Bind(1, clipID) || row->Step() != SQLite::StepResult::Row) return {};
  // Shifts queued in the open unit have not reached the file, so the stored start is brought up to
  // date first. With a stored start of 100 and a queued shift of +30 from 50 on, the journal gets
  // 130.
  Values values = {
      {"clipID", row->ColumnText(0)},
      {"startTime", JournalIntegerText(PendingStart(row->ColumnInt(1), clipID, row->ColumnInt64(3)))},
      {"duration", row->ColumnText(4)},
      {"speed", RealColumnText(*row, 9)},
  };
  const std::vector<uint8_t> sceneText = row->ColumnBlob(7);
  // An empty or NULL blob leaves the key out altogether and does not store an empty text.
  if (!sceneText.empty()) values["imgxml"] = std::string(sceneText.begin(), sceneText.end());
  return values;
}

// The URLs are expanded from token form because the journal holds full URLs, as MediaValues does.
// A missing row gives an empty map.
TimelineArchive::Values TimelineArchive::MediaRowValues(int32_t mediaID) {
  SQLite::CachedStatement row = database_.Cached("SELECT " + std::string(kMediaColumns) + " FROM Media WHERE mediaid=?;");
  if (!row->Bind(1, mediaID) || row->Step() != SQLite::StepResult::Row) return {};
  return {
      {"mediaID", row->ColumnText(0)},
      {"clipID", row->ColumnText(1)},
      {"mediaIndex", row->ColumnText(2)},
      {"assetUrl", PI_Paths_TokenToFull(row->ColumnText(3))},
      {"renderedUrl", PI_Paths_TokenToFull(row->ColumnText(4))},
      {"startTime", row->ColumnText(5)},
      {"duration", row->ColumnText(6)},
      {"fitMode", row->ColumnText(7)},
      {"volume", RealColumnText(*row, 8)},
      {"placeholder", row->ColumnText(9)},
      {"sourceRefID", row->ColumnText(10)},
      {"fadeInDuration", row->ColumnText(11)},
      {"fadeOutDuration", row->ColumnText(12)},
      {"speed", RealColumnText(*row, 13)},
      {"rotation", row->ColumnText(14)},
      {"signature", row->ColumnText(15)},
  };
}

// The key is spelled "trackid" here, in WriteTrackVolume and in ShiftClipRows, while the clip
// values use "trackID". The two sides of one action must use the same spelling.
TimelineArchive::Values TimelineArchive::TrackRowValues(int32_t trackID) {
  SQLite::CachedStatement row = database_.Cached("SELECT trackid, volume FROM Tracks WHERE trackid=?");
  if (!row->Bind(1, trackID) || row->Step() != SQLite::StepResult::Row) return {};
  return {{"trackid", row->ColumnText(0)}, {"volume", RealColumnText(*row, 1)}};
}

// There is no WHERE clause: the table is treated as holding a single row, here and in the updates
// below.
TimelineArchive::Values TimelineArchive::TimelineVolumeValues() {
  SQLite::CachedStatement row = database_.Cached("SELECT volume FROM Timeline");
  if (row->Step() != SQLite::StepResult::Row) return {};
  return {{"volume", RealColumnText(*row, 0)}};
}

bool TimelineArchive::WriteTrack(Track& track) { return WriteTrackRow(track, track.GetTrackIndex()); }

// Tries an update first and inserts if no row was there. A track with id -1 goes straight to the
// insert. The index is a parameter, so a row can be written with another index than the one the
// track holds.
bool TimelineArchive::WriteTrackRow(Track& track, int32_t index) {
  if (!CanWrite()) return false;
  TALock lock;
  WroteUnjournalled();
  // A skipped write still counts as a change. It returns before any id is given out, so a new
  // track keeps -1 in memory-only mode.
  if (const FileWrite how = HowToWrite(); how != FileWrite::Write) {
    Changed();
    return how == FileWrite::AsWritten;
  }
  bool written = false;
  if (track.GetTrackID() != -1) {
    SQLite::CachedStatement update = database_.Cached("UPDATE Tracks SET trackType=?, trackIndex=?, volume=? WHERE trackid=?;");
    if (!update->BindAll(track.GetTrackType(), index, track.GetVolume(), track.GetTrackID()) || !update->Run()) {
      // The row may be there: an insert would only hide why the file refused the change.
      PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", update->ErrorMessage());
      WriteFailed();
      Changed();
      return false;
    }
    // SQLite counts the rows that matched, even if their values stayed the same. Zero therefore
    // means that the row is missing, not that nothing differed.
    written = database_.Changes() > 0;
  }
  if (!written) {
    // A track whose row has gone (its unit was taken back) gets it again under its own id.
    SQLite::CachedStatement insert = database_.Cached("INSERT INTO Tracks VALUES (?, ?, ?, ?);");
    written = BindID(*insert, 1, track.GetTrackID()) &&
              insert->BindFrom(2, track.GetTrackType(), index, track.GetVolume()) && insert->Run();
    if (written) {
      // For a track that had an id this gives the same id back. For a new one it is the id SQLite
      // chose.
      track.SetTrackID(static_cast<int32_t>(database_.LastInsertRowID()));
    } else {
      WriteFailed();
    }
  }
  Changed();
  return written;
}

// Unlike the clip and media deletes, this one does not ask ForgetsFailedDeletes: a track whose
// delete failed keeps its id and index, inside a unit too.
bool TimelineArchive::DeleteTrack(Track& track) {
  if (!CanWrite()) return false;
  TALock lock;
  WroteUnjournalled();
  bool deleted = false;
  if (track.GetTrackID() != -1) {
    // The id must be noted before it is reset below. It is listed even if the delete then fails.
    if (transaction_ && !replaying_) unitDeletedTracks_.push_back(track.GetTrackID());
    const FileWrite how = HowToWrite();
    deleted = how == FileWrite::Write ? database_.Execute("DELETE FROM Tracks WHERE trackid = ?;", track.GetTrackID())
                                      : how == FileWrite::AsWritten;
    if (deleted) {
      // With the id back at -1, a later WriteTrackRow inserts a new row and does not look for the
      // old one.
      track.SetTrackID(-1);
      track.SetTrackIndex(-1);
    } else if (how == FileWrite::Write) {
      WriteFailed();
    }
  }
  Changed();
  return deleted;
}

// Changes the volume alone and journals it, whereas WriteTrackRow writes the whole row without a
// journal action.
bool TimelineArchive::WriteTrackVolume(Track& track) {
  if (!CanWrite()) return false;
  TALock lock;
  bool written = false;
  if (track.GetTrackID() != -1) {
    // This has to come before the UPDATE, because the before value is read from the row itself.
    Record(akTrackVolume, TrackRowValues(track.GetTrackID()),
           {{"trackid", JournalIntegerText(track.GetTrackID())}, {"volume", JournalRealText(track.GetVolume())}});
    if (const FileWrite how = HowToWrite(); how != FileWrite::Write) {
      Changed();
      return how == FileWrite::AsWritten;
    }
    written = database_.Execute("UPDATE Tracks SET volume=? WHERE trackid = ?", track.GetVolume(), track.GetTrackID());
    if (written) {
      PI_Log(AREA_TIMELINE, LOG_DETAIL, "Updated track %d volume = %f\n", track.GetTrackIndex(), track.GetVolume());
    } else {
      PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", database_.ErrorMessage());
      WriteFailed();
    }
  }
  Changed();
  return written;
}

// Outside a replay, a clip that already has an id is not inserted again: the call returns false,
// though the change is still counted.
bool TimelineArchive::InsertClip(Clip& clip, Track& track) {
  if (!CanWrite()) return false;
  // InsertMedia takes this lock again while it is held here, so the same thread must be able to
  // take it more than once.
  TALock lock;
  bool inserted = false;
  if (clip.GetClipID() == -1 || replaying_) {
    const FileWrite how = HowToWrite();
    if (how == FileWrite::AsWritten) {
      // No row was made, so there is no new id to set. The clip only learns its track.
      inserted = true;
      clip.SetTrackID(track.GetTrackID());
    } else if (how == FileWrite::Write) {
      // A replay puts the row back under its old id, so that the journal's other actions find it.
      const std::string sceneText = clip.GetIMGXML();
      // The values are positional and must follow the table's column order, which ClipRowValues
      // relies on as well. The fixed 0 and '' fill columns 5 and 6, so the sixth parameter, the
      // scene text, lands in column 7.
      SQLite::CachedStatement insert = database_.Cached("INSERT INTO Clips VALUES (?, ?, ?, ?, ?, 0, '', ?, ?, ?);");
      const bool bound = BindID(*insert, 1, replaying_ ? clip.GetClipID() : -1) &&
                         insert->BindFrom(2, track.GetTrackID(), PI_Paths_FullToTokenURL(clip.GetAssetURL()),
                                          clip.GetStartTime().value, clip.GetDuration().value, Bytes(sceneText),
                                          clip.GetAssetTitle(), clip.GetSpeed());
      inserted = bound && insert->Run();
      if (!inserted && bound) PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", insert->ErrorMessage());
      if (!inserted) WriteFailed();
    }
    if (inserted && how == FileWrite::Write) {
      clip.SetClipID(static_cast<int32_t>(database_.LastInsertRowID()));
      clip.SetTrackID(track.GetTrackID());
      // The new row already holds its final start. Noting it keeps shifts queued earlier in the
      // unit from moving it.
      NoteClipRowWritten(track.GetTrackID(), clip.GetClipID(), clip.GetStartTime().value);
    }
    // Recorded after the insert so that the action carries the new id, and recorded for a failed
    // insert too.
    Record(akClipAdded, {}, ClipValues(clip, track.GetTrackID()));
    // The media rows store the clip's id, so they can only follow once it is set. In a replay they
    // are left out, because InsertMedia journalled each of them as an action of its own.
    if (inserted && !replaying_) {
      for (int32_t i = 0; i < clip.GetMediaCount(); ++i) {
        if (auto media = std::dynamic_pointer_cast<Media>(clip.GetMedia(i))) InsertMedia(clip, i, *media);
      }
    }
  }
  Changed();
  return inserted;
}

// Follows the rules of InsertClip: a media with an id is inserted only in a replay, and then under
// its old id.
bool TimelineArchive::InsertMedia(Clip& clip, int32_t mediaIndex, Media& media) {
  if (!CanWrite()) return false;
  TALock lock;
  bool inserted = false;
  if (media.GetMediaID() == -1 || replaying_) {
    const std::shared_ptr<LibraryModel::IAsset> asset = media.GetAsset();
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "Added media id=%ld index=%ld type=%d url=%s renderedURL=%s signature=%s\n",
           media.GetMediaID(), mediaIndex, asset ? asset->GetAssetType() : LibraryModel::atUnknown, AssetURLOf(media),
           media.GetRenderedURL(), media.GetSignature());
    const FileWrite how = HowToWrite();
    SQLite::CachedStatement insert = database_.Cached("INSERT INTO Media (" + std::string(kMediaColumns) +
                                                      ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    inserted = how == FileWrite::AsWritten;
    if (how == FileWrite::Write) {
      inserted = BindID(*insert, 1, replaying_ ? media.GetMediaID() : -1) &&
                 insert->BindFrom(2, clip.GetClipID(), mediaIndex, PI_Paths_FullToTokenURL(AssetURLOf(media)),
                                  PI_Paths_FullToTokenURL(media.GetRenderedURL()), media.GetStartTime().value,
                                  media.GetDuration().value, media.GetFitMode(), media.GetVolume(),
                                  media.IsPlaceholder() ? 1 : 0, media.GetSourceRefID(),
                                  media.GetFadeInDuration().value, media.GetFadeOutDuration().value, media.GetSpeed(),
                                  media.GetRotation(), media.GetSignature()) &&
                 insert->Run();
    }
    if (inserted) {
      // The id comes from a real insert only. In memory-only mode the media gets its clip id but
      // keeps the media id it had.
      if (how == FileWrite::Write) media.SetMediaID(static_cast<int32_t>(database_.LastInsertRowID()));
      media.SetClipID(clip.GetClipID());
    } else if (how == FileWrite::Write) {
      PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", insert->ErrorMessage());
      WriteFailed();
    }
    // Comes after the ids are set, so the action names the new row. A failed insert is journalled
    // as well.
    Record(akMediaAdded, {}, MediaValues(media, clip.GetClipID(), mediaIndex));
  }
  Changed();
  return inserted;
}

// Writes the asset URL, start, duration, speed and scene text of an existing row. A clip without a
// row returns false. The scene text is fetched once, so the journal and the file get the same
// text.
bool TimelineArchive::UpdateClip(Clip& clip, bool withMedia) {
  if (!CanWrite()) return false;
  TALock lock;
  bool updated = false;
  if (clip.GetClipID() != -1) {
    const std::string sceneText = clip.GetIMGXML();
    // The old values are read from the row, so this must run before the UPDATE overwrites them.
    Record(akClipUpdated, ClipRowValues(clip.GetClipID()),
           {{"clipID", JournalIntegerText(clip.GetClipID())},
            {"startTime", JournalIntegerText(clip.GetStartTime().value)},
            {"duration", JournalIntegerText(clip.GetDuration().value)},
            {"speed", JournalRealText(clip.GetSpeed())},
            {"imgxml", sceneText}});
    const FileWrite how = HowToWrite();
    if (how == FileWrite::Write) {
      SQLite::CachedStatement update = database_.Cached(
          "UPDATE Clips SET assetUrl = ?, startTime=?, duration=?, speed=?, imgxml=? WHERE clipid = ?;");
      updated = update->BindAll(PI_Paths_FullToTokenURL(clip.GetAssetURL()), clip.GetStartTime().value,
                                clip.GetDuration().value, clip.GetSpeed(), Bytes(sceneText), clip.GetClipID()) &&
                update->Run();
      // The row now holds the start as it stands after the shifts queued so far. Without this
      // note, FlushShifts would apply those to it a second time.
      if (updated) NoteClipRowWritten(clip.GetTrackID(), clip.GetClipID(), clip.GetStartTime().value);
      if (!updated) {
        PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", update->ErrorMessage());
        WriteFailed();
      }
    } else {
      updated = how == FileWrite::AsWritten;
    }
    // The media follow even when the clip's row failed: the journal must hold their changes, so
    // that the unit is taken back whole.
    if (withMedia && !replaying_) {
      for (int32_t i = 0; i < clip.GetMediaCount(); ++i) {
        if (auto media = std::dynamic_pointer_cast<Media>(clip.GetMedia(i))) UpdateMedia(*media);
      }
      if (updated && timeline_) timeline_->SetFlag(true);
    }
  }
  Changed();
  return updated;
}

// Does nothing to the file for a media without a row and returns false.
bool TimelineArchive::UpdateMedia(Media& media) {
  if (!CanWrite()) return false;
  TALock lock;
  bool updated = false;
  if (media.GetMediaID() != -1) {
    // The row is read for the journal only: outside a unit (the repairs of an opening) it costs a
    // look-up per row for nothing.
    if (Journals()) {
      Record(akMediaUpdated, MediaRowValues(media.GetMediaID()),
             MediaValues(media, media.GetClipID(), media.GetMediaIndex()));
    }
    const std::shared_ptr<LibraryModel::IAsset> asset = media.GetAsset();
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "Updated media id=%ld index=%ld type=%d url=%s renderedURL=%s signature=%s\n",
           media.GetMediaID(), media.GetMediaIndex(), asset ? asset->GetAssetType() : LibraryModel::atUnknown,
           AssetURLOf(media), media.GetRenderedURL(), media.GetSignature());
    // This early return stands after the journalling on purpose: a unit that has already failed
    // still records what it would have changed.
    if (const FileWrite how = HowToWrite(); how != FileWrite::Write) {
      Changed();
      return how == FileWrite::AsWritten;
    }
    // The parameters follow kMediaColumns from assetUrl on, with the media id last for the WHERE
    // clause.
    SQLite::CachedStatement update = database_.Cached(
        "UPDATE Media SET assetUrl=?, renderedUrl=?, startTime=?, duration=?, fitMode=?, volume=?, placeholder=?, "
        "sourceRefID=?, fadeInDuration=?, fadeOutDuration=?, speed=?, rotation=?, signature=? WHERE mediaid=?;");
    updated = update->BindAll(PI_Paths_FullToTokenURL(AssetURLOf(media)), PI_Paths_FullToTokenURL(media.GetRenderedURL()),
                             media.GetStartTime().value, media.GetDuration().value, media.GetFitMode(),
                             media.GetVolume(), media.IsPlaceholder() ? 1 : 0, media.GetSourceRefID(),
                             media.GetFadeInDuration().value, media.GetFadeOutDuration().value, media.GetSpeed(),
                             media.GetRotation(), media.GetSignature(), media.GetMediaID()) &&
              update->Run();
    if (!updated) {
      PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", update->ErrorMessage());
      WriteFailed();
    }
  }
  Changed();
  return updated;
}

// The media go first, because DeleteClipMedia finds their rows by the clip's id, which is reset at
// the end of this method. A replay leaves them to their own journal actions.
bool TimelineArchive::DeleteClip(Clip& clip) {
  if (!CanWrite()) return false;
  TALock lock;
  bool deleted = false;
  if (clip.GetClipID() != -1) {
    if (!replaying_) DeleteClipMedia(clip);
    // Must come before SetClipID(-1), or the action would lose the id under which a replay puts
    // the row back.
    Record(akClipRemoved, ClipValues(clip, clip.GetTrackID()), {});
    const FileWrite how = HowToWrite();
    deleted = how == FileWrite::Write ? database_.Execute("DELETE FROM Clips WHERE clipid = ?;", clip.GetClipID())
                                      : how == FileWrite::AsWritten;
    if (!deleted && how == FileWrite::Write) WriteFailed();
    if (deleted || ForgetsFailedDeletes()) clip.SetClipID(-1);
  }
  Changed();
  return deleted;
}

// Works in two passes around a single DELETE: the media are journalled while they still have their
// ids, and the ids are reset once the rows are gone. Entries of the clip that are not Media are
// passed over.
bool TimelineArchive::DeleteClipMedia(Clip& clip) {
  if (!CanWrite()) return false;
  TALock lock;
  bool deleted = false;
  if (clip.GetClipID() != -1) {
    for (int32_t i = 0; i < clip.GetMediaCount(); ++i) {
      if (auto media = std::dynamic_pointer_cast<Media>(clip.GetMedia(i))) {
        Record(akMediaRemoved, MediaValues(*media, media->GetClipID(), media->GetMediaIndex()), {});
      }
    }
    const FileWrite how = HowToWrite();
    deleted = how == FileWrite::Write ? database_.Execute("DELETE FROM Media WHERE clipid = ?;", clip.GetClipID())
                                      : how == FileWrite::AsWritten;
    if (!deleted && how == FileWrite::Write) WriteFailed();
    // After a failed delete outside a unit or replay the ids stay, since the rows are still there.
    if (deleted || ForgetsFailedDeletes()) {
      for (int32_t i = 0; i < clip.GetMediaCount(); ++i) {
        if (auto media = std::dynamic_pointer_cast<Media>(clip.GetMedia(i))) media->SetMediaID(-1);
      }
    }
  }
  Changed();
  return deleted;
}

bool TimelineArchive::DeleteMedia(Media& media) {
  if (!CanWrite()) return false;
  TALock lock;
  bool deleted = false;
  if (media.GetMediaID() != -1) {
    // Recorded while the media still has its id, which is reset below.
    Record(akMediaRemoved, MediaValues(media, media.GetClipID(), media.GetMediaIndex()), {});
    const FileWrite how = HowToWrite();
    deleted = how == FileWrite::Write ? database_.Execute("DELETE FROM Media WHERE mediaid = ?;", media.GetMediaID())
                                      : how == FileWrite::AsWritten;
    if (!deleted && how == FileWrite::Write) WriteFailed();
    if (deleted || ForgetsFailedDeletes()) media.SetMediaID(-1);
  }
  Changed();
  return deleted;
}

// Moves the start of each clip row of the track that begins at or after the given time. With 100
// and +20, a row at 100 goes to 120 and a row at 99 stays. Inside a database transaction the shift
// is only queued, and FlushShifts later writes the queue with few statements.
void TimelineArchive::ShiftClipRows(Track& track, Time from, int64_t amount) {
  // Stopped by the suspended flag like every other row write: the rows of a trimmed clip wait for
  // the unit that ends the trim, and shifted rows alone would overlap it or leave a gap.
  if (!CanWrite()) return;
  TALock lock;
  // The journal holds the shift itself, not the old start of each clip, so there are no before
  // values.
  Record(akClipsShifted, {},
         {{"trackid", JournalIntegerText(track.GetTrackID())},
          {"fromTime", JournalIntegerText(from.value)},
          {"shiftAmount", JournalIntegerText(amount)}});
  const FileWrite how = HowToWrite();
  if (how == FileWrite::AsWritten) {
    // A take-back's replay: the file goes back by its rollback.
  } else if (how == FileWrite::AsFailed || DefersShifts()) {
    // Failed with the rest of the unit, it still waits: the rows the unit reads afterwards (the
    // values its journal goes back to) are read as shifted.
    pendingShifts_[track.GetTrackID()].shifts.push_back({from.value, amount});
  } else if (!database_.Execute("UPDATE Clips SET startTime = startTime + ? WHERE (trackid = ? AND startTime >= ?);",
                                amount, track.GetTrackID(), from.value)) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Error shifting clip times in database %s", database_.ErrorMessage());
    WriteFailed();
  }
  Changed();
}

// A unit or replay alone is not enough. Without an open database transaction the shift is written
// at once.
bool TimelineArchive::DefersShifts() const { return (transaction_ || replaying_) && database_.InTransaction(); }

void TimelineArchive::NoteClipRowWritten(int32_t trackID, int32_t clipID, int64_t start) {
  const auto pending = pendingShifts_.find(trackID);
  if (pending == pendingShifts_.end()) return;  // a row written before any shift is shifted like the rest
  // Keeps the number of shifts queued so far as the index of the first one that still applies. A
  // row written after two shifts gets 2, so the third shift is the first to move it. Writing the
  // row again replaces the note.
  pending->second.written[clipID] = {pending->second.shifts.size(), start};
}

// Gives the start a row will have once the queue is flushed. With the shifts "from 0, +10" and
// "from 50, +5", a stored 45 becomes 55 and then 60. Had the row been written at 45 after the
// first shift, only the second would be tested, and 45 would stay.
int64_t TimelineArchive::PendingStart(int32_t trackID, int32_t clipID, int64_t storedStart) const {
  const auto pending = pendingShifts_.find(trackID);
  if (pending == pendingShifts_.end()) return storedStart;
  const PendingShifts& track = pending->second;
  size_t first = 0;
  if (const auto written = track.written.find(clipID); written != track.written.end()) first = written->second.firstShift;
  int64_t start = storedStart;
  for (size_t i = first; i < track.shifts.size(); ++i) {
    // The test uses the start as moved so far, not the stored one, just as separate UPDATE
    // statements would.
    if (start >= track.shifts[i].from) start += track.shifts[i].amount;
  }
  return start;
}

namespace {

// The shifts in order as one map of stored starts: from each piece's start on (up to the next
// piece) a row moves by the piece's offset. Pieces next to each other have different offsets.
struct Piece {
  // Wider than a stored start, because a shift's start minus an offset can leave the 64-bit range.
  __int128 from;
  int64_t offset;
};

// Take "from 100, +20" and then "from 150, +5". The first gives the pieces {lowest, 0} and {100,
// 20}. For the second, the piece at 100 has its threshold at 150 - 20 = 130 and is split into
// {100, 20} and {130, 25}. A row stored at 130 thus goes to 150 and then to 155, which is the
// offset 25.
template <class Shifts>
std::vector<Piece> ComposeShifts(const Shifts& shifts) {
  constexpr __int128 kLowest = std::numeric_limits<int64_t>::min();
  // One piece that covers all 64-bit starts and moves nothing. The list is never empty after this,
  // so callers may read pieces[0].
  std::vector<Piece> pieces = {{kLowest, 0}};
  for (const auto& shift : shifts) {
    std::vector<Piece> next;
    for (size_t k = 0; k < pieces.size(); ++k) {
      const __int128 begin = pieces[k].from;
      const __int128 end = k + 1 < pieces.size() ? pieces[k + 1].from : std::numeric_limits<__int128>::max();
      // A row of this piece is shifted when its start so far (stored + offset) reaches the shift's start.
      const __int128 threshold = static_cast<__int128>(shift.from) - pieces[k].offset;
      const int64_t moved = pieces[k].offset + shift.amount;
      // There are three cases: the shift reaches the whole piece, none of it, or the part from the
      // threshold on, which splits it in two.
      if (threshold <= begin) {
        next.push_back({begin, moved});
      } else if (threshold >= end) {
        next.push_back(pieces[k]);
      } else {
        next.push_back(pieces[k]);
        next.push_back({threshold, moved});
      }
    }
    pieces.clear();
    // Joins neighbours that ended up with the same offset. Two shifts from 100 on by +20 and -20
    // leave a single piece with offset 0, which FlushShifts recognises as nothing to do.
    for (const Piece& piece : next) {
      if (pieces.empty() || pieces.back().offset != piece.offset) pieces.push_back(piece);
    }
  }
  return pieces;
}

// Stored starts are 64-bit: a piece starting beyond them holds no row.
int64_t PieceStart(__int128 from) {
  if (from < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  if (from > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(from);
}

// One statement for the track: start + the offset of the piece the stored start lies in. Rows that
// keep their start are left alone.
bool RunComposedShift(SQLite::Database& database, const std::vector<Piece>& pieces, int32_t trackID) {
  std::string offset = pieces.size() == 1 ? "?" : "CASE";
  // CASE takes the first WHEN that holds, so the highest start must come first. The loop runs from
  // the last piece down to piece 1, and piece 0 becomes the ELSE.
  for (size_t k = pieces.size(); k-- > 1;) offset += " WHEN startTime >= ? THEN ?";
  if (pieces.size() > 1) offset += " ELSE ? END";
  // The offset expression stands in the text twice, so its parameters are bound twice, with the
  // track id between them. Both copies see the start from before this update.
  const std::string sql =
      "UPDATE Clips SET startTime = startTime + (" + offset + ") WHERE trackid = ? AND (" + offset + ") <> 0;";
  SQLite::CachedStatement update = database.Cached(sql);
  // Binds one copy of the expression in the order of its text and returns the next free parameter
  // number, or -1 on failure. Three pieces take five parameters: 1 to 5, then the track id as 6,
  // then 7 to 11.
  const auto bindOffsets = [&](int first) {
    int index = first;
    bool bound = true;
    for (size_t k = pieces.size(); k-- > 1;) {
      bound = bound && update->Bind(index++, PieceStart(pieces[k].from)) && update->Bind(index++, pieces[k].offset);
    }
    return bound && update->Bind(index++, pieces[0].offset) ? index : -1;
  };
  const int afterSet = bindOffsets(1);
  return afterSet > 0 && update->Bind(afterSet, trackID) && bindOffsets(afterSet + 1) > 0 && update->Run();
}

}  // namespace

// Writes the queued shifts track by track. A track that fails is logged and makes the result
// false, but the remaining tracks are still tried.
bool TimelineArchive::FlushShifts() {
  std::map<int32_t, PendingShifts> pending;
  // The queue is emptied before anything is written, so a shift can't be applied again by a later
  // flush, even after a failure.
  std::swap(pending, pendingShifts_);
  bool flushed = true;
  for (const auto& [trackID, track] : pending) {
    const std::vector<Piece> pieces = ComposeShifts(track.shifts);
    // Cancelled shifts can be skipped only if no row was written between them. With +20 and then
    // -20 from 100 on, a row written at 150 after the first shift has missed the +20 and must
    // still go to 130.
    if (pieces.size() == 1 && pieces[0].offset == 0 && track.written.empty()) continue;  // they cancel out
    bool shifted = true;
    if (pieces.size() == 2 && pieces[0].offset == 0) {
      // The usual case: every row from one start on moves by one amount.
      shifted = database_.Execute("UPDATE Clips SET startTime = startTime + ? WHERE (trackid = ? AND startTime >= ?);",
                                  pieces[1].offset, trackID, PieceStart(pieces[1].from));
    } else if (pieces.size() > 1 || pieces[0].offset != 0) {
      shifted = RunComposedShift(database_, pieces, trackID);
    }
    // The rows written after some shift: the statement moved them by all of them.
    for (const auto& [clipID, written] : track.written) {
      if (!shifted) break;
      // Takes the same steps as PendingStart, but begins with the noted start, because the
      // statement above may already have moved the stored one. The result is set as an absolute
      // value, so this must run after that statement.
      int64_t start = written.start;
      for (size_t i = written.firstShift; i < track.shifts.size(); ++i) {
        if (start >= track.shifts[i].from) start += track.shifts[i].amount;
      }
      shifted = database_.Execute("UPDATE Clips SET startTime = ? WHERE clipid = ?;", start, clipID);
    }
    if (!shifted) {
      PI_Log(AREA_TIMELINE, LOG_ERROR, "Error shifting clip times in database %s", database_.ErrorMessage());
      WriteFailed();
      flushed = false;
    }
  }
  return flushed;
}

// Needs an open archive and a timeline. Without them nothing is written and the result is false,
// though Changed() is still called.
bool TimelineArchive::WriteTimelineVolume() {
  if (!CanWrite()) return false;
  TALock lock;
  bool written = false;
  if (open_ && timeline_) {
    const double volume = timeline_->GetVolume();
    // Reads the old volume from the table, so it must come before the UPDATE.
    Record(akTimelineVolume, TimelineVolumeValues(), {{"volume", JournalRealText(volume)}});
    if (const FileWrite how = HowToWrite(); how != FileWrite::Write) {
      Changed();
      return how == FileWrite::AsWritten;
    }
    written = database_.Execute("UPDATE Timeline SET volume=?", volume);
    if (written) {
      PI_Log(AREA_TIMELINE, LOG_DETAIL, "Updated timeline volume = %f\n", volume);
    } else {
      PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", database_.ErrorMessage());
      WriteFailed();
    }
  }
  Changed();
  return written;
}

// Unlike the other writes it never calls Changed(), so storing the project data does not itself
// count as an edit.
bool TimelineArchive::WriteProjectData(ModDate modDate) {
  if (!CanWrite()) return false;
  TALock lock;
  if (!open_ || !timeline_) return false;
  WroteUnjournalled();
  if (HowToWrite() != FileWrite::Write) return HowToWrite() == FileWrite::AsWritten;
  const Timeline* timeline = GetTimeline();
  // Without a timeline from GetTimeline() the render id is stored as 1.
  const int32_t renderID = timeline ? timeline->GetRenderID() : 1;
  const std::vector<uint8_t> icon = timeline_->GetIcon();
  const Time duration = timeline_->GetStoredDuration();
  const std::string now = ProjectDateNow();
  // A NULL last parameter makes coalesce keep the stored modification date, so one statement
  // serves both ModDate cases.
  SQLite::CachedStatement update = database_.Cached(
      "UPDATE Timeline SET icon = ?, durationValue = ?, durationScale = ?, timecode = ?, renderID = ?, notes = ?, "
      "modDate = coalesce(?, modDate);");
  const bool moves = modDate == ModDate::Now;
  // An empty icon is stored as NULL, not as a blob of length zero.
  const bool written = (icon.empty() ? update->Bind(1, nullptr) : update->Bind(1, std::span<const uint8_t>(icon))) &&
                       update->BindFrom(2, duration.value, duration.timescale, timeline_->GetTimecode(), renderID,
                                       timeline_->GetNotes()) &&
                       (moves ? update->Bind(7, now) : update->Bind(7, nullptr)) && update->Run();
  if (written) {
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "Updated projectData renderID=%ld\n", renderID);
    // The project keeps the modification time it stored: a list of projects shows the last edit.
    if (moves) timeline_->SetModDate(now);
  } else {
    WriteFailed();
  }
  return written;
}

// Applies to all media rows at once and goes straight to the database: it adds no journal action
// and counts no change. The Media objects in memory keep the rendered URL they have.
void TimelineArchive::ClearRenderedURLs() {
  TALock lock;
  database_.Execute("UPDATE Media SET renderedUrl='';");
}

}  // namespace TimelineModel
