// A track of a timeline, bound to its project database (none for a track that lives in memory).
#pragma once

#include <functional>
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

  // Editing rules (TrackInsertion.cpp, TrackRemoval.cpp, TrackTrim.cpp, TrackDuplication.cpp).
  bool IsAdjoiningPrevious(int32_t index) const override;
  bool IsAdjoiningNext(int32_t index) const override;
  std::shared_ptr<IClip> CreateClip(std::shared_ptr<LibraryModel::IAsset> asset) override;
  std::shared_ptr<IClip> CreateClipWithDuration(std::shared_ptr<LibraryModel::IAsset> asset, Time duration) override;
  std::shared_ptr<IClip> CreateClipFromClipMedia(const std::shared_ptr<IClip>& source) override;
  bool CanInsertClip(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IClip>& before) const override;
  bool InsertClip(std::shared_ptr<IClip> clip, std::shared_ptr<IClip> before) override;
  bool RemoveClip(std::shared_ptr<IClip> clip) override;
  bool MoveClip(std::shared_ptr<IClip> clip, std::shared_ptr<IClip> before) override;
  bool IsSameClipKind(const std::shared_ptr<IClip>& a, const std::shared_ptr<IClip>& b) const override;
  void ReplaceClip(std::shared_ptr<IClip> newClip, std::shared_ptr<IClip> oldClip, bool keepDuration) override;
  bool InsertClipAtTime(std::shared_ptr<IClip> clip, Time start) override;
  bool MoveClipToTime(std::shared_ptr<IClip> clip, Time start) override;
  std::shared_ptr<IClip> SplitClipAtTime(Time t) override;
  Time CanTrimClip(const std::shared_ptr<IClip>& clip, int32_t position, int32_t direction) const override;
  bool TrimClip(const std::shared_ptr<IClip>& clip, int32_t position, int32_t direction, Time amount) override;
  bool SetClipDuration(const std::shared_ptr<IClip>& clip, Time duration) override;
  bool ChangeSpeed(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media, bool speedOnly,
                   double speed) override;
  bool SetMediaStartTime(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media,
                         Time start) override;
  std::shared_ptr<IClip> DuplicateClip(const std::shared_ptr<IClip>& clip) override;
  void ReservedNoOp() override {}
  Time GetNearestEdgeTime(Time t) const override;

  // A transition between the clip before `before` (the last clip when empty) and `before`; each
  // neighbour gives up half its length. False when it does not fit.
  bool InsertTransition(std::shared_ptr<IClip> transition, std::shared_ptr<IClip> before);
  // A transition comes off; its neighbours get their halves back.
  bool RemoveTransition(std::shared_ptr<IClip> transition);
  // Moves and resizes the input media of a scene clip along with the clip; writes nothing.
  void AdjustSceneInputs(IClip& clip, Time startDelta, Time durationDelta);
  // Restores the track's invariants for the clips from `from` on (see ITrack). loadCheck also
  // drops the broken blank clips that old projects stored. Skipped while an edit is under way.
  void UpdateTimesForAllClips(Time from, bool loadCheck);
  // The pass that ends an edit: the same repairs, over the clips from `from` on that the edit
  // changed, put on the list or gave a new neighbour, and the clips after them that no longer
  // meet the clip before. Every clip after a load, a change of mode or an outside change.
  void NormaliseEdit(Time from);
  // Repairs impossible media times, stale rendered movies and fades that do not fit.
  void ValidateClipMedia(IClip& clip);
  // The next clip continues this clip's source where its media ends (within two frames).
  bool IsContinuedByNextClip(const IClip& clip) const;
  void AlignNextClipMedia(const IClip& clip);
  bool ApplyMediaStartTime(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media, Time start,
                           bool propagate);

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
  // A track without a project database has no one to tell the timeline of its changes: the
  // timeline that holds it gives it this, to recompute its duration when the clips change.
  void SetDurationChangedHook(std::function<void()> hook) { durationChanged_ = std::move(hook); }

 private:
  static bool IsTransition(const IClip& clip) { return clip.GetAssetType() == LibraryModel::atVTransition; }
  static bool IsUnrenderedScene(const IClip& clip);

  // The later and earlier of two times (compared in the first one's timescale).
  static Time Larger(Time a, Time b) { return a < b ? b : a; }
  static Time Smaller(Time a, Time b) { return b < a ? b : a; }
  // Times of the track's timescale.
  Time At(int64_t ticks) const { return Time(ticks, timescale_); }
  Time Frames(int64_t count) const { return Time(count * step_, timescale_); }
  Time OneSecond() const { return Time(timescale_, timescale_); }
  // The plain setters of the concrete clip; nothing is written. The clip is marked for the pass.
  void SetStart(IClip& clip, Time start);
  void SetLength(IClip& clip, Time duration);
  void SetSpeedOf(IClip& clip, double speed);
  // A clip whose times, length or media the edit changes, or that gets a new neighbour before it.
  void Touch(const IClip* clip) { touched_.push_back(clip); }
  // The list changes, with the marks they need.
  void PutAt(size_t index, std::shared_ptr<IClip> clip);
  void TakeAt(size_t index);
  // The list places of the marked clips still on the track and of the clips after them, in order.
  std::vector<size_t> TouchedPlaces() const;
  void NormaliseClips(Time from, bool loadCheck, bool everyClip);
  // Row insert (with the media rows), update and delete of a clip through the project database.
  void InsertClipRow(IClip& clip);
  void UpdateClipRow(IClip& clip, bool withMedia);
  void DeleteClipRow(IClip& clip);
  // Takes the first entry holding the clip off the list; false when there is none.
  bool TakeOff(const IClip* clip);
  // `opening`: the pass of a project just read, which changes no clip's length.
  void ValidateClipMedia(IClip& clip, const IClip* previous, bool opening);
  Time MediaEnd(const IMedia& media) const;
  // The source time that a length of the timeline shows at the media's speed (none for a still).
  Time SourceSpan(const IMedia& media, Time onTimeline) const;
  std::shared_ptr<LibraryModel::IAsset> GetBlankVideoAsset() const;
  // Has the timeline recompute its duration: through the project database, or the hook without one.
  void UpdateTimelineDuration();

  int32_t trackID_ = -1;
  int32_t trackIndex_ = -1;
  TrackType type_;
  bool audio_;
  std::vector<std::shared_ptr<IClip>> clips_;
  std::weak_ptr<TimelineArchive> archive_;
  std::function<void()> durationChanged_;
  Timecode mode_;
  int32_t step_;
  int32_t timescale_;
  double volume_ = 1.0;
  // Set while an edit of several steps runs, so that its inner steps do not normalise; a plain
  // flag, so a nested insertion clears it for the rest of the outer edit as well.
  bool updating_ = false;
  // Clips marked since the last pass (compared by address only: a clip may have gone since), and
  // whether the next pass must look at every clip.
  std::vector<const IClip*> touched_;
  bool everyClip_ = true;
};

}  // namespace TimelineModel
