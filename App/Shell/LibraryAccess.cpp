// The asset library behind the globals object's library interface.
#include "App/Shell/LibraryAccess.h"

#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"

namespace Shell {
namespace {

class AssetLibraryAccess : public LibraryAccess {
 public:
  explicit AssetLibraryAccess(std::shared_ptr<LibraryModel::IAssetLibrary> library) : library_(std::move(library)) {}
  int GetAssetCount() override { return library_->GetAssetCount(LibraryModel::atUndefined); }
  bool IsEnumerating() override { return library_->IsEnumerating(); }
  bool BeginEnumeration() override { return library_->BeginEnumeration(); }
  bool IsDeviceChanged() override { return library_->IsDeviceChanged(); }
  bool IsMajorDeviceChange() override { return library_->IsMajorDeviceChange(); }
  bool StartDeviceCount() override { return library_->StartDeviceCount(); }
  bool ForceEnumeration(bool bump) override { return library_->ForceEnumeration(bump); }
  std::shared_ptr<LibraryModel::IAsset> GetAssetForTitle(const std::string& title) override {
    return library_->GetAssetForTitle(title);
  }
  // A file the enumeration took in meanwhile is in the library all the same.
  bool AddUserFile(const std::string& fileURL) override {
    return PI_Library_AddUserFile(*library_, fileURL) || library_->HasAssetForURL(fileURL);
  }
  // A movie or sound the media framework cannot open has no signature.
  bool ProbeUserFile(const std::string& fileURL) override { return !PI_Library_MediaSignature(fileURL).empty(); }
  void ReloadCategoriesAndGroups() override { library_->ReloadCategoriesAndGroups(); }

 private:
  std::shared_ptr<LibraryModel::IAssetLibrary> library_;
};

}  // namespace

std::shared_ptr<LibraryAccess> MakeLibraryAccess(std::shared_ptr<LibraryModel::IAssetLibrary> library) {
  return std::make_shared<AssetLibraryAccess>(std::move(library));
}

}  // namespace Shell
