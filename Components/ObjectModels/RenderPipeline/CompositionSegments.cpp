// The segment operations of the composition builders.
#include "Components/ObjectModels/RenderPipeline/CompositionSegments.h"

#include <algorithm>

#include "Components/ObjectModels/MediaFacts/MediaPlacement.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace RenderModel {

using TimelineModel::Timecode;

namespace {

// Also looked for in asset titles below, to recognise a blank clip that the user placed as
// ordinary media.
constexpr const char* kBlankVideo = "BlankVideo.mov";
constexpr const char* kMissingPhoto = "MissingPhoto.mov";
constexpr const char* kMissingVideo = "MissingVideo.mov";

// Media without an asset does not count as a photo.
bool IsPhoto(const std::shared_ptr<TimelineModel::IMedia>& media) {
  const std::shared_ptr<LibraryModel::IAsset> asset = media->GetAsset();
  return asset && asset->GetAssetType() == LibraryModel::atPhoto;
}

// The track IDs are kept by the concrete Media class only; any other implementation gives -1, the
// ID for no track.
int64_t StoredTrackID(const std::shared_ptr<TimelineModel::IMedia>& media, bool video) {
  const auto* concrete = dynamic_cast<const TimelineModel::Media*>(media.get());
  if (!concrete) return -1;
  return video ? concrete->GetVideoTrackID() : concrete->GetAudioTrackID();
}

// A substitute has its picture in track 1 and no sound, so an audio request gets track ID -1 and
// an identity transform. It has no length limit because its short range is stretched over the
// clip.
void UseSubstitute(const char* name, bool video, int32_t renderWidth, int32_t renderHeight, SegmentSource& source) {
  source.path = SubstituteMoviePath(name);
  source.range = BlankSourceRange();
  source.maximum = kNoLimit;
  source.trackID = video ? 1 : -1;
  source.transform = video ? SubstitutePlacement(renderWidth, renderHeight) : Graphics::AffineTransform{};
  source.substitute = true;
}

// The media's own range, in the build's timescale.
void UseMediaRange(const std::shared_ptr<TimelineModel::IMedia>& media, Timecode mode, SegmentSource& source) {
  // The start, the length and the maximum all end up in the timescale of the mode, so later code
  // can compare their plain tick values.
  source.range = AV::TimeRange{ToCompositionTime(media->GetStartTime(), mode),
                               ToCompositionTime(media->GetDuration(), mode)};
  source.maximum = media->GetMaxDurationForTimecode(mode).value;
  source.substitute = false;
}

AV::Time Ticks(int64_t value, const AV::Time& like) { return AV::Time(value, like.timescale); }

}  // namespace

// A tenth of a second: 60 ticks of 600.
AV::TimeRange BlankSourceRange() { return AV::TimeRange{AV::Time(0, 600), AV::Time(60, 600)}; }

Graphics::AffineTransform SubstitutePlacement(int32_t renderWidth, int32_t renderHeight) {
  // Without a real render size the identity is used instead of a zero or mirrored scale.
  if (renderWidth <= 0 || renderHeight <= 0) return Graphics::AffineTransform{};
  return Graphics::TransformMakeScale(static_cast<double>(renderWidth) / kSubstituteMovieWidth,
                                      static_cast<double>(renderHeight) / kSubstituteMovieHeight);
}

std::string SubstituteMoviePath(const std::string& name) { return Foundation::BundleFolder() + "/" + name; }

// Everything the builders place passes through this timescale, which is what lets them add and
// compare tick values without converting again.
AV::Time ToCompositionTime(const TimelineModel::Time& time, Timecode mode) {
  const TimelineModel::Time scaled = TimelineModel::Time::Rescale(time, TimelineModel::Time::GetTimeScale(mode));
  return AV::Time(scaled.value, scaled.timescale);
}

AV::Time Snapped(const AV::Time& time, Timecode mode) {
  const int32_t scale = TimelineModel::Time::GetTimeScale(mode);
  const int32_t step = TimelineModel::Time::GetTimeStep(mode);
  const AV::Time converted = time.ConvertScale(scale);
  // Whole-number division drops the part of a frame: with a step of 20, 119 becomes 100. A step of
  // 0 gives 0 instead of a division by zero.
  return AV::Time(step == 0 ? 0 : converted.value / step * step, scale);
}

// Tries the media's own file first, then the fallback's, then a bundled movie. Only null media
// makes it fail; in every other case the source is filled in.
bool GetVideoSegmentSource(const std::shared_ptr<TimelineModel::IMedia>& media,
                           const std::shared_ptr<TimelineModel::IMedia>& fallback, int32_t renderWidth,
                           int32_t renderHeight, SegmentSource& source, Timecode mode) {
  if (!media) return false;
  source.media = media;
  const bool photo = IsPhoto(media);
  // Media of infinite duration has a file of its own only once it has been rendered.
  if (!media->HasInfiniteDuration() || media->HasRenderedURL()) {
    if (media->IsMissing()) {
      UseSubstitute(photo ? kMissingPhoto : kMissingVideo, true, renderWidth, renderHeight, source);
      return true;
    }
    const std::shared_ptr<LibraryModel::IAsset> asset = media->GetAsset();
    const std::string rendered = media->GetRenderedURL();
    // A rendered movie is preferred to the asset's file; with neither, the path is looked up for
    // an empty URL.
    source.path = PI_Paths_LocalPathForURL(!rendered.empty() ? rendered : asset ? asset->GetURL() : std::string());
    UseMediaRange(media, mode, source);
    if (photo || (asset && asset->GetTitle().find(kBlankVideo) != std::string::npos)) {
      // A photo's movie and the blank clip are short stills: stretched over the clip.
      source.range = BlankSourceRange();
      source.maximum = kNoLimit;
      // Makes AddMediaSegments use the short range as it is, without scaling it by the clip's
      // speed or trimming it to a maximum.
      source.substitute = true;
    }
    // A still's track ID also comes from the media, unlike that of the bundled substitutes, which
    // is fixed at 1.
    source.trackID = StoredTrackID(media, true);
    source.transform = PI_Media_GetPlacementTransform(media, media->GetCleanApertureWidth(),
                                                      media->GetCleanApertureHeight(), renderWidth, renderHeight,
                                                      false, false, true, false);
    return true;
  }
  // The fallback is asked without a fallback of its own, so this goes one step deep at most. The
  // source then names the fallback as its media.
  if (fallback) return GetVideoSegmentSource(fallback, nullptr, renderWidth, renderHeight, source, mode);
  UseSubstitute(photo && media->IsMissing() ? kMissingPhoto : kBlankVideo, true, renderWidth, renderHeight, source);
  return true;
}

// Follows the video lookup except that a rendered movie is ignored: it neither lets media of
// infinite duration in nor replaces the asset's file, so the sound comes from the asset.
bool GetAudioSegmentSource(const std::shared_ptr<TimelineModel::IMedia>& media,
                           const std::shared_ptr<TimelineModel::IMedia>& fallback, SegmentSource& source,
                           Timecode mode) {
  if (!media) return false;
  source.media = media;
  const bool photo = IsPhoto(media);
  if (!media->HasInfiniteDuration()) {
    if (media->IsMissing()) {
      // The render size is not used for sound, hence the zeros.
      UseSubstitute(photo ? kMissingPhoto : kMissingVideo, false, 0, 0, source);
      return true;
    }
    const std::shared_ptr<LibraryModel::IAsset> asset = media->GetAsset();
    source.path = PI_Paths_LocalPathForURL(asset ? asset->GetURL() : std::string());
    UseMediaRange(media, mode, source);
    if (photo || (asset && asset->GetTitle().find(kBlankVideo) != std::string::npos)) {
      source.range = BlankSourceRange();
      source.maximum = kNoLimit;
      source.substitute = true;
    }
    source.trackID = StoredTrackID(media, false);
    return true;
  }
  // Ends after one step, as for video.
  if (fallback) return GetAudioSegmentSource(fallback, nullptr, source, mode);
  UseSubstitute(photo && media->IsMissing() ? kMissingPhoto : kBlankVideo, false, 0, 0, source);
  return true;
}

// The checks run in this order because each works on the result of the one before. The range must
// already be in the timescale of the mode, as the step is in its ticks.
void FixAssetRange(AV::TimeRange& range, int64_t maximum, Timecode mode) {
  const int32_t step = TimelineModel::Time::GetTimeStep(mode);
  if (range.start.value < 0) {
    range.start.value = 0;
    range.duration.value = step;
    PI_Log(AREA_PI_MEDIA, LOG_WARNING, "Fixed assetRange start < 0");
  }
  if (range.duration.value < 1) {
    range.duration.value = step;
    PI_Log(AREA_PI_MEDIA, LOG_WARNING, "Fixed assetRange duration <= 0");
  }
  // With a maximum of 600 and a step of 20, a start of 650 becomes 580 for 20. A range that starts
  // before the maximum but runs past it is left alone here; AddMediaSegments does the trimming.
  if (range.start.value >= maximum) {
    range.start.value = maximum - step;
    range.duration.value = step;
    PI_Log(AREA_PI_MEDIA, LOG_WARNING, "Fixed assetRange start >= maxDuration");
  }
}

void AddEmptySegment(std::vector<AV::CompositionTrackSegment>& segments, const AV::TimeRange& target,
                     AV::Time& cursor) {
  segments.push_back(AV::CompositionTrackSegment::Empty(target));
  // The cursor is set to the end of this target whatever it was before, so targets have to be
  // added in time order.
  cursor = target.End();
}

SegmentRequest BlankMovieRequest(SegmentMode mode) {
  SegmentRequest request;
  request.path = SubstituteMoviePath(kBlankVideo);
  request.trackID = 1;
  request.mode = mode;
  // The length of BlankSourceRange in its own ticks.
  request.maximum = 60;
  request.substitute = true;
  return request;
}

// Splits the target into a head, a middle and a tail that together cover it exactly. The mode
// decides which of them are used: the middle plays the source, the head and tail fill what the
// source cannot reach. The caller's source range is changed to what is really used.
void AddMediaSegments(std::vector<AV::CompositionTrackSegment>& segments, const SegmentRequest& request,
                      AV::TimeRange& source, const AV::TimeRange& target, AV::Time& cursor, Timecode mode) {
  const int32_t scale = TimelineModel::Time::GetTimeScale(mode);
  const AV::Time targetStart = target.start;
  const AV::Time targetLength = target.duration.ConvertScale(targetStart.timescale);
  // The segments of a track must follow each other without holes, so a gap before the target
  // becomes an empty segment.
  if (cursor.value < targetStart.value) {
    AddEmptySegment(segments, AV::TimeRange{cursor, Ticks(targetStart.value - cursor.value, targetStart)}, cursor);
  }
  AV::TimeRange head{targetStart, AV::Time(0, targetStart.timescale)};
  AV::TimeRange tail{Ticks(targetStart.value + targetLength.value, targetStart), AV::Time(0, targetStart.timescale)};
  AV::TimeRange middle{targetStart, targetLength};
  const double speed = request.speed;
  // From target time to source time, down to a whole frame: at speed 2 a target of 300 uses 600 of
  // the source. The next helper goes the other way.
  const auto scaled = [&](const AV::Time& time) { return Snapped(AV::Multiply(time, speed), mode); };
  // Divides by the speed only when it is called, and the branch for speed 0 comes first and does
  // not call it.
  const auto unscaled = [&](const AV::Time& time) { return Snapped(AV::Multiply(time, 1.0 / speed), mode); };

  if (request.substitute || speed == 0) {
    // Speed 0 is a freeze: one tick of the source is stretched over the whole target.
    if (speed == 0) source.duration = AV::Time(1, scale);
  } else if (request.mode == smStill) {
    // The target keeps its full length here, so a source cut short by the maximum is stretched to
    // fill it.
    source.duration = scaled(source.duration);
    if (source.duration.value > request.maximum - source.start.value) {
      source.duration = AV::Time(request.maximum - source.start.value, scale);
    }
  } else if (request.mode == smVideoToEnd || request.mode == smAudioToEnd) {
    const AV::Time n = scaled(targetLength);
    // Keeps the end of the source in place and counts back from it: at speed 1, a source at 100
    // for 200 under a target of 250 starts at 50.
    const int64_t start = source.start.value + source.duration.value - n.value;
    if (start >= 0) {
      source = AV::TimeRange{Ticks(start, source.start), n};
    } else {
      // The source does not reach back far enough: its first frame (or silence) comes first.
      const int64_t back = std::min(unscaled(Ticks(-start, source.start)).value, targetLength.value);
      head = AV::TimeRange{targetStart, Ticks(back, targetStart)};
      middle = AV::TimeRange{Ticks(targetStart.value + back, targetStart), Ticks(targetLength.value - back, targetStart)};
      source.start = Ticks(0, source.start);
      source.duration = scaled(source.duration);
    }
  } else {
    const AV::Time n = scaled(targetLength);
    // What is left of the source from its start, compared in source ticks after scaling by the
    // speed.
    if (n.value <= request.maximum - source.start.value) {
      source.duration = n;
    } else {
      // The source runs out: its last frame (or silence) fills the rest.
      source.duration = AV::Time(request.maximum - source.start.value, scale);
      // At speed 1, a source at 100 with a maximum of 400 under a target of 500 gives a middle of
      // 300 and a tail of 200. The clamp keeps both from becoming negative.
      const int64_t back = std::clamp<int64_t>(unscaled(source.duration).value, 0, targetLength.value);
      middle = AV::TimeRange{targetStart, Ticks(back, targetStart)};
      tail = AV::TimeRange{Ticks(targetStart.value + back, targetStart), Ticks(targetLength.value - back, targetStart)};
    }
  }

  // Muted sound becomes empty segments of the same length, so whatever follows on the track keeps
  // its place.
  const bool silent = request.isAudio && request.volume == 0;
  const auto segment = [&](const AV::TimeRange& from, const AV::TimeRange& over) {
    segments.push_back(AV::CompositionTrackSegment{request.path, request.trackID, from, over});
  };
  if (head.duration.value > 0) {
    if (request.mode == smAudioToEnd || silent) {
      segments.push_back(AV::CompositionTrackSegment::Empty(head));
    } else {
      // A single tick of the source stretched over the head shows as a still picture.
      segment(AV::TimeRange{source.start, AV::Time(1, source.start.timescale)}, head);
    }
  }
  if (middle.duration.value > 0) {
    if (silent) {
      segments.push_back(AV::CompositionTrackSegment::Empty(middle));
    } else {
      segment(source, middle);
    }
  }
  if (tail.duration.value > 0) {
    if (request.mode == smAudioFromStart || silent) {
      segments.push_back(AV::CompositionTrackSegment::Empty(tail));
    } else {
      // The length may be in another timescale than the start, so it is converted before the ticks
      // are added.
      const AV::Time end = Ticks(source.start.value + source.duration.ConvertScale(source.start.timescale).value,
                                 source.start);
      segment(AV::TimeRange{end, AV::Time(1, end.timescale)}, tail);
    }
  }
  // Moves to the target's end whichever pieces were written, so rounding inside the source does
  // not add up from clip to clip.
  cursor = Ticks(targetStart.value + targetLength.value, targetStart);
}

AV::VideoCompositionInstruction& AddLayerInstruction(std::vector<AV::VideoCompositionInstruction>& instructions,
                                                     const AV::TimeRange& range,
                                                     const AV::CompositionTrack& track, bool postProcessingOff,
                                                     const Graphics::AffineTransform& transform) {
  AV::VideoCompositionInstruction instruction;
  instruction.timeRange = range;
  instruction.enablePostProcessing = !postProcessingOff;
  AV::VideoCompositionLayerInstruction layer(track.TrackID());
  // The same transform at both ends holds the picture still over the range.
  layer.SetTransformRamp(transform, transform, range);
  layer.SetOpacityAtTime(1.0f, range.start);
  instruction.layerInstructions.push_back(std::move(layer));
  instructions.push_back(std::move(instruction));
  // The reference points into the vector, so it is valid only until the next instruction is added;
  // finish changing this one first.
  return instructions.back();
}

}  // namespace RenderModel
