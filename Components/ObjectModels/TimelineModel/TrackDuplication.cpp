// Duplicating a clip next to itself, the media check of the normalisation and the edge queries.
#include <limits>

#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/TickMath.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Log/PI_Log.h"

namespace TimelineModel {

using namespace LibraryModel;

std::shared_ptr<IClip> Track::DuplicateClip(const std::shared_ptr<IClip>& clip) {
  if (!clip) return nullptr;
  const std::shared_ptr<IClip> copy = clip->Clone();
  const int32_t index = GetClipIndex(clip.get());
  if (index < 0) return copy;  // not on this track: nothing to place it after
  const std::shared_ptr<IMedia> media = copy->GetMedia(0);

  // The copy gets back the head and tail that the clip gave up to its transitions.
  const std::shared_ptr<IClip> prev = GetClip(index - 1);
  if (clip->HasTransitionIn() && prev && IsTransition(*prev)) {
    const Time half = Time::FractionOf(prev->GetDuration(), mode_, 0.5);
    SetLength(*copy, copy->GetDuration() + half);
    if (media) {
      Time start = media->GetStartTime() - SourceSpan(*media, half);
      if (start.value < 0) start = At(0);
      media->SetStartTime(start);
      media->SetDuration(copy->GetDuration());
    }
  }
  const std::shared_ptr<IClip> next = GetClip(index + 1);
  if (clip->HasTransitionOut() && next && IsTransition(*next)) {
    SetLength(*copy, copy->GetDuration() + Time::FractionOf(next->GetDuration(), mode_, 0.5));
    if (media) media->SetDuration(copy->GetDuration());
  }

  if (!audio_) {
    InsertClip(copy, next);
    return copy;
  }
  // The first time after the clip at which the copy's whole length meets no clip.
  Time at = clip->GetStartTime() + clip->GetDuration();
  while (const std::shared_ptr<IClip> blocking = GetClipInRange(at, copy->GetDuration())) {
    const Time end = blocking->GetStartTime() + blocking->GetDuration();
    if (end <= at) break;  // a clip without length blocks nothing
    at = end;
  }
  InsertClipAtTime(copy, at);
  return copy;
}

void Track::ValidateClipMedia(IClip& clip) {
  const int32_t index = GetClipIndex(&clip);
  ValidateClipMedia(clip, index > 0 ? clips_[index - 1].get() : nullptr, false);
}

void Track::ValidateClipMedia(IClip& clip, const IClip* previous, bool opening) {
  if (clip.GetMediaCount() == 0) {
    const AssetType type = clip.GetAssetType();
    auto* concrete = dynamic_cast<Clip*>(&clip);
    if (type != atVTransition && type != atATransition && concrete && clip.GetAsset()) {
      concrete->AddMedia(clip.GetAsset());
    }
    return;
  }
  for (int32_t i = 0; i < clip.GetMediaCount(); ++i) {
    const std::shared_ptr<IMedia> media = clip.GetMedia(i);
    if (!media) continue;
    bool changed = false;
    const auto warn = [](const char* text) { PI_Log(AREA_TIMELINE, LOG_WARNING, "%s", text); };
    const Time full = media->GetMaxDurationForTimecode(mode_);

    if (clip.HasInfiniteDuration() && i == 0 && previous && IsTransition(*previous) &&
        previous->GetDuration() != media->GetStartTime()) {
      warn("Adjusting media time for rendered clip after transition");
      media->SetStartTime(previous->GetDuration());
      changed = true;
    }
    if (!media->HasInfiniteDuration() && media->HasRenderedURL()) {
      warn("Media has rendered URL but doesn't require rendering");
      if (auto* concrete = dynamic_cast<Media*>(media.get())) concrete->SetRenderedURL("", false);
      changed = true;
    }
    if (media->GetStartTime().value < 0) {
      warn("Bad media start time");
      media->SetStartTime(At(0));
      changed = true;
    }
    if (clip.GetDuration().value < media->GetDuration().value) {
      warn("Media duration greater than clip duration");
      media->SetDuration(clip.GetDuration());
      changed = true;
    }
    if (media->GetDuration().value < 0) {
      warn("Media duration less than zero");
      media->SetDuration(Smaller(full, clip.GetDuration()));
      changed = true;
    }
    if (media->GetDuration().value == 0) {
      warn("Media duration is zero");
      media->SetDuration(Smaller(full, clip.GetDuration()));
      changed = true;
    }
    if (media->GetStartTime().value % step_ != 0) {
      const Time snapped = Time::RoundToStep(media->GetStartTime(), step_);
      PI_Log(AREA_TIMELINE, LOG_WARNING, " - StartTime %lld for media at %lld is not on time step, snapping to %lld",
             media->GetStartTime().value, clip.GetStartTime().value, snapped.value);
      media->SetStartTime(snapped);
      changed = true;
    }
    if (media->GetDuration().value % step_ != 0) {
      const Time snapped = Time::RoundToStep(media->GetDuration(), step_);
      PI_Log(AREA_TIMELINE, LOG_WARNING, " - Duration %lld for media at %lld is not on time step, snapping to %lld",
             media->GetDuration().value, clip.GetStartTime().value, snapped.value);
      media->SetDuration(snapped);
      changed = true;
    }
    // Stored like every other repair, so that the rows keep what the model shows. A source of
    // unknown length (no last frame) gives no in-point limit.
    const Time lastFrame = media->GetLastFrameTime(mode_);
    if (media->GetStartTime() >= full && lastFrame.value >= 0) {
      media->SetStartTime(lastFrame);
      changed = true;
    }
    // A media must not play past the end of its source (by half a frame or more: a change of frame
    // rate rounds lengths to the new frame): its in-point moves earlier, and when the whole source
    // is too short at its speed, the media (and a clip it fills) gets shorter. A source without an
    // end (the blank video is a movie of unlimited length) has nothing to play past. An open keeps
    // every length as it was made: a source that reads shorter here (a copy, another reckoning of
    // its container's length) plays what it has.
    const Time span = Time::Multiply(media->GetDuration(), mode_, media->GetSpeed());
    const Time sourceEnd = Time::Rescale(media->GetMaxDuration(), timescale_);
    const bool unlimited = media->GetMaxDuration().value == Time::kInfiniteValue;
    const Time start = media->GetStartTime();
    const __int128 overrun = static_cast<__int128>(start.value) + Time::Rescale(span, start.timescale).value -
                             Time::Rescale(sourceEnd, start.timescale).value;
    if (!media->HasInfiniteDuration() && !unlimited && !media->IsMissing() && media->GetSpeed() != 0 &&
        full.value > 0 && 2 * overrun >= step_) {
      const Time earlier = Larger(At(0), full - span);
      const bool shorten = span > full && !opening;
      if (earlier != start || shorten) {
        warn("Media ends after its source");
        media->SetStartTime(earlier);
        changed = true;
      }
      if (shorten) {
        const Time fits =
            Time::TruncateToStep(At(SaturatingTicks(static_cast<double>(full.value) / media->GetSpeed())), step_);
        media->SetDuration(fits);
        if (i == 0 && clip.GetDuration() > fits) {
          SetLength(clip, fits);
          UpdateClipRow(clip, false);
        }
      }
    }

    const Time fadeIn = media->GetFadeInDuration();
    const Time fadeOut = media->GetFadeOutDuration();
    if ((fadeIn.value >= 1 || fadeOut.value >= 1) && fadeIn + fadeOut > media->GetDuration() - Frames(2)) {
      warn("Found invalid fade times");
      const Time room = media->GetDuration() - Frames(2);
      const double total = static_cast<double>(fadeIn.value) + static_cast<double>(fadeOut.value);
      media->SetFadeInDuration(Time::FractionOf(room, mode_, fadeIn.value / total));
      media->SetFadeOutDuration(Time::FractionOf(room, mode_, fadeOut.value / total));
      changed = true;
    }
    if (!changed) continue;
    if (clip.HasInfiniteDuration()) {
      clip.ClearRenderedURL();
      UpdateClipRow(clip, true);
    } else {
      media->Save();
    }
  }
}

Time Track::GetNearestEdgeTime(Time t) const {
  __int128 best = std::numeric_limits<int64_t>::max();
  Time result = At(0);
  for (const std::shared_ptr<IClip>& clip : clips_) {
    const Time start = clip->GetStartTime();
    const Time end = start + clip->GetDuration();
    const __int128 toStart = TickDistance(start.value, t.value);
    if (toStart > best) break;
    result = start;
    best = TickDistance(end.value, t.value);
    if (toStart < best) break;  // the start is nearer than this clip's end: later clips are farther
    result = end;  // of a start and an end equally near, the end
  }
  return result;
}

bool Track::IsAdjoiningPrevious(int32_t index) const {
  const std::shared_ptr<IClip> a = GetClip(index - 1);
  const std::shared_ptr<IClip> b = GetClip(index);
  return a && b && b->GetStartTime() - (a->GetStartTime() + a->GetDuration()) <= At(step_);
}

bool Track::IsAdjoiningNext(int32_t index) const {
  return index < std::numeric_limits<int32_t>::max() && IsAdjoiningPrevious(index + 1);
}

}  // namespace TimelineModel
