// Reading a project database's tracks, clips and media into its timeline.
#pragma once

#include <cstdint>

namespace SQLite {
class Database;
}

namespace TimelineModel {

class Timeline;
class TimelineArchive;

// Appends a track per stored track (in track order), then the clips by start time across all
// tracks (at most clipLimit of them; every clip when it is negative) with their media. A media
// whose asset is found by neither URL nor signature gets a substitute and, when its file is gone,
// is flagged missing; a clip without an asset or a track is left out (its rows stay). Nothing is
// written, except the clip row of a rendered clip whose source is missing. The substitutes are the
// project database's (TimelineArchive::CreateAssetForURL).
void LoadProject(SQLite::Database& database, const TimelineArchive& archive, Timeline& timeline, int32_t clipLimit);

}  // namespace TimelineModel
