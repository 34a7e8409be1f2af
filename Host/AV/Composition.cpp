// Composition tracks, segments and their time mapping.
#include "Host/AV/Composition.h"

#include <algorithm>

namespace AV {

// Maps times on a composition's timeline to times in source files, and works out lengths from
// where segments end. A track picks the segment that covers a time, and that segment scales the
// offset into its source range. The composition owns its tracks jointly with callers, keeps their
// IDs distinct when adding, and lasts as long as its longest track.
CompositionTrackSegment CompositionTrackSegment::Empty(const TimeRange& target) {
  CompositionTrackSegment segment;
  segment.target = target;
  return segment;
}

double CompositionTrackSegment::Speed() const {
  if (IsEmpty() || target.duration.Seconds() <= 0) return 1.0;
  return source.duration.Seconds() / target.duration.Seconds();
}

Time CompositionTrackSegment::SourceTime(const Time& time) const {
  if (IsEmpty()) return Time::Invalid();
  Time offset = Subtract(time, target.start);
  if (source.duration == target.duration) return Add(source.start, offset);
  // Exact where it can be: offset x source / target in the source's timescale.
  int32_t scale = source.start.timescale;
  // Four factors can overflow 64 bits, hence 128. With one second of source over two of target,
  // all at 600, an offset of 300 gives 150, or 0.25 s.
  __int128 num = static_cast<__int128>(offset.value) * source.duration.value * target.duration.timescale * scale;
  __int128 den = static_cast<__int128>(offset.timescale) * source.duration.timescale * target.duration.value;
  if (den == 0) return source.start;
  // Integer division rounds toward zero, so negative offsets are rounded down by hand: -7 / 2
  // becomes -4, not -3.
  __int128 q = num >= 0 ? num / den : -((-num + den - 1) / den);  // toward earlier frames
  return Add(source.start, Time(static_cast<int64_t>(q), scale));
}

const CompositionTrackSegment* CompositionTrack::SegmentAt(const Time& time) const {
  const CompositionTrackSegment* found = nullptr;
  for (const CompositionTrackSegment& segment : segments_) {
    // No early exit: where targets overlap, the last match wins. The pointer refers into segments_
    // and does not outlive a SetSegments call.
    if (!segment.target.IsEmpty() && segment.target.Contains(time)) found = &segment;
  }
  return found;
}

TimeRange CompositionTrack::GetTimeRange() const {
  Time end = Time::Zero(naturalTimeScale_ > 0 ? naturalTimeScale_ : 600);
  for (const CompositionTrackSegment& segment : segments_) {
    if (segment.target.IsValid()) end = Max(end, segment.target.End());
  }
  return TimeRange{Time::Zero(end.timescale), end};
}

std::shared_ptr<CompositionTrack> Composition::AddMutableTrack(MediaType mediaType, int64_t preferredTrackID) {
  int64_t id = preferredTrackID > 0 && !TrackWithID(preferredTrackID) ? preferredTrackID : 0;
  if (id == 0) {
    // Takes the lowest free ID: with 1, 2 and 4 in use, asking for 2 gives 3.
    id = 1;
    while (TrackWithID(id)) ++id;
  }
  auto track = std::make_shared<CompositionTrack>(id, mediaType);
  tracks_.push_back(track);
  return track;
}

void Composition::RemoveTrack(const std::shared_ptr<CompositionTrack>& track) {
  tracks_.erase(std::remove(tracks_.begin(), tracks_.end(), track), tracks_.end());
}

std::vector<std::shared_ptr<CompositionTrack>> Composition::TracksWithMediaType(MediaType mediaType) const {
  std::vector<std::shared_ptr<CompositionTrack>> out;
  for (const auto& track : tracks_) {
    if (track->GetMediaType() == mediaType) out.push_back(track);
  }
  return out;
}

std::shared_ptr<CompositionTrack> Composition::TrackWithID(int64_t trackID) const {
  for (const auto& track : tracks_) {
    if (track->TrackID() == trackID) return track;
  }
  return nullptr;
}

Time Composition::Duration() const {
  Time end = Time::Zero(600);
  for (const auto& track : tracks_) end = Max(end, track->GetTimeRange().End());
  return end;
}

}  // namespace AV
