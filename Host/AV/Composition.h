// A composition: mutable tracks of time-mapped segments of media files, described without opening
// any file, which plays, exports and answers as an asset.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host/AV/AssetTrack.h"
#include "Host/AV/Time.h"

namespace AV {

// Plays the source range of one track of a file over the target range; a source of another length
// than the target changes the speed. An empty segment (no path) plays nothing over its target.
struct CompositionTrackSegment {
  std::string path;
  int64_t trackID = 0;  // the file's track ID (`AssetTrack::trackID`)
  TimeRange source;     // invalid for an empty segment
  TimeRange target;

  static CompositionTrackSegment Empty(const TimeRange& target);
  bool IsEmpty() const { return path.empty() || !source.IsValid(); }
  // The source time that plays at `time` (inside the target).
  Time SourceTime(const Time& time) const;
  // Source duration over target duration: 2 plays twice as fast.
  double Speed() const;
};

class CompositionTrack {
 public:
  CompositionTrack(int64_t trackID, MediaType mediaType) : trackID_(trackID), mediaType_(mediaType) {}

  int64_t TrackID() const { return trackID_; }
  MediaType GetMediaType() const { return mediaType_; }
  int32_t NaturalTimeScale() const { return naturalTimeScale_; }
  void SetNaturalTimeScale(int32_t timescale) { naturalTimeScale_ = timescale; }

  // In time order; segments that overlap or run backwards are kept in the order given, the later
  // covering the earlier where they meet.
  void SetSegments(std::vector<CompositionTrackSegment> segments) { segments_ = std::move(segments); }
  const std::vector<CompositionTrackSegment>& Segments() const { return segments_; }
  // The segment playing at `time`, or null.
  const CompositionTrackSegment* SegmentAt(const Time& time) const;
  // From 0 to the latest target end (a zero range when there are no segments).
  TimeRange GetTimeRange() const;

 private:
  int64_t trackID_;
  MediaType mediaType_;
  int32_t naturalTimeScale_ = 600;
  std::vector<CompositionTrackSegment> segments_;
};

class Composition {
 public:
  // A new track; `preferredTrackID` is used when it is above 0 and free, else the next free ID.
  std::shared_ptr<CompositionTrack> AddMutableTrack(MediaType mediaType, int64_t preferredTrackID = 0);
  void RemoveTrack(const std::shared_ptr<CompositionTrack>& track);

  const std::vector<std::shared_ptr<CompositionTrack>>& Tracks() const { return tracks_; }
  std::vector<std::shared_ptr<CompositionTrack>> TracksWithMediaType(MediaType mediaType) const;
  std::shared_ptr<CompositionTrack> TrackWithID(int64_t trackID) const;

  // The latest target end over all tracks.
  Time Duration() const;
  Graphics::Size NaturalSize() const { return naturalSize_; }
  void SetNaturalSize(const Graphics::Size& size) { naturalSize_ = size; }

 private:
  std::vector<std::shared_ptr<CompositionTrack>> tracks_;
  Graphics::Size naturalSize_{};
};

}  // namespace AV
