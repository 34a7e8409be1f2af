// The project database's row writes. Each one is called where its change must be stored; while
// there is no database connection they store nothing and answer success.
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"

namespace TimelineModel {

bool TimelineArchive::WriteTrack(Track& track) { return !suspended_; }

bool TimelineArchive::DeleteTrack(Track& track) { return !suspended_; }

bool TimelineArchive::WriteTrackVolume(Track& track) { return !suspended_; }

bool TimelineArchive::InsertClip(Clip& clip, Track& track) { return !suspended_; }

bool TimelineArchive::InsertMedia(Clip& clip, int32_t mediaIndex, Media& media) { return !suspended_; }

bool TimelineArchive::UpdateClip(Clip& clip, bool withMedia) { return !suspended_; }

bool TimelineArchive::UpdateMedia(Media& media) { return !suspended_; }

bool TimelineArchive::DeleteClip(Clip& clip) { return !suspended_; }

bool TimelineArchive::DeleteClipMedia(Clip& clip) { return !suspended_; }

bool TimelineArchive::DeleteMedia(Media& media) { return !suspended_; }

void TimelineArchive::ShiftClipRows(Track& track, Time from, int64_t amount) {}

bool TimelineArchive::WriteTimelineVolume() { return !suspended_; }

bool TimelineArchive::WriteProjectData() { return !suspended_; }

void TimelineArchive::ClearRenderedURLs() {}

}  // namespace TimelineModel
