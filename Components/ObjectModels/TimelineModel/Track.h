// A track of a timeline, bound to its project database (none for a track that lives in memory).
#pragma once

#include <memory>
#include <vector>

#include "Components/ObjectModels/TimelineModel/ITrack.h"

namespace TimelineModel {

class TimelineArchive;

class Track : public ITrack {
 public:
  Track(TrackType type, std::weak_ptr<TimelineArchive> archive, Timecode mode);
  ~Track() override;

  TrackType GetTrackType() const override { return type_; }
  bool IsAudioTrack() const override { return audio_; }
  double GetVolume() const override { return volume_; }
  void SetVolume(double volume, bool save) override;
  Time GetDuration() const override;
  int32_t GetClipCount() const override { return static_cast<int32_t>(clips_.size()); }
  std::shared_ptr<IClip> GetClip(int32_t index) const override;
  std::shared_ptr<IClip> GetClipAtTime(Time t) const override;
  int32_t GetClipIndexAtTime(Time t) const override;
  int32_t GetClipIndex(const IClip* clip) const override;
  std::shared_ptr<IClip> GetPreviousClip(const IClip* clip) const override;
  std::shared_ptr<IClip> GetNextClip(const IClip* clip) const override;
  int32_t GetClipCountOfType(LibraryModel::AssetType type) const override;
  bool CanSplitClipAtTime(Time t) const override;
  void SetTimecode(Timecode mode) override;
  bool ContainsClip(const IClip* clip) const override { return GetClipIndex(clip) >= 0; }
  bool HasClipInRange(Time start, Time duration) const override { return GetClipInRange(start, duration) != nullptr; }
  std::shared_ptr<IClip> GetClipInRange(Time start, Time duration) const override;
  bool HasUnrenderedClips() const override;
  bool NeedsRenderAtTime(Time t) const override;
  void SuspendArchiveWrites(bool suspend) override;
  Time GetSnapTime(Time t, Time tolerance, const IClip* exclude) const override;

  void SetTrackID(int32_t id) { trackID_ = id; }
  int32_t GetTrackID() const { return trackID_; }
  void SetTrackIndex(int32_t index) { trackIndex_ = index; }
  int32_t GetTrackIndex() const { return trackIndex_; }
  Timecode GetTimecode() const { return mode_; }
  std::weak_ptr<TimelineArchive> GetArchive() const { return archive_; }

  // For the database load: appended as stored, without time checks or writes.
  bool AppendLoadedClip(std::shared_ptr<IClip> clip);
  // Marks every clip next to a transition (written with the clip's next save).
  void UpdateTransitionFlags();
  std::shared_ptr<IClip> GetClipByID(int32_t id) const;
  // Before the first clip whose raw start value is not smaller; no write.
  void InsertClipByStartTime(std::shared_ptr<IClip> clip);
  // Takes the clip out and deletes its rows.
  void EraseClip(const IClip* clip);
  // Moves every clip that starts at or after `from` (every clip for 0) by delta ticks, shifts their
  // rows with one statement and has the timeline recompute its duration.
  void ShiftClips(Time from, int64_t delta);

 private:
  static bool IsTransition(const IClip& clip) { return clip.GetAssetType() == LibraryModel::atVTransition; }
  static bool IsUnrenderedScene(const IClip& clip);

  int32_t trackID_ = -1;
  int32_t trackIndex_ = -1;
  TrackType type_;
  bool audio_;
  std::vector<std::shared_ptr<IClip>> clips_;
  std::weak_ptr<TimelineArchive> archive_;
  Timecode mode_;
  int32_t step_;
  int32_t timescale_;
  double volume_ = 1.0;
};

}  // namespace TimelineModel
