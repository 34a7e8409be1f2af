// A project in memory; it owns its project database when it has a name or a path.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/OpenMode.h"

namespace TimelineModel {

class TimelineArchive;
class Track;

class Timeline : public ITimeline {
 public:
  // Empty name and path make a temporary timeline: no database, four tracks in memory only.
  // A new or empty project gets one primary video track and three background audio tracks.
  Timeline(const std::string& name, const std::string& path, Timecode mode, int32_t openMode);
  ~Timeline() override;
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  std::string GetTimelineName() const override { return GetName(); }
  // Takes the project's next render number (used by "%d.mp4" and "voice-%d.caf") and advances it.
  int32_t GetNextRenderID() override;

  std::string GetName() const override;
  std::string GetPath() const override;
  int32_t GetMissingMediaCount() override;
  Time GetDuration() const override { return duration_; }
  Timecode GetTimecode() const override { return mode_; }
  void SetTimecode(Timecode mode) override;
  int32_t GetTrackCount() const override { return static_cast<int32_t>(tracks_.size()); }
  std::shared_ptr<ITrack> GetTrack(int32_t index) const override;
  int32_t GetTrackCountOfType(TrackType type) const override;
  std::shared_ptr<ITrack> GetTrackOfType(TrackType type, int32_t n) const override;
  int32_t GetTrackIndexOfType(TrackType type, const ITrack* track) const override;
  std::shared_ptr<ITrack> CreateTrack(TrackType type) override;
  bool InsertTrack(std::shared_ptr<ITrack> track, const ITrack* before) override;
  bool RemoveTrack(const ITrack* track) override;
  void SetFlag(bool flag) override { flag_ = flag; }
  bool GetFlag() const override { return flag_; }
  bool HasUnrenderedClips() const override;
  bool NeedsRenderAtTime(Time t) const override;
  std::shared_ptr<ITrack> GetTrackForClip(const IClip* clip) const override;
  bool CanSplitAtTime(Time t) const override;

  bool BeginTransaction(const std::string& name, Time currentTime, const std::shared_ptr<IClip>& clip) override;
  bool CommitTransaction(Time currentTime, const std::shared_ptr<IClip>& clip) override;
  ProjectWriteError GetLastWriteError() const override;
  bool RollbackTransaction() override;
  bool CanUndo() const override;
  bool CanRedo() const override;
  int32_t GetUndoCount() const override;
  int32_t GetRedoCount() const override;
  bool Undo(Time& time, std::shared_ptr<IClip>& clip) override;
  bool Redo(Time& time, std::shared_ptr<IClip>& clip) override;

  int32_t GetIconSize() const override { return static_cast<int32_t>(icon_.size()); }
  std::vector<uint8_t> GetIcon() const override { return icon_; }
  std::string GetProjectDate() const override { return projectDate_; }
  std::string GetModDate() const override { return modDate_; }
  std::string GetNotes() const override { return notes_; }
  void SetIcon(int32_t size, const uint8_t* bytes) override;
  bool SetNotes(const std::string& notes) override;
  void SetDuration(Time duration) override { duration_ = duration; }

  Time GetSnapTime(Time t, Time tolerance, int32_t trackIndex, const IClip* exclude) const override;
  Time GetNearestEditPoint(Time a, Time b, bool primaryOnly) const override;
  int64_t GetChangeCount() const override { return changeCount_.load(); }
  void IncrementChangeCount() override { ++changeCount_; }
  bool IsAssetURLUsed(const std::string& url) const override;
  double GetVolume() const override { return volume_; }
  void SetVolume(double volume, bool save) override;

  void SetProjectDate(const std::string& date) override { projectDate_ = date; }
  void SetModDate(const std::string& date) override { modDate_ = date; }

  // Why the project database did not open (then nothing of the project can be stored); "" when it did.
  std::string GetOpenError() const;
  // Whether it did not open because another program held it; otherwise a file that did not open
  // is damaged or no project at all.
  bool WasHeldAtOpen() const;
  // How far the project was read when it was opened (OpenMode).
  int32_t GetOpenMode() const { return openMode_; }
  // Whether its project database is open (a deleted project's, or one that failed, is not).
  bool IsDatabaseOpen() const;

  int32_t GetRenderID() const;
  void SetRenderID(int32_t id);
  // The notes as the project row holds them, while it is read: nothing is written.
  void SetStoredNotes(const std::string& notes) { notes_ = notes; }
  bool AppendLoadedTrack(std::shared_ptr<ITrack> track);
  std::shared_ptr<ITrack> GetTrackByID(int32_t id) const;
  std::shared_ptr<IClip> GetClipByID(int32_t id) const;
  void UpdateTransitionFlags();
  // The normalisation of every track after the project is opened for editing (with the load check).
  void UpdateAllTrackTimes();
  // The longest track's end; the project row is written when it changed.
  void UpdateDuration();

  // The manager's rename, delete and duplicate close and reopen the database under the timeline;
  // each answers whether its database changes were stored (see TimelineArchive). Each empties the
  // track list: a timeline that should show the project again is opened anew.
  void PrepareRename();
  bool SetNameAndPath(const std::string& name, const std::string& path);
  void CloseForDelete();
  void CloseForDuplicate();
  bool FixDuplicatedProject(const std::string& oldName, const std::string& newName);
  bool UpdateMediaReferences(const std::string& urlPairs, const std::string& signaturePairs);
  bool UpdateMediaReferences(const std::vector<std::pair<std::string, std::string>>& urlPairs,
                             const std::vector<std::pair<std::string, std::string>>& signaturePairs);
  void ClearRenderedURLs();
  void StoreProjectRow() override { WriteProjectRow(); }
  void SetTransientClip(const std::shared_ptr<IClip>& clip) override { transientClip_ = clip; }
  Time GetStoredDuration() const override;

 private:
  static Track* AsTrack(ITrack* track);
  void WriteProjectRow();

  mutable std::mutex nameMutex_;  // the render paths read the name from the media queue
  std::string name_;
  std::string path_;
  Time duration_;
  std::weak_ptr<IClip> transientClip_;
  std::vector<std::shared_ptr<ITrack>> tracks_;
  Timecode mode_;
  const int32_t openMode_;
  int32_t step_;
  int32_t timescale_;
  std::string notes_;
  bool flag_ = false;
  std::vector<uint8_t> icon_;
  std::string projectDate_;
  std::string modDate_;
  // Only the timeline holds it; tracks, clips and media keep weak references.
  std::shared_ptr<TimelineArchive> archive_;
  std::atomic<int32_t> renderID_{1};
  std::atomic<int64_t> changeCount_{0};
  double volume_ = 1.0;
};

}  // namespace TimelineModel
