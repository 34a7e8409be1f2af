// The length text the album shows for a video or song: its full length and, when the user marked a
// part of it, the marked length. Marks are kept as ticks of `Shell::kAssetMarkTimescale` and are
// brought to the project's timescale before they are compared or written.
#pragma once

#include <memory>
#include <string>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/Timecode.h"

namespace Album {

struct AssetLength {
  std::string full;    // compact timecode of the whole asset
  std::string marked;  // compact timecode of the marked part; empty when unmarked
  bool isMarked = false;
};

// For the project's timecode (the current timeline's, else the globals').
AssetLength AssetLengthFor(const LibraryModel::IAsset& asset);
AssetLength AssetLengthFor(const LibraryModel::IAsset& asset, TimelineModel::Timecode mode);

// The app's string for a key, empty when there is none.
std::string AlbumString(const std::string& key);
// A name that may be a key of the app's strings (built-in content, library groups): its text when
// it is one, else the name itself, so that a user's own album never reads empty.
std::string LocalizedName(const std::string& name);

}  // namespace Album
