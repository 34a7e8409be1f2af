// The process-wide media library over one SQLite database in the caches folder ("asset_library5201.db"):
// the asset store, the enumeration protocol that keeps it up to date, categories, groups and the
// collections imported from the bundle's "content.db". Every value reaches SQL as a bound parameter.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/EnumerationHooks.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/MediaLibrary/IconCache.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Components/ObjectModels/SQLite/Transaction.h"
#include "Host/Foundation/Format.h"
#include "Platform/Paths/PI_Paths.h"

namespace LibraryModel {

class AssetLibrary : public IAssetLibrary {
 public:
  static constexpr const char* kFileName = "asset_library5201.db";
  static constexpr const char* kContentCatalogueName = "content.db";

  // The names of one category's groups, in the order the album lists them.
  using GroupList = std::vector<std::string>;

  // The library counts of the device's sources; a change in them starts an enumeration. The
  // names prints of the photo and music libraries change with any item's name or place, which
  // no count sees: a file renamed or moved is taken in again under its new name.
  struct DeviceCounts {
    int32_t pvcount = 0, acount = 0, crcount = 0, ucount = 0, ccount = 0;
    int64_t photoNames = 0, musicNames = 0;
    bool operator==(const DeviceCounts&) const = default;
  };

  // The library behind GetAssetLibrary.
  static std::shared_ptr<AssetLibrary> Shared();
  // The stored-path calls into the shared library, for when a project's imported media go;
  // registered with PI_Paths_SetLibraryHooks at start.
  static PI_LibraryHooks PathHooks();

  AssetLibrary() = default;
  ~AssetLibrary() override;
  AssetLibrary(const AssetLibrary&) = delete;
  AssetLibrary& operator=(const AssetLibrary&) = delete;

  void SetEnumerationHooks(EnumerationHooks hooks);
  // Tests: a closed library's memory of runs (held device counts, change flags and mask, caches)
  // is put back as a new process has it, so that no case sees what an earlier one counted.
  void ResetForTesting();
  // Why the last OpenLibrary could not make the database usable (a full disk, say); "" when it could.
  std::string OpenError();
  // A full build that was begun and has not recorded its completion (also in an earlier run).
  bool IsBuildUnfinished();

  // IAssetLibrary
  bool OpenLibrary(bool deleteFirst) override;
  void CloseLibrary() override;
  bool StartDeviceCount() override;
  // Names prints unknown to the caller are taken as unchanged.
  void SetDeviceCounts(int32_t pvcount, int32_t acount, int32_t crcount, int32_t ucount, int32_t ccount) override;
  void SetDeviceCounts(const DeviceCounts& counts);
  bool IsDeviceChanged() override;
  bool IsMajorDeviceChange() override;
  void ClearDeviceChangeFlags() override;
  void ClearLibrary() override;
  bool BeginEnumeration() override;
  bool ForceEnumeration(bool bumpPhotoCount) override;
  void EndEnumeration() override;
  bool IsEnumerating() override { return enumerating_; }
  void StopEnumeration() override;
  int32_t GetAssetCount(AssetType type) override;
  std::shared_ptr<IAsset> GetFirstAsset(AssetType type) override;
  std::shared_ptr<IAsset> GetNextAsset(AssetType type) override;
  std::shared_ptr<IAsset> GetAssetAtIndex(AssetType type, int32_t index) override;
  std::shared_ptr<IAsset> GetFirstAssetInRange(AssetType type, int32_t offset, int32_t count,
                                               int32_t flags) override;
  std::shared_ptr<IAsset> GetNextAssetInRange(AssetType type, int32_t flags) override;
  bool HasAssetForURL(const std::string& url) override;
  std::shared_ptr<IAsset> GetAssetForURL(const std::string& url) override;
  bool HasAssetForTitle(const std::string& title) override;
  std::shared_ptr<IAsset> GetAssetForTitle(const std::string& title) override;
  bool ReplaceAsset(const std::shared_ptr<IAsset>& asset) override;
  std::shared_ptr<IAsset> CreateAsset() override;
  bool AddAsset(const std::shared_ptr<IAsset>& asset) override;
  bool CheckAndClearChanged() override;
  bool RemoveAsset(const std::shared_ptr<IAsset>& asset) override;
  int32_t GetEnumerationCounter() override;
  int32_t GetCollectionCount() override;
  bool GetCollectionData(int32_t index, std::string* name, int32_t* iconSize, std::vector<uint8_t>* icon) override;
  void FreeCollectionData(std::string* name, int32_t* iconSize, std::vector<uint8_t>* icon) override;
  int32_t GetAssetForCollectionCount(AssetType type, const std::string& collection) override;
  std::shared_ptr<IAsset> GetAssetForCollection(AssetType type, const std::string& collection,
                                                int32_t index) override;
  int32_t GetCategoryCount(AssetType type) override;
  std::string GetCategoryName(AssetType type, int32_t index) override;
  int32_t GetGroupCount(AssetType type, const std::string& category) override;
  bool GetGroupData(AssetType type, const std::string& category, int32_t index, std::string* name,
                    int32_t* iconSize, std::vector<uint8_t>* icon, int32_t* itemCount) override;
  void FreeGroupData(std::string* name, int32_t* iconSize, std::vector<uint8_t>* icon) override;
  int32_t GetAssetForGroupCount(AssetType type, const std::string& category, const std::string& group) override;
  std::shared_ptr<IAsset> GetAssetForGroup(AssetType type, const std::string& category, const std::string& group,
                                           int32_t index) override;
  std::shared_ptr<IAsset> GetAssetForGroupCached(AssetType type, const std::string& category,
                                                 const std::string& group, int32_t offset, int32_t count,
                                                 int32_t flags) override;
  std::shared_ptr<IAsset> GetNextAssetForGroupCached(int32_t flags) override;
  void SetEnumerating(bool enumerating) override { enumerating_ = enumerating; }
  void CommitEnumerationBatch() override;
  void SaveDeviceCounts() override;
  std::shared_ptr<IAsset> GetAssetForSignature(const std::string& signature) override;
  std::vector<std::shared_ptr<IAsset>> GetAssetsForSignature(const std::string& signature) override;
  void ReloadCategoriesAndGroups() override;
  void ClearAllMarks() override;

  // The asset store, for the enumeration steps, the intake and the asset's write-through.
  bool RemoveAsset(int32_t assetID, AssetType type);
  void AddKeyForAssetURL(const std::string& url, AssetType type, const std::string& key, const std::string& value);
  void AddKeyValueForAssetTitle(const std::string& title, AssetType type, const std::string& key,
                                const std::string& value);
  void UpdateAssetMarkInMarkOut(const IAsset& asset);
  // The asset of a title, without its key/values; in a run through the run's title cache.
  std::shared_ptr<IAsset> GetStoredAssetForTitle(const std::string& title);
  // A file that moved keeps its row (and its marks) under its new URL; false when it cannot be
  // written, or when another row has that URL.
  bool SetAssetURL(int32_t assetID, const std::string& url);
  bool SetAssetSignature(int32_t assetID, const std::string& signature);
  // The assets with a signature that does not hold `text` (the signatures an older intake made).
  std::vector<std::shared_ptr<IAsset>> GetAssetsWhoseSignatureLacks(const std::string& text);
  // The icon stored with the asset's row, through the icon cache; the bytes stay valid for as long
  // as the caller holds them.
  int32_t GetAssetIconSize(const IAsset& asset);
  IconBytes GetAssetIcon(const IAsset& asset);

  // Categories and groups, for the enumeration steps and the intake. True when a row was added;
  // an existing group keeps its first icon.
  bool AddCategory(AssetType type, const std::string& category);
  bool AddGroup(AssetType type, const std::string& category, const std::string& group, int32_t iconSize,
                const void* icon);
  // During an enumeration the counts are summed in memory until the next batch commit.
  void IncrementGroupCount(AssetType type, const std::string& category, const std::string& group);
  void DecrementGroupCount(AssetType type, const std::string& category, const std::string& group);
  // Applies a delta to the group's item count; a group that reaches 0 is deleted.
  void UpdateGroupCount(AssetType type, const std::string& category, const std::string& group, int32_t delta);
  void FlushGroupCounts();

  // Copies the collections of the bundle's built-in catalogue when its version changed.
  void ImportContentCatalogue();

 private:
  // The statements prepared when the library opens, kept until it closes.
  struct Statements {
    SQLite::Statement countOfType, countAll, allOfTypeByDate, allByDate, byURL, byTitle, oneOfAllByIndex,
        oneOfTypeByIndex, pageOfAll, pageOfType, inputsOfAsset, keyValuesOfAsset, groupByName, groupStoredOrder,
        groupAssetCount, groupAssetByIndex, pageOfGroup, oneKeyOfAsset, iconOfAsset, byID;
    SQLite::Statement collectionCount, collectionByIndex, collectionItemOfTypeByIndex, collectionItemByIndex,
        collectionItemsOfTypeCount;
  };
  // A group by type, category and group name (a structured key: names may hold any character).
  using GroupKey = std::tuple<int32_t, std::string, std::string>;
  struct KeyValue {
    std::string key, value;
  };
  struct GroupDelta {
    std::string category, group;
    int32_t delta;
  };
  enum class OpenResult { Ready, Failed, Unreadable };

  OpenResult OpenDatabase(const std::string& path);
  bool CreateSchema();
  // Brings a library made by an earlier build up to this build's tables.
  bool UpgradeSchema();
  bool PrepareStatements();
  std::shared_ptr<IAsset> ReadAssetRow(SQLite::Statement& row, int32_t flags);
  std::shared_ptr<IAsset> StepAndRead(SQLite::Statement& statement, int32_t flags);
  bool AddAssetWithIcon(IAsset& asset, const IconBytes& icon);
  int32_t AssetIDForTokenURL(const std::string& tokenURL, Foundation::FormatLiteral bindFailure);
  int32_t AssetIDForTitle(const std::string& title);  // -1 when none
  void ForgetTitles();
  void StoreKeyValue(int32_t assetID, AssetType type, const std::string& key, const std::string& value,
                     Foundation::FormatLiteral failure);
  bool CommitWithGroupDeltas(SQLite::Transaction& write, AssetType type, const std::vector<GroupDelta>& deltas);
  IconCache::IconData LoadIcon(int32_t assetID);
  DeviceCounts ReadDeviceCounts();
  void WriteDeviceCounts(const DeviceCounts& counts);
  void RemoveUnseenAssets();
  int32_t CountOfType(int32_t type);
  EnumerationHooks Hooks();
  bool IsIncompleteRun();
  // Takes the enumerating flag for a device count or a run; false while one goes on.
  bool ClaimEnumerating(bool canStart, Foundation::FormatLiteral cannotStart);

  // The database header's user version marks a full build under way until its completion is
  // recorded, last of all, with the device counts of the library it built.
  bool MarkBuildUnfinished(bool unfinished);

  SQLite::Database db_;
  Statements statements_;
  bool open_ = false;
  std::string openError_;

  std::atomic<bool> enumerating_{false};  // also read without the lock by the app's checks
  bool runOpen_ = false;  // a run (not just a device count): the batch, seen ids and pending counts are its
  bool firstBuild_ = false;
  bool changed_ = false;
  bool unbatched_ = false;
  int32_t changeMask_ = 0;
  std::unordered_set<int32_t> seenIDs_;
  int32_t enumerationCounter_ = 0;
  std::unordered_map<std::string, int32_t> urlCache_;  // token URL -> asset id
  // Title -> asset id during a run, read in one pass on first use: titles have no index, and a
  // run asks for every photo-library item by its title.
  std::unordered_map<std::string, int32_t> titleCache_;
  bool titleCacheLoaded_ = false;
  std::map<GroupKey, int32_t> pendingGroupCounts_;

  static constexpr int32_t kCachedTypes = 13;  // asset types 0 to 12
  std::array<std::vector<std::string>, kCachedTypes> categories_;
  std::array<std::map<std::string, GroupList>, kCachedTypes> groups_;

  DeviceCounts heldCounts_;
  bool deviceChanged_ = false;
  bool majorChange_ = false;

  IconCache iconCache_;
  EnumerationHooks hooks_;
};

}  // namespace LibraryModel
