// Reading a project database's tracks, clips and media into its timeline, and the asset that
// stands in for a stored URL that the asset library does not know.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"

namespace SQLite {
class Database;
}

namespace TimelineModel {

class Timeline;

// Appends a track per stored track (in track order), then the clips by start time across all
// tracks (at most clipLimit of them; every clip when it is negative) with their media. A media
// whose asset is found by neither URL nor signature gets a substitute and, when its file is gone,
// is flagged missing; a clip without an asset or a track is left out (its rows stay). Nothing is
// written, except the clip row of a rendered clip whose source is missing.
void LoadProject(SQLite::Database& database, Timeline& timeline, int32_t clipLimit);

// An unsaved asset for a stored URL (token form), typed by its extension; the library's blank video
// for "BlankVideo.mov". Empty without an asset library.
std::shared_ptr<LibraryModel::IAsset> CreateAssetForURL(const std::string& storedURL);

}  // namespace TimelineModel
