// The asset library of the process as the timeline model reaches it (registered at start with
// SetAssetLibraryAccess).
#pragma once

#include <functional>

#include "Components/ObjectModels/TimelineModel/IAssetLibraryAccess.h"

namespace TimelineModel {

class AssetLibraryAccess : public IAssetLibraryAccess {
 public:
  // The library's asset proven to hold the content a signature names (the library enumeration
  // reads the files); without it no asset is proven.
  using ProvenAssetForSignature = std::function<std::shared_ptr<LibraryModel::IAsset>(const std::string& signature)>;
  explicit AssetLibraryAccess(ProvenAssetForSignature proven = {});

  std::shared_ptr<LibraryModel::IAsset> CreateAsset() override;
  std::shared_ptr<LibraryModel::IAsset> GetAssetForTitle(const std::string& title) override;
  std::shared_ptr<LibraryModel::IAsset> GetAssetForURL(const std::string& url) override;
  std::shared_ptr<LibraryModel::IAsset> GetAssetForSignature(const std::string& signature) override;

 private:
  ProvenAssetForSignature proven_;
};

}  // namespace TimelineModel
