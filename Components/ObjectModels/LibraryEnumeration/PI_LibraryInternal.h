// What the enumeration's steps share among themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace LibraryModel {
class AssetLibrary;
class IAssetLibrary;
}  // namespace LibraryModel

// True when the run's mask selects the source bit (a mask of 0 selects every source).
bool PI_Library_IsSelected(int32_t bit);
// The library's store operations (groups, categories, key/values); null for another library.
LibraryModel::AssetLibrary* PI_Library_Store(LibraryModel::IAssetLibrary& library);
// Queues a step on the library queue.
void PI_Library_Queue(std::function<void()> step);
// Keeps the name of the group or song being read in "rebuildGroup", written to storage (as the
// settings keep it: a name that is not UTF-8 as its UTF-8 reading).
void PI_Library_StoreRebuildGroup(const std::string& name);
// True when `name` is the one kept in "rebuildGroup" (`rebuild`, as read at the run's start).
bool PI_Library_IsRebuildGroup(const std::string& rebuild, const std::string& name);
void PI_Library_NotifyItem(const char* step, int32_t index);
// Start of a run: the photo step's source and state go back to their first values.
void PI_Library_ResetPhotoStep();
// The source bit that new photo-library assets get (1 photo library, 4 camera roll).
int32_t PI_Library_CurrentPhotoSource();
// The file's creation date in seconds since 1970 (birth time, else modification time); 0 when unknown.
double PI_Library_FileCreationDate(const std::string& path);
