// How one media item of a clip becomes pieces of a composition: the file and source range that
// stand for it (substitute movies for missing media and for stills without a movie), repairs of
// impossible ranges, up to three segments on a composition track (speed, gap, held frames,
// silence) and the instruction that places a clip's picture.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"
#include "Host/AV/Composition.h"
#include "Host/AV/VideoComposition.h"
#include "Host/Graphics/Geometry.h"

namespace RenderModel {

// How a source is fitted to its target range.
enum SegmentMode : int32_t {
  smVideoFromStart = 0,  // anchored at its start; a short source holds its last frame
  smVideoToEnd = 1,      // anchored at its end; a short source holds its first frame first
  smAudioFromStart = 2,  // as smVideoFromStart, silent where the source ran out
  smAudioToEnd = 3,      // as smVideoToEnd, silent before the source starts
  smStill = 4,           // the given length at the speed, capped by the maximum; no head or tail
};

// A maximum without a limit.
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

// The source range of every substitute movie: 0.1 s from 0 at 600.
AV::TimeRange BlankSourceRange();

// The bundle's substitute movies are written at this size (App/Substitutes).
constexpr int32_t kSubstituteMovieWidth = 640;
constexpr int32_t kSubstituteMovieHeight = 360;
// A substitute picture stretched over the render frame; the identity for an empty frame.
Graphics::AffineTransform SubstitutePlacement(int32_t renderWidth, int32_t renderHeight);

// The file of one of the bundle's substitute movies ("BlankVideo.mov", "MissingPhoto.mov",
// "MissingVideo.mov").
std::string SubstituteMoviePath(const std::string& name);

// The file, range and facts that stand for a media item.
struct SegmentSource {
  std::string path;  // the local file; empty for none
  int64_t trackID = -1;  // -1: no sound
  int64_t maximum = 0;   // the usable length in the timeline's timescale, or kNoLimit
  AV::TimeRange range;
  Graphics::AffineTransform transform;  // video only
  std::shared_ptr<TimelineModel::IMedia> media;  // the media item actually used
  // A substitute movie or a still's short movie, stretched over its target whatever its length.
  bool substitute = false;
};

// Times of one build are kept in the timeline's timescale.
AV::Time ToCompositionTime(const TimelineModel::Time& time, TimelineModel::Timecode mode);
// Converted to the mode's timescale (half away from zero), then cut to its frame step.
AV::Time Snapped(const AV::Time& time, TimelineModel::Timecode mode);

// False, and `source` as it was, for an empty media. A fallback stands in for a still or scene
// that has no movie of its own.
bool GetVideoSegmentSource(const std::shared_ptr<TimelineModel::IMedia>& media,
                           const std::shared_ptr<TimelineModel::IMedia>& fallback, int32_t renderWidth,
                           int32_t renderHeight, SegmentSource& source, TimelineModel::Timecode mode);
// As for video, but a still always takes the fallback or a substitute, a present media plays its
// asset's file (never the rendered movie) and substitutes carry no sound (track ID -1).
bool GetAudioSegmentSource(const std::shared_ptr<TimelineModel::IMedia>& media,
                           const std::shared_ptr<TimelineModel::IMedia>& fallback, SegmentSource& source,
                           TimelineModel::Timecode mode);

// A start below 0, a length below 1 tick or a start at or past the maximum becomes one frame
// that the source has, with a warning each.
void FixAssetRange(AV::TimeRange& range, int64_t maximum, TimelineModel::Timecode mode);

// An empty segment over the target; the cursor moves to the target's end.
void AddEmptySegment(std::vector<AV::CompositionTrackSegment>& segments, const AV::TimeRange& target,
                     AV::Time& cursor);

struct SegmentRequest {
  std::string path;
  int64_t trackID = 0;
  SegmentMode mode = smVideoFromStart;
  int64_t maximum = kNoLimit;
  double speed = 1.0;
  double volume = 1.0;
  bool isAudio = false;
  bool substitute = false;  // played over the whole target, unscaled
};

// The blank movie's 0.1 s stretched over a target (track 1, unscaled).
SegmentRequest BlankMovieRequest(SegmentMode mode);

// Lays the source over the target after the cursor (a gap before it stays empty), as a held head,
// the playing middle and a held tail, as the mode fits them:
//   source shorter than the target, smVideoFromStart:  | middle | last frame held |
//   source shorter than the target, smVideoToEnd:      | first frame held | middle |
// Audio holds are silent; audio at volume 0 is silent throughout. `source` keeps the range that
// plays; the cursor moves to the target's end.
void AddMediaSegments(std::vector<AV::CompositionTrackSegment>& segments, const SegmentRequest& request,
                      AV::TimeRange& source, const AV::TimeRange& target, AV::Time& cursor,
                      TimelineModel::Timecode mode);

// An instruction over the range that shows the track's picture placed by the transform, opaque.
// The reference is to the list's last element.
AV::VideoCompositionInstruction& AddLayerInstruction(std::vector<AV::VideoCompositionInstruction>& instructions,
                                                     const AV::TimeRange& range,
                                                     const AV::CompositionTrack& track, bool postProcessingOff,
                                                     const Graphics::AffineTransform& transform);

}  // namespace RenderModel
