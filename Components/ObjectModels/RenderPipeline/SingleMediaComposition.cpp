// The single-media and blank composition builders.
#include "Components/ObjectModels/RenderPipeline/SingleMediaComposition.h"

#include <vector>

#include "Components/ObjectModels/MediaFacts/MediaPlacement.h"
#include "Components/ObjectModels/RenderPipeline/CompositionSegments.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Platform/Paths/PI_Paths.h"

namespace RenderModel {

namespace {

// The objects of a one-track build.
struct OneTrack {
  CompositionSet set;
  std::shared_ptr<AV::CompositionTrack> track;
  std::vector<AV::CompositionTrackSegment> segments;
  std::vector<AV::VideoCompositionInstruction> instructions;
  AV::Time cursor;

  // The cursor starts at zero in the mode's timescale, and the single video track gets ID 1.
  OneTrack(TimelineModel::Timecode mode) : cursor(0, TimelineModel::Time::GetTimeScale(mode)) {
    set.composition = std::make_shared<AV::Composition>();
    set.videoComposition = std::make_shared<AV::VideoComposition>();
    set.audioMix = std::make_shared<AV::AudioMix>();
    track = set.composition->AddMutableTrack(AV::MediaType::Video, 1);
  }

  // Moves the segments, instructions and set out, so it is called once, as the last step. Without
  // segments the result is still a complete set with its size and frame duration, only with an
  // empty track.
  CompositionSet Finish(int32_t width, int32_t height, TimelineModel::Timecode mode) {
    track->SetSegments(std::move(segments));
    set.composition->SetNaturalSize(Graphics::Size{double(width), double(height)});
    set.videoComposition->renderSize = Graphics::Size{double(width), double(height)};
    set.videoComposition->renderScale = 1.0f;
    set.videoComposition->frameDuration =
        AV::Time(TimelineModel::Time::GetTimeStep(mode), TimelineModel::Time::GetTimeScale(mode));
    set.videoComposition->instructions = std::move(instructions);
    return std::move(set);
  }
};

}  // namespace

// Chooses in turn the file to show, the range and track to read from it and the placement of its
// picture, then adds one segment request and one layer instruction over the same target range.
CompositionSet BuildSingleMediaComposition(const std::shared_ptr<TimelineModel::IMedia>& media, int32_t renderWidth,
                                           int32_t renderHeight, bool postProcessingOff, TimelineModel::Timecode mode) {
  OneTrack build(mode);
  const auto* concrete = dynamic_cast<const TimelineModel::Media*>(media.get());
  // A null media ends here too, since the cast of a null pointer gives null.
  if (!concrete) return build.Finish(renderWidth, renderHeight, mode);

  const int32_t scale = TimelineModel::Time::GetTimeScale(mode);
  const std::shared_ptr<LibraryModel::IAsset> asset = media->GetAsset();
  const bool photo = asset && asset->GetAssetType() == LibraryModel::atPhoto;
  const bool still = media->HasInfiniteDuration();
  const int64_t length = photo ? 60 : media->GetMaxDurationForTimecode(mode).value;

  bool substitute = false;
  std::string path;
  const std::string rendered = media->GetRenderedURL();
  // A rendered movie wins over the media's own file. Otherwise media of finite length use their
  // asset's file, or a "missing" movie in its place, and a still with nothing rendered falls
  // through to a substitute.
  if (!rendered.empty()) {
    path = PI_Paths_LocalPathForURL(rendered);
  } else if (!still || media->HasRenderedURL()) {
    if (media->IsMissing()) {
      path = SubstituteMoviePath(photo ? "MissingPhoto.mov" : "MissingVideo.mov");
      substitute = true;
    } else {
      path = PI_Paths_LocalPathForURL(asset ? asset->GetURL() : std::string());
    }
  } else {
    path = SubstituteMoviePath(photo && media->IsMissing() ? "MissingPhoto.mov" : "BlankVideo.mov");
    substitute = true;
  }

  AV::TimeRange source{AV::Time(0, scale), AV::Time(length, scale)};
  // A photo is always short, even with a rendered movie; another still is short only until it has
  // one, after which its full length is used.
  const bool shortMovie = photo || (still && !media->HasRenderedURL());
  if (shortMovie) source = BlankSourceRange();
  int64_t trackID = concrete->GetVideoTrackID();
  // Overrides the range and track chosen above, because a missing source's own length and track ID
  // do not describe the movie shown instead.
  if (media->IsMissing()) {
    source = BlankSourceRange();
    trackID = 1;
  }
  if (substitute) trackID = 1;  // the substitutes' picture is their first track
  // Copied before FixAssetRange receives the source, so a correction to what is read does not
  // change how long it is shown.
  const AV::TimeRange target = source;
  // A substitute is placed by its own rule, as the media's clean aperture describes a picture that
  // is not the one shown.
  const Graphics::AffineTransform transform =
      substitute ? SubstitutePlacement(renderWidth, renderHeight)
                 : PI_Media_GetPlacementTransform(media, media->GetCleanApertureWidth(), media->GetCleanApertureHeight(),
                                                  renderWidth, renderHeight, false, false, true, false);

  const int64_t streams = media->GetStreams();
  // Video is tested first, so a movie with both streams is placed by its picture and its sound is
  // left out. Media with neither stream get no segments.
  if (streams & TimelineModel::kStreamVideo) {
    SegmentRequest request;
    request.path = path;
    request.trackID = trackID;
    request.mode = smVideoFromStart;
    // Taken from the chosen range rather than from the media's length, so short and missing media
    // are limited to the blank range.
    request.maximum = source.duration.value;
    request.substitute = substitute || shortMovie;
    FixAssetRange(source, request.maximum, mode);
    AddMediaSegments(build.segments, request, source, target, build.cursor, mode);
    AddLayerInstruction(build.instructions, target, *build.track, postProcessingOff, transform);
  } else if (streams & TimelineModel::kStreamAudio) {
    // A sound file shows black for its length; its picture is the blank movie's, never placed by
    // the sound file's missing picture size.
    AV::TimeRange blank = BlankSourceRange();
    // Source and target differ on purpose: the blank range is what is read, while the target keeps
    // the sound's length. At a timescale of 600, a sound of 6000 ticks gives 10 s of black.
    AddMediaSegments(build.segments, BlankMovieRequest(smAudioFromStart), blank, target, build.cursor, mode);
    AddLayerInstruction(build.instructions, target, *build.track, postProcessingOff,
                        SubstitutePlacement(renderWidth, renderHeight));
  }
  return build.Finish(renderWidth, renderHeight, mode);
}

CompositionSet BuildBlankComposition(int64_t durationValue, int32_t durationTimescale, int32_t renderWidth,
                                     int32_t renderHeight, bool postProcessingOff, TimelineModel::Timecode mode) {
  OneTrack build(mode);
  // The duration keeps the caller's timescale and need not match the mode's: 3000 at 600 and 150
  // at 30 both ask for 5 s.
  const AV::TimeRange target{AV::Time(0, TimelineModel::Time::GetTimeScale(mode)),
                             AV::Time(durationValue, durationTimescale)};
  AV::TimeRange source = BlankSourceRange();
  // The segments and the layer instruction share one target, so the instruction covers the whole
  // blank stretch.
  AddMediaSegments(build.segments, BlankMovieRequest(smStill), source, target, build.cursor, mode);
  AddLayerInstruction(build.instructions, target, *build.track, postProcessingOff, Graphics::AffineTransform{});
  return build.Finish(renderWidth, renderHeight, mode);
}

}  // namespace RenderModel
