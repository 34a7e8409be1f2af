// The media library as the rest of the app sees it: the catalogue of everything a project can use,
// kept up to date by the enumeration and queried by type, category, group and collection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"

namespace LibraryModel {

// Bit of the read flags of the paged queries: leave the assets' key/values unread.
constexpr int32_t kReadWithoutKeyValues = 0x01;

class IAssetLibrary {
 public:
  // Opens (creating when needed) the library database in the caches folder; deleteFirst starts
  // from an empty file. False when already open, or when the database cannot be made usable.
  virtual bool OpenLibrary(bool deleteFirst) = 0;
  virtual void CloseLibrary() = 0;

  // Device check: StartDeviceCount has the enumeration count the sources, which answer through
  // SetDeviceCounts; the flags then tell whether (and how much) the device changed.
  virtual bool StartDeviceCount() = 0;  // false while enumerating
  virtual void SetDeviceCounts(int32_t pvcount, int32_t acount, int32_t crcount, int32_t ucount,
                               int32_t ccount) = 0;
  virtual bool IsDeviceChanged() = 0;
  virtual bool IsMajorDeviceChange() = 0;
  virtual void ClearDeviceChangeFlags() = 0;
  virtual void ClearLibrary() = 0;  // empties every table but the device counts

  // One enumeration at a time: Begin opens the batch transaction and starts the run, End (called
  // by the run's completion) commits and removes what the run did not see.
  virtual bool BeginEnumeration() = 0;
  virtual bool ForceEnumeration(bool bumpPhotoCount) = 0;  // the camera roll only, unbatched
  virtual void EndEnumeration() = 0;
  virtual bool IsEnumerating() = 0;
  virtual void StopEnumeration() = 0;

  // Queries; type atUndefined stands for every type. Assets are listed by creation date.
  virtual int32_t GetAssetCount(AssetType type) = 0;
  virtual std::shared_ptr<IAsset> GetFirstAsset(AssetType type) = 0;
  virtual std::shared_ptr<IAsset> GetNextAsset(AssetType type) = 0;
  virtual std::shared_ptr<IAsset> GetAssetAtIndex(AssetType type, int32_t index) = 0;
  virtual std::shared_ptr<IAsset> GetFirstAssetInRange(AssetType type, int32_t offset, int32_t count,
                                                       int32_t flags) = 0;
  virtual std::shared_ptr<IAsset> GetNextAssetInRange(AssetType type, int32_t flags) = 0;
  virtual bool HasAssetForURL(const std::string& url) = 0;  // url in full form
  virtual std::shared_ptr<IAsset> GetAssetForURL(const std::string& url) = 0;
  virtual bool HasAssetForTitle(const std::string& title) = 0;
  virtual std::shared_ptr<IAsset> GetAssetForTitle(const std::string& title) = 0;

  virtual bool ReplaceAsset(const std::shared_ptr<IAsset>& asset) = 0;  // the asset gets a new id
  virtual std::shared_ptr<IAsset> CreateAsset() = 0;  // a new asset, not stored
  virtual bool AddAsset(const std::shared_ptr<IAsset>& asset) = 0;
  virtual bool CheckAndClearChanged() = 0;
  virtual bool RemoveAsset(const std::shared_ptr<IAsset>& asset) = 0;
  virtual int32_t GetEnumerationCounter() = 0;

  // Collections of built-in content. The copies given out are released with FreeCollectionData;
  // any output may be null.
  virtual int32_t GetCollectionCount() = 0;
  virtual bool GetCollectionData(int32_t index, std::string* name, int32_t* iconSize,
                                 std::vector<uint8_t>* icon) = 0;
  virtual void FreeCollectionData(std::string* name, int32_t* iconSize, std::vector<uint8_t>* icon) = 0;
  virtual int32_t GetAssetForCollectionCount(AssetType type, const std::string& collection) = 0;
  virtual std::shared_ptr<IAsset> GetAssetForCollection(AssetType type, const std::string& collection,
                                                        int32_t index) = 0;

  // Categories and groups, as the album browses them.
  virtual int32_t GetCategoryCount(AssetType type) = 0;
  virtual std::string GetCategoryName(AssetType type, int32_t index) = 0;  // "" outside the range
  virtual int32_t GetGroupCount(AssetType type, const std::string& category) = 0;
  virtual bool GetGroupData(AssetType type, const std::string& category, int32_t index, std::string* name,
                            int32_t* iconSize, std::vector<uint8_t>* icon, int32_t* itemCount) = 0;
  virtual void FreeGroupData(std::string* name, int32_t* iconSize, std::vector<uint8_t>* icon) = 0;
  virtual int32_t GetAssetForGroupCount(AssetType type, const std::string& category,
                                        const std::string& group) = 0;
  virtual std::shared_ptr<IAsset> GetAssetForGroup(AssetType type, const std::string& category,
                                                   const std::string& group, int32_t index) = 0;
  virtual std::shared_ptr<IAsset> GetAssetForGroupCached(AssetType type, const std::string& category,
                                                         const std::string& group, int32_t offset,
                                                         int32_t count, int32_t flags) = 0;
  virtual std::shared_ptr<IAsset> GetNextAssetForGroupCached(int32_t flags) = 0;

  virtual void SetEnumerating(bool enumerating) = 0;
  virtual void CommitEnumerationBatch() = 0;
  virtual void SaveDeviceCounts() = 0;  // stores the counts of the last device check
  virtual std::shared_ptr<IAsset> GetAssetForSignature(const std::string& signature) = 0;
  // Every asset of the signature, the first one GetAssetForSignature gives first: a signature is
  // only a candidate's, and copies of one file share it.
  virtual std::vector<std::shared_ptr<IAsset>> GetAssetsForSignature(const std::string& signature) = 0;
  virtual void ReloadCategoriesAndGroups() = 0;
  virtual void ClearAllMarks() = 0;

  virtual ~IAssetLibrary() = default;
};

// The one library of the process, created closed on the first call.
std::shared_ptr<IAssetLibrary> GetAssetLibrary();

}  // namespace LibraryModel
