// What the timeline model needs of the asset library: new unsaved assets (for scene inputs and
// drop zones) and the built-in asset of a title (the blank video).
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
};

}  // namespace TimelineModel
