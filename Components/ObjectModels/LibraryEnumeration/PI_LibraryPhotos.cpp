// The photo step: the photo library as a list of fetch groups, walked one asset per block of the
// library queue, into the categories "Library", "Album", "Event" and "Faces".
#include <memory>

#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Host/Graphics/ImageCodec.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_LibraryInternal.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

using namespace LibraryModel;

namespace {

// Collects the non-empty fetches of the photo library into one list and then visits it asset by
// asset. Each visit queues the next one, so other blocks of the library queue can run in between,
// and the list is kept alive by the shared pointer that the blocks carry. Groups of "Library"
// create assets or bring them up to date; groups of other categories only attach a key and value
// to an asset found by its title. That is why the "Library" fetches stand first in the list. The
// title is the photo library's local identifier, which ties all these lookups together.
std::atomic<int32_t> gCurrentSource{PI_LIBRARY_SOURCE_PHOTOS};

// The result is not empty for any group in the list: the collecting code drops empty fetches, and
// AddPHAsset relies on that when it reads index 0.
struct FetchGroup {
  std::string category;
  std::string group;  // "" for the whole-library fetches
  std::vector<Photos::PhotoAsset> result;
};
using FetchGroups = std::shared_ptr<const std::vector<FetchGroup>>;

// Declared ahead because AddPHAsset and AdvancePHAsset refer to each other.
void AddPHAsset(IAssetLibrary& library, const FetchGroups& groups, size_t groupIndex, size_t assetIndex,
                bool groupIcon);

// Picks the next position and queues it. With groups of 2 and 1 assets the order is (0,0), (0,1),
// (1,0), then completion. The icon flag is carried along within a group and set to true again for
// the next one.
void AdvancePHAsset(IAssetLibrary& library, const FetchGroups& groups, size_t groupIndex, size_t assetIndex,
                    bool groupIcon) {
  IAssetLibrary* target = &library;
  const FetchGroup& group = (*groups)[groupIndex];
  // An exit abandons the rest of the list but still goes through completion.
  if (PI_Library_Exiting) {
    PI_Library_Queue([target] { PI_Library_CompleteEnumeration(*target); });
  } else if (assetIndex + 1 < group.result.size()) {
    // The block copies the shared pointer, not the list, so moving on costs the same however large
    // the library is.
    PI_Library_Queue([=] { AddPHAsset(*target, groups, groupIndex, assetIndex + 1, groupIcon); });
  } else if (groupIndex + 1 < groups->size()) {
    PI_Library_Queue([=] { AddPHAsset(*target, groups, groupIndex + 1, 0, true); });
  } else {
    PI_Library_Queue([target] { PI_Library_CompleteEnumeration(*target); });
  }
}

// A new "Library" asset: its picture, signature and facts.
void AddNewLibraryAsset(IAssetLibrary& library, const FetchGroup& group, const Photos::PhotoAsset& item,
                        AssetType type, size_t index) {
  std::string url = type == atPhoto ? "photoid:///" + item.localIdentifier : PI_Paths_FileURLForPath(item.path);
  PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "    Adding phasset %@ (%d of %d)", item.localIdentifier,
         static_cast<int32_t>(index), static_cast<int32_t>(group.result.size()));
  Graphics::Image thumbnail = PI_Library_PhotoLibrary().RequestThumbnail(item, 200, 200);
  std::vector<uint8_t> jpeg = thumbnail ? Graphics::EncodeJPEG(thumbnail, 0.5) : std::vector<uint8_t>();
  if (jpeg.empty()) {
    // A picture this build cannot decode (or a movie it cannot read) is left out, not stored blank.
    PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "PI_Library_AddPHAsset: cannot read %s, skipped", item.path);
    // A skipped item still counts, since the total included it when the fetch was collected.
    PI_Library_AdvanceProgressCount();
    return;
  }
  std::shared_ptr<IAsset> asset = library.CreateAsset();
  asset->SetURL(url);
  // The identifier serves as the title because later lookups, both for assets already held and for
  // album keys, go by title.
  asset->SetTitle(item.localIdentifier);
  asset->SetAssetSource(asDeviceLibrary);
  if (type == atVideo) asset->SetDuration(item.duration);
  asset->SetValueForKey(group.category, group.group, false);
  asset->SetAssetType(type);
  asset->SetRotation(
      PI_Library_RotationForOrientation(static_cast<int32_t>(Graphics::OrientationFromExif(item.exifOrientation))));
  asset->SetCreationDate(item.creationDate);
  asset->SetIcon(static_cast<int32_t>(jpeg.size()), jpeg.data());
  // The first part comes from the thumbnail's JPEG bytes for a photo and from the file URL for a
  // movie. The second is the content digest, which KeepLibraryAssetCurrent later compares with a
  // fresh one to notice changed bytes.
  asset->SetSignature(PI_Library_ContentSignature(
      type == atPhoto ? PI_Library_PhotoSignature(jpeg) : PI_Library_MediaSignature(url),
      PI_Library_PhotoLibrary().ContentDigest(item)));
  asset->SetEnumerateFlag(gCurrentSource);
  if (!library.AddAsset(asset)) {
    PI_Log(AREA_PI_LIBRARY, LOG_WARNING, " - FAILED TO ADD: %s (%s)", url, item.localIdentifier);
  }
  PI_Library_AdvanceProgressCount();
}

// A "Library" asset the library holds already follows its item: a file renamed or moved within
// the photo library keeps its row (and marks) under its new URL; other bytes under a known item
// (a movie replaced at its place, a photo changed in place) are taken in again, which is
// answered true.
bool KeepLibraryAssetCurrent(IAssetLibrary& library, const FetchGroup& group, const Photos::PhotoAsset& item,
                             AssetType type, size_t index) {
  AssetLibrary* store = PI_Library_Store(library);
  const std::shared_ptr<IAsset> stored = store ? store->GetStoredAssetForTitle(item.localIdentifier) : nullptr;
  // False tells the caller to advance the progress count itself; true means AddNewLibraryAsset has
  // already done so.
  if (!stored) return false;
  const std::string signed_ = PI_Library_SignedContent(stored->GetSignature());
  if (!signed_.empty()) {
    const std::string digest = PI_Library_PhotoLibrary().ContentDigest(item);
    // Without a digest on either side nothing can be compared, and the asset is kept as unchanged.
    if (!digest.empty() && digest != signed_) {
      PI_Log(AREA_PI_LIBRARY, LOG_INFO, "    %@ holds other bytes now: taken in again", item.path);
      // The old row has to go before the new asset is added under the same title. If it cannot be
      // removed, it stays as it is.
      if (!library.RemoveAsset(stored)) return false;
      AddNewLibraryAsset(library, group, item, type, index);
      return true;
    }
  }
  const std::string url = type == atPhoto ? "photoid:///" + item.localIdentifier : PI_Paths_FileURLForPath(item.path);
  if (stored->GetURL() != url) {
    PI_Log(AREA_PI_LIBRARY, LOG_INFO, "    %@ moved to %@", stored->GetURL(), url);
    // Changes only the URL of the row with this ID, so whatever refers to the ID stays attached.
    store->SetAssetURL(stored->GetAssetID(), url);
  }
  return false;
}

// The progress screen's text of a photo category.
std::string ProgressTextOfCategory(const std::string& category) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"Library", "PROGRESS_LIBRARY"}, {"CameraRoll", "Camera Roll"}, {"Album", "PROGRESS_ALBUMS"},
      {"Event", "PROGRESS_EVENTS"},    {"Faces", "PROGRESS_FACES"},
  };
  for (const auto& [name, text] : kTexts)
    if (category == name) return text;
  // A category without an entry in the table is shown under its own name.
  return category;
}

void AddPHAsset(IAssetLibrary& library, const FetchGroups& groups, size_t groupIndex, size_t assetIndex,
                bool groupIcon) {
  // A block that was still waiting when the run ended does nothing and queues no successor, which
  // ends the chain.
  if (!PI_Library_Running) return;
  const FetchGroup& group = (*groups)[groupIndex];
  const Photos::PhotoAsset& item = group.result[assetIndex];
  PI_Library_NotifyItem("photos", static_cast<int32_t>(assetIndex));
  if (assetIndex == 0) {
    PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "  Adding assets for %@ - %@", group.category, group.group);
    // A whole-library fetch has no group name: the screen shows its category's text instead.
    PI_Library_SetProgressCategory(group.group.empty() ? ProgressTextOfCategory(group.category) : group.group);
    // Marks the group as begun, so that a run ending inside it makes the next one leave out the
    // collection of that name. Whole-library fetches store "" and so mark nothing.
    PI_Library_StoreRebuildGroup(group.group);
  }
  // Whatever is not an image is handled as a video.
  AssetType type = item.mediaType == Photos::MediaType::Image ? atPhoto : atVideo;
  if (group.category == "Library") {
    if (library.HasAssetForTitle(item.localIdentifier)) {
      PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "    Skipping asset already in database %@ (%d of %d)", item.localIdentifier,
             static_cast<int32_t>(assetIndex), static_cast<int32_t>(group.result.size()));
      if (!KeepLibraryAssetCurrent(library, group, item, type, assetIndex)) PI_Library_AdvanceProgressCount();
    } else {
      AddNewLibraryAsset(library, group, item, type, assetIndex);
    }
  } else {
    PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "    Adding %@=%@ for asset %@", group.category, group.group,
           item.localIdentifier);
    AssetLibrary* store = PI_Library_Store(library);
    // Finds the asset by title and creates none, so it depends on the "Library" groups visited
    // earlier.
    if (store) store->AddKeyValueForAssetTitle(item.localIdentifier, type, group.category, group.group);
    PI_Library_AdvanceProgressCount();
    // The group takes the icon of its first asset of this type. The flag stays true until such an
    // asset is found, then goes false and travels on with the walk, so the icon is not set again
    // for each further asset.
    if (groupIcon && !group.group.empty() && store) {
      if (std::shared_ptr<IAsset> first = library.GetAssetForGroup(type, group.category, group.group, 0)) {
        IconBytes icon = first->GetIcon();
        store->AddGroup(type, group.category, group.group, icon ? static_cast<int32_t>(icon->size()) : 0,
                        icon ? icon->data() : nullptr);
        groupIcon = false;
      }
    }
    // True at the last asset, for instance index 2 of 3. The finished group is no longer marked as
    // begun, and its keys are committed before the next group starts.
    if (assetIndex + 1 == group.result.size()) {
      PI_Library_StoreRebuildGroup("");
      library.CommitEnumerationBatch();
    }
  }
  AdvancePHAsset(library, groups, groupIndex, assetIndex, groupIcon);
}

}  // namespace

void PI_Library_ResetPhotoStep() { gCurrentSource = PI_LIBRARY_SOURCE_PHOTOS; }

int32_t PI_Library_CurrentPhotoSource() { return gCurrentSource; }

void PI_Library_EnumeratePHPhotoLibrary(IAssetLibrary& library) {
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_EnumeratePHPhotoLibrary - start");
  gCurrentSource = PI_LIBRARY_SOURCE_PHOTOS;
  PI_Library_SetProgress("PROGRESS_PV", "", 0, 0);
  Photos::PhotoLibrary& photos = PI_Library_PhotoLibrary();
  // Comes before any fetch, and completes the run at once instead of queueing a block.
  if (Photos::PhotoLibrary::GetAuthorizationStatus() != Photos::AuthorizationStatus::Authorized) {
    // Nothing can be read: the run must not take the photos it did not see for removed ones.
    PI_Log(AREA_PI_LIBRARY, LOG_ERROR, " - Enumeration did not find any groups");
    PI_Library_IncompleteRun = true;
    PI_Library_CompleteEnumeration(library);
    return;
  }
  photos.Refresh();
  AssetLibrary* store = PI_Library_Store(library);
  // Read before the walk begins, which replaces the stored name at the start of each group.
  std::string rebuild = PI_Library_RebuildGroup();
  auto groups = std::make_shared<std::vector<FetchGroup>>();
  using Photos::CollectionType;
  using Photos::MediaType;

  auto add = [&](const std::string& category, const std::string& name, std::vector<Photos::PhotoAsset> assets) {
    // Leaves no category, group or progress behind for an empty fetch, so the walk can rely on at
    // least one asset in each group.
    if (assets.empty()) return;
    if (store) {
      store->AddCategory(atPhoto, category);
      store->AddCategory(atVideo, category);
    }
    // An asset counts once for each fetch it appears in, matching one advance per visit. The size
    // is read here, before the vector is moved from below.
    PI_Library_AddProgressTotal(static_cast<int32_t>(assets.size()));
    groups->push_back({category, name, std::move(assets)});
  };
  auto addAll = [&](MediaType type, const std::string& category) { add(category, "", photos.FetchAssets(type)); };
  auto addCollections = [&](CollectionType type, int32_t subtype, MediaType media, const std::string& category) {
    for (const Photos::AssetCollection& collection : photos.FetchCollections(type, subtype)) {
      // The name alone decides, so a collection with that title is left out of each row and for
      // both media types.
      if (PI_Library_IsRebuildGroup(rebuild, collection.localizedTitle)) continue;  // where an earlier run stopped
      add(category, collection.localizedTitle, photos.FetchAssets(collection, media));
    }
  };
  // With videos set, a row is fetched twice, its videos ahead of its images; otherwise only the
  // images are fetched.
  struct Row {
    CollectionType type;
    int32_t subtype;
    bool videos;
    const char* category;
  };
  // After the whole library (videos, then photos), in this order.
  const Row rows[] = {
      {CollectionType::SmartAlbum, 209, true, "Library"}, {CollectionType::Album, 5, true, "Library"},
      {CollectionType::Album, 101, false, "Library"},     {CollectionType::Album, 3, true, "Library"},
      {CollectionType::Album, 4, true, "Library"},        {CollectionType::Album, 3, true, "Event"},
      {CollectionType::Album, 4, true, "Faces"},          {CollectionType::Album, 5, true, "Album"},
      {CollectionType::SmartAlbum, 209, true, "Album"},   {CollectionType::Album, 2, true, "Album"},
      {CollectionType::Album, 6, true, "Album"},          {CollectionType::Album, 100, false, "Album"},
      {CollectionType::Album, 101, false, "Album"},
  };
  // The whole library goes first, so the albums, events and faces further down find their assets
  // by title.
  addAll(MediaType::Video, "Library");
  addAll(MediaType::Image, "Library");
  for (const Row& row : rows) {
    // A collection "Trip" with 2 videos and 5 photos becomes two groups of the same name, one of 2
    // and one of 5 assets.
    if (row.videos) addCollections(row.type, row.subtype, MediaType::Video, row.category);
    addCollections(row.type, row.subtype, MediaType::Image, row.category);
  }

  // The walk starts at group 0, asset 0, so an empty list must not reach it.
  if (groups->empty()) {
    PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_EnumeratePHPhotoLibrary - end");
    PI_Library_CompleteEnumeration(library);
    return;
  }
  IAssetLibrary* target = &library;
  // The same list seen as const: from here on the blocks only read it, and the last one to let go
  // frees it.
  FetchGroups list = groups;
  PI_Library_Queue([target, list] { AddPHAsset(*target, list, 0, 0, true); });
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_EnumeratePHPhotoLibrary - end");
}
