// A project in memory: its tracks, project row values and the questions asked across tracks.
#include "Components/ObjectModels/TimelineModel/Timeline.h"

#include <algorithm>
#include <utility>

#include "Components/ObjectModels/TimelineModel/Clip.h"
#include "Components/ObjectModels/TimelineModel/TickMath.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Components/ObjectModels/TimelineModel/Track.h"
#include "Platform/Log/PI_Log.h"

namespace TimelineModel {

using namespace LibraryModel;

// Holds a project's tracks in order and passes changes of tracks and project values on to an
// archive, which stores them. Without a name or path there is no archive: the timeline then lives
// in memory only, undo and transactions answer false, and tracks report changes of length through
// a hook. A track's position in tracks_ is also its stored index, so inserting or removing one
// renumbers those behind it. Loading goes through AppendLoadedTrack and SetRenderID, which write
// nothing back.
Timeline::Timeline(const std::string& name, const std::string& path, Timecode mode, int32_t openMode)
    : name_(name),
      path_(path),
      mode_(mode),
      openMode_(openMode),
      step_(Time::GetTimeStep(mode)),
      timescale_(Time::GetTimeScale(mode)) {
  if (!name.empty() || !path.empty()) {
    // The archive gets a bare pointer to this timeline, which is why the destructor has to detach
    // it.
    archive_ = std::make_shared<TimelineArchive>(this, name, path);
    // Tracks written to a database that did not open would be lost without a word.
    if (!archive_->Open(openMode)) return;
  }
  // Tracks present after Open are kept. An empty timeline gets one primary video and three
  // background audio tracks, unless just the project row was asked for.
  if (tracks_.empty() && openMode != omRowOnly) {
    InsertTrack(CreateTrack(ttPrimaryVideo), nullptr);
    for (int i = 0; i < 3; ++i) InsertTrack(CreateTrack(ttBackgroundAudio), nullptr);
  }
}

Timeline::~Timeline() {
  // A track may outlive the timeline it was in.
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    // The hook captures this timeline's address, so a surviving track would otherwise call into a
    // destroyed object.
    if (Track* concrete = AsTrack(track.get())) concrete->SetDurationChangedHook(nullptr);
  }
  if (archive_) {
    // Resetting the pointer drops only this share of the archive, so it is told first that its
    // timeline is going away.
    archive_->DetachTimeline();
    archive_.reset();
  }
}

// Null for a null track or another implementation of ITrack, so callers test the result before
// using it.
Track* Timeline::AsTrack(ITrack* track) { return dynamic_cast<Track*>(track); }

void Timeline::WriteProjectRow() {
  if (archive_) archive_->WriteProjectData();
}

int32_t Timeline::GetNextRenderID() {
  // Returns the number before the increment: a counter at 7 hands out 7 and stands at 8 when the
  // row is written.
  const int32_t id = renderID_.fetch_add(1);
  PI_Log(AREA_TIMELINE, LOG_DETAIL, "GetNextRenderID=%ld\n", id);
  // Stored at once, so that numbers are not reused after the project is reopened.
  WriteProjectRow();
  return id;
}

std::string Timeline::GetName() const {
  // The copy is made under the lock because SetNameAndPath can replace the string from another
  // thread.
  std::lock_guard<std::mutex> lock(nameMutex_);
  return name_;
}

std::string Timeline::GetPath() const {
  std::lock_guard<std::mutex> lock(nameMutex_);
  return path_;
}

// Counts missing media rather than clips, so a clip with two of them adds 2. It is more than a
// query: on the way it also points plain clips at the asset their media now has.
int32_t Timeline::GetMissingMediaCount() {
  int32_t missing = 0;
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    for (int32_t c = 0; c < track->GetClipCount(); ++c) {
      const std::shared_ptr<IClip> clip = track->GetClip(c);
      for (int32_t m = 0; m < clip->GetMediaCount(); ++m) {
        const std::shared_ptr<IMedia> media = clip->GetMedia(m);
        if (media->IsMissing()) ++missing;
        // A plain clip follows its media's asset (the load may have substituted it).
        const std::shared_ptr<IAsset> asset = media->GetAsset();
        // Clips of infinite duration keep their own asset, and one that already matches is not set
        // again.
        if (clip->HasInfiniteDuration() || !asset || asset == clip->GetAsset()) continue;
        if (auto* concrete = dynamic_cast<Clip*>(clip.get())) concrete->SetAsset(asset);
      }
    }
  }
  return missing;
}

void Timeline::SetTimecode(Timecode mode) {
  // Setting the same mode again must stop here, as the steps below would throw away the undo
  // history for nothing.
  if (mode == mode_) return;
  mode_ = mode;
  step_ = Time::GetTimeStep(mode);
  timescale_ = Time::GetTimeScale(mode);
  for (const std::shared_ptr<ITrack>& track : tracks_) track->SetTimecode(mode);
  if (archive_) {
    archive_->WriteProjectData();
    // The journal's times are in the old timescale: a change of frame rate cannot be undone.
    archive_->ClearHistory();
  }
}

std::shared_ptr<ITrack> Timeline::GetTrack(int32_t index) const {
  // An index out of range gives null; GetSnapTime relies on this to recognise an unknown track.
  if (index < 0 || index >= GetTrackCount()) return nullptr;
  return tracks_[index];
}

int32_t Timeline::GetTrackCountOfType(TrackType type) const {
  return static_cast<int32_t>(std::count_if(tracks_.begin(), tracks_.end(),
                                            [type](const auto& track) { return track->GetTrackType() == type; }));
}

std::shared_ptr<ITrack> Timeline::GetTrackOfType(TrackType type, int32_t n) const {
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    // The type is tested first, so n counts down only on tracks of that type: n = 1 finds the
    // second one. A negative n finds none.
    if (track->GetTrackType() == type && n-- == 0) return track;
  }
  return nullptr;
}

// The position counts tracks of this type only: in video, audio, audio, the second audio track is
// at 1, not 2. A track that is absent or of another type gives -1.
int32_t Timeline::GetTrackIndexOfType(TrackType type, const ITrack* track) const {
  int32_t position = 0;
  for (const std::shared_ptr<ITrack>& candidate : tracks_) {
    if (candidate->GetTrackType() != type) continue;
    if (candidate.get() == track) return position;
    ++position;
  }
  return -1;
}

std::shared_ptr<ITrack> Timeline::CreateTrack(TrackType type) { return std::make_shared<Track>(type, archive_, mode_); }

// Puts the track in front of the given one, or at the end when that is null or not in this
// timeline. Inserting before index 1 of three tracks gives the new one index 1, moves the old 1
// and 2 to 2 and 3, and writes these three.
bool Timeline::InsertTrack(std::shared_ptr<ITrack> track, const ITrack* before) {
  if (!track) return false;
  const auto place = [this](const std::shared_ptr<ITrack>& t, int32_t index) {
    Track* concrete = AsTrack(t.get());
    if (!concrete) return;
    concrete->SetTrackIndex(index);
    if (archive_) {
      archive_->WriteTrack(*concrete);
    } else {
      // Without a database the track tells the timeline itself when its clips change.
      concrete->SetDurationChangedHook([this] { UpdateDuration(); });
    }
  };
  std::vector<std::shared_ptr<ITrack>> ordered;
  ordered.reserve(tracks_.size() + 1);
  bool placed = false;
  for (const std::shared_ptr<ITrack>& current : tracks_) {
    if (!placed && before && current.get() == before) {
      place(track, static_cast<int32_t>(ordered.size()));
      ordered.push_back(track);
      placed = true;
    }
    // Tracks before the new one keep their index and row.
    if (placed) place(current, static_cast<int32_t>(ordered.size()));
    ordered.push_back(current);
  }
  if (!placed) {
    place(track, static_cast<int32_t>(ordered.size()));
    ordered.push_back(track);
  }
  // The new order takes effect only now, so anything called while placing the tracks still sees
  // the list without the new one.
  tracks_ = std::move(ordered);
  return true;
}

bool Timeline::RemoveTrack(const ITrack* track) {
  const auto at =
      std::find_if(tracks_.begin(), tracks_.end(), [track](const auto& candidate) { return candidate.get() == track; });
  if (!track || at == tracks_.end()) return false;
  // This reference keeps the track alive after the erase; the list may have been its last owner,
  // and its hook and row are still to be dealt with.
  const std::shared_ptr<ITrack> removed = *at;
  const auto index = static_cast<size_t>(at - tracks_.begin());
  tracks_.erase(at);
  Track* concrete = AsTrack(removed.get());
  if (concrete) concrete->SetDurationChangedHook(nullptr);
  if (archive_ && concrete) archive_->DeleteTrack(*concrete);
  // Closes the gap: with index 1 of four tracks removed, the old 2 and 3 become 1 and 2 and are
  // written again.
  for (size_t i = index; i < tracks_.size(); ++i) {
    Track* following = AsTrack(tracks_[i].get());
    if (!following) continue;
    following->SetTrackIndex(static_cast<int32_t>(i));
    if (archive_) archive_->WriteTrack(*following);
  }
  return true;
}

bool Timeline::HasUnrenderedClips() const {
  return std::any_of(tracks_.begin(), tracks_.end(), [](const auto& track) { return track->HasUnrenderedClips(); });
}

bool Timeline::NeedsRenderAtTime(Time t) const {
  return std::any_of(tracks_.begin(), tracks_.end(), [t](const auto& track) { return track->NeedsRenderAtTime(t); });
}

std::shared_ptr<ITrack> Timeline::GetTrackForClip(const IClip* clip) const {
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    if (track->ContainsClip(clip)) return track;
  }
  return nullptr;
}

bool Timeline::CanSplitAtTime(Time t) const {
  return std::any_of(tracks_.begin(), tracks_.end(), [t](const auto& track) { return track->CanSplitClipAtTime(t); });
}

bool Timeline::BeginTransaction(const std::string& name, Time currentTime, const std::shared_ptr<IClip>& clip) {
  if (!archive_) return false;
  // A clip ID of -1 stands for no clip, here as in the commit, undo and redo.
  return archive_->BeginTransaction(name, currentTime, clip ? clip->GetClipID() : -1);
}

bool Timeline::CommitTransaction(Time currentTime, const std::shared_ptr<IClip>& clip) {
  if (!archive_) return false;
  // The project browser makes the thumbnail again from the edited project.
  SetIcon(0, nullptr);
  return archive_->CommitTransaction(currentTime, clip ? clip->GetClipID() : -1);
}

bool Timeline::RollbackTransaction() { return archive_ ? archive_->RollbackTransaction() : false; }

ProjectWriteError Timeline::GetLastWriteError() const {
  return archive_ ? archive_->GetLastWriteError() : ProjectWriteError{};
}

bool Timeline::CanUndo() const { return archive_ ? archive_->CanUndo() : false; }

bool Timeline::CanRedo() const { return archive_ ? archive_->CanRedo() : false; }

int32_t Timeline::GetUndoCount() const { return archive_ ? archive_->GetUndoCount() : 0; }

int32_t Timeline::GetRedoCount() const { return archive_ ? archive_->GetRedoCount() : 0; }

bool Timeline::Undo(Time& time, std::shared_ptr<IClip>& clip) {
  if (!archive_) return false;
  int32_t clipID = -1;
  const bool undone = archive_->Undo(time, clipID);
  // Looked up after the undo, among the clips as they now are. Without an ID the caller's clip
  // stays untouched; an ID that no track knows sets it to null.
  if (clipID != -1) clip = GetClipByID(clipID);
  return undone;
}

bool Timeline::Redo(Time& time, std::shared_ptr<IClip>& clip) {
  if (!archive_) return false;
  int32_t clipID = -1;
  const bool redone = archive_->Redo(time, clipID);
  if (clipID != -1) clip = GetClipByID(clipID);
  return redone;
}

void Timeline::SetIcon(int32_t size, const uint8_t* bytes) {
  if (size <= 0 || !bytes) {
    // With no icon to clear the row is not written, so repeated commits cost no extra write here.
    if (icon_.empty()) return;
    icon_.clear();
  } else {
    icon_.assign(bytes, bytes + size);
  }
  // A thumbnail is no edit of the user's: the modification date stays the last edit's.
  if (archive_) archive_->WriteProjectData(TimelineArchive::ModDate::Kept);
}

bool Timeline::SetNotes(const std::string& notes) {
  // The row write takes no text as an argument, so the member changes first. The old text is kept
  // to be put back when the write fails, so that memory and the stored row agree.
  std::string before = std::exchange(notes_, notes);
  // The temporary timeline keeps them in memory; a project keeps what its row holds.
  if (!archive_ || archive_->WriteProjectData()) return true;
  notes_ = std::move(before);
  return false;
}

// Asks the track at trackIndex first and the others only if it has no answer. A negative value
// means no snap point; a time at or before 0 snaps to 0 at once.
Time Timeline::GetSnapTime(Time t, Time tolerance, int32_t trackIndex, const IClip* exclude) const {
  if (t.value <= 0) return Time(0, timescale_);
  const std::shared_ptr<ITrack> own = GetTrack(trackIndex);
  if (!own) return Time(-1, timescale_);
  const Time answer = own->GetSnapTime(t, tolerance, exclude);
  if (answer.value >= 0) return answer;

  // Else the nearest track that can snap; of two at the same distance, the lower index.
  Time best = answer;
  int32_t bestDistance = -1;
  for (int32_t j = 0; j < GetTrackCount(); ++j) {
    const int32_t distance = j > trackIndex ? j - trackIndex : trackIndex - j;
    // From track 2, track 0 is tried at distance 2 and track 1 at distance 1. If track 1 snaps,
    // track 3 is skipped, because its equal distance is no improvement.
    if (j == trackIndex || (bestDistance >= 0 && bestDistance <= distance)) continue;
    const Time candidate = tracks_[j]->GetSnapTime(t, tolerance, exclude);
    if (candidate.value >= 0) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

// Looks for a clip start between a and b, checking only the clips found at those two times. The
// first track with a match decides, even if a later track has a nearer one. For a = 100 and b =
// 140 the reference is 80, so of starts at 110 and 130 the first wins by 30 ticks against 50.
Time Timeline::GetNearestEditPoint(Time a, Time b, bool primaryOnly) const {
  if (a.value <= 0 || b.value <= 0) return Time(0, timescale_);
  std::vector<std::shared_ptr<ITrack>> searched;
  if (primaryOnly) {
    if (std::shared_ptr<ITrack> primary = GetTrackOfType(ttPrimaryVideo, 0)) searched.push_back(primary);
  } else {
    searched = tracks_;
  }
  // Not the midpoint: a point before a, so that of two cuts the earlier one wins.
  const int64_t reference = SaturatingTicks(static_cast<double>(a.value) + static_cast<double>(a.value - b.value) * 0.5);
  for (const std::shared_ptr<ITrack>& track : searched) {
    const std::shared_ptr<IClip> clipA = track->GetClipAtTime(a);
    const std::shared_ptr<IClip> clipB = track->GetClipAtTime(b);
    if (clipA) {
      const int64_t startA = clipA->GetStartTime().value;
      if (a.value <= startA && startA <= b.value) {
        if (clipB && clipB->GetStartTime().value >= a.value) {
          const int64_t startB = clipB->GetStartTime().value;
          const bool aNearer = TickDistance(startA, reference) <= TickDistance(startB, reference);
          return Time(aNearer ? startA : startB, timescale_);
        }
        return Time(startA, timescale_);
      }
    }
    if (clipB) {
      const int64_t startB = clipB->GetStartTime().value;
      if (a.value <= startB && startB <= b.value) return Time(startB, timescale_);
    }
  }
  // Negative for no match: a start that is found lies at or after a, which is above 0 here.
  return Time(-20, timescale_);
}

bool Timeline::IsAssetURLUsed(const std::string& url) const { return archive_ ? archive_->IsAssetURLUsed(url) : false; }

void Timeline::SetVolume(double volume, bool save) {
  volume_ = volume;
  // Without save the volume changes in memory only.
  if (save && archive_) archive_->WriteTimelineVolume();
}

std::string Timeline::GetOpenError() const { return archive_ ? archive_->GetOpenError() : std::string(); }

bool Timeline::IsDatabaseOpen() const { return archive_ && archive_->IsOpen(); }

bool Timeline::WasHeldAtOpen() const { return archive_ && archive_->WasHeldAtOpen(); }

int32_t Timeline::GetRenderID() const { return renderID_.load(); }

void Timeline::SetRenderID(int32_t id) {
  renderID_ = id;
  PI_Log(AREA_TIMELINE, LOG_DETAIL, "RenderID from timeline=%ld\n", id);
}

bool Timeline::AppendLoadedTrack(std::shared_ptr<ITrack> track) {
  // The order of the calls becomes the order of the tracks. Index, row and hook are left alone,
  // unlike in InsertTrack.
  tracks_.push_back(std::move(track));
  return true;
}

std::shared_ptr<ITrack> Timeline::GetTrackByID(int32_t id) const {
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    const Track* concrete = AsTrack(track.get());
    if (concrete && concrete->GetTrackID() == id) return track;
  }
  return nullptr;
}

std::shared_ptr<IClip> Timeline::GetClipByID(int32_t id) const {
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    const Track* concrete = AsTrack(track.get());
    if (!concrete) continue;
    // Tracks are asked in order and the first match is returned; null means that none of them has
    // the ID.
    if (std::shared_ptr<IClip> clip = concrete->GetClipByID(id)) return clip;
  }
  return nullptr;
}

void Timeline::UpdateTransitionFlags() {
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    if (Track* concrete = AsTrack(track.get())) concrete->UpdateTransitionFlags();
  }
}

void Timeline::UpdateAllTrackTimes() {
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    if (Track* concrete = AsTrack(track.get())) concrete->UpdateTimesForAllClips(Time(0, timescale_), true);
  }
}

void Timeline::UpdateDuration() {
  const Time previous = duration_;
  // Starts from 0 so that the duration can shrink as well as grow; without tracks it stays 0.
  duration_.value = 0;
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    const Time length = track->GetDuration();
    if (length > duration_) duration_ = length;
  }
  // Written only on a change: lengths of 600 and 900 give 900, and a second call with the same
  // lengths writes nothing.
  if (duration_ != previous) WriteProjectRow();
}

// The duration without the transient clip, if there is one. Each track is read from its end and
// counts up to the end of its last other clip: if the transient clip follows one that ends at 900,
// the track counts as 900.
Time Timeline::GetStoredDuration() const {
  // The clip is held weakly: once it is gone, the normal duration applies again.
  const std::shared_ptr<IClip> transient = transientClip_.lock();
  if (!transient) return duration_;
  Time stored(0, timescale_);
  for (const std::shared_ptr<ITrack>& track : tracks_) {
    for (int32_t i = track->GetClipCount() - 1; i >= 0; --i) {
      const std::shared_ptr<IClip> clip = track->GetClip(i);
      if (clip == transient) continue;
      const Time end = clip->GetStartTime() + clip->GetDuration();
      if (end > stored) stored = end;
      // Earlier clips are not looked at, which relies on the track keeping its clips in time
      // order.
      break;
    }
  }
  return stored;
}

void Timeline::PrepareRename() {
  // The manager rewrites a copy of the file under the new name; this one stays as it is meanwhile.
  if (archive_) archive_->Close();
  tracks_.clear();
}

bool Timeline::SetNameAndPath(const std::string& name, const std::string& path) {
  {
    // The lock covers just the two strings. This mutex is not recursive, so a call back to GetName
    // from the archive would block if it were still held below.
    std::lock_guard<std::mutex> lock(nameMutex_);
    name_ = name;
    path_ = path;
  }
  return archive_ && archive_->SetNameAndPath(name, path);
}

void Timeline::CloseForDelete() {
  // The archive closes while the tracks still exist; they are released only afterwards.
  if (archive_) archive_->CloseForDelete();
  tracks_.clear();
}

void Timeline::CloseForDuplicate() {
  if (archive_) archive_->CloseForDuplicate();
  tracks_.clear();
}

bool Timeline::FixDuplicatedProject(const std::string& oldName, const std::string& newName) {
  // False without an archive, as for the media reference updates below.
  return archive_ && archive_->FixDuplicatedProject(oldName, newName);
}

bool Timeline::UpdateMediaReferences(const std::vector<std::pair<std::string, std::string>>& urlPairs,
                                     const std::vector<std::pair<std::string, std::string>>& signaturePairs) {
  return archive_ && archive_->UpdateMediaReferences(urlPairs, signaturePairs);
}

bool Timeline::UpdateMediaReferences(const std::string& urlPairs, const std::string& signaturePairs) {
  return archive_ && archive_->UpdateMediaReferences(urlPairs, signaturePairs);
}

void Timeline::ClearRenderedURLs() {
  if (archive_) archive_->ClearRenderedURLs();
}

}  // namespace TimelineModel
