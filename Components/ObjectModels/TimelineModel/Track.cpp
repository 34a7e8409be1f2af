// A track's structure and read-only queries, and the members the load and undo replay use.
#include "Components/ObjectModels/TimelineModel/Track.h"

#include <algorithm>

#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/TickMath.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

using namespace LibraryModel;

namespace {

// Types 1, 2 and 4 (the bits of 0x16) are audio tracks.
bool IsAudioType(TrackType type) {
  const auto bit = static_cast<uint32_t>(type);
  // Bits 1, 2 and 4 are set in 0x16, so type 3 gives (0x16 >> 3) & 1 = 0 and is not audio. The
  // bound comes first because a shift by the width of the operand or more is undefined, and it
  // also rejects a negative value, which turns into a large unsigned one.
  return bit <= 4 && ((0x16u >> bit) & 1u) != 0;
}


}  // namespace

// step_ and timescale_ are derived from the mode and cached, so whatever changes mode_ must
// refresh both, as SetTimecode does. audio_ is settled here once from the type.
Track::Track(TrackType type, std::weak_ptr<TimelineArchive> archive, Timecode mode)
    : type_(type),
      audio_(IsAudioType(type)),
      archive_(std::move(archive)),
      mode_(mode),
      step_(Time::GetTimeStep(mode)),
      timescale_(Time::GetTimeScale(mode)) {}

Track::~Track() = default;

void Track::SetVolume(double volume, bool save) {
  volume_ = volume;
  if (!save) return;
  if (std::shared_ptr<TimelineArchive> archive = archive_.lock()) archive->WriteTrackVolume(*this);
}

Time Track::GetDuration() const {
  // The last list entry is taken to end last, which rests on start order without overlaps. Gaps
  // between clips count towards the length.
  if (clips_.empty()) return Time(0, timescale_);
  const IClip& last = *clips_.back();
  return last.GetStartTime() + last.GetDuration();
}

std::shared_ptr<IClip> Track::GetClip(int32_t index) const {
  // Callers lean on this range check: index -1 (before the first clip) and the clip count (after
  // the last, or a failed time lookup) both become null.
  if (index < 0 || index >= GetClipCount()) return nullptr;
  return clips_[index];
}

std::shared_ptr<IClip> Track::GetClipAtTime(Time t) const { return GetClip(GetClipIndexAtTime(t)); }

int32_t Track::GetClipIndexAtTime(Time t) const {
  for (size_t i = 0; i < clips_.size(); ++i) {
    const Time start = clips_[i]->GetStartTime();
    // The start is inclusive and the end exclusive: with clips 0-100 and 100-200, time 100 belongs
    // to the second. A clip of zero length is never found.
    if (start <= t && start + clips_[i]->GetDuration() > t) return static_cast<int32_t>(i);
  }
  // A miss is the clip count here, not -1 as in GetClipIndex.
  return GetClipCount();
}

int32_t Track::GetClipIndex(const IClip* clip) const {
  if (!clip) return -1;
  // Between edits the list is in start order: the clip is among those with its start.
  const int64_t start = clip->GetStartTime().value;
  // Lower bound search: with starts 0, 100, 100, 250 and a wanted start of 100, low ends at 1, the
  // first of the equals, and the scan below tells them apart by address.
  size_t low = 0;
  size_t high = clips_.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (clips_[middle]->GetStartTime().value < start) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  for (size_t i = low; i < clips_.size() && clips_[i]->GetStartTime().value == start; ++i) {
    if (clips_[i].get() == clip) return static_cast<int32_t>(i);
  }
  // Not there: a clip of another track, or a list out of order in the middle of an edit.
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].get() == clip) return static_cast<int32_t>(i);
  }
  return -1;
}

std::shared_ptr<IClip> Track::GetPreviousClip(const IClip* clip) const {
  const int32_t index = GetClipIndex(clip);
  // A null clip or one not on the track stands for the end of the list, so the last clip precedes
  // it.
  if (index < 0) return clips_.empty() ? nullptr : clips_.back();
  return GetClip(index - 1);
}

std::shared_ptr<IClip> Track::GetNextClip(const IClip* clip) const {
  // Null means the start of the list here, while a clip not on the track has no next one.
  if (!clip) return GetClip(0);
  const int32_t index = GetClipIndex(clip);
  return index < 0 ? nullptr : GetClip(index + 1);
}

int32_t Track::GetClipCountOfType(AssetType type) const {
  return static_cast<int32_t>(
      std::count_if(clips_.begin(), clips_.end(), [type](const auto& clip) { return clip->GetAssetType() == type; }));
}

bool Track::CanSplitClipAtTime(Time t) const {
  const Time at = Time::RoundToStep(t, step_);
  const std::shared_ptr<IClip> clip = GetClipAtTime(at);
  if (!clip) return false;
  const AssetType type = clip->GetAssetType();
  const std::shared_ptr<IAsset> asset = clip->GetAsset();
  const bool splittable = type == atVideo || type == atPhoto || type == atAudio || type == atTitle ||
                          (asset && asset->GetTitle().find("PiP") != std::string::npos);
  if (!splittable) return false;
  // Both halves must keep the minimum. If that were 3 frames, a clip of 10 frames from 0 could be
  // split at frames 3 to 7. The product is widened to 64 bits before multiplying.
  const Time minimum(int64_t{PI_Timeline_GetMinimumClipFrames()} * step_, timescale_);
  const Time start = clip->GetStartTime();
  return at >= start + minimum && at <= start + clip->GetDuration() - minimum;
}

void Track::SetTimecode(Timecode mode) {
  mode_ = mode;
  step_ = Time::GetTimeStep(mode);
  timescale_ = Time::GetTimeScale(mode);
  for (const std::shared_ptr<IClip>& clip : clips_) clip->SetTimecode(mode);
  // The pass measures with step_ and timescale_, so they and the clips change first. A start of 0
  // covers every clip.
  UpdateTimesForAllClips(Time(0, 600), false);
}

std::shared_ptr<IClip> Track::GetClipInRange(Time start, Time duration) const {
  const Time end = start + duration;
  for (const std::shared_ptr<IClip>& clip : clips_) {
    const Time s = clip->GetStartTime();
    const Time e = s + clip->GetDuration();
    if ((s >= start && s <= end) || (e > start && e < end) || (s < start && e > end)) return clip;
  }
  return nullptr;
}

bool Track::IsUnrenderedScene(const IClip& clip) {
  return clip.IsREZScene() && clip.HasInfiniteDuration() && !clip.HasRenderedURL();
}

bool Track::HasUnrenderedClips() const {
  return std::any_of(clips_.begin(), clips_.end(), [](const auto& clip) { return IsUnrenderedScene(*clip); });
}

bool Track::NeedsRenderAtTime(Time t) const {
  const std::shared_ptr<IClip> clip = GetClipAtTime(t);
  if (!clip) return false;
  if (IsUnrenderedScene(*clip)) return true;
  if (!IsTransition(*clip)) return false;
  // A transition is drawn from both neighbours.
  const std::shared_ptr<IClip> before = GetPreviousClip(clip.get());
  if (before && IsUnrenderedScene(*before)) return true;
  const std::shared_ptr<IClip> after = GetNextClip(clip.get());
  return after && IsUnrenderedScene(*after);
}

void Track::SuspendArchiveWrites(bool suspend) {
  if (std::shared_ptr<TimelineArchive> archive = archive_.lock()) archive->SuspendWrites(suspend);
}

Time Track::GetSnapTime(Time t, Time tolerance, const IClip* exclude) const {
  // Raw values: the times share the track's timescale.
  for (const std::shared_ptr<IClip>& clip : clips_) {
    // Without this, a clip already on the track could snap to its own edges.
    if (clip.get() == exclude) continue;
    const Time start = clip->GetStartTime();
    const Time end = start + clip->GetDuration();
    // The first match in list order wins, not the nearest: for t 100 and tolerance 10, a clip 0-95
    // returns 95 even if the next starts at 101. A tolerance of 0 matches nothing.
    if (TickDistance(start.value, t.value) < tolerance.value) return start;
    if (TickDistance(end.value, t.value) < tolerance.value) return end;
    // Clips after the first one that ends beyond t are not examined.
    if (end.value > t.value) break;
  }
  // A value of -1 means no edge was close enough; 0 is a valid snap time.
  return Time(-1, timescale_);
}

bool Track::AppendLoadedClip(std::shared_ptr<IClip> clip) {
  clips_.push_back(std::move(clip));
  // Loaded clips bypass PutAt and its marks, so the next pass has to look at all of them.
  everyClip_ = true;
  return true;
}

void Track::UpdateTransitionFlags() {
  for (size_t i = 0; i < clips_.size(); ++i) {
    IClip& clip = *clips_[i];
    if (IsTransition(clip)) continue;
    // Both flags are written even when false, which clears marks left from an earlier neighbour.
    clip.SetHasTransitionOut(i + 1 < clips_.size() && IsTransition(*clips_[i + 1]));
    clip.SetHasTransitionIn(i > 0 && IsTransition(*clips_[i - 1]));
  }
}

std::shared_ptr<IClip> Track::GetClipByID(int32_t id) const {
  for (const std::shared_ptr<IClip>& clip : clips_) {
    if (clip->GetClipID() == id) return clip;
  }
  return nullptr;
}

void Track::InsertClipByStartTime(std::shared_ptr<IClip> clip) {
  const int64_t start = clip->GetStartTime().value;
  const auto at = std::find_if(clips_.begin(), clips_.end(),
                               [start](const auto& other) { return other->GetStartTime().value >= start; });
  PutAt(static_cast<size_t>(at - clips_.begin()), std::move(clip));
}

void Track::EraseClip(const IClip* clip) {
  const int32_t index = GetClipIndex(clip);
  if (index < 0) return;
  // This reference keeps the clip alive after it leaves the list, until its rows are deleted.
  const std::shared_ptr<IClip> erased = clips_[index];
  TakeAt(static_cast<size_t>(index));
  std::shared_ptr<TimelineArchive> archive = archive_.lock();
  Clip* concrete = dynamic_cast<Clip*>(erased.get());
  if (archive && concrete) archive->DeleteClip(*concrete);
}

void Track::ShiftClips(Time from, int64_t delta) {
  if (delta == 0) return;
  bool moved = false;
  for (const std::shared_ptr<IClip>& clip : clips_) {
    const Time start = clip->GetStartTime();
    // The comparison uses the starts before the move: from 300 with delta 50, starts 0, 300, 500
    // become 0, 350, 550.
    if (from.value != 0 && start.value < from.value) continue;
    if (auto* concrete = dynamic_cast<Clip*>(clip.get())) {
      // The clips move together: only the first one moved may no longer meet the clip before it.
      if (!moved) Touch(concrete);
      concrete->SetStartTime(Time(start.value + delta, start.timescale));
      moved = true;
    }
  }
  if (!moved) return;
  if (std::shared_ptr<TimelineArchive> archive = archive_.lock()) archive->ShiftClipRows(*this, from, delta);
  UpdateTimelineDuration();
}

void Track::UpdateTimelineDuration() {
  if (std::shared_ptr<TimelineArchive> archive = archive_.lock()) {
    archive->UpdateTimelineDuration();
  } else if (durationChanged_) {
    durationChanged_();
  }
}

}  // namespace TimelineModel
