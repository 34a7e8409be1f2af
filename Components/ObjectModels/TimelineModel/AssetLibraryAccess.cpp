// Forwards to the asset library singleton.
#include "Components/ObjectModels/TimelineModel/AssetLibraryAccess.h"

#include <utility>

#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"

namespace TimelineModel {

using LibraryModel::GetAssetLibrary;
using LibraryModel::IAsset;

// Passes asset creation and the title and URL lookups to the process-wide library, fetched anew on
// each call. The signature lookup goes to the callback stored here instead, and yields null
// without calling it when no callback was given or the signature is empty.
AssetLibraryAccess::AssetLibraryAccess(ProvenAssetForSignature proven) : proven_(std::move(proven)) {}

std::shared_ptr<IAsset> AssetLibraryAccess::CreateAsset() { return GetAssetLibrary()->CreateAsset(); }

std::shared_ptr<IAsset> AssetLibraryAccess::GetAssetForTitle(const std::string& title) {
  return GetAssetLibrary()->GetAssetForTitle(title);
}

std::shared_ptr<IAsset> AssetLibraryAccess::GetAssetForURL(const std::string& url) {
  return GetAssetLibrary()->GetAssetForURL(url);
}

std::shared_ptr<IAsset> AssetLibraryAccess::GetAssetForSignature(const std::string& signature) {
  return proven_ && !signature.empty() ? proven_(signature) : nullptr;
}

}  // namespace TimelineModel
