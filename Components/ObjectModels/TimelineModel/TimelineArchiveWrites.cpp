// The project database's row writes. Every value goes in as a bound parameter; URLs are stored in
// token form. Writes inside an undo unit journal what they change.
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

constexpr std::string_view kMediaColumns =
    "mediaid, clipid, mediaIndex, assetUrl, renderedUrl, startTime, duration, fitMode, volume, placeHolder, "
    "sourceRefID, fadeInDuration, fadeOutDuration, speed, rotation, signature";

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string AssetURLOf(const Media& media) { return media.GetAsset() ? media.GetAsset()->GetURL() : std::string(); }

// A row id, or NULL for a new row.
bool BindID(SQLite::Statement& statement, int index, int32_t id) {
  return id == -1 ? statement.Bind(index, nullptr) : statement.Bind(index, id);
}

TimelineArchive::Values ClipValues(Clip& clip, int32_t trackID) {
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

TimelineArchive::Values MediaValues(const Media& media, int32_t clipID, int32_t mediaIndex) {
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

// A stored real as journal text; NULL gives "".
std::string RealColumnText(const SQLite::Statement& row, int column) {
  return row.IsNull(column) ? std::string() : JournalRealText(row.ColumnDouble(column));
}

}  // namespace

bool TimelineArchive::CanWrite() const { return !suspended_ || replaying_; }

void TimelineArchive::Changed() {
  if (timeline_) timeline_->IncrementChangeCount();
}

void TimelineArchive::WriteFailed() { writeFailed_ = true; }

void TimelineArchive::WroteUnjournalled() {
  if (transaction_ && !replaying_) unitWroteUnjournalled_ = true;
}

void TimelineArchive::Record(ActionKind kind, Values before, Values after) {
  if (!transaction_ || replaying_) return;
  current_.actions.push_back(Action{kind, std::move(before), std::move(after)});
}

TimelineArchive::Values TimelineArchive::ClipRowValues(int32_t clipID) {
  SQLite::Statement row = database_.Prepare("SELECT * FROM Clips WHERE clipid=?;");
  if (!row.Bind(1, clipID) || row.Step() != SQLite::StepResult::Row) return {};
  Values values = {
      {"clipID", row.ColumnText(0)},
      {"startTime", row.ColumnText(3)},
      {"duration", row.ColumnText(4)},
      {"speed", RealColumnText(row, 9)},
  };
  const std::vector<uint8_t> sceneText = row.ColumnBlob(7);
  if (!sceneText.empty()) values["imgxml"] = std::string(sceneText.begin(), sceneText.end());
  return values;
}

TimelineArchive::Values TimelineArchive::MediaRowValues(int32_t mediaID) {
  SQLite::Statement row = database_.Prepare("SELECT " + std::string(kMediaColumns) + " FROM Media WHERE mediaid=?;");
  if (!row.Bind(1, mediaID) || row.Step() != SQLite::StepResult::Row) return {};
  return {
      {"mediaID", row.ColumnText(0)},
      {"clipID", row.ColumnText(1)},
      {"mediaIndex", row.ColumnText(2)},
      {"assetUrl", PI_Paths_TokenToFull(row.ColumnText(3))},
      {"renderedUrl", PI_Paths_TokenToFull(row.ColumnText(4))},
      {"startTime", row.ColumnText(5)},
      {"duration", row.ColumnText(6)},
      {"fitMode", row.ColumnText(7)},
      {"volume", RealColumnText(row, 8)},
      {"placeholder", row.ColumnText(9)},
      {"sourceRefID", row.ColumnText(10)},
      {"fadeInDuration", row.ColumnText(11)},
      {"fadeOutDuration", row.ColumnText(12)},
      {"speed", RealColumnText(row, 13)},
      {"rotation", row.ColumnText(14)},
      {"signature", row.ColumnText(15)},
  };
}

TimelineArchive::Values TimelineArchive::TrackRowValues(int32_t trackID) {
  SQLite::Statement row = database_.Prepare("SELECT trackid, volume FROM Tracks WHERE trackid=?");
  if (!row.Bind(1, trackID) || row.Step() != SQLite::StepResult::Row) return {};
  return {{"trackid", row.ColumnText(0)}, {"volume", RealColumnText(row, 1)}};
}

TimelineArchive::Values TimelineArchive::TimelineVolumeValues() {
  SQLite::Statement row = database_.Prepare("SELECT volume FROM Timeline");
  if (row.Step() != SQLite::StepResult::Row) return {};
  return {{"volume", RealColumnText(row, 0)}};
}

bool TimelineArchive::WriteTrack(Track& track) {
  if (!CanWrite()) return false;
  TALock lock;
  WroteUnjournalled();
  bool written = false;
  if (track.GetTrackID() != -1) {
    SQLite::Statement update = database_.Prepare("UPDATE Tracks SET trackType=?, trackIndex=?, volume=? WHERE trackid=?;");
    written = update.BindAll(track.GetTrackType(), track.GetTrackIndex(), track.GetVolume(), track.GetTrackID()) &&
              update.Run() && database_.Changes() > 0;
  }
  if (!written) {
    // A track whose row has gone (its unit was taken back) gets it again under its own id.
    SQLite::Statement insert = database_.Prepare("INSERT INTO Tracks VALUES (?, ?, ?, ?);");
    written = BindID(insert, 1, track.GetTrackID()) &&
              insert.BindFrom(2, track.GetTrackType(), track.GetTrackIndex(), track.GetVolume()) && insert.Run();
    if (written) {
      track.SetTrackID(static_cast<int32_t>(database_.LastInsertRowID()));
    } else {
      WriteFailed();
    }
  }
  Changed();
  return written;
}

bool TimelineArchive::DeleteTrack(Track& track) {
  if (!CanWrite()) return false;
  TALock lock;
  WroteUnjournalled();
  bool deleted = false;
  if (track.GetTrackID() != -1) {
    if (transaction_ && !replaying_) unitDeletedTracks_.push_back(track.GetTrackID());
    deleted = database_.Execute("DELETE FROM Tracks WHERE trackid = ?;", track.GetTrackID());
    if (deleted) {
      track.SetTrackID(-1);
      track.SetTrackIndex(-1);
    } else {
      WriteFailed();
    }
  }
  Changed();
  return deleted;
}

bool TimelineArchive::WriteTrackVolume(Track& track) {
  if (!CanWrite()) return false;
  TALock lock;
  bool written = false;
  if (track.GetTrackID() != -1) {
    Record(akTrackVolume, TrackRowValues(track.GetTrackID()),
           {{"trackid", JournalIntegerText(track.GetTrackID())}, {"volume", JournalRealText(track.GetVolume())}});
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

bool TimelineArchive::InsertClip(Clip& clip, Track& track) {
  if (!CanWrite()) return false;
  TALock lock;
  bool inserted = false;
  if (clip.GetClipID() == -1 || replaying_) {
    // A replay puts the row back under its old id, so that the journal's other actions find it.
    const std::string sceneText = clip.GetIMGXML();
    SQLite::Statement insert = database_.Prepare("INSERT INTO Clips VALUES (?, ?, ?, ?, ?, 0, '', ?, ?, ?);");
    const bool bound = BindID(insert, 1, replaying_ ? clip.GetClipID() : -1) &&
                       insert.BindFrom(2, track.GetTrackID(), PI_Paths_FullToTokenURL(clip.GetAssetURL()),
                                       clip.GetStartTime().value, clip.GetDuration().value, Bytes(sceneText),
                                       clip.GetAssetTitle(), clip.GetSpeed());
    inserted = bound && insert.Run();
    if (inserted) {
      clip.SetClipID(static_cast<int32_t>(database_.LastInsertRowID()));
      clip.SetTrackID(track.GetTrackID());
    } else {
      if (bound) PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", insert.ErrorMessage());
      WriteFailed();
    }
    Record(akClipAdded, {}, ClipValues(clip, track.GetTrackID()));
    if (inserted && !replaying_) {
      for (int32_t i = 0; i < clip.GetMediaCount(); ++i) {
        if (auto media = std::dynamic_pointer_cast<Media>(clip.GetMedia(i))) InsertMedia(clip, i, *media);
      }
    }
  }
  Changed();
  return inserted;
}

bool TimelineArchive::InsertMedia(Clip& clip, int32_t mediaIndex, Media& media) {
  if (!CanWrite()) return false;
  TALock lock;
  bool inserted = false;
  if (media.GetMediaID() == -1 || replaying_) {
    const std::shared_ptr<LibraryModel::IAsset> asset = media.GetAsset();
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "Added media id=%ld index=%ld type=%d url=%s renderedURL=%s signature=%s\n",
           media.GetMediaID(), mediaIndex, asset ? asset->GetAssetType() : LibraryModel::atUnknown, AssetURLOf(media),
           media.GetRenderedURL(), media.GetSignature());
    SQLite::Statement insert = database_.Prepare("INSERT INTO Media (" + std::string(kMediaColumns) +
                                                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    inserted = BindID(insert, 1, replaying_ ? media.GetMediaID() : -1) &&
               insert.BindFrom(2, clip.GetClipID(), mediaIndex, PI_Paths_FullToTokenURL(AssetURLOf(media)),
                               PI_Paths_FullToTokenURL(media.GetRenderedURL()), media.GetStartTime().value,
                               media.GetDuration().value, media.GetFitMode(), media.GetVolume(),
                               media.IsPlaceholder() ? 1 : 0, media.GetSourceRefID(), media.GetFadeInDuration().value,
                               media.GetFadeOutDuration().value, media.GetSpeed(), media.GetRotation(),
                               media.GetSignature()) &&
               insert.Run();
    if (inserted) {
      media.SetMediaID(static_cast<int32_t>(database_.LastInsertRowID()));
      media.SetClipID(clip.GetClipID());
    } else {
      PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", insert.ErrorMessage());
      WriteFailed();
    }
    Record(akMediaAdded, {}, MediaValues(media, clip.GetClipID(), mediaIndex));
  }
  Changed();
  return inserted;
}

bool TimelineArchive::UpdateClip(Clip& clip, bool withMedia) {
  if (!CanWrite()) return false;
  TALock lock;
  bool updated = false;
  if (clip.GetClipID() != -1) {
    const std::string sceneText = clip.GetIMGXML();
    Record(akClipUpdated, ClipRowValues(clip.GetClipID()),
           {{"clipID", JournalIntegerText(clip.GetClipID())},
            {"startTime", JournalIntegerText(clip.GetStartTime().value)},
            {"duration", JournalIntegerText(clip.GetDuration().value)},
            {"speed", JournalRealText(clip.GetSpeed())},
            {"imgxml", sceneText}});
    SQLite::Statement update =
        database_.Prepare("UPDATE Clips SET assetUrl = ?, startTime=?, duration=?, speed=?, imgxml=? WHERE clipid = ?;");
    updated = update.BindAll(PI_Paths_FullToTokenURL(clip.GetAssetURL()), clip.GetStartTime().value,
                             clip.GetDuration().value, clip.GetSpeed(), Bytes(sceneText), clip.GetClipID()) &&
              update.Run();
    if (!updated) {
      PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", update.ErrorMessage());
      WriteFailed();
    } else if (withMedia && !replaying_) {
      for (int32_t i = 0; i < clip.GetMediaCount(); ++i) {
        if (auto media = std::dynamic_pointer_cast<Media>(clip.GetMedia(i))) UpdateMedia(*media);
      }
      if (timeline_) timeline_->SetFlag(true);
    }
  }
  Changed();
  return updated;
}

bool TimelineArchive::UpdateMedia(Media& media) {
  if (!CanWrite()) return false;
  TALock lock;
  bool updated = false;
  if (media.GetMediaID() != -1) {
    Record(akMediaUpdated, MediaRowValues(media.GetMediaID()),
           MediaValues(media, media.GetClipID(), media.GetMediaIndex()));
    const std::shared_ptr<LibraryModel::IAsset> asset = media.GetAsset();
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "Updated media id=%ld index=%ld type=%d url=%s renderedURL=%s signature=%s\n",
           media.GetMediaID(), media.GetMediaIndex(), asset ? asset->GetAssetType() : LibraryModel::atUnknown,
           AssetURLOf(media), media.GetRenderedURL(), media.GetSignature());
    SQLite::Statement update = database_.Prepare(
        "UPDATE Media SET assetUrl=?, renderedUrl=?, startTime=?, duration=?, fitMode=?, volume=?, placeholder=?, "
        "sourceRefID=?, fadeInDuration=?, fadeOutDuration=?, speed=?, rotation=?, signature=? WHERE mediaid=?;");
    updated = update.BindAll(PI_Paths_FullToTokenURL(AssetURLOf(media)), PI_Paths_FullToTokenURL(media.GetRenderedURL()),
                             media.GetStartTime().value, media.GetDuration().value, media.GetFitMode(),
                             media.GetVolume(), media.IsPlaceholder() ? 1 : 0, media.GetSourceRefID(),
                             media.GetFadeInDuration().value, media.GetFadeOutDuration().value, media.GetSpeed(),
                             media.GetRotation(), media.GetSignature(), media.GetMediaID()) &&
              update.Run();
    if (!updated) {
      PI_Log(AREA_TIMELINE, LOG_ERROR, "%s\n", update.ErrorMessage());
      WriteFailed();
    }
  }
  Changed();
  return updated;
}

bool TimelineArchive::DeleteClip(Clip& clip) {
  if (!CanWrite()) return false;
  TALock lock;
  bool deleted = false;
  if (clip.GetClipID() != -1) {
    if (!replaying_) DeleteClipMedia(clip);
    Record(akClipRemoved, ClipValues(clip, clip.GetTrackID()), {});
    deleted = database_.Execute("DELETE FROM Clips WHERE clipid = ?;", clip.GetClipID());
    if (deleted) {
      clip.SetClipID(-1);
    } else {
      WriteFailed();
    }
  }
  Changed();
  return deleted;
}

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
    deleted = database_.Execute("DELETE FROM Media WHERE clipid = ?;", clip.GetClipID());
    if (deleted) {
      for (int32_t i = 0; i < clip.GetMediaCount(); ++i) {
        if (auto media = std::dynamic_pointer_cast<Media>(clip.GetMedia(i))) media->SetMediaID(-1);
      }
    } else {
      WriteFailed();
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
    Record(akMediaRemoved, MediaValues(media, media.GetClipID(), media.GetMediaIndex()), {});
    deleted = database_.Execute("DELETE FROM Media WHERE mediaid = ?;", media.GetMediaID());
    if (deleted) {
      media.SetMediaID(-1);
    } else {
      WriteFailed();
    }
  }
  Changed();
  return deleted;
}

void TimelineArchive::ShiftClipRows(Track& track, Time from, int64_t amount) {
  // Not stopped by the suspended flag: the clips' start times move in memory at the same time.
  TALock lock;
  Record(akClipsShifted, {},
         {{"trackid", JournalIntegerText(track.GetTrackID())},
          {"fromTime", JournalIntegerText(from.value)},
          {"shiftAmount", JournalIntegerText(amount)}});
  if (!database_.Execute("UPDATE Clips SET startTime = startTime + ? WHERE (trackid = ? AND startTime >= ?);", amount,
                         track.GetTrackID(), from.value)) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "Error shifting clip times in database %s", database_.ErrorMessage());
    WriteFailed();
  }
  Changed();
}

bool TimelineArchive::WriteTimelineVolume() {
  if (!CanWrite()) return false;
  TALock lock;
  bool written = false;
  if (open_ && timeline_) {
    const double volume = timeline_->GetVolume();
    Record(akTimelineVolume, TimelineVolumeValues(), {{"volume", JournalRealText(volume)}});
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

bool TimelineArchive::WriteProjectData() {
  if (!CanWrite()) return false;
  TALock lock;
  if (!open_ || !timeline_) return false;
  WroteUnjournalled();
  const Timeline* timeline = GetTimeline();
  const int32_t renderID = timeline ? timeline->GetRenderID() : 1;
  const std::vector<uint8_t> icon = timeline_->GetIcon();
  const Time duration = timeline_->GetDuration();
  SQLite::Statement update = database_.Prepare(
      "UPDATE Timeline SET icon = ?, durationValue = ?, durationScale = ?, timecode = ?, renderID = ?, notes = ?, "
      "modDate = ?;");
  const bool written = (icon.empty() ? update.Bind(1, nullptr) : update.Bind(1, std::span<const uint8_t>(icon))) &&
                       update.BindFrom(2, duration.value, duration.timescale, timeline_->GetTimecode(), renderID,
                                       timeline_->GetNotes(), ProjectDateNow()) &&
                       update.Run();
  if (written) {
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "Updated projectData renderID=%ld\n", renderID);
  } else {
    WriteFailed();
  }
  return written;
}

void TimelineArchive::ClearRenderedURLs() {
  TALock lock;
  database_.Execute("UPDATE Media SET renderedUrl='';");
}

}  // namespace TimelineModel
