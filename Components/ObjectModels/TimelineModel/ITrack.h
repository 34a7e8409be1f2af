// One track of a timeline: clips of one track type in time order, with the track's volume.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"
#include "Components/ObjectModels/TimelineModel/TrackType.h"

namespace TimelineModel {

// The structure, queries and editing rules of a track. Every edit ends by normalising the track:
// contiguous clips from 0 on video tracks, no overlaps on audio tracks, times on the frame step,
// transitions only between two clips, each clip's media checked. Edits write their rows at once.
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
  // Clip index starts at most one frame after the end of clip index - 1 (an overlap counts too).
  virtual bool IsAdjoiningPrevious(int32_t index) const = 0;
  virtual bool IsAdjoiningNext(int32_t index) const = 0;
  virtual int32_t GetClipCountOfType(LibraryModel::AssetType type) const = 0;

  // New clips bound to this track's project database and timecode; not inserted.
  virtual std::shared_ptr<IClip> CreateClip(std::shared_ptr<LibraryModel::IAsset> asset) = 0;
  virtual std::shared_ptr<IClip> CreateClipWithDuration(std::shared_ptr<LibraryModel::IAsset> asset,
                                                        Time duration) = 0;
  // A clip of the source's content media's asset, with its in-point, length, start and duration.
  virtual std::shared_ptr<IClip> CreateClipFromClipMedia(const std::shared_ptr<IClip>& source) = 0;
  // Whether a transition fits before `before` (at the end when empty): both neighbours exist or
  // can be made, none is a transition and each lasts at least six frames. True for other clips.
  virtual bool CanInsertClip(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IClip>& before) const = 0;
  // Video tracks only (transitions aside). The clips from `before` on move right by its length:
  //   | A | B | C |  --InsertClip(N, B)-->  | A | N | B | C |
  // A transition takes half its length from each neighbour:
  //   | A  | B  |  --InsertClip(T, B)-->  | A |T| B |
  // Next to a transition the clip goes on the far side of it and the transition is put back
  // (the result is then false although the clip was inserted):
  //   | A |T| B |  --InsertClip(N, T)-->  | A |T| N | B |
  // A transition at the end first appends a blank video clip to blend into.
  virtual bool InsertClip(std::shared_ptr<IClip> clip, std::shared_ptr<IClip> before) = 0;
  // Takes the clip off with its transitions; on video tracks the clips after it close up, and a
  // transition on each side is put back between the clips that remain:
  //   | A |T1| X |T2| B |  --RemoveClip(X)-->  | A |T1| B |
  // A transition gives both neighbours their halves back:  | A |T| B |  -->  | A  | B  |
  virtual bool RemoveClip(std::shared_ptr<IClip> clip) = 0;
  //   | A | B | C |  --MoveClip(C, A)-->  | C | A | B |
  virtual bool MoveClip(std::shared_ptr<IClip> clip, std::shared_ptr<IClip> before) = 0;
  // True when both are transitions or neither is; false when either is empty.
  virtual bool IsSameClipKind(const std::shared_ptr<IClip>& a, const std::shared_ptr<IClip>& b) const = 0;
  // The new clip takes the old one's place (and its transition marks); with keepDuration its
  // length, else its own length cut to what its source can give around the transitions:
  //   | A |T| O | B |  --ReplaceClip(N, O)-->  | A |T| N | B |
  virtual void ReplaceClip(std::shared_ptr<IClip> newClip, std::shared_ptr<IClip> oldClip, bool keepDuration) = 0;
  // Overwrite: the clip covers [start, start + duration); what it covers is cut, split or removed:
  //   |   A   |  B  |  --InsertClipAtTime(N, inside A)-->  | A | N |A'|  B  |
  // Video tracks then close up from 0. Always true.
  virtual bool InsertClipAtTime(std::shared_ptr<IClip> clip, Time start) = 0;
  virtual bool MoveClipToTime(std::shared_ptr<IClip> clip, Time start) = 0;

  // True when both parts of a split at t (rounded to the frame) keep at least five frames.
  virtual bool CanSplitClipAtTime(Time t) const = 0;
  // The second part, placed right after the first; a transition after the clip stays after it:
  //   |  A  |T| B |  --SplitClipAtTime(t)-->  | A | A' |T| B |
  // Empty when refused.
  virtual std::shared_ptr<IClip> SplitClipAtTime(Time t) = 0;
  // How far an edge may move: position 0 the in point, 1 the out point; direction 0 earlier, 1
  // later. Every part keeps five frames; the largest 64-bit value means unlimited (photos, stills).
  virtual Time CanTrimClip(const std::shared_ptr<IClip>& clip, int32_t position, int32_t direction) const = 0;
  // Moves the edge by amount (cut to the frame). On video tracks the clips after it follow:
  //   | A | B |  --TrimClip(A, out, later, d)-->  | A + d | B |
  // Trimming a transition widens or narrows it, its neighbours giving or taking the difference:
  //   | A |T| B |  --TrimClip(T, out, later, d)-->  | A-d| T+2d |B-d|
  // False, and nothing changed, beyond CanTrimClip or for a negative amount.
  virtual bool TrimClip(const std::shared_ptr<IClip>& clip, int32_t position, int32_t direction, Time amount) = 0;
  virtual bool SetClipDuration(const std::shared_ptr<IClip>& clip, Time duration) = 0;
  // Speed is kept within 0.01 and 4 (0 is a still, a negative speed is 1). For a clip's first media
  // the clip's length changes with it: | A | B |  --ChangeSpeed(A, 2)-->  |A| B |
  virtual bool ChangeSpeed(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media, bool speedOnly,
                           double speed) = 0;
  // The in-point, kept within the source; a next clip that continues the same source follows it.
  virtual bool SetMediaStartTime(const std::shared_ptr<IClip>& clip, const std::shared_ptr<IMedia>& media,
                                 Time start) = 0;
  // A copy right after the clip, given back what the clip lent its transitions:
  //   | A |T| X | B |  --DuplicateClip(X)-->  | A |T| X | X' | B |
  // On audio tracks at the first free time after the clip. The copy is returned.
  virtual std::shared_ptr<IClip> DuplicateClip(const std::shared_ptr<IClip>& clip) = 0;
  // Rescales every clip to the mode, then normalises the track.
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
  virtual void ReservedNoOp() = 0;
  // While suspended, the project database's row writes do nothing.
  virtual void SuspendArchiveWrites(bool suspend) = 0;
  // The first clip edge within the tolerance of t, or -1.
  virtual Time GetSnapTime(Time t, Time tolerance, const IClip* exclude) const = 0;
  // The clip start or end nearest to t (of a tie, the later edge); 0 on an empty track.
  virtual Time GetNearestEdgeTime(Time t) const = 0;
};

}  // namespace TimelineModel
