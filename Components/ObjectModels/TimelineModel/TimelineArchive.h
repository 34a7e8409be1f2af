// A project's database: opening (creation and migration), closing, undo units, and the row writes
// through which the timeline, its tracks, clips and media store every change at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/ObjectModels/SQLite/Statement.h"
#include "Components/ObjectModels/TimelineModel/OpenMode.h"
#include "Components/ObjectModels/TimelineModel/ProjectWriteError.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"

namespace TimelineModel {

class Clip;
class ITimeline;
class Media;
class Timeline;
class Track;

// Every operation that touches the file holds the process-wide TALock. Writes inside an undo unit
// are journalled; a unit whose file change cannot be committed is taken back in memory as well,
// so the model never shows what the file does not hold.
class TimelineArchive : public std::enable_shared_from_this<TimelineArchive> {
 public:
  enum ActionKind : int32_t {
    akClipAdded = 0,
    akClipUpdated = 1,
    akClipRemoved = 2,
    akMediaAdded = 3,
    akMediaUpdated = 4,
    akMediaRemoved = 5,
    akClipsShifted = 6,
    akTrackVolume = 7,
    akTimelineVolume = 8,
  };
  // Values by key, as texts: integers in decimal, reals in their shortest exact form.
  using Values = std::map<std::string, std::string>;

  // One journalled change.
  struct Action {
    ActionKind kind = akClipAdded;
    Values before;
    Values after;
  };

  // One undo unit.
  struct Transaction {
    std::string name;
    Time beginTime;
    int32_t beginClipID = -1;
    std::vector<Action> actions;
    Time endTime;
    int32_t endClipID = -1;
    void clear() { *this = Transaction(); }
  };

  static constexpr int32_t kMaxUndoUnits = 20;

  // The owning timeline; the archive lives no longer than it (see DetachTimeline).
  TimelineArchive(ITimeline* timeline, std::string name, std::string path);
  ~TimelineArchive();
  TimelineArchive(const TimelineArchive&) = delete;
  TimelineArchive& operator=(const TimelineArchive&) = delete;

  static int32_t GetCurrentVersion();

  // Opens or creates the file, brings it to the current version and reads the project row into the
  // timeline; omEdit then brings the timeline's transition marks and duration up to date. False,
  // with GetOpenError saying why and the connection closed, when the file cannot be opened, is not
  // a project database or is damaged: nothing is written to it then. A file that cannot be brought
  // up to date is also false with the reason kept, but stays open and is loaded as it is: the
  // writes that need a column it lacks fail.
  bool Open(int32_t openMode);
  void Close();
  bool IsOpen() const { return database_.IsOpen(); }
  // Why the last Open, or a later commit that could not be undone, left the database closed.
  const std::string& GetOpenError() const { return openError_; }
  // Whether the last Open failed because another program held the file (the file may be whole);
  // any other failure to open means the file is damaged or no project.
  bool WasHeldAtOpen() const { return heldAtOpen_; }
  // Why the last unit that could not be begun or committed failed (the disk full, the file held
  // by another program); none once a unit commits.
  const ProjectWriteError& GetLastWriteError() const { return lastWriteError_; }
  // Whether some media row stores this asset URL (full form).
  bool IsAssetURLUsed(const std::string& url);
  // The owning timeline's mode; the default mode once the timeline is gone.
  Timecode GetTimecode() const;
  const std::string& GetName() const { return name_; }
  const std::string& GetPath() const { return path_; }
  // Called by the timeline as it goes, so that nothing calls back into it afterwards.
  void DetachTimeline() { timeline_ = nullptr; }

  // Undo units. Undo and Redo refuse while a unit is open. A unit whose writes or COMMIT fail is
  // taken back whole, in memory and in the file, and CommitTransaction answers false (and
  // GetLastWriteError why). A unit waits a few seconds for a lock another program holds on the
  // file; still held, the unit goes on in memory only and is taken back at its commit. Track and
  // project rows a failed unit could not bring back in the file go with the next unit. When the
  // file could not be rolled back, the connection is closed; the next BeginTransaction opens it
  // again and goes on once the file can be written.
  bool BeginTransaction(const std::string& name, Time time, int32_t clipID);
  bool CommitTransaction(Time time, int32_t clipID);
  // Takes the unit's journalled changes back in memory too, then rolls the file back.
  bool RollbackTransaction();
  bool CanUndo() const;
  bool CanRedo() const;
  int32_t GetUndoCount() const;
  int32_t GetRedoCount() const;
  bool Undo(Time& time, int32_t& clipID);
  bool Redo(Time& time, int32_t& clipID);
  void ClearHistory();

  // Row writes (TimelineArchiveWrites.cpp). While suspended they return false at once (the shift
  // of clip rows too), except the clearing of rendered URLs.
  bool WriteTrack(Track& track);
  bool DeleteTrack(Track& track);
  bool WriteTrackVolume(Track& track);
  bool InsertClip(Clip& clip, Track& track);
  bool InsertMedia(Clip& clip, int32_t mediaIndex, Media& media);
  bool UpdateClip(Clip& clip, bool withMedia);
  bool UpdateMedia(Media& media);
  bool DeleteClip(Clip& clip);
  bool DeleteClipMedia(Clip& clip);
  bool DeleteMedia(Media& media);
  void ShiftClipRows(Track& track, Time from, int64_t amount);
  bool WriteTimelineVolume();
  // The project row as the timeline holds it. A change of the user's moves the modification date;
  // the app's own thumbnail leaves the date the last edit set (ModDate::Kept).
  enum class ModDate { Now, Kept };
  bool WriteProjectData(ModDate modDate = ModDate::Now);
  void ClearRenderedURLs();
  void SuspendWrites(bool suspend) { suspended_ = suspend; }
  void UpdateTimelineDuration();

  // The asset for a stored URL that the library does not know, typed by the file extension (the
  // library's blank video for "BlankVideo.mov"); empty without an asset library.
  std::shared_ptr<LibraryModel::IAsset> CreateAssetForURL(const std::string& storedURL) const;

  // Reference fix-ups around a rename, delete, duplicate or archive import of the project. Each
  // answers whether every change was stored; a rewrite that fails leaves the rows as they were.
  // Rewrites the render-folder part of the stored URLs from the current name to the new one and
  // the modification date, then closes.
  bool RenameProject(const std::string& newName);
  // Takes the name and path and opens the file at the path with mode 0.
  bool SetNameAndPath(const std::string& name, const std::string& path);
  void CloseForDelete() { Close(); }
  void CloseForDuplicate() { Close(); }
  // On a copy: its URLs move to its own render folder, it counts as made now, and it opens again.
  bool FixDuplicatedProject(const std::string& oldName, const std::string& newName);
  // After an archive import: rendered URLs cleared, whole URLs and signatures replaced by the pairs
  // ("'old','new',..."; a new URL must be one of ours, "?{app}" or "?{doc}", or a library item's), built-in content
  // moved to this build's bundle; then it opens again.
  bool UpdateMediaReferences(const std::string& urlPairs, const std::string& signaturePairs);
  // The same from (old, new) pair lists, for any text; then every stored URL that is not ours (a
  // token URL inside the app's or the user's folders), a library URL or bundle content is
  // pointed at a missing file of the same name in Documents, so the project never reads a file
  // elsewhere on the device.
  using ReferencePairs = std::vector<std::pair<std::string, std::string>>;
  bool UpdateMediaReferences(const ReferencePairs& urlPairs, const ReferencePairs& signaturePairs);
  // Whether a stored URL may stay in an imported project.
  static bool IsAllowedImportedURL(const std::string& storedURL);

 private:
  enum class Direction { Backwards, Forwards };

  bool RewriteReferences(const ReferencePairs& urlPairs, const ReferencePairs& signaturePairs, bool onlyOwnURLs);

  bool Fail(const std::string& why);
  // With the result code that tells a file held by another program from one that is no project.
  bool Fail(const std::string& why, int resultCode);
  bool CreateTables(std::string& error);
  bool CheckIntegrity(std::string& why);
  bool RewriteRenderFolder(const std::string& oldName, const std::string& newName, bool created);
  bool ReadProjectRow(int32_t& version, std::string& why);
  void ReadProjectRow(SQLite::Statement& row, int32_t version);
  bool Migrate(int32_t version, std::string& error);
  void CloseConnection();
  // What an opening writes (the repairs of the load and of the edit mode's checks) is one
  // transaction: a kill leaves the file as it was or with every repair, and the file is synced
  // once. A repair that fails takes the others back in the file; the next opening tries again.
  void BeginRepairs();
  void EndRepairs();

  // Journal (TimelineArchiveJournal.cpp).
  Timeline* GetTimeline() const;
  // Whether writes now are journalled (inside a unit, not in a replay).
  bool Journals() const;
  void Record(ActionKind kind, Values before, Values after);
  // Undo (backwards) or redo (forwards) of the newest unit of its list, which then moves over.
  bool ReplayNewest(Direction direction);
  void Replay(const Transaction& unit, Direction direction);
  void ReplayAction(const Action& action, Direction direction);
  void ReplayClipInsert(const Values& values);
  void ReplayClipErase(const Values& values);
  void ReplayClipUpdate(const Values& values);
  void ReplayMediaInsert(const Values& values);
  void ReplayMediaDelete(const Values& values);
  void ReplayMediaUpdate(const Values& values, const Values& other);
  void ReplayShift(const Values& values, bool back);
  void ReplayTrackVolume(const Values& values);
  void ReplayTimelineVolume(const Values& values);
  std::shared_ptr<LibraryModel::IAsset> AssetForURL(const std::string& url) const;
  void RestoreTimelineMarks();
  bool TakeBack(const Transaction& unit, Direction direction);
  // The model as a unit found it, for a unit that cannot reach the file from its start (another
  // program holds it, or it is closed): the rows such a unit reads cannot tell what it changed,
  // so its take-back puts back this instead. Made only then: it costs a pass over the project.
  struct ModelSnapshot {
    struct ClipState {
      std::shared_ptr<Clip> clip;
      Values values;
      std::vector<std::shared_ptr<Media>> media;
      std::vector<Values> mediaValues;
    };
    struct TrackState {
      std::shared_ptr<Track> track;
      double volume = 1.0;
      std::vector<ClipState> clips;
    };
    double volume = 1.0;
    std::vector<TrackState> tracks;
  };
  void TakeSnapshot();
  void RestoreSnapshot(const ModelSnapshot& snapshot);
  // The track and project rows from the model: in a transaction of their own, or in the open unit's.
  bool WriteUnjournalledRows();
  void WriteUnjournalledRowsInTransaction();
  bool WriteUnjournalledRowValues();
  void GiveUp(const std::string& why);
  // After a give-up: the connection opened again, checked, and the rows the model is ahead on
  // written; false (and closed again) while the file still cannot be written.
  bool Reconnect();
  // The reason of the failure that just happened on the connection, unless one is kept already.
  void NoteWriteError();

  // Writes (TimelineArchiveWrites.cpp).
  // The track's row with `index` as its place in the stored order.
  bool WriteTrackRow(Track& track, int32_t index);
  // Inside a unit (or a replay) the shifts of a track's clip rows wait, and run at the end as one
  // statement per track, followed by the rows written after a shift (set to where the shifts take
  // them); reads of a clip row in between see the shifted start.
  struct PendingShifts {
    struct Shift {
      int64_t from;
      int64_t amount;
    };
    struct Written {
      size_t firstShift;  // the shifts before it had run when the row was written
      int64_t start;      // the start written
    };
    std::vector<Shift> shifts;
    std::map<int32_t, Written> written;  // by clip id
  };
  bool DefersShifts() const;
  void NoteClipRowWritten(int32_t trackID, int32_t clipID, int64_t start);
  // Where the pending shifts take a row's start (as stored now); the start itself without any.
  int64_t PendingStart(int32_t trackID, int32_t clipID, int64_t storedStart) const;
  // Runs the pending shifts; false (and the unit's writes failed) when a statement fails.
  bool FlushShifts();
  void DropShifts() { pendingShifts_.clear(); }
  bool CanWrite() const;
  // What a row write does with the file: writes it; leaves it, as if written (a take-back, whose
  // replay runs in memory only while the file goes back by its own rollback); or leaves it, as
  // failed (the rest of a unit or replay after one of its writes failed: the file may have rolled
  // the unit back by itself, and nothing more of it may reach the file outside a transaction).
  enum class FileWrite { Write, AsWritten, AsFailed };
  FileWrite HowToWrite() const;
  // Inside a unit or replay, which is taken back when a write fails, a row that could not be deleted
  // is forgotten in memory all the same: a clip put back in the same unit then counts as new, so
  // the journal holds its insertion and the take-back finds both ends.
  bool ForgetsFailedDeletes() const;
  void Changed();
  void WriteFailed();
  void WroteUnjournalled();
  // A clip's and a media's journalled fields as the model holds them.
  static Values ClipValues(Clip& clip, int32_t trackID);
  static Values MediaValues(const Media& media, int32_t clipID, int32_t mediaIndex);
  Values ClipRowValues(int32_t clipID);
  Values MediaRowValues(int32_t mediaID);
  Values TrackRowValues(int32_t trackID);
  Values TimelineVolumeValues();

  ITimeline* timeline_;
  std::string name_;
  std::string path_;
  SQLite::Database database_;
  SQLite::Statement assetLookup_;  // prepared by Open, finalized by Close
  std::string openError_;
  bool heldAtOpen_ = false;
  bool open_ = false;
  bool transaction_ = false;
  Transaction current_;
  std::vector<Transaction> undo_;
  std::vector<Transaction> redo_;
  bool replaying_ = false;
  bool memoryOnly_ = false;  // a take-back's replay: the model goes back, the file is left alone
  bool suspended_ = false;
  bool writeFailed_ = false;  // a statement failed since the unit, undo, redo or repairs began
  bool repairing_ = false;    // the repairs of an opening are under way
  bool unitWroteUnjournalled_ = false;      // the open unit wrote track rows or the project row
  std::vector<int32_t> unitDeletedTracks_;  // track rows the open unit deleted
  bool givenUp_ = false;                    // closed after a unit that could not be taken back
  bool unjournalledBehind_ = false;         // the file's track and project rows lag the model
  ProjectWriteError lastWriteError_;
  std::map<int32_t, PendingShifts> pendingShifts_;  // by track id
  std::optional<ModelSnapshot> snapshot_;           // of the open unit, when it cannot reach the file
};

}  // namespace TimelineModel
