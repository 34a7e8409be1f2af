// What the globals object asks of the media library for its checks, open-in and automatic
// transitions, behind one interface so that the checks can be driven by a scripted library.
#pragma once

#include <memory>
#include <string>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"

namespace LibraryModel {
class IAssetLibrary;
}

namespace Shell {

class LibraryAccess {
 public:
  virtual ~LibraryAccess() = default;
  virtual int GetAssetCount() = 0;  // every type
  virtual bool IsEnumerating() = 0;
  virtual bool BeginEnumeration() = 0;
  virtual bool IsDeviceChanged() = 0;
  // The change is too large for an update: the library is built again from nothing.
  virtual bool IsMajorDeviceChange() { return false; }
  virtual bool StartDeviceCount() = 0;
  virtual bool ForceEnumeration(bool bumpPhotoCount) = 0;
  virtual std::shared_ptr<LibraryModel::IAsset> GetAssetForTitle(const std::string& title) = 0;
  // A user file into the library by its file URL; true when the library holds it afterwards
  // (also when it held it already), false when the library could not read it.
  virtual bool AddUserFile(const std::string& fileURL) = 0;
  // An early look at whether the library can read the user file (a movie or sound) by its file
  // URL; it reads only the file and may be asked from any thread. The add still decides; without
  // a look of its own a library answers true.
  virtual bool ProbeUserFile(const std::string& /*fileURL*/) { return true; }
  virtual void ReloadCategoriesAndGroups() = 0;
};

// The process's asset library behind that interface.
std::shared_ptr<LibraryAccess> MakeLibraryAccess(std::shared_ptr<LibraryModel::IAssetLibrary> library);

// Asset marks are kept as ticks of this one timescale, whatever the project's: a mark set in a
// 600-tick project reads the same in a 2997-tick one.
inline constexpr int32_t kAssetMarkTimescale = 600;

}  // namespace Shell
