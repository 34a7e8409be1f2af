// Changing a clip's length and its use of the source: split, trim, duration, speed and in-point.
#include <cmath>
#include <limits>

#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/TickMath.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

using namespace LibraryModel;

namespace {

// Position and direction use the same two values, so swapped arguments still compile: (in-point,
// later) read the wrong way round becomes (out-point, earlier).
constexpr int32_t kInPoint = 0;
constexpr int32_t kOutPoint = 1;
constexpr int32_t kEarlier = 0;
constexpr int32_t kLater = 1;


// A pair of values outside the four constants fails both this test and Shortens, and CanTrimClip
// then ends with zero room.
bool Lengthens(int32_t position, int32_t direction) {
  return (position == kInPoint && direction == kEarlier) || (position == kOutPoint && direction == kLater);
}

bool Shortens(int32_t position, int32_t direction) {
  return (position == kInPoint && direction == kLater) || (position == kOutPoint && direction == kEarlier);
}

}  // namespace

// Shortens the clip to the part before the cut and places a clone of it as the second part, which
// is returned; null means that nothing could be split or placed. Both updates run with updating_
// set, and the one normalisation follows once the flag is cleared.
std::shared_ptr<IClip> Track::SplitClipAtTime(Time t) {
  // The cut is put on a frame boundary first, so the check, the lookup and both lengths use the
  // same time.
  const Time at = Time::RoundToStep(t, step_);
  if (!CanSplitClipAtTime(at)) return nullptr;
  const std::shared_ptr<IClip> clip = GetClipAtTime(at);
  if (!clip) return nullptr;

  updating_ = true;
  // A transition after the clip comes off for now and goes back after the second part.
  std::shared_ptr<IClip> transition;
  std::shared_ptr<IClip> after = GetNextClip(clip.get());
  if (after && IsTransition(*after)) {
    transition = after;
    // Looked up while the transition is still on the track, since its place there is what leads to
    // the clip behind it.
    after = GetNextClip(transition.get());
    // Removing the transition gives half its length back to the clip, so this has to happen before
    // the two lengths are measured.
    RemoveClip(transition);
  }

  // For a 300-frame clip with in-point 50 at speed 2, cut 100 frames in: head is 100, rest 200,
  // offset 200, and the second part's in-point becomes 250.
  const Time head = at - clip->GetStartTime();
  const Time rest = clip->GetDuration() - head;
  const std::shared_ptr<IMedia> media = clip->GetMedia(0);
  SetLength(*clip, head);
  if (media) media->SetDuration(head);
  UpdateClipRow(*clip, true);

  const std::shared_ptr<IClip> tail = clip->Clone();
  SetLength(*tail, rest);
  const double speed = media ? media->GetSpeed() : 1.0;
  const Time offset = Time::Multiply(head, mode_, speed);  // how far into the source the cut lies
  // Every input is cut at the same source offset, which comes from the speed of media 0.
  for (int32_t i = 0; i < tail->GetMediaCount(); ++i) {
    const std::shared_ptr<IMedia> first = clip->GetMedia(i);
    const std::shared_ptr<IMedia> second = tail->GetMedia(i);
    if (!first || !second) continue;
    first->SetDuration(head);
    // A still shows the same frame in both parts, so its in-point does not advance.
    if (speed == 0) {
      second->SetStartTime(first->GetStartTime());
    } else {
      const Time start = first->GetStartTime() + offset;
      const Time last = second->GetLastFrameTime(mode_);
      // When the cut lies beyond the last source frame there is nothing left to play, so the
      // second part holds that last frame as a still.
      if (start > last) {
        second->SetStartTime(last);
        SetSpeedOf(*tail, 0);
      } else {
        second->SetStartTime(start);
      }
    }
    second->SetDuration(rest);
  }

  // InsertClipAtTime overwrites whatever its range covers. The first part already ends at the cut,
  // so it is left untouched.
  const bool placed = audio_ ? InsertClipAtTime(tail, at) : InsertClip(tail, after);
  // Goes in after the second part, so that it lands between that part and the clip that followed
  // the original.
  if (transition) InsertClip(transition, after);
  clip->ClearRenderedURL();
  tail->ClearRenderedURL();
  updating_ = false;
  NormaliseEdit(clip->GetStartTime());
  return placed ? tail : nullptr;
}

// Gives the largest amount, in timeline time, by which an edge may move; it changes nothing.
// TrimClip uses it as its upper limit.
Time Track::CanTrimClip(const std::shared_ptr<IClip>& clip, int32_t position, int32_t direction) const {
  if (!clip) return Time(0, 600);
  if (IsTransition(*clip)) {
    const int32_t index = GetClipIndex(clip.get());
    const std::shared_ptr<IClip> prev = index >= 0 ? GetClip(index - 1) : nullptr;
    const std::shared_ptr<IClip> next = index >= 0 ? GetClip(index + 1) : nullptr;
    if (!prev || !next) return At(0);
    // Each side may move in until the transition keeps three frames, and out while both
    // neighbours keep five.
    const Time narrow =
        Larger(At(0), Time::TruncateToStep(At((clip->GetDuration().value - 3 * int64_t{step_}) / 2), step_));
    // The limit is per side, because a trim moves both ends of a transition. A 20-frame transition
    // can narrow by (20 - 3) / 2, cut to 8 frames, and keeps 4. Neighbours of 30 and 12 frames let
    // it widen by the smaller of 25 and 7, so 7.
    const Time prevRoom = prev->GetDuration() - Frames(5);
    const Time nextRoom = next->GetDuration() - Frames(5);
    const Time widen = Larger(At(0), nextRoom < prevRoom ? nextRoom : prevRoom);
    if (Lengthens(position, direction)) return widen;
    if (Shortens(position, direction)) return narrow;
    return At(0);
  }

  // Used as "no limit": no amount compares greater, so TrimClip accepts whatever is asked for.
  const Time unlimited = At(std::numeric_limits<int64_t>::max());
  const std::shared_ptr<IMedia> display = clip->GetDisplayMedia();
  if (Lengthens(position, direction)) {
    bool endless = clip->GetAssetType() == atPhoto;
    if (!endless && clip->IsREZScene()) {
      endless = true;
      // A scene can be stretched freely unless one of its inputs after index 0 is a video, whose
      // source runs out.
      for (int32_t i = 1; i < clip->GetMediaCount(); ++i) {
        const std::shared_ptr<IAsset> input = clip->GetMedia(i)->GetAsset();
        if (input && input->GetAssetType() == atVideo) endless = false;
      }
    }
    if (endless) {
      PI_Log(AREA_TIMELINE, LOG_INFO, "CanTrimClip returning infinite for photo");
      return unlimited;
    }
    if (display && display->GetSpeed() == 0) {
      PI_Log(AREA_TIMELINE, LOG_INFO, "CanTrimClip returning infinite for Speed=0 (snapshot)");
      return unlimited;
    }
  }
  if (!display) return At(0);
  // With 300 frames of source, in-point 100 and speed 2, the remaining 200 source frames last 100
  // on the timeline; a clip of 80 frames can then grow by 20 at its end.
  const Time sourceLeft = Time::Divide(display->GetMaxDurationForTimecode(mode_) - display->GetStartTime(), mode_,
                                       display->GetSpeed());
  const Time tailRoom = Larger(At(0), sourceLeft - clip->GetDuration());
  Time result = At(0);
  if (position == kInPoint && direction == kEarlier) {
    // The source before the in-point, as timeline time at the media's speed (cut to the frame, so
    // that the in-point cannot move before the source).
    const double speed = display->GetSpeed() == 0 ? 1.0 : display->GetSpeed();
    // In-point 90 at speed 1.5 leaves room for 60 timeline frames.
    result = Time::TruncateToStep(At(SaturatingTicks(display->GetStartTime().value / speed)), step_);
  } else if (Shortens(position, direction)) {
    // Negative for a clip already below the minimum length, in which case TrimClip refuses every
    // amount.
    result = clip->GetDuration() - Frames(PI_Timeline_GetMinimumClipFrames());
  } else if (position == kOutPoint && direction == kLater) {
    result = tailRoom;
  }
  PI_Log(AREA_TIMELINE, LOG_DETAIL, "CanTrimClip (position=%ld, direction=%d) return=%lld", position, direction,
         result.value);
  return result;
}

// Moves one edge by a whole number of frames, or changes nothing and returns false when the amount
// exceeds the limit. All refusals come before updating_ is set, so the flag cannot stay on.
bool Track::TrimClip(const std::shared_ptr<IClip>& clip, int32_t position, int32_t direction, Time amount) {
  if (!clip || !ContainsClip(clip.get())) return false;
  const Time amt = Time::TruncateToStep(amount, step_);
  // A negative amount would move the edge the other way, past every limit.
  if (amt.value < 0 || amt > CanTrimClip(clip, position, direction)) return false;
  const std::shared_ptr<IClip> prev = GetPreviousClip(clip.get());
  const std::shared_ptr<IClip> next = GetNextClip(clip.get());
  // CanTrimClip reports zero for a transition that lacks a neighbour, so an amount of zero would
  // get past the limit; the code below dereferences both neighbours.
  if (IsTransition(*clip) && (!prev || !next)) return false;
  updating_ = true;

  IClip& c = *clip;
  Touch(&c);
  const std::shared_ptr<IMedia> media = c.GetMedia(0);
  const Time noTime = At(0);
  const Time negative = At(-amt.value);
  if (audio_ && !IsTransition(c)) {
    // Audio clips are free: the edge itself moves, no neighbour is touched.
    const bool moves = media && media->GetSpeed() != 0;
    if (position == kOutPoint) {
      const Time change = direction == kEarlier ? negative : amt;
      if (media) media->SetDuration(media->GetDuration() + change);
      SetLength(c, c.GetDuration() + change);
    } else if (direction == kEarlier) {
      if (moves) media->SetStartTime(media->GetStartTime() - SourceSpan(*media, amt));
      if (media) media->SetDuration(media->GetDuration() + amt);
      SetStart(c, Larger(noTime, c.GetStartTime() - amt));
      SetLength(c, c.GetDuration() + amt);
    } else {
      // Trimming 10 frames off the head at speed 2 moves the in-point by 20 source frames and the
      // start by 10, while the end stays in place.
      if (moves) media->SetStartTime(media->GetStartTime() + SourceSpan(*media, amt));
      if (media) media->SetDuration(media->GetDuration() - amt);
      SetStart(c, c.GetStartTime() + amt);
      SetLength(c, c.GetDuration() - amt);
    }
  } else if (IsTransition(c)) {
    // The neighbours give or take what the transition gains or loses on each side.
    const bool widen = Lengthens(position, direction);
    // Signed: positive when widening. Widening by 4 starts the transition 4 earlier and makes it 8
    // longer; the clip before loses 4 at its end, and the clip after starts 4 later and is 4
    // shorter.
    const Time side = widen ? amt : negative;
    SetStart(c, c.GetStartTime() - side);
    SetLength(c, widen ? c.GetDuration() + Time::TruncateToStep(At(2 * amt.value), step_)
                       : c.GetDuration() - At(2 * amt.value));
    SetLength(*prev, prev->GetDuration() - side);
    if (std::shared_ptr<IMedia> prevMedia = prev->GetMedia(0)) prevMedia->SetDuration(prev->GetDuration());
    AdjustSceneInputs(*prev, noTime, At(-side.value));
    SetStart(*next, next->GetStartTime() + side);
    SetLength(*next, next->GetDuration() - side);
    const std::shared_ptr<IMedia> nextMedia = next->GetMedia(0);
    if (nextMedia) {
      // Converted from the positive amount and negated afterwards, so widening and narrowing by
      // the same amount round alike.
      const Time sourceSide = SourceSpan(*nextMedia, amt);  // nothing for a still
      nextMedia->SetStartTime(nextMedia->GetStartTime() + (widen ? sourceSide : At(-sourceSide.value)));
      nextMedia->SetDuration(nextMedia->GetDuration() - side);
    }
    AdjustSceneInputs(*next, side, At(-side.value));
    // Media without an end takes the transition's new length as its in-point, replacing the value
    // computed above; this relies on the transition having been resized already.
    if (next->HasInfiniteDuration()) {
      next->ClearRenderedURL();
      if (nextMedia) {
        nextMedia->SetStartTime(c.GetDuration());
        nextMedia->SetDuration(next->GetDuration());
      }
    }
  } else {
    // Video tracks: the clip's start stays; the normalisation moves the clips after it.
    const bool moves = media && !c.IsREZScene() && media->GetSpeed() != 0;
    // The amount in source time: 10 timeline frames at speed 2 use 20 source frames.
    const Time source = Time::Multiply(amt, mode_, media ? media->GetSpeed() : 1.0);
    if (position == kInPoint && direction == kEarlier) {
      SetLength(c, c.GetDuration() + amt);
      if (moves) media->SetStartTime(media->GetStartTime() - source);
      if (media) media->SetDuration(media->GetDuration() + source);
      AdjustSceneInputs(c, negative, amt);
    } else if (position == kInPoint) {
      SetLength(c, c.GetDuration() - amt);
      if (moves) media->SetStartTime(media->GetStartTime() + source);
      if (media) media->SetDuration(media->GetDuration() - source);
      AdjustSceneInputs(c, amt, negative);
    } else {
      const Time change = direction == kEarlier ? negative : amt;
      if (media) media->SetDuration(media->GetDuration() + change);
      SetLength(c, c.GetDuration() + change);
      AdjustSceneInputs(c, noTime, change);
    }
  }

  if (media) {
    // Same rule as for the neighbour of a trimmed transition: endless media starts as far into its
    // source as the incoming transition is long.
    if (c.HasInfiniteDuration() && c.HasTransitionIn() && prev && IsTransition(*prev)) {
      media->SetStartTime(prev->GetDuration());
    }
    if (c.GetAssetType() == atPhoto && c.GetStartTime().value < 0) {
      SetStart(c, noTime);
      media->SetStartTime(noTime);
    }
    const Time fadeIn = media->GetFadeInDuration();
    const Time fadeOut = media->GetFadeOutDuration();
    // Fades must not overlap in the shortened clip. With 100 frames left and fades of 80 and 60,
    // both become 50. The fade-in takes what the rounded half leaves, so the two add up to exactly
    // the length.
    if (c.GetAssetType() == atAudio && (fadeIn.value >= 1 || fadeOut.value >= 1) &&
        fadeIn + fadeOut > media->GetDuration()) {
      const Time half = Time::FractionOf(media->GetDuration(), mode_, 0.5);
      media->SetFadeOutDuration(half);
      media->SetFadeInDuration(Larger(noTime, media->GetDuration() - half));
    }
  }
  if (!archive_.expired()) {
    c.ClearRenderedURL();
    UpdateClipRow(c, true);
    if (IsTransition(c)) {
      UpdateClipRow(*prev, true);
      UpdateClipRow(*next, true);
    }
  }
  updating_ = false;
  // An audio clip's head may now lie before the clip before it: the pass must see both.
  Time from = prev ? prev->GetStartTime() : c.GetStartTime();
  if (c.GetStartTime() < from) from = c.GetStartTime();
  NormaliseEdit(from);
  return true;
}

// The length is cut to whole frames: with a step of 100 ticks, 250 becomes 200.
bool Track::SetClipDuration(const std::shared_ptr<IClip>& clip, Time duration) {
  if (!clip) return false;
  SetLength(*clip, Time::TruncateToStep(duration, step_));
  // Stored at once: the normalisation writes only what it changes itself.
  UpdateClipRow(*clip, false);
  NormaliseEdit(clip->GetStartTime());
  return true;
}

// Without speedOnly, changing media 0 keeps the source range and alters the clip's length;
// otherwise the length stays and a different amount of source is used. A null argument or an
// unchanged speed counts as success.
bool Track::ChangeSpeed(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media, bool speedOnly,
                        double speed) {
  if (!clip || !media || media->GetSpeed() == speed) return true;
  double s = speed;
  // NaN needs its own test, as it would fail every comparison. Zero passes through unchanged
  // because it means a still.
  if (std::isnan(s) || s < 0) {
    s = 1.0;
  } else if (s > 0 && s < 0.01) {
    s = 0.01;
  } else if (s > 4.0) {
    s = 4.0;
  }
  const bool first = media->GetMediaIndex() == 0;
  // Must be determined before the speed changes: it compares the next clip's in-point with where
  // this media ends at its old speed.
  const bool continued = first && IsContinuedByNextClip(*clip);
  if (first && !speedOnly) {
    const double current = media->GetSpeed();
    // No length can be derived from a zero speed, so going to or from a still keeps the clip's
    // length.
    if (s == 0 || current == 0) {
      media->SetSpeed(s);
      SetSpeedOf(*clip, s);
      if (continued) AlignNextClipMedia(*clip);
    } else {
      // 100 frames at speed 2 use 200 source frames. At speed 3 they need 66.7; if that rounds to
      // 67, the speed stored is 200 / 67, about 2.985. The source end stays put, so the next clip
      // needs no realignment.
      const Time source = Time::Multiply(media->GetDuration(), mode_, current);
      Time length = Time::Divide(source, mode_, s);
      // A length rounded to nothing would make the stored speed infinite.
      if (length.value < step_) length = Frames(1);
      SetLength(*clip, length);
      media->SetDuration(length);
      // Stored as the ratio of the frame-rounded lengths, so that both agree exactly.
      const double stored = source.value > 0 ? static_cast<double>(source.value) / length.value : s;
      media->SetSpeed(stored);
      SetSpeedOf(*clip, stored);
    }
  } else {
    media->SetSpeed(s);
    if (first) SetSpeedOf(*clip, s);
    if (continued) AlignNextClipMedia(*clip);
  }
  if (clip->IsREZScene()) clip->ClearRenderedURL();
  UpdateClipRow(*clip, true);
  // Only this path can alter the clip's length and so affect the clips after it.
  if (first && !speedOnly) NormaliseEdit(clip->GetStartTime());
  PI_Log(AREA_TIMELINE, LOG_DETAIL,
         "changeSpeed, newSpeed=%f, clipStart=%lld, clipDuration=%lld, mediaStart=%lld, mediaDuration=%lld, "
         "scaledMediaDuration=%lld",
         clip->GetSpeed(), clip->GetStartTime().value, clip->GetDuration().value, media->GetStartTime().value,
         media->GetDuration().value, Time::Multiply(media->GetDuration(), mode_, media->GetSpeed()).value);
  return true;
}

bool Track::SetMediaStartTime(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media, Time start) {
  if (!clip || !media) return false;
  return ApplyMediaStartTime(clip, media, start, true);
}

// Limits the in-point to the available source and stores it. With propagate set, a next clip that
// continues the same source is moved along; AlignNextClipMedia passes false, so the change stops
// after one clip.
bool Track::ApplyMediaStartTime(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media, Time start,
                                bool propagate) {
  if (!clip || !media) return false;
  // Decided before the in-point moves, since afterwards the two clips would no longer appear to
  // join.
  const bool follow = propagate && IsContinuedByNextClip(*clip) && media->GetMediaIndex() == 0;
  Time in = Larger(At(0), Time::TruncateToStep(start, step_));
  Time latest = clip->GetMaxMediaStartTime(media);
  // The clip's limit is rounded through the speed twice; the media must still end with its source.
  if (!media->HasInfiniteDuration() && media->GetSpeed() != 0) {
    // With 300 frames of source and 100 timeline frames at speed 2, the latest in-point is 100.
    const Time end = media->GetMaxDurationForTimecode(mode_) - SourceSpan(*media, media->GetDuration());
    if (end < latest) latest = end;
  }
  if (in > latest) in = Larger(At(0), latest);
  // Leaves before anything is touched, stored or passed on to the next clip.
  if (in == media->GetStartTime()) return true;
  Touch(clip.get());
  media->SetStartTime(in);
  if (clip->IsREZScene()) {
    clip->ClearRenderedURL();
    UpdateClipRow(*clip, false);
  }
  std::shared_ptr<TimelineArchive> archive = archive_.lock();
  if (auto* concrete = dynamic_cast<Media*>(media.get()); archive && concrete) archive->UpdateMedia(*concrete);
  // Has to follow the new in-point, from which the end of this media is computed.
  if (follow) AlignNextClipMedia(*clip);
  return true;
}

// The source position just after the last one used: in-point 10 and 50 frames at speed 2 give 110.
// A still uses one frame however long it is shown.
Time Track::MediaEnd(const IMedia& media) const {
  if (media.GetSpeed() == 0) return media.GetStartTime() + Frames(1);
  return media.GetStartTime() + Time::Multiply(media.GetDuration(), mode_, media.GetSpeed());
}

// True when the next clip uses the same asset and picks up within two frames of where this one
// stops. The tolerance absorbs rounding through the speed.
bool Track::IsContinuedByNextClip(const IClip& clip) const {
  const std::shared_ptr<IClip> next = GetNextClip(&clip);
  if (!next || next.get() == &clip || next->GetAssetURL() != clip.GetAssetURL()) return false;
  const std::shared_ptr<IMedia> media = clip.GetMedia(0);
  const std::shared_ptr<IMedia> nextMedia = next->GetMedia(0);
  if (!media || !nextMedia) return false;
  const auto near = [&](Time end) { return TickDistance(nextMedia->GetStartTime().value, end.value) <= 2 * step_; };
  if (near(MediaEnd(*media))) return true;
  // A still at 40 shown for 30 frames also matches a next in-point near 70, where the source would
  // have ended at speed 1, and not just one near 41.
  return media->GetSpeed() == 0 && near(media->GetStartTime() + media->GetDuration());
}

void Track::AlignNextClipMedia(const IClip& clip) {
  const std::shared_ptr<IClip> next = GetNextClip(&clip);
  const std::shared_ptr<IMedia> media = clip.GetMedia(0);
  if (!next || next.get() == &clip || !media) return;
  // The next clip may lack media 0, which ApplyMediaStartTime rejects; it also limits the position
  // to what that clip's source allows.
  ApplyMediaStartTime(next, next->GetMedia(0), MediaEnd(*media), false);
}

}  // namespace TimelineModel
