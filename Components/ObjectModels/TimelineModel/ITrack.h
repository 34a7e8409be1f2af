// One track of a timeline: clips of one track type in time order, with the track's volume.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"
#include "Components/ObjectModels/TimelineModel/TrackType.h"

namespace TimelineModel {

// The structure and queries of a track. The editing operations (insertion, removal, moves, split,
// trim, speed, duplication) join this interface with the track editing rules.
class ITrack {
 public:
  virtual ~ITrack() = default;

  virtual TrackType GetTrackType() const = 0;
  // Audio tracks place clips freely at times; the others keep them contiguous from 0.
  virtual bool IsAudioTrack() const = 0;
  virtual double GetVolume() const = 0;
  virtual void SetVolume(double volume, bool save) = 0;
  // End of the last clip; 0 for an empty track.
  virtual Time GetDuration() const = 0;
  virtual int32_t GetClipCount() const = 0;
  virtual std::shared_ptr<IClip> GetClip(int32_t index) const = 0;
  // The first clip with start <= t < end: at a cut, the later clip.
  virtual std::shared_ptr<IClip> GetClipAtTime(Time t) const = 0;
  virtual int32_t GetClipIndexAtTime(Time t) const = 0;  // the clip count when none
  virtual int32_t GetClipIndex(const IClip* clip) const = 0;  // -1 when not on the track
  // A null clip, or one not on the track, gives the last clip.
  virtual std::shared_ptr<IClip> GetPreviousClip(const IClip* clip) const = 0;
  // A null clip gives the first clip; one not on the track gives none.
  virtual std::shared_ptr<IClip> GetNextClip(const IClip* clip) const = 0;
  virtual int32_t GetClipCountOfType(LibraryModel::AssetType type) const = 0;
  // True when both parts of a split at t (rounded to the frame) keep at least five frames.
  virtual bool CanSplitClipAtTime(Time t) const = 0;
  // Rescales every clip to the mode.
  virtual void SetTimecode(Timecode mode) = 0;
  virtual bool ContainsClip(const IClip* clip) const = 0;  // object identity, not equality
  // A clip meets [start, start + duration] when it starts inside it (both ends included), ends
  // inside it (both ends excluded) or covers it; a clip ending exactly at the end but starting
  // before the start does not meet it.
  virtual bool HasClipInRange(Time start, Time duration) const = 0;
  virtual std::shared_ptr<IClip> GetClipInRange(Time start, Time duration) const = 0;
  // A scene clip (montage, title, preset) still without its rendered movie.
  virtual bool HasUnrenderedClips() const = 0;
  virtual bool NeedsRenderAtTime(Time t) const = 0;
  // While suspended, the project database's row writes do nothing.
  virtual void SuspendArchiveWrites(bool suspend) = 0;
  // The first clip edge within the tolerance of t, or -1.
  virtual Time GetSnapTime(Time t, Time tolerance, const IClip* exclude) const = 0;
};

}  // namespace TimelineModel
