// How an asset reaches the library that stores it: the icon on demand and the write-through of
// marks and tags. Until the library database exists there is no store behind it.
#pragma once

#include <cstdint>
#include <string>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"

namespace LibraryModel::AssetLibraryLink {

int32_t GetAssetIconSize(const IAsset& asset);
IconBytes GetAssetIcon(const IAsset& asset);
void UpdateAssetMarkInMarkOut(const IAsset& asset);
void AddKeyForAssetURL(const std::string& url, AssetType type, const std::string& key,
                       const std::string& value);

}  // namespace LibraryModel::AssetLibraryLink
