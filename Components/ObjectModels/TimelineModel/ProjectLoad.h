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
// whose asset is found neither by URL nor as a file proven to hold the content its signature
// names gets a substitute and, when its file is gone, is flagged missing; a clip without an asset or a track is left out (its rows stay). Nothing is
// written, except the clip row of a rendered clip whose source is missing. The substitutes are the
// project database's (TimelineArchive::CreateAssetForURL).
void LoadProject(SQLite::Database& database, const TimelineArchive& archive, Timeline& timeline, int32_t clipLimit);

// A project read before its files were renamed or moved (while the app runs): each media whose
// file is gone takes the library's file proven to hold its content, as a load would find it;
// the others stay as they are. Nothing is written.
void FindMovedMedia(Timeline& timeline);

}  // namespace TimelineModel
