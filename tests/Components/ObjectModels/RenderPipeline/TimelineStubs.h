// Do-nothing bases of the timeline interfaces, so a test's fake timeline says only what it uses.
#pragma once

#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"

namespace RenderModelTest {

using namespace TimelineModel;

// Answers IClip with empty values and drops what is set, so a fake derived from it overrides just
// the calls its test needs. Returning {} gives false, 0, an empty string, a null pointer or a
// default-constructed value, depending on the return type. Nothing is stored, so a setter has no
// effect on the matching getter. With override, the compiler rejects a method whose signature no
// longer matches the interface.
class ClipStub : public IClip {
 public:
  // The same 0 for every plain stub, so fakes that are told apart by ID need their own.
  int32_t GetClipID() const override { return {}; }
  std::string GetAssetURL() const override { return {}; }
  std::string GetAssetTitle() const override { return {}; }
  std::shared_ptr<LibraryModel::IAsset> GetAsset() const override { return {}; }
  // The zero value of the type, which may also stand for a real kind of asset. It does not look at
  // GetAsset, so a fake whose kind matters overrides both and keeps them in agreement.
  LibraryModel::AssetType GetAssetType() const override { return {}; }
  bool IsREZScene() const override { return {}; }
  int32_t GetIconSize() const override { return {}; }
  LibraryModel::IconBytes GetIcon() const override { return {}; }
  // Start and duration are both default-constructed, so several plain stubs do not follow one
  // another in time. A fake placed on a track overrides the two together.
  Time GetStartTime() const override { return {}; }
  Time GetDuration() const override { return {}; }
  // Goes with GetMedia: 0 and null agree. A fake that overrides the getter alone still looks empty
  // to code that loops up to the count.
  int32_t GetMediaCount() const override { return {}; }
  std::shared_ptr<IMedia> GetMedia(int32_t index) const override { return {}; }
  bool HasInfiniteDuration() const override { return {}; }
  bool HasRenderedURL() const override { return {}; }
  void ClearRenderedURL() override {}
  // The flag is dropped: HasTransitionIn stays false after this call, and the outgoing side
  // behaves the same way.
  void SetHasTransitionIn(bool has) override {}
  void SetHasTransitionOut(bool has) override {}
  bool HasTransitionIn() const override { return {}; }
  bool HasTransitionOut() const override { return {}; }
  std::string GetIMGXML() override { return {}; }
  void SetIMGXML(const std::string& xml, bool save, bool keepRender) override {}
  // Returns false and leaves result as the caller passed it.
  bool GetPanAndZoom(PanAndZoom& result) override { return {}; }
  void SetMediaStartAndDuration(Time start, Time duration) override {}
  std::shared_ptr<IMedia> GetDisplayMedia() const override { return {}; }
  std::shared_ptr<IMedia> GetContentMedia() const override { return {}; }
  std::shared_ptr<IMedia> GetFirstPlaceholderMedia() const override { return {}; }
  // Both placeholder counts are 0 and the placeholder getters give null, as for a clip that has
  // none.
  int32_t GetPlaceholderCount() const override { return {}; }
  std::shared_ptr<IMedia> GetPlaceholderMedia(int32_t n) const override { return {}; }
  int32_t GetFilledPlaceholderCount() const override { return {}; }
  std::shared_ptr<IMedia> GetFirstFilledPlaceholderMedia() const override { return {}; }
  void ResetPlaceholderMedia(int32_t n, bool save) override {}
  std::shared_ptr<IClip> Clone() const override { return {}; }
  // 0, not the 1 of normal playback, so a fake whose speed is used as a factor or divisor has to
  // override it.
  double GetSpeed() const override { return {}; }
  bool IsBlankVideo() const override { return {}; }
  Time GetMaxMediaStartTime(const std::shared_ptr<IMedia>& media) const override { return {}; }
  void SetTimecode(Timecode mode) override {}
};

// Behaves as a track without clips: counts are 0, lookups give null, and edits do nothing and
// report false or null. A fake that holds clips overrides the count and the getters together,
// since they share no list here.
class TrackStub : public ITrack {
 public:
  // The zero value of the enum. IsAudioTrack does not derive its answer from it, so a fake audio
  // track overrides both.
  TrackType GetTrackType() const override { return {}; }
  bool IsAudioTrack() const override { return {}; }
  // 0 means silence, so a fake track whose sound is to be heard needs a volume of its own.
  double GetVolume() const override { return {}; }
  void SetVolume(double volume, bool save) override {}
  Time GetDuration() const override { return {}; }
  int32_t GetClipCount() const override { return {}; }
  std::shared_ptr<IClip> GetClip(int32_t index) const override { return {}; }
  std::shared_ptr<IClip> GetClipAtTime(Time t) const override { return {}; }
  // 0 is also the index of a first clip, although GetClip(0) gives null. The same holds for
  // GetClipIndex; override them where a position is used.
  int32_t GetClipIndexAtTime(Time t) const override { return {}; }
  int32_t GetClipIndex(const IClip* clip) const override { return {}; }
  std::shared_ptr<IClip> GetPreviousClip(const IClip* clip) const override { return {}; }
  std::shared_ptr<IClip> GetNextClip(const IClip* clip) const override { return {}; }
  bool IsAdjoiningPrevious(int32_t index) const override { return {}; }
  bool IsAdjoiningNext(int32_t index) const override { return {}; }
  int32_t GetClipCountOfType(LibraryModel::AssetType type) const override { return {}; }
  std::shared_ptr<IClip> CreateClip(std::shared_ptr<LibraryModel::IAsset> asset) override { return {}; }
  std::shared_ptr<IClip> CreateClipWithDuration(std::shared_ptr<LibraryModel::IAsset> asset, Time duration) override { return {}; }
  std::shared_ptr<IClip> CreateClipFromClipMedia(const std::shared_ptr<IClip>& source) override { return {}; }
  bool CanInsertClip(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IClip>& before) const override { return {}; }
  // The pointers come by value and are released on return, so the stub does not keep a clip alive.
  bool InsertClip(std::shared_ptr<IClip> clip, std::shared_ptr<IClip> before) override { return {}; }
  bool RemoveClip(std::shared_ptr<IClip> clip) override { return {}; }
  bool MoveClip(std::shared_ptr<IClip> clip, std::shared_ptr<IClip> before) override { return {}; }
  bool IsSameClipKind(const std::shared_ptr<IClip>& a, const std::shared_ptr<IClip>& b) const override { return {}; }
  void ReplaceClip(std::shared_ptr<IClip> newClip, std::shared_ptr<IClip> oldClip, bool keepDuration) override {}
  bool InsertClipAtTime(std::shared_ptr<IClip> clip, Time start) override { return {}; }
  bool MoveClipToTime(std::shared_ptr<IClip> clip, Time start) override { return {}; }
  bool CanSplitClipAtTime(Time t) const override { return {}; }
  std::shared_ptr<IClip> SplitClipAtTime(Time t) override { return {}; }
  // Gives a Time where the other Can calls of this class give a bool, so {} is a
  // default-constructed Time here and not a plain no.
  Time CanTrimClip(const std::shared_ptr<IClip>& clip, int32_t position, int32_t direction) const override { return {}; }
  bool TrimClip(const std::shared_ptr<IClip>& clip, int32_t position, int32_t direction, Time amount) override { return {}; }
  bool SetClipDuration(const std::shared_ptr<IClip>& clip, Time duration) override { return {}; }
  bool ChangeSpeed(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media, bool speedOnly, double speed) override { return {}; }
  bool SetMediaStartTime(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media, Time start) override { return {}; }
  std::shared_ptr<IClip> DuplicateClip(const std::shared_ptr<IClip>& clip) override { return {}; }
  void SetTimecode(Timecode mode) override {}
  bool ContainsClip(const IClip* clip) const override { return {}; }
  bool HasClipInRange(Time start, Time duration) const override { return {}; }
  std::shared_ptr<IClip> GetClipInRange(Time start, Time duration) const override { return {}; }
  bool HasUnrenderedClips() const override { return {}; }
  bool NeedsRenderAtTime(Time t) const override { return {}; }
  void ReservedNoOp() override {}
  void SuspendArchiveWrites(bool suspend) override {}
  // Gives a default-constructed Time and not t, so a caller that snaps through a plain stub does
  // not get its own time back.
  Time GetSnapTime(Time t, Time tolerance, const IClip* exclude) const override { return {}; }
  Time GetNearestEdgeTime(Time t) const override { return {}; }
};

// Behaves as a project with no tracks, no undo steps and no transactions. Its parts are
// independent of each other: a fake that supplies tracks also has to supply the counts, the
// lookups by type and the duration that go with them.
class TimelineStub : public ITimeline {
 public:
  std::string GetTimelineName() const override { return {}; }
  // The same 0 on each call, so a fake whose render IDs must differ needs a counter.
  int32_t GetNextRenderID() override { return {}; }
  std::string GetName() const override { return {}; }
  std::string GetPath() const override { return {}; }
  int32_t GetMissingMediaCount() override { return {}; }
  // Not worked out from the tracks, and not changed by SetDuration below.
  Time GetDuration() const override { return {}; }
  Timecode GetTimecode() const override { return {}; }
  void SetTimecode(Timecode mode) override {}
  int32_t GetTrackCount() const override { return {}; }
  std::shared_ptr<ITrack> GetTrack(int32_t index) const override { return {}; }
  int32_t GetTrackCountOfType(TrackType type) const override { return {}; }
  std::shared_ptr<ITrack> GetTrackOfType(TrackType type, int32_t n) const override { return {}; }
  int32_t GetTrackIndexOfType(TrackType type, const ITrack* track) const override { return {}; }
  std::shared_ptr<ITrack> CreateTrack(TrackType type) override { return {}; }
  bool InsertTrack(std::shared_ptr<ITrack> track, const ITrack* before) override { return {}; }
  bool RemoveTrack(const ITrack* track) override { return {}; }
  void SetFlag(bool flag) override {}
  bool GetFlag() const override { return {}; }
  bool HasUnrenderedClips() const override { return {}; }
  bool NeedsRenderAtTime(Time t) const override { return {}; }
  std::shared_ptr<ITrack> GetTrackForClip(const IClip* clip) const override { return {}; }
  bool CanSplitAtTime(Time t) const override { return {}; }
  // False, with nothing recorded. Commit and rollback also report false, whether or not a
  // transaction was begun before.
  bool BeginTransaction(const std::string& name, Time currentTime, const std::shared_ptr<IClip>& clip) override { return {}; }
  bool CommitTransaction(Time currentTime, const std::shared_ptr<IClip>& clip) override { return {}; }
  bool RollbackTransaction() override { return {}; }
  bool CanUndo() const override { return {}; }
  bool CanRedo() const override { return {}; }
  int32_t GetUndoCount() const override { return {}; }
  int32_t GetRedoCount() const override { return {}; }
  // False, with time and clip left as the caller passed them, in line with CanUndo and the count
  // of 0. Redo does the same.
  bool Undo(Time& time, std::shared_ptr<IClip>& clip) override { return {}; }
  bool Redo(Time& time, std::shared_ptr<IClip>& clip) override { return {}; }
  int32_t GetIconSize() const override { return {}; }
  std::vector<uint8_t> GetIcon() const override { return {}; }
  std::string GetProjectDate() const override { return {}; }
  std::string GetModDate() const override { return {}; }
  std::string GetNotes() const override { return {}; }
  void SetIcon(int32_t size, const uint8_t* bytes) override {}
  // The one method of the three stubs that reports success. The text is still not kept, so
  // GetNotes stays empty.
  bool SetNotes(const std::string& notes) override { return true; }
  void SetDuration(Time duration) override {}
  Time GetSnapTime(Time t, Time tolerance, int32_t trackIndex, const IClip* exclude) const override { return {}; }
  Time GetNearestEditPoint(Time a, Time b, bool primaryOnly) const override { return {}; }
  // Stays 0 however often IncrementChangeCount runs, so a fake for code that watches for changes
  // overrides both.
  int64_t GetChangeCount() const override { return {}; }
  void IncrementChangeCount() override {}
  bool IsAssetURLUsed(const std::string& url) const override { return {}; }
  double GetVolume() const override { return {}; }
  void SetVolume(double volume, bool save) override {}
  void SetProjectDate(const std::string& date) override {}
  void SetModDate(const std::string& date) override {}
};

}  // namespace RenderModelTest
