// Forwards to the asset library singleton.
#include "Components/ObjectModels/TimelineModel/AssetLibraryAccess.h"

#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"

namespace TimelineModel {

using LibraryModel::GetAssetLibrary;
using LibraryModel::IAsset;

std::shared_ptr<IAsset> AssetLibraryAccess::CreateAsset() { return GetAssetLibrary()->CreateAsset(); }

std::shared_ptr<IAsset> AssetLibraryAccess::GetAssetForTitle(const std::string& title) {
  return GetAssetLibrary()->GetAssetForTitle(title);
}

std::shared_ptr<IAsset> AssetLibraryAccess::GetAssetForURL(const std::string& url) {
  return GetAssetLibrary()->GetAssetForURL(url);
}

std::shared_ptr<IAsset> AssetLibraryAccess::GetAssetForSignature(const std::string& signature) {
  return GetAssetLibrary()->GetAssetForSignature(signature);
}

}  // namespace TimelineModel
