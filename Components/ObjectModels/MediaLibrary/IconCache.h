// The library's icon cache: the icons last loaded from asset rows, at most 20, oldest first.
// Entries share their bytes with whoever was given them, so eviction never frees bytes in use.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "Components/ObjectModels/MediaLibrary/AssetTypes.h"

namespace LibraryModel {

class IconCache {
 public:
  static constexpr size_t kCapacity = 20;

  struct IconData {
    int32_t assetID = -1;
    IconBytes bytes;  // null when the row has no icon
    int32_t size() const { return bytes ? static_cast<int32_t>(bytes->size()) : 0; }
  };

  // A hit does not move the entry.
  std::optional<IconData> Find(int32_t assetID) const;
  // Appends the entry and drops the oldest beyond the capacity.
  IconData Add(int32_t assetID, IconBytes bytes);
  void Remove(int32_t assetID);
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  std::deque<IconData> entries_;
};

}  // namespace LibraryModel
