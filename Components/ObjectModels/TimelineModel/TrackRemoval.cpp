// Taking clips off a track, moving them, putting a clip in another's place and overwriting a range.
#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Track.h"

namespace TimelineModel {

Time Track::SourceSpan(const IMedia& media, Time onTimeline) const {
  // A still shows one frame wherever it is cut.
  if (media.GetSpeed() == 0) return At(0);
  return Time::Multiply(onTimeline, mode_, media.GetSpeed());
}

bool Track::RemoveClip(std::shared_ptr<IClip> clip) {
  if (!clip || !ContainsClip(clip.get())) return false;
  if (IsTransition(*clip)) return RemoveTransition(std::move(clip));

  // The transitions attached to the clip go with it. The one to put back between the clips that
  // remain must itself be a transition: a stale mark must not make us insert a clip twice.
  std::shared_ptr<IClip> keep;
  const auto takeTransition = [this](const std::shared_ptr<IClip>& neighbour) {
    if (!neighbour || !IsTransition(*neighbour)) return false;
    RemoveClip(neighbour);
    return true;
  };
  const bool in = clip->HasTransitionIn();
  const bool out = clip->HasTransitionOut();
  if (in && out) {
    takeTransition(GetNextClip(clip.get()));
    const std::shared_ptr<IClip> previous = GetPreviousClip(clip.get());
    if (takeTransition(previous)) keep = previous;
  } else if (in) {
    const std::shared_ptr<IClip> previous = GetPreviousClip(clip.get());
    if (takeTransition(previous) && GetNextClip(clip.get())) keep = previous;
  } else if (out) {
    const std::shared_ptr<IClip> next = GetNextClip(clip.get());
    if (takeTransition(next) && clip->GetStartTime().value != 0) keep = next;
  }

  const int32_t index = GetClipIndex(clip.get());
  std::shared_ptr<IClip> following;
  if (index >= 0) {
    DeleteClipRow(*clip);
    TakeAt(static_cast<size_t>(index));
    following = GetClip(index);
  }
  NormaliseEdit(clip->GetStartTime());
  if (keep && following && !IsTransition(*following)) InsertClip(keep, following);
  return index >= 0;
}

bool Track::RemoveTransition(std::shared_ptr<IClip> transition) {
  const int32_t index = GetClipIndex(transition.get());
  if (index < 0) return false;
  const std::shared_ptr<IClip> prev = GetClip(index - 1);
  const std::shared_ptr<IClip> next = GetClip(index + 1);
  const Time half = Time::FractionOf(transition->GetDuration(), mode_, 0.5);

  if (prev) {
    prev->SetHasTransitionOut(false);
    prev->ClearRenderedURL();
    SetLength(*prev, prev->GetDuration() + half);
    if (std::shared_ptr<IMedia> media = prev->GetMedia(0)) media->SetDuration(prev->GetDuration());
    UpdateClipRow(*prev, true);
  }
  if (next) {
    next->SetHasTransitionIn(false);
    next->ClearRenderedURL();
    SetStart(*next, next->GetStartTime() - half);
    SetLength(*next, next->GetDuration() + half);
    if (std::shared_ptr<IMedia> media = next->GetMedia(0)) {
      Time start = next->HasInfiniteDuration() ? At(0) : media->GetStartTime() - SourceSpan(*media, half);
      if (start.value < 0) start = At(0);
      media->SetStartTime(start);
      media->SetDuration(next->GetDuration());
    }
    UpdateClipRow(*next, true);
  }
  // The scene inputs of the neighbours stay where the insertion moved them.
  TakeOff(transition.get());
  DeleteClipRow(*transition);
  // A neighbour lengthened since may not have the source for its half: repaired at once, as the
  // pass below may start after it or not run inside a larger edit.
  if (prev) ValidateClipMedia(*prev);
  if (next) ValidateClipMedia(*next);
  NormaliseEdit(prev ? prev->GetStartTime() : At(0));
  return true;
}

bool Track::MoveClip(std::shared_ptr<IClip> clip, std::shared_ptr<IClip> before) {
  if (clip && before == clip) return ContainsClip(clip.get());  // before itself: it stays where it is
  // The removal may take `before` with it (a transition attached to the clip); the clip then goes
  // before the next clip that stays, instead of being lost.
  std::shared_ptr<IClip> fallback;
  for (int32_t i = before ? GetClipIndex(before.get()) : -1; i >= 0 && i < GetClipCount(); ++i) {
    if (clips_[i] != clip && !IsTransition(*clips_[i])) {
      fallback = clips_[i];
      break;
    }
  }
  updating_ = true;
  bool result = false;
  if (RemoveClip(clip)) {
    std::shared_ptr<IClip> target = before;
    if (target && !ContainsClip(target.get())) target = fallback && ContainsClip(fallback.get()) ? fallback : nullptr;
    result = InsertClip(clip, target);
  }
  updating_ = false;
  NormaliseEdit(At(0));
  return result;
}

bool Track::IsSameClipKind(const std::shared_ptr<IClip>& a, const std::shared_ptr<IClip>& b) const {
  if (!a || !b) return false;
  return IsTransition(*a) == IsTransition(*b);
}

void Track::ReplaceClip(std::shared_ptr<IClip> newClip, std::shared_ptr<IClip> oldClip, bool keepDuration) {
  if (!newClip || !oldClip || ContainsClip(newClip.get())) return;
  IClip& n = *newClip;
  // The transitions around the old clip, when its marks name real ones.
  std::shared_ptr<IClip> incoming;
  std::shared_ptr<IClip> outgoing;
  if (oldClip->HasTransitionIn()) {
    incoming = GetPreviousClip(oldClip.get());
    if (incoming && !IsTransition(*incoming)) incoming.reset();
    n.SetHasTransitionIn(incoming != nullptr);
  }
  if (oldClip->HasTransitionOut()) {
    outgoing = GetNextClip(oldClip.get());
    if (outgoing && !IsTransition(*outgoing)) outgoing.reset();
    n.SetHasTransitionOut(outgoing != nullptr);
  }
  SetStart(n, oldClip->GetStartTime());
  const std::shared_ptr<IMedia> media = n.GetMedia(0);
  const bool scene = n.IsREZScene();

  if (keepDuration) {
    SetLength(n, oldClip->GetDuration());
    if (media) media->SetDuration(n.GetDuration());
    // Show the source that the incoming transition needs before the in point, when it has it.
    if (incoming && !scene && media && media->GetStartTime() < incoming->GetDuration()) {
      const Time full = media->GetMaxDurationForTimecode(mode_);
      Time need = incoming->GetDuration() + n.GetDuration();
      if (outgoing) need += outgoing->GetDuration();
      const Time halfIncoming = Time::FractionOf(incoming->GetDuration(), mode_, 0.5);
      if (full >= need) {
        media->SetStartTime(incoming->GetDuration());
      } else if (media->GetStartTime() < halfIncoming) {
        need = halfIncoming + n.GetDuration();
        if (outgoing) need += Time::FractionOf(outgoing->GetDuration(), mode_, 0.5);
        if (full >= need) media->SetStartTime(halfIncoming);
      }
    }
  } else if (media && !scene) {
    const Time minimum = Frames(3);
    const Time last = media->GetLastFrameTime(mode_);
    if (incoming) {
      const Time lead = GetNextClip(oldClip.get()) ? Time::FractionOf(incoming->GetDuration(), mode_, 0.5)
                                                   : incoming->GetDuration();
      media->SetStartTime(Smaller(Larger(media->GetStartTime(), lead), last));
      const Time available = media->GetDuration() - media->GetStartTime();
      media->SetDuration(n.GetDuration() <= available ? n.GetDuration() : available);
      SetLength(n, media->GetDuration());
    }
    if (outgoing) {
      const Time tail = GetNextClip(GetNextClip(outgoing.get()).get())
                            ? Time::FractionOf(outgoing->GetDuration(), mode_, 0.5)
                            : outgoing->GetDuration();
      const Time full = media->GetMaxDurationForTimecode(mode_);
      const Time room = full - media->GetDuration() - media->GetStartTime();
      const Time shortfall = tail - room;
      if (shortfall.value > 0) {
        const Time most = n.GetDuration() - minimum;
        SetLength(n, n.GetDuration() - (shortfall <= most ? shortfall : most));
        media->SetDuration(Smaller(n.GetDuration(), full));
      }
    }
  }

  const int32_t index = GetClipIndex(oldClip.get());
  if (index >= 0) {
    DeleteClipRow(*oldClip);
    TakeAt(static_cast<size_t>(index));
    InsertClipRow(n);
    PutAt(static_cast<size_t>(index), newClip);
  }
  NormaliseEdit(incoming ? incoming->GetStartTime() : n.GetStartTime());
}

bool Track::InsertClipAtTime(std::shared_ptr<IClip> clip, Time start) {
  if (!clip || ContainsClip(clip.get())) return false;
  const Time end = start + clip->GetDuration();
  SetStart(*clip, start);
  bool placed = false;
  for (size_t i = 0; i < clips_.size();) {
    IClip& covered = *clips_[i];
    const Time coveredStart = covered.GetStartTime();
    const Time coveredEnd = coveredStart + covered.GetDuration();
    // Transitions have no media: only their place and length change.
    const std::shared_ptr<IMedia> media = covered.GetMedia(0);
    if (start <= coveredStart && end > coveredStart && end < coveredEnd) {
      // Its head is covered.
      const Time cut = end - coveredStart;
      SetStart(covered, end);
      SetLength(covered, covered.GetDuration() - cut);
      if (media) {
        media->SetStartTime(media->GetStartTime() + SourceSpan(*media, cut));
        media->SetDuration(media->GetDuration() - cut);
      }
      UpdateClipRow(covered, true);
    } else if (start > coveredStart && start < coveredEnd && end >= coveredEnd) {
      // Its tail is covered.
      const Time cut = coveredEnd - start;
      SetLength(covered, covered.GetDuration() - cut);
      if (media) media->SetDuration(media->GetDuration() - cut);
      UpdateClipRow(covered, true);
    } else if (start <= coveredStart && end >= coveredEnd) {
      // Wholly covered.
      const std::shared_ptr<IClip> removed = clips_[i];
      DeleteClipRow(*removed);
      TakeAt(i);
      continue;
    } else if (start > coveredStart && end < coveredEnd) {
      // The clip lies inside it: the head keeps the clip, a copy becomes the tail.
      SetLength(covered, start - coveredStart);
      if (media) media->SetDuration(covered.GetDuration());
      UpdateClipRow(covered, true);
      const std::shared_ptr<IClip> tail = covered.Clone();
      SetStart(*tail, end);
      SetLength(*tail, coveredEnd - end);
      if (const std::shared_ptr<IMedia> tailMedia = tail->GetMedia(0); tailMedia && media) {
        tailMedia->SetStartTime(media->GetStartTime() + SourceSpan(*media, end - coveredStart));
        tailMedia->SetDuration(coveredEnd - end);
      }
      PutAt(i + 1, tail);
      InsertClipRow(*tail);
      ++i;  // the tail is now at this place of the list
    }
    if (clips_[i]->GetStartTime() > start) {
      PutAt(i, clip);
      InsertClipRow(*clip);
      placed = true;
      break;
    }
    ++i;
  }
  if (!placed) {
    PutAt(clips_.size(), clip);
    InsertClipRow(*clip);
  }
  NormaliseEdit(At(0));
  return true;
}

bool Track::MoveClipToTime(std::shared_ptr<IClip> clip, Time start) {
  updating_ = true;
  bool result = false;
  if (RemoveClip(clip)) result = InsertClipAtTime(clip, start);
  updating_ = false;
  NormaliseEdit(At(0));
  return result;
}

}  // namespace TimelineModel
