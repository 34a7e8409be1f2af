// How clips are made for a track and put on it, and the normalisation pass that ends every edit.
#include <algorithm>

#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Log/PI_Log.h"

namespace TimelineModel {

using namespace LibraryModel;

namespace {

constexpr const char* kBlankVideoTitle = "BlankVideo.mov";
// The length of the broken blank clips that old projects stored (two hours at 600).
constexpr int64_t kBrokenBlankDuration = 4320000;

}  // namespace

void Track::SetStart(IClip& clip, Time start) {
  Touch(&clip);
  if (auto* concrete = dynamic_cast<Clip*>(&clip)) concrete->SetStartTime(start);
}

void Track::SetLength(IClip& clip, Time duration) {
  Touch(&clip);
  if (auto* concrete = dynamic_cast<Clip*>(&clip)) concrete->SetDuration(duration);
}

void Track::SetSpeedOf(IClip& clip, double speed) {
  Touch(&clip);
  if (auto* concrete = dynamic_cast<Clip*>(&clip)) concrete->SetSpeed(speed);
}

void Track::PutAt(size_t index, std::shared_ptr<IClip> clip) {
  Touch(clip.get());
  if (index < clips_.size()) Touch(clips_[index].get());  // gets a new clip before it
  clips_.insert(clips_.begin() + static_cast<std::ptrdiff_t>(index), std::move(clip));
}

void Track::TakeAt(size_t index) {
  clips_.erase(clips_.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < clips_.size()) Touch(clips_[index].get());  // gets a new clip before it
}

std::vector<size_t> Track::TouchedPlaces() const {
  std::vector<const IClip*> marked = touched_;
  std::sort(marked.begin(), marked.end());
  marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
  std::vector<size_t> places;
  // By address only: a marked clip that has gone since may share its address with a new one,
  // which is then merely looked at once more.
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (!std::binary_search(marked.begin(), marked.end(), clips_[i].get())) continue;
    if (places.empty() || places.back() != i) places.push_back(i);
    if (i + 1 < clips_.size()) places.push_back(i + 1);
  }
  return places;
}

void Track::InsertClipRow(IClip& clip) {
  std::shared_ptr<TimelineArchive> archive = archive_.lock();
  auto* concrete = dynamic_cast<Clip*>(&clip);
  if (archive && concrete) archive->InsertClip(*concrete, *this);
}

void Track::UpdateClipRow(IClip& clip, bool withMedia) {
  std::shared_ptr<TimelineArchive> archive = archive_.lock();
  auto* concrete = dynamic_cast<Clip*>(&clip);
  if (archive && concrete) archive->UpdateClip(*concrete, withMedia);
}

void Track::DeleteClipRow(IClip& clip) {
  std::shared_ptr<TimelineArchive> archive = archive_.lock();
  auto* concrete = dynamic_cast<Clip*>(&clip);
  if (archive && concrete) archive->DeleteClip(*concrete);
}

bool Track::TakeOff(const IClip* clip) {
  const int32_t index = GetClipIndex(clip);
  if (index < 0) return false;
  TakeAt(static_cast<size_t>(index));
  return true;
}

std::shared_ptr<IAsset> Track::GetBlankVideoAsset() const {
  const std::shared_ptr<IAssetLibraryAccess> library = GetAssetLibraryAccess();
  return library ? library->GetAssetForTitle(kBlankVideoTitle) : nullptr;
}

std::shared_ptr<IClip> Track::CreateClip(std::shared_ptr<IAsset> asset) {
  return std::make_shared<Clip>(std::move(asset), archive_, mode_, true);
}

std::shared_ptr<IClip> Track::CreateClipWithDuration(std::shared_ptr<IAsset> asset, Time duration) {
  std::shared_ptr<IClip> clip = CreateClip(std::move(asset));
  SetLength(*clip, duration);
  if (std::shared_ptr<IMedia> media = clip->GetMedia(0)) media->SetDuration(duration);
  return clip;
}

std::shared_ptr<IClip> Track::CreateClipFromClipMedia(const std::shared_ptr<IClip>& source) {
  const std::shared_ptr<IMedia> content = source ? source->GetContentMedia() : nullptr;
  if (!content || !content->GetAsset()) return nullptr;
  std::shared_ptr<IClip> clip = CreateClip(content->GetAsset());
  if (std::shared_ptr<IMedia> media = clip->GetContentMedia()) {
    media->SetStartTime(content->GetStartTime());
    media->SetDuration(content->GetDuration());
    media->SetVolume(1.0);
  }
  SetStart(*clip, source->GetStartTime());
  SetLength(*clip, source->GetDuration());
  return clip;
}

bool Track::CanInsertClip(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IClip>& before) const {
  if (!clip || !IsTransition(*clip)) return true;
  if (clips_.empty() || ContainsClip(clip.get())) return false;
  // A transition placed before a clip of another track would have no list place to go to.
  if (before && GetClipIndex(before.get()) < 0) return false;
  const std::shared_ptr<IClip> prev = before ? GetPreviousClip(before.get()) : clips_.back();
  const std::shared_ptr<IClip>& next = before;
  if ((prev && IsTransition(*prev)) || (next && IsTransition(*next))) return false;
  if (prev && prev->GetDuration() < Frames(6)) return false;
  if (next && next->GetDuration() < Frames(6)) return false;
  return true;
}

bool Track::InsertClip(std::shared_ptr<IClip> clip, std::shared_ptr<IClip> before) {
  if (!clip) return false;
  if (IsTransition(*clip)) return InsertTransition(std::move(clip), std::move(before));
  if (audio_) return false;
  // A second list entry of one clip would corrupt every later edit.
  if (ContainsClip(clip.get())) return false;

  updating_ = true;
  bool inserted = false;
  const int32_t index = before ? GetClipIndex(before.get()) : GetClipCount();
  if (index < 0) {
    // `before` is not on this track: nothing is inserted.
  } else if (before && IsTransition(*before)) {
    // The clip takes the transition's place; the transition goes back after it.
    const std::shared_ptr<IClip> transition = before;
    const std::shared_ptr<IClip> next = GetNextClip(transition.get());
    RemoveClip(transition);
    InsertClip(clip, next);
    InsertClip(transition, next);
  } else if (before && index > 0 && IsTransition(*clips_[index - 1])) {
    // The transition stays attached after the clip before it; the new clip comes after it.
    const std::shared_ptr<IClip> transition = clips_[index - 1];
    if (GetPreviousClip(transition.get())) {
      RemoveClip(transition);
      InsertClip(clip, before);
      InsertClip(transition, clip);
    }
  } else {
    Time start = At(0);
    if (before) {
      start = before->GetStartTime();
      ShiftClips(start, clip->GetDuration().value);
      SetStart(*clip, start);
      PutAt(static_cast<size_t>(index), clip);
    } else {
      if (!clips_.empty()) start = clips_.back()->GetStartTime() + clips_.back()->GetDuration();
      SetStart(*clip, start);
      PutAt(clips_.size(), clip);
    }
    InsertClipRow(*clip);
    inserted = true;
  }
  updating_ = false;
  NormaliseEdit(clip->GetStartTime());
  return inserted;
}

bool Track::InsertTransition(std::shared_ptr<IClip> transition, std::shared_ptr<IClip> before) {
  if (!CanInsertClip(transition, before)) return false;
  const std::shared_ptr<IClip> prev = before ? GetPreviousClip(before.get()) : clips_.back();
  const std::shared_ptr<IClip> next = before;

  // Room: each neighbour keeps three frames.
  int64_t room = 0;
  if (prev) room = prev->GetDuration().value - 3 * int64_t{step_};
  if (next) {
    const int64_t nextRoom = next->GetDuration().value - 3 * int64_t{step_};
    room = prev ? std::min(room, nextRoom) : nextRoom;
  }
  if (room < 1) return false;
  const Time maxLength = Time::TruncateToStep(At(room), step_);
  if (maxLength.value < 4) return false;
  if (transition->GetDuration() > maxLength) SetLength(*transition, maxLength);

  if (prev && next) {
    const Time half = Time::TruncateToStep(At(transition->GetDuration().value / 2), step_);
    const std::shared_ptr<IMedia> prevMedia = prev->GetMedia(0);
    const std::shared_ptr<IMedia> nextMedia = next->GetMedia(0);
    SetStart(*transition, next->GetStartTime() - half);

    SetLength(*prev, prev->GetDuration() - half);
    if (prevMedia) prevMedia->SetDuration(prev->GetDuration());
    prev->SetHasTransitionOut(true);
    prev->ClearRenderedURL();
    AdjustSceneInputs(*prev, At(0), At(-half.value));
    UpdateClipRow(*prev, true);

    SetStart(*next, next->GetStartTime() + half);
    SetLength(*next, next->GetDuration() - half);
    next->SetHasTransitionIn(true);
    next->ClearRenderedURL();
    if (nextMedia) {
      nextMedia->SetDuration(next->GetDuration());
      // Photos and scenes have no source position to keep: they start after the transition.
      nextMedia->SetStartTime(next->HasInfiniteDuration() ? transition->GetDuration()
                                                          : nextMedia->GetStartTime() + SourceSpan(*nextMedia, half));
    }
    AdjustSceneInputs(*next, half, At(-half.value));
    UpdateClipRow(*next, true);

    PutAt(static_cast<size_t>(GetClipIndex(next.get())), transition);
    InsertClipRow(*transition);
    NormaliseEdit(prev->GetStartTime());

    // At the end of the track the transition shows prev's source after its out point and next's
    // before its in point; a neighbour without that much source is trimmed to make room.
    if (GetClipIndex(next.get()) != GetClipCount() - 1) return true;
    const std::shared_ptr<IAsset> asset = transition->GetAsset();
    const double shareOut = asset ? asset->GetInputDurationPercent(0) : 1.0;
    const double shareIn = asset ? asset->GetInputDurationPercent(1) : 1.0;
    const Time length = transition->GetDuration();
    if (shareOut > 0 && prevMedia && prev->GetAssetType() != atPhoto && prevMedia->GetSpeed() != 0) {
      const double speed = prevMedia->GetSpeed();
      const Time after = Time::Multiply(prevMedia->GetMaxDurationForTimecode(mode_), mode_, speed) -
                         (prevMedia->GetStartTime() + Time::Multiply(prevMedia->GetDuration(), mode_, speed));
      const Time need = Time::FractionOf(length, mode_, shareOut) - after;
      if (need.value >= 1) {
        const Time amount = Smaller(need, CanTrimClip(prev, 1, 0));
        if (amount.value >= 1) TrimClip(prev, 1, 0, amount);
      }
    }
    if (shareIn > 0 && nextMedia && next->GetAssetType() != atPhoto && nextMedia->GetSpeed() != 0) {
      const Time need = Time::FractionOf(length, mode_, shareIn) - nextMedia->GetStartTime();
      if (need.value >= 1) {
        const Time amount = Smaller(need, CanTrimClip(next, 0, 1));
        if (amount.value >= 1) TrimClip(next, 0, 1, amount);
      }
    }
    return true;
  }

  // One neighbour only: a blank video clip on the open side gives the transition its second clip.
  const std::shared_ptr<IAsset> blankAsset = GetBlankVideoAsset();
  if (!blankAsset) {
    PI_Log(AREA_TIMELINE, LOG_ERROR, "No blank video for a transition at the %s of the track", prev ? "end" : "start");
    return false;
  }
  const std::shared_ptr<IClip> blank = CreateClip(blankAsset);
  const Time length =
      Time::FractionOf(At(std::min(transition->GetDuration().value, maxLength.value)), mode_, 0.5) + OneSecond();
  SetLength(*blank, length);
  if (std::shared_ptr<IMedia> media = blank->GetMedia(0)) media->SetDuration(length);
  if (prev) {
    InsertClip(blank, nullptr);
    return InsertTransition(std::move(transition), blank);
  }
  InsertClip(blank, before);
  return InsertTransition(std::move(transition), before);
}

void Track::AdjustSceneInputs(IClip& clip, Time startDelta, Time durationDelta) {
  if (!clip.IsREZScene() || clip.GetMediaCount() <= 1) return;
  for (int32_t i = 1; i < clip.GetMediaCount(); ++i) {
    const std::shared_ptr<IMedia> media = clip.GetMedia(i);
    if (!media || !media->IsPlaceholder()) continue;
    media->SetStartTime(Larger(At(0), media->GetStartTime() + startDelta));
    media->SetDuration(
        Larger(OneSecond(), Smaller(media->GetDuration() + durationDelta, media->GetMaxDurationForTimecode(mode_))));
  }
}

void Track::UpdateTimesForAllClips(Time from, bool loadCheck) { NormaliseClips(from, loadCheck, true); }

void Track::NormaliseEdit(Time from) { NormaliseClips(from, false, everyClip_); }

void Track::NormaliseClips(Time from, bool loadCheck, bool everyClip) {
  PI_Log(AREA_TIMELINE, LOG_DETAIL, "UpdateTimesForAllClips - start");
  if (updating_) {
    // The marks stay for the pass that ends the outer edit.
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "UpdateTimesForAllClips - finished");
    return;
  }
  // The clips the pass looks at: every one, or those an edit marked (with the clip after each), and
  // any clip that the clip before it no longer meets. The others are as the last pass left them.
  const std::vector<size_t> places = everyClip ? std::vector<size_t>() : TouchedPlaces();
  touched_.clear();
  everyClip_ = false;
  size_t nextPlace = 0;
  const auto firstPlace = [&]() -> size_t {
    if (everyClip) return 0;
    return places.empty() ? clips_.size() : places[0];
  };
  // The place after `i` to look at next; `meets` says whether the clip after i fits the one before.
  const auto nextAfter = [&](size_t i, bool meets) -> size_t {
    while (nextPlace < places.size() && places[nextPlace] <= i) ++nextPlace;
    if (everyClip || !meets) return i + 1;
    if (nextPlace < places.size()) return places[nextPlace];
    return clips_.size();
  };
  const auto snapDuration = [this](IClip& clip) {
    const Time duration = clip.GetDuration();
    if (duration.value % step_ == 0) return;
    const Time snapped = Time::TruncateToStep(duration, step_);
    PI_Log(AREA_TIMELINE, LOG_WARNING, " - Duration %lld for clip at %lld is not on time step, snapping to %lld",
           duration.value, clip.GetStartTime().value, snapped.value);
    SetLength(clip, snapped);
    UpdateClipRow(clip, false);
  };
  const auto endOf = [this](size_t i) { return i == 0 ? At(0) : clips_[i - 1]->GetStartTime() + clips_[i - 1]->GetDuration(); };

  std::vector<std::shared_ptr<IClip>> doomed;
  // Marked clips before `from` are left for a later pass, as the clips there are.
  std::vector<const IClip*> left;
  if (audio_) {
    // Audio tracks keep their gaps: nothing moves a clip earlier; an overlap is cut off the later clip.
    size_t i = firstPlace();
    Time end = i < clips_.size() ? endOf(i) : At(0);
    const IClip* previous = i > 0 && i < clips_.size() ? clips_[i - 1].get() : nullptr;
    while (i < clips_.size()) {
      const std::shared_ptr<IClip>& clip = clips_[i];
      bool covered = false;
      if (clip->GetStartTime().value >= from.value) {
        snapDuration(*clip);
        if (clip->GetStartTime() < end) {
          const int64_t cut = end.value - clip->GetStartTime().value;
          if (cut >= clip->GetDuration().value) {
            // Wholly covered (the clip before grew over it): cutting would leave a negative length.
            PI_Log(AREA_TIMELINE, LOG_WARNING, " - Clip at %lld is covered by the clip before it, deleting",
                   clip->GetStartTime().value);
            doomed.push_back(clip);
            covered = true;
          } else if (cut > 0) {
            SetStart(*clip, end);
            SetLength(*clip, clip->GetDuration() - At(cut));
            if (std::shared_ptr<IMedia> media = clip->GetMedia(0)) {
              media->SetStartTime(media->GetStartTime() + SourceSpan(*media, At(cut)));
              media->SetDuration(media->GetDuration() - At(cut));
            }
            // With its media: the media's new in-point must be stored too.
            UpdateClipRow(*clip, true);
          }
        }
        if (!covered) ValidateClipMedia(*clip, previous, loadCheck);
      } else if (!everyClip) {
        left.push_back(clip.get());
      }
      if (!covered) {
        end = clip->GetStartTime() + clip->GetDuration();
        previous = clip.get();
      }
      // A covered clip stays in the list until the end: the next clip is measured as it would be.
      const bool meets = covered || i + 1 >= clips_.size() || !(clips_[i + 1]->GetStartTime() < end);
      const size_t next = nextAfter(i, meets && !covered);
      if (next != i + 1 && next < clips_.size()) {
        end = endOf(next);
        previous = clips_[next - 1].get();
      }
      i = next;
    }
  } else {
    bool moved = false;
    size_t i = firstPlace();
    Time expected = i < clips_.size() ? endOf(i) : At(0);
    const IClip* previous = i > 0 && i < clips_.size() ? clips_[i - 1].get() : nullptr;
    // ShiftClips and the repairs change clips in place, never the list itself.
    while (i < clips_.size()) {
      IClip& clip = *clips_[i];
      if (from.value == 0 || clip.GetStartTime().value >= from.value) {
        const Time start = clip.GetStartTime();
        if (start != expected) {
          // The shift moves every clip from this start value on (all of them from 0): when a clip
          // before this one in the list starts there too, it would move that clip as well.
          const bool shiftable = !previous || previous->GetStartTime().value < start.value;
          if (moved || !shiftable) {
            PI_Log(AREA_TIMELINE, LOG_DETAIL, " - Clip at %lld should be at %lld, adjusting startTime", start.value,
                   expected.value);
            SetStart(clip, expected);
            UpdateClipRow(clip, false);
          } else {
            PI_Log(AREA_TIMELINE, LOG_DETAIL, " - Clip at %lld should be at %lld, shifting clips by %lld", start.value,
                   expected.value, expected.value - start.value);
            ShiftClips(start, expected.value - start.value);
          }
          moved = true;
        }
        if (clip.GetDuration().value <= 0) {
          PI_Log(AREA_TIMELINE, LOG_DETAIL, " - Clip at %lld has negative or 0 duration (%lld), adjusting duration",
                 clip.GetStartTime().value, clip.GetDuration().value);
          Time length = OneSecond();
          if (!IsTransition(clip)) {
            const std::shared_ptr<IMedia> media = clip.GetMedia(0);
            const Time full = media ? media->GetMaxDurationForTimecode(mode_) : At(0);
            const Time limit = full.value > 0 ? full : OneSecond();
            if (i + 1 < clips_.size()) length = Smaller(limit, clips_[i + 1]->GetStartTime() - clip.GetStartTime());
            // Not only 0: a following clip that starts earlier must not give a negative length.
            if (length.value <= 0) length = OneSecond();
          }
          SetLength(clip, length);
          UpdateClipRow(clip, false);
        }
        snapDuration(clip);
        if (previous && IsTransition(*previous) && IsTransition(clip)) {
          PI_Log(AREA_TIMELINE, LOG_WARNING, " - Two transitions in a row, deleting transition at time %lld",
                 clip.GetStartTime().value);
          doomed.push_back(clips_[i]);
        } else if (IsTransition(clip) && clip.GetStartTime() == At(0)) {
          PI_Log(AREA_TIMELINE, LOG_WARNING, " - Transition at time 0, deleting");
          doomed.push_back(clips_[i]);
        }
        ValidateClipMedia(clip, previous, loadCheck);
      } else if (!everyClip) {
        left.push_back(&clip);
      }
      const std::shared_ptr<IAsset> asset = loadCheck ? clip.GetAsset() : nullptr;
      if (loadCheck && clip.GetDuration().value == kBrokenBlankDuration && asset &&
          asset->GetTitle() == kBlankVideoTitle) {
        PI_Log(AREA_TIMELINE, LOG_WARNING, " - Found weird duration blank video clip at time %lld, deleting",
               clip.GetStartTime().value);
        doomed.push_back(clips_[i]);
      }
      expected = clip.GetStartTime() + clip.GetDuration();
      previous = &clip;
      const bool meets = i + 1 >= clips_.size() || clips_[i + 1]->GetStartTime() == expected;
      const size_t next = nextAfter(i, meets);
      if (next != i + 1 && next < clips_.size()) {
        expected = endOf(next);
        previous = clips_[next - 1].get();
      }
      i = next;
    }
    if (!clips_.empty() && IsTransition(*clips_.back())) {
      PI_Log(AREA_TIMELINE, LOG_WARNING, " - Transition at end of timeline, deleting");
      doomed.push_back(clips_.back());
    }
  }
  // What the repairs marked is repaired already.
  touched_ = std::move(left);

  // Their neighbours keep the lengths and marks they had: only the clips themselves go.
  bool deleted = false;
  for (const std::shared_ptr<IClip>& clip : doomed) {
    if (!TakeOff(clip.get())) continue;
    DeleteClipRow(*clip);
    deleted = true;
  }
  if (deleted) {
    // The clips after each deleted one are marked by the deletion.
    NormaliseClips(At(0), false, everyClip);
  } else {
    UpdateTimelineDuration();
    ReservedNoOp();
  }
  PI_Log(AREA_TIMELINE, LOG_DETAIL, "UpdateTimesForAllClips - finished");
}

}  // namespace TimelineModel
