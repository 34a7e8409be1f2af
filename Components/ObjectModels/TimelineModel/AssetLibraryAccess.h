// The asset library of the process as the timeline model reaches it (registered at start with
// SetAssetLibraryAccess).
#pragma once

#include "Components/ObjectModels/TimelineModel/IAssetLibraryAccess.h"

namespace TimelineModel {

class AssetLibraryAccess : public IAssetLibraryAccess {
 public:
  std::shared_ptr<LibraryModel::IAsset> CreateAsset() override;
  std::shared_ptr<LibraryModel::IAsset> GetAssetForTitle(const std::string& title) override;
  std::shared_ptr<LibraryModel::IAsset> GetAssetForURL(const std::string& url) override;
  std::shared_ptr<LibraryModel::IAsset> GetAssetForSignature(const std::string& signature) override;
};

}  // namespace TimelineModel
