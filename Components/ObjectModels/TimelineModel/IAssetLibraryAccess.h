// What the timeline model needs of the asset library: new unsaved assets (for scene inputs and
// drop zones), the built-in asset of a title (the blank video) and the asset of a stored URL or
// signature (the project load).
#pragma once

#include <memory>
#include <string>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"

namespace TimelineModel {

class IAssetLibraryAccess {
 public:
  virtual ~IAssetLibraryAccess() = default;
  virtual std::shared_ptr<LibraryModel::IAsset> CreateAsset() = 0;
  // Empty when the library has no such asset (before its first enumeration, or while closed).
  virtual std::shared_ptr<LibraryModel::IAsset> GetAssetForTitle(const std::string& title) = 0;
  // The library's asset for a full URL; empty when it has none.
  virtual std::shared_ptr<LibraryModel::IAsset> GetAssetForURL(const std::string& url) = 0;
  // The library's asset of this signature whose file is proven to hold the content the signature
  // names; empty when none is (a signature that names no content, other bytes, an empty signature).
  virtual std::shared_ptr<LibraryModel::IAsset> GetAssetForSignature(const std::string& signature) = 0;
};

}  // namespace TimelineModel
