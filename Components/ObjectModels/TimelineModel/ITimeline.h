// One project held in memory: its tracks, timecode, project row values, undo units and the
// questions asked across all tracks (snapping, edit points, rendering needs, missing media).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/ProjectWriteError.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"
#include "Components/ObjectModels/TimelineModel/TrackType.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

class ITimeline : public PI_TimelineFiles {
 public:
  ~ITimeline() override = default;

  virtual std::string GetName() const = 0;  // empty for a temporary timeline
  virtual std::string GetPath() const = 0;
  virtual int32_t GetMissingMediaCount() = 0;
  virtual Time GetDuration() const = 0;
  virtual Timecode GetTimecode() const = 0;
  // Rescales every track; a change of frame rate cannot be undone (the history is cleared).
  virtual void SetTimecode(Timecode mode) = 0;
  virtual int32_t GetTrackCount() const = 0;
  virtual std::shared_ptr<ITrack> GetTrack(int32_t index) const = 0;
  virtual int32_t GetTrackCountOfType(TrackType type) const = 0;
  // The n-th track of the type in list order; (ttPrimaryVideo, 0) is the primary video track.
  virtual std::shared_ptr<ITrack> GetTrackOfType(TrackType type, int32_t n) const = 0;
  virtual int32_t GetTrackIndexOfType(TrackType type, const ITrack* track) const = 0;
  // A new track bound to this project; not inserted.
  virtual std::shared_ptr<ITrack> CreateTrack(TrackType type) = 0;
  // Before `before` (at the end when it is null or not found); renumbers and writes the tracks.
  virtual bool InsertTrack(std::shared_ptr<ITrack> track, const ITrack* before) = 0;
  virtual bool RemoveTrack(const ITrack* track) = 0;
  virtual void SetFlag(bool flag) = 0;
  virtual bool GetFlag() const = 0;
  virtual bool HasUnrenderedClips() const = 0;
  virtual bool NeedsRenderAtTime(Time t) const = 0;
  virtual std::shared_ptr<ITrack> GetTrackForClip(const IClip* clip) const = 0;
  virtual bool CanSplitAtTime(Time t) const = 0;

  // One user edit is one undo unit: begin, the track, clip and media operations, then commit.
  virtual bool BeginTransaction(const std::string& name, Time currentTime, const std::shared_ptr<IClip>& clip) = 0;
  virtual bool CommitTransaction(Time currentTime, const std::shared_ptr<IClip>& clip) = 0;
  virtual bool RollbackTransaction() = 0;
  virtual bool CanUndo() const = 0;
  virtual bool CanRedo() const = 0;
  virtual int32_t GetUndoCount() const = 0;
  virtual int32_t GetRedoCount() const = 0;
  // The time and clip of the unit's start (undo) or end (redo).
  virtual bool Undo(Time& time, std::shared_ptr<IClip>& clip) = 0;
  virtual bool Redo(Time& time, std::shared_ptr<IClip>& clip) = 0;
  // Why the last unit, undo or redo that could not be begun or committed failed, for the user;
  // none while the project stores every change.
  virtual ProjectWriteError GetLastWriteError() const { return {}; }
  // Stores the project's own row (duration, notes, dates) as the timeline has it now: after a
  // change made while its writes were suspended.
  virtual void StoreProjectRow() {}
  // A clip that lives in memory only for a while (written nowhere, taken out again): the stored
  // project row keeps the project's own length without it. Null when there is none.
  virtual void SetTransientClip(const std::shared_ptr<IClip>& clip) { (void)clip; }
  // The length the project row stores: the duration without the transient clip.
  virtual Time GetStoredDuration() const { return GetDuration(); }

  virtual int32_t GetIconSize() const = 0;
  virtual std::vector<uint8_t> GetIcon() const = 0;  // empty when there is none
  virtual std::string GetProjectDate() const = 0;
  virtual std::string GetModDate() const = 0;
  virtual std::string GetNotes() const = 0;
  virtual void SetIcon(int32_t size, const uint8_t* bytes) = 0;
  // Stores the notes with the project row; false, with the notes as they were, when the row could
  // not be written.
  virtual bool SetNotes(const std::string& notes) = 0;
  virtual void SetDuration(Time duration) = 0;

  // The clip edge that the track at trackIndex, or else the nearest track that can, snaps t to;
  // 0 for t <= 0 and a negative value when nothing snaps.
  virtual Time GetSnapTime(Time t, Time tolerance, int32_t trackIndex, const IClip* exclude) const = 0;
  // A cut (clip start) within [a, b] for drag and drop; 0 when a or b is not positive, -20 when none.
  virtual Time GetNearestEditPoint(Time a, Time b, bool primaryOnly) const = 0;
  // Counts writes to the project database; the player rebuilds when it differs from what it saw.
  virtual int64_t GetChangeCount() const = 0;
  virtual void IncrementChangeCount() = 0;
  virtual bool IsAssetURLUsed(const std::string& url) const = 0;
  virtual double GetVolume() const = 0;
  virtual void SetVolume(double volume, bool save) = 0;

  // Set by the project database when it reads the project row; nothing is written.
  virtual void SetProjectDate(const std::string& date) = 0;
  virtual void SetModDate(const std::string& date) = 0;
};

}  // namespace TimelineModel
