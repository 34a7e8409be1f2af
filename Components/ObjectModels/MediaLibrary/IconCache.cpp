// The 20-entry icon cache of the asset library.
#include "Components/ObjectModels/MediaLibrary/IconCache.h"

#include <algorithm>

namespace LibraryModel {

// Searches from the oldest entry. The copy it returns shares the icon's bytes, so it outlives
// eviction, and an empty result means not cached, while an entry with null bytes means the row has
// no icon.
std::optional<IconCache::IconData> IconCache::Find(int32_t assetID) const {
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [assetID](const IconData& entry) { return entry.assetID == assetID; });
  if (found == entries_.end()) return std::nullopt;
  return *found;
}

IconCache::IconData IconCache::Add(int32_t assetID, IconBytes bytes) {
  entries_.push_back({assetID, std::move(bytes)});
  // With 20 entries held, a 21st drops the front one and the new entry stays at the back.
  IconData added = entries_.back();
  while (entries_.size() > kCapacity) entries_.pop_front();
  return added;
}

// Erases every match, since Add does not look for an entry of the same ID.
void IconCache::Remove(int32_t assetID) {
  std::erase_if(entries_, [assetID](const IconData& entry) { return entry.assetID == assetID; });
}

}  // namespace LibraryModel
