// A project's database: opening and closing, undo units, and the row writes through which the
// timeline, its tracks, clips and media store every change at once.
#pragma once

#include <cstdint>
#include <string>

#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"

struct sqlite3;

namespace TimelineModel {

class Clip;
class ITimeline;
class Media;
class Track;

// For now the database connection is never opened: every write and the undo journal are empty
// bodies that answer success while there is no database (TimelineArchiveWrites.cpp holds the
// writes). The model objects already call them where each change must be stored.
class TimelineArchive {
 public:
  // The owning timeline; the archive lives no longer than it (see DetachTimeline).
  TimelineArchive(ITimeline* timeline, std::string name, std::string path);
  ~TimelineArchive();
  TimelineArchive(const TimelineArchive&) = delete;
  TimelineArchive& operator=(const TimelineArchive&) = delete;

  static int32_t GetCurrentVersion() { return 26; }

  // Open mode 0 reads the project row, 1 also the tracks and at most 5 clips, 2 the whole project.
  void Open(int32_t openMode);
  void Close();
  bool IsAssetURLUsed(const std::string& url) const;
  // The owning timeline's mode; the default mode once the timeline is gone.
  Timecode GetTimecode() const;
  const std::string& GetName() const { return name_; }
  const std::string& GetPath() const { return path_; }
  // Called by the timeline as it goes, so that nothing calls back into it afterwards.
  void DetachTimeline() { timeline_ = nullptr; }

  // Undo units.
  bool BeginTransaction(const std::string& name, Time time, int32_t clipID);
  bool CommitTransaction(Time time, int32_t clipID);
  bool RollbackTransaction();
  bool CanUndo() const;
  bool CanRedo() const;
  int32_t GetUndoCount() const;
  int32_t GetRedoCount() const;
  bool Undo(Time& time, int32_t& clipID);
  bool Redo(Time& time, int32_t& clipID);
  void ClearHistory();

  // Row writes (TimelineArchiveWrites.cpp). While suspended they return false at once.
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
  bool WriteProjectData();
  void ClearRenderedURLs();
  void SuspendWrites(bool suspend) { suspended_ = suspend; }
  void UpdateTimelineDuration();

  // Reference fix-ups around a rename, delete, duplicate or archive import of the project.
  void RenameProject(const std::string& newName);
  void SetNameAndPath(const std::string& name, const std::string& path);
  void CloseForDelete() { Close(); }
  void CloseForDuplicate() { Close(); }
  void FixDuplicatedProject(const std::string& oldName, const std::string& newName);
  void UpdateMediaReferences(const std::string& urlPairs, const std::string& signaturePairs);

 private:
  bool HasDatabase() const { return connection_ != nullptr; }

  ITimeline* timeline_;
  std::string name_;
  std::string path_;
  sqlite3* connection_ = nullptr;
  bool open_ = false;
  bool suspended_ = false;
};

}  // namespace TimelineModel
