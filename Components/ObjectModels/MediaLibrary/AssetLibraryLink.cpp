// No library database yet: nothing is stored, so there is no icon to load and nothing to write.
#include "Components/ObjectModels/MediaLibrary/AssetLibraryLink.h"

namespace LibraryModel::AssetLibraryLink {

int32_t GetAssetIconSize(const IAsset&) { return 0; }
IconBytes GetAssetIcon(const IAsset&) { return nullptr; }
void UpdateAssetMarkInMarkOut(const IAsset&) {}
void AddKeyForAssetURL(const std::string&, AssetType, const std::string&, const std::string&) {}

}  // namespace LibraryModel::AssetLibraryLink
