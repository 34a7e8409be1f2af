// The timeline composition builder.
#include "Components/ObjectModels/RenderPipeline/TimelineComposition.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Components/ObjectModels/RenderPipeline/ClipAudio.h"
#include "Components/ObjectModels/RenderPipeline/CompositionSegments.h"
#include "Components/ObjectModels/RenderPipeline/Transitions.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Host/Foundation/UserDefaults.h"
#include "Platform/Log/PI_Log.h"

namespace RenderModel {

namespace {

using TimelineModel::IClip;
using TimelineModel::IMedia;
using TimelineModel::ITrack;
using TimelineModel::Timecode;

// One composition track of a timeline track, with what the build lays on it.
struct Slot {
  // Slots of one timeline track are filled side by side and handed to the composition only in
  // Close, so until then the segments live here and the composition track stays empty.
  std::shared_ptr<AV::CompositionTrack> track;
  std::vector<AV::CompositionTrackSegment> segments;
  // Passed by reference to AddMediaSegments with this slot's segments. The two slots of a pair
  // advance separately, so one slot's cursor says nothing about the other's.
  AV::Time cursor;
  // The same idea for volume: passed to AddVolumeRamps and AddAudioTransition, and kept apart from
  // cursor because ramps are skipped under mute while segments are still laid.
  AV::Time rampCursor;
  // Set for sound slots only. The picture slots of a video track leave it empty, and Close tests
  // for that before it adds to the audio mix.
  std::optional<AV::AudioMixInputParameters> parameters;
};

// Lets through only media that is really a TimelineModel::Media. Another implementation of IMedia
// comes back as null, as does null itself, so callers need just one null test.
std::shared_ptr<IMedia> ModelMedia(std::shared_ptr<IMedia> media) {
  return dynamic_cast<TimelineModel::Media*>(media.get()) ? media : nullptr;
}

// The types AddPictureClip takes. On a video track a clip that is neither one of these nor a
// transition lays nothing down.
bool IsPictureClip(LibraryModel::AssetType type) {
  return type == LibraryModel::atVideo || type == LibraryModel::atPhoto || type == LibraryModel::atMontage ||
         type == LibraryModel::atTitle || type == LibraryModel::atPreset;
}

bool IsRenderedScene(const IClip& clip) { return clip.IsREZScene() && clip.HasRenderedURL(); }

// A source without a limit is laid as a still, except for a scene that already has a rendered URL,
// which keeps the mode the caller asked for.
SegmentMode ModeFor(int64_t maximum, const IClip& clip, SegmentMode mode) {
  return maximum == kNoLimit && !IsRenderedScene(clip) ? smStill : mode;
}

// Takes over the timescale of like without converting value, so value must already be counted in
// that timescale.
AV::Time Ticks(int64_t value, const AV::Time& like) { return AV::Time(value, like.timescale); }

// The media of a clip as the builder reads them: media 0 and the first placeholder.
struct ClipSources {
  std::shared_ptr<IMedia> media, fallback;
};
// A null clip gives two null sources. AddTransition relies on this for a missing neighbour and
// tests only the media afterwards.
ClipSources SourcesOf(const std::shared_ptr<IClip>& clip) {
  if (!clip) return {};
  return {ModelMedia(clip->GetMedia(0)), ModelMedia(clip->GetFirstPlaceholderMedia())};
}

SegmentRequest Request(const SegmentSource& source, SegmentMode mode, double speed, double volume, bool isAudio) {
  SegmentRequest request;
  request.path = source.path;
  request.trackID = source.trackID;
  request.mode = mode;
  request.maximum = source.maximum;
  request.speed = speed;
  request.volume = volume;
  request.isAudio = isAudio;
  request.substitute = source.substitute;
  return request;
}

class Builder {
 public:
  Builder(const std::shared_ptr<TimelineModel::ITimeline>& timeline, int32_t width, int32_t height,
          bool postProcessingOff, bool mute)
      : timeline_(timeline), width_(width), height_(height), postProcessingOff_(postProcessingOff), mute_(mute) {
    // The timecode mode comes first because the scale, the step and the conversion of the duration
    // are derived from it.
    mode_ = timeline->GetTimecode();
    scale_ = TimelineModel::Time::GetTimeScale(mode_);
    step_ = TimelineModel::Time::GetTimeStep(mode_);
    duration_ = ToCompositionTime(timeline->GetDuration(), mode_);
    pitch_ = Foundation::UserDefaults::Standard().GetBool(kMaintainAudioPitchKey) ? AV::PitchAlgorithm::TimePitch
                                                                                 : AV::PitchAlgorithm::Varispeed;
  }

  // Works once per Builder: the instructions and the finished set are moved out at the end, so a
  // second call would start from moved-from members.
  CompositionSet Build() {
    set_.composition = std::make_shared<AV::Composition>();
    set_.videoComposition = std::make_shared<AV::VideoComposition>();
    set_.audioMix = std::make_shared<AV::AudioMix>();
    for (int32_t index = 0; index < timeline_->GetTrackCount(); ++index) {
      if (const std::shared_ptr<ITrack> track = timeline_->GetTrack(index)) AddTrack(track);
    }
    set_.composition->SetNaturalSize(Graphics::Size{double(width_), double(height_)});
    set_.videoComposition->renderSize = Graphics::Size{double(width_), double(height_)};
    set_.videoComposition->renderScale = 1.0f;
    // One frame as a fraction of a second: a step of 20 at a scale of 600 gives 20/600, or 1/30 s.
    set_.videoComposition->frameDuration = AV::Time(step_, scale_);
    set_.videoComposition->instructions = std::move(instructions_);
    return std::move(set_);
  }

 private:
  // What one timeline track keeps while its clips are laid down.
  struct TrackState {
    std::shared_ptr<ITrack> track;
    bool video = false;
    // On a video track slots 0 and 1 hold pictures and 2 and 3 sound; on any other track 0 and 1
    // hold sound and the last two stay unused.
    std::array<Slot, 4> slots;
    int slotCount = 0;
    // The slot the next clip will use. Clips alternate between the two slots of a pair so that
    // both sides of a transition can lie on different composition tracks over the same time.
    int videoSelector = 0;
    int audioSelector = 0;
    std::string previousVideoPath, previousAudioPath;
    double gain = 1.0;
    // Set once a clip with a volume other than 0 has been laid. It covers the whole timeline
    // track, so one such clip keeps both sound slots if they have segments.
    bool audible = false;
  };

  void AddTrack(const std::shared_ptr<ITrack>& track) {
    TrackState state;
    state.track = track;
    // Track and timeline volume multiply, so 0.5 and 0.8 give a gain of 0.4. The clip's own volume
    // is not in it and reaches the ramp functions through the media.
    state.gain = track->GetVolume() * timeline_->GetVolume();
    const TimelineModel::TrackType type = track->GetTrackType();
    state.video = type == TimelineModel::ttPrimaryVideo || type == TimelineModel::ttVideo;
    // A video track without clips goes on, because an empty primary track can still need the blank
    // tail.
    if (!state.video && track->GetClipCount() == 0) return;  // takes no track IDs
    state.slotCount = state.video ? 4 : 2;
    state.audioSelector = state.video ? 2 : 0;
    for (int s = 0; s < state.slotCount; ++s) {
      const bool audio = !state.video || s >= 2;
      Slot& slot = state.slots[s];
      // IDs follow slot order: if a video track comes first it takes 1 to 4, and an audio track
      // after it takes 5 and 6. IDs of tracks that Close removes are not handed out again.
      slot.track = set_.composition->AddMutableTrack(audio ? AV::MediaType::Audio : AV::MediaType::Video, nextTrackID_ + s);
      slot.track->SetNaturalTimeScale(scale_);
      slot.cursor = AV::Time(0, scale_);
      slot.rampCursor = AV::Time(0, scale_);
      if (audio) {
        slot.parameters.emplace(slot.track->TrackID());
        slot.parameters->SetPitchAlgorithm(pitch_);
        // Sound starts at volume 0 at time zero, and the ramps added later raise it. Under mute no
        // ramps are added, so this is the value that stays.
        slot.parameters->SetVolumeAtTime(0, AV::Time(0, scale_));
      }
    }
    nextTrackID_ += state.slotCount;

    for (int32_t index = 0; index < track->GetClipCount(); ++index) {
      if (const std::shared_ptr<IClip> clip = track->GetClip(index)) AddClip(state, index, clip);
    }
    // Has to follow the clip loop, since the tail goes on the slot left free by the last clip and
    // uses that slot's cursor, and has to come before Close, which moves the segments away.
    if (type == TimelineModel::ttPrimaryVideo) AddBlankTail(state);
    Close(state);
  }

  void AddClip(TrackState& state, int32_t index, const std::shared_ptr<IClip>& clip) {
    const LibraryModel::AssetType type = clip->GetAssetType();
    const bool transition = type == LibraryModel::atVTransition;
    const ClipSources sources = SourcesOf(clip);
    // A transition has no need of media of its own; it draws on the clips beside it. For a
    // transition the sources read below go unused on a video track, where only its range is passed
    // on.
    if (!sources.media && !transition) return;

    SegmentSource video;
    GetVideoSegmentSource(sources.media, sources.fallback, width_, height_, video, mode_);
    AV::TimeRange range{ToCompositionTime(clip->GetStartTime(), mode_), ToCompositionTime(clip->GetDuration(), mode_)};
    // The source is cut to the clip's length on the timeline. Bare tick values are compared, so
    // both ranges must be in the same timescale.
    video.range.duration.value = std::min(video.range.duration.value, range.duration.value);
    // A copy, because the scene adjustment below may give the sound another place on the timeline
    // than the picture.
    AV::TimeRange soundRange = range;
    SegmentSource audio;
    GetAudioSegmentSource(sources.media, sources.fallback, audio, mode_);
    AdjustAudioRangesForREZ(state.track, clip, sources.fallback, audio.trackID, soundRange, audio.range, mode_);
    audio.range.duration.value = std::min(audio.range.duration.value, soundRange.duration.value);

    if (state.video) {
      if (transition) {
        AddTransition(state, index, clip, range);
      } else if (IsPictureClip(type)) {
        AddPictureClip(state, clip, range, video, soundRange, audio);
      }
    } else {
      AddAudioClip(state, index, clip, sources.media, range, audio);
    }
  }

  void AddPictureClip(TrackState& state, const std::shared_ptr<IClip>& clip, const AV::TimeRange& range,
                      SegmentSource& video, AV::TimeRange& soundRange, SegmentSource& audio) {
    // Clips from the same file in a row stay on the same composition tracks.
    if (!video.path.empty() && video.path == state.previousVideoPath) {
      // Flipping undoes the flip made at the end of the previous clip. If that clip lay on slot 0
      // the selector now says 1, and this brings it back to 0; the sound selector goes back
      // likewise.
      state.videoSelector = 1 - state.videoSelector;
      state.audioSelector = state.audioSelector == 2 ? 3 : 2;
    }
    // An empty path does not overwrite the remembered one.
    if (!video.path.empty()) state.previousVideoPath = video.path;
    int videoSlot = state.videoSelector;
    if (clip->HasTransitionOut()) {
      const std::shared_ptr<IClip> next = state.track->GetNextClip(clip.get());
      // Forcing the outgoing picture onto slot 1 leaves slot 0 for the incoming one. The selector
      // set at the end of this method passes that choice on to AddTransition.
      if (next && IsSlideOrShrinkTransition(next->GetAssetTitle())) videoSlot = 1;  // B comes in on top
    }
    Slot& picture = state.slots[videoSlot];
    const SegmentMode videoMode = ModeFor(video.maximum, *clip, smVideoFromStart);
    FixAssetRange(video.range, video.maximum, mode_);
    AddMediaSegments(picture.segments, Request(video, videoMode, video.media->GetSpeed(), 0, false), video.range, range,
                     picture.cursor, mode_);
    AddLayerInstruction(instructions_, range, *picture.track, postProcessingOff_, video.transform);

    // A track ID of -1 marks a source without sound. The picture is still laid, and the sound
    // selector still flips below.
    if (audio.trackID != -1 && audio.media) {
      Slot& sound = state.slots[state.audioSelector];
      const SegmentMode soundMode = ModeFor(audio.maximum, *clip, smAudioFromStart);
      FixAssetRange(audio.range, audio.maximum, mode_);
      AddMediaSegments(sound.segments,
                       Request(audio, soundMode, audio.media->GetSpeed(), audio.media->GetVolume(), true), audio.range,
                       soundRange, sound.cursor, mode_);
      if (!mute_) {
        AddVolumeRamps(*sound.parameters, soundRange, *sound.track, audio.media, sound.rampCursor, state.gain);
        if (audio.media->GetVolume() != 0) state.audible = true;
      }
    }
    // Derived from the slot really used, not from the old selector, so that AddTransition can find
    // this clip's picture at 1 - videoSelector even after it was forced onto slot 1.
    state.videoSelector = 1 - videoSlot;
    state.audioSelector = state.audioSelector == 2 ? 3 : 2;
  }

  // The source of an outgoing side moved past the clip's out-point, at most the transition long.
  void MovePastOutPoint(AV::TimeRange& source, double speed, int64_t maximum, int64_t length) {
    // At normal speed, start 100 and duration 500 move the start to 600. With a maximum of 800 and
    // a transition of 300, the duration becomes min(200, 300) = 200.
    if (speed == 1.0) {
      source.start.value += source.duration.value;
    } else if (speed != 0) {
      // At other speeds the duration is multiplied by the speed and brought back to scale_ before
      // its ticks are added. At speed 2, a start of 100 and a duration of 500 reach 1100; past a
      // maximum of 800 this drops to 780 with a step of 20, leaving one last frame. At speed 0 the
      // start does not move.
      const AV::Time played = AV::Multiply(source.duration, speed).ConvertScale(scale_);
      source.start.value += played.value;
      if (source.start.value >= maximum) source.start.value = maximum - step_;
    }
    source.duration = Ticks(std::min(maximum - source.start.value, length), source.start);
  }

  void AddTransition(TrackState& state, int32_t index, const std::shared_ptr<IClip>& clip, const AV::TimeRange& range) {
    // The two sides are found by position, so a transition must sit directly between its clips in
    // the track's list.
    const std::shared_ptr<IClip> outgoing = index > 0 ? state.track->GetClip(index - 1) : nullptr;
    const std::shared_ptr<IClip> incoming = state.track->GetClip(index + 1);
    const ClipSources out = SourcesOf(outgoing);
    const ClipSources in = SourcesOf(incoming);
    if (!out.media || !in.media) {
      PI_Log(AREA_PI_MEDIA, LOG_WARNING, "Transition without a clip on each side is left out");
      return;
    }
    const std::shared_ptr<LibraryModel::IAsset> asset = clip->GetAsset();
    const std::string name = asset ? asset->GetTitle() : std::string();
    const int64_t length = range.duration.value;
    // AddPictureClip left the selector on the slot the outgoing clip did not use. If that clip lay
    // on slot 0, the selector is 1: the outgoing side continues on 0 and the incoming one enters
    // on 1. The selectors are not changed here, so the next clip starts from the same choice.
    const int outVideo = 1 - state.videoSelector;
    const int inVideo = state.videoSelector;
    const int inSound = state.audioSelector;
    const int outSound = inSound == 2 ? 3 : 2;

    SegmentSource outPicture;
    GetVideoSegmentSource(out.media, out.fallback, width_, height_, outPicture, mode_);
    // The outgoing side shows what follows the clip's out-point. A source without a limit keeps
    // its range as it was read, unless the clip is a scene.
    if (outPicture.maximum != kNoLimit || outgoing->IsREZScene()) {
      MovePastOutPoint(outPicture.range, outPicture.media->GetSpeed(), outPicture.maximum, length);
    }
    FixAssetRange(outPicture.range, outPicture.maximum, mode_);

    SegmentSource outAudio;
    GetAudioSegmentSource(out.media, out.fallback, outAudio, mode_);
    AV::TimeRange outTarget = range;
    // The order of the conditions matters: the adjustment is tried only for limited sources or
    // scenes, and when it returns true it has settled the ranges and the move past the out-point
    // is skipped.
    if ((outAudio.maximum != kNoLimit || outgoing->IsREZScene()) &&
        !AdjustAudioRangesForREZ(state.track, outgoing, outAudio.media, outAudio.trackID, outTarget, outAudio.range,
                                 mode_)) {
      MovePastOutPoint(outAudio.range, outAudio.media->GetSpeed(), outAudio.maximum, length);
    }
    FixAssetRange(outAudio.range, outAudio.maximum, mode_);
    const SegmentMode outMode = ModeFor(outPicture.maximum, *outgoing, smVideoFromStart);

    SegmentSource inPicture;
    GetVideoSegmentSource(in.media, in.fallback, width_, height_, inPicture, mode_);
    if (inPicture.maximum != kNoLimit || incoming->IsREZScene()) {
      const AV::Time inPoint = ToCompositionTime(inPicture.media->GetStartTime(), mode_);
      // The incoming side plays what lies before the clip's in-point. With an in-point of 1000 and
      // a length of 300 it reads 700 to 1000; with an in-point of 100 it can read only 0 to 100.
      // At speed 0 it stays on the in-point.
      inPicture.range.start =
          inPicture.media->GetSpeed() == 0 ? inPoint : Ticks(std::max<int64_t>(inPoint.value - length, 0), inPoint);
      inPicture.range.duration = Ticks(std::min(inPoint.value, length), range.duration);
    }
    FixAssetRange(inPicture.range, inPicture.maximum, mode_);

    SegmentSource inAudio;
    GetAudioSegmentSource(in.media, in.fallback, inAudio, mode_);
    AV::TimeRange inTarget = range;
    if ((inAudio.maximum != kNoLimit || incoming->IsREZScene()) &&
        !AdjustAudioRangesForREZ(state.track, incoming, inAudio.media, inAudio.trackID, inTarget, inAudio.range,
                                 mode_)) {
      const AV::Time inPoint = ToCompositionTime(inAudio.media->GetStartTime(), mode_);
      if (inAudio.media->GetSpeed() == 0) {
        // Sound at speed 0 gets a source of a single frame step at the in-point.
        inAudio.range = AV::TimeRange{inPoint, AV::Time(step_, scale_)};
      } else {
        const int64_t before = std::min(inPoint.value, length);
        inAudio.range = AV::TimeRange{Ticks(std::max<int64_t>(inPoint.value - before, 0), inPoint), Ticks(before, inPoint)};
      }
    }
    FixAssetRange(inAudio.range, inAudio.maximum, mode_);
    // The incoming side asks for the to-end mode where the outgoing one asks for from-start, since
    // its source leads up to the in-point and may be shorter than the transition.
    const SegmentMode inMode = ModeFor(inPicture.maximum, *incoming, smVideoToEnd);

    // One side of the transition: its picture, then its sound when it has one.
    const auto lay = [&](Slot& picture, SegmentSource& video, SegmentMode videoMode, Slot& sound, SegmentSource& audio,
                         SegmentMode soundMode, const AV::TimeRange& soundTarget) {
      AddMediaSegments(picture.segments, Request(video, videoMode, video.media->GetSpeed(), 0, false), video.range,
                       range, picture.cursor, mode_);
      if (audio.trackID == -1) return;
      AddMediaSegments(sound.segments, Request(audio, soundMode, audio.media->GetSpeed(), audio.media->GetVolume(), true),
                       audio.range, soundTarget, sound.cursor, mode_);
      if (audio.media->GetVolume() != 0) state.audible = true;
    };
    Slot& outSlot = state.slots[outVideo];
    Slot& inSlot = state.slots[inVideo];
    // Both sides are laid over the same picture range but on different slots, each with its own
    // cursor. The sound targets may differ from it after a scene adjustment.
    lay(outSlot, outPicture, outMode, state.slots[outSound], outAudio, smAudioFromStart, outTarget);
    lay(inSlot, inPicture, inMode, state.slots[inSound], inAudio, smAudioToEnd, inTarget);

    // The flag tells whether the incoming picture is on slot 0, which is the case after a slide or
    // shrink transition made AddPictureClip use slot 1.
    AddTransitionInstruction(name, instructions_, range, *outSlot.track, *inSlot.track, outPicture.media,
                             inPicture.media, inVideo == 0, width_, height_, postProcessingOff_, outPicture.transform,
                             inPicture.transform);
    if (!mute_) {
      Slot& a = state.slots[outSound];
      Slot& b = state.slots[inSound];
      // Both parameters exist here, because transitions are built only on video tracks and slots 2
      // and 3 of those are always given parameters.
      AddAudioTransition(name, &*a.parameters, outAudio.media, &*b.parameters, inAudio.media, range, a.rampCursor,
                         b.rampCursor, state.gain);
    }
  }

  void AddAudioClip(TrackState& state, int32_t index, const std::shared_ptr<IClip>& clip,
                    const std::shared_ptr<IMedia>& media, AV::TimeRange range, SegmentSource& audio) {
    // The null test also catches a transition on an audio track, which AddClip lets through
    // without media. A clip dropped here leaves the selector and the remembered path as they were.
    if (!media || media->IsMissing() || range.start.value >= duration_.value ||
        range.start.value < state.slots[0].cursor.value) {
      return;
    }
    // A clip that goes on where the one before stopped, at the same volume, stays on its track.
    if (!audio.path.empty() && audio.path == state.previousAudioPath && index > 0) {
      const std::shared_ptr<IClip> previous = state.track->GetClip(index - 1);
      const std::shared_ptr<IMedia> before = previous ? previous->GetMedia(0) : nullptr;
      const TimelineModel::Time none(0, scale_);
      // The test looks at path, volume and fades. A fade on either side of the joint keeps the
      // clips on separate slots, where each has its own ramps.
      if (before && before->GetVolume() == media->GetVolume() && before->GetFadeOutDuration() == none &&
          media->GetFadeInDuration() == none) {
        state.audioSelector = 1 - state.audioSelector;
      }
    }
    if (!audio.path.empty()) state.previousAudioPath = audio.path;
    if (range.start.value + range.duration.value > duration_.value) {
      // Cuts the clip at the project's end: a start of 900 and a duration of 200 in a project of
      // 1000 leave 100. The earlier test on the start keeps the result above zero.
      range.duration.value = duration_.value - range.start.value;
    }
    if (audio.trackID != -1) {  // a clip without sound lays nothing down
      Slot& sound = state.slots[state.audioSelector];
      FixAssetRange(audio.range, audio.maximum, mode_);
      AddMediaSegments(sound.segments, Request(audio, smAudioFromStart, media->GetSpeed(), media->GetVolume(), true),
                       audio.range, range, sound.cursor, mode_);
      if (!mute_) {
        AddVolumeRamps(*sound.parameters, range, *sound.track, media, sound.rampCursor, state.gain);
        if (media->GetVolume() != 0) state.audible = true;
      }
    }
    // Flips even when the clip had no sound, which is what the flip back for a continuing clip
    // counts on.
    state.audioSelector = 1 - state.audioSelector;
  }

  // The primary track ends before the project: the blank movie fills the rest.
  void AddBlankTail(TrackState& state) {
    const TimelineModel::Time end = state.track->GetDuration();
    if (!(end < timeline_->GetDuration())) return;
    const AV::Time start = ToCompositionTime(end, mode_);
    // The target covers exactly the time from the track's end to the project's end, whatever
    // length the blank source has.
    const AV::TimeRange target{start, Ticks(duration_.value - start.value, start)};
    Slot& slot = state.slots[state.videoSelector];
    const SegmentRequest request = BlankMovieRequest(smStill);
    AV::TimeRange source = BlankSourceRange();
    AddMediaSegments(slot.segments, request, source, target, slot.cursor, mode_);
    // The tail needs its own instruction because the ones laid so far belong to clips and
    // transitions.
    AddLayerInstruction(instructions_, target, *slot.track, postProcessingOff_, SubstitutePlacement(width_, height_));
  }

  void Close(TrackState& state) {
    for (int s = 0; s < state.slotCount; ++s) {
      Slot& slot = state.slots[s];
      const bool audio = slot.track->GetMediaType() == AV::MediaType::Audio;
      // Pictures need only segments, but sound also needs an audible clip. An audio track whose
      // clips are all at volume 0, or that is built muted, is therefore removed.
      if (!slot.segments.empty() && (!audio || state.audible)) {
        slot.track->SetSegments(std::move(slot.segments));
        // Only kept tracks enter the mix, so no mix parameters refer to a track that was removed.
        if (slot.parameters) set_.audioMix->inputParameters.push_back(std::move(*slot.parameters));
      } else {
        set_.composition->RemoveTrack(slot.track);
      }
    }
  }

  std::shared_ptr<TimelineModel::ITimeline> timeline_;
  int32_t width_, height_;
  bool postProcessingOff_, mute_;
  Timecode mode_;
  int32_t scale_ = 600, step_ = 20;
  AV::Time duration_;
  AV::PitchAlgorithm pitch_;
  // Counts up across the timeline tracks, which keeps the IDs unique within the composition.
  int64_t nextTrackID_ = 1;
  std::vector<AV::VideoCompositionInstruction> instructions_;
  CompositionSet set_;
};

}  // namespace

CompositionSet BuildTimelineComposition(const std::shared_ptr<TimelineModel::ITimeline>& timeline, int32_t renderWidth,
                                        int32_t renderHeight, bool postProcessingOff, bool mute) {
  // Without a timeline the result is a default set, in which Build has created none of the
  // objects; the Builder constructor reads the timeline at once and must not get null.
  if (!timeline) return CompositionSet{};
  return Builder(timeline, renderWidth, renderHeight, postProcessingOff, mute).Build();
}

}  // namespace RenderModel
