// The user-files step: every media file in a sub-folder of the Documents root goes to the intake.
#include <filesystem>

#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_LibraryInternal.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace fs = std::filesystem;

// Walks the Documents folder on the calling thread and, once that is done, starts the songs step,
// even when the folder could not be found. Each folder is listed completely before its entries are
// handled, so the progress total grows folder by folder as the walk goes down.
void PI_Library_EnumerateUserAssets(LibraryModel::IAssetLibrary& library) {
  PI_Library_SetProgress("PROGRESS_USER", "", 0, 0);
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_EnumerateUserAssets - begin");
  PI_Library_SetProgressCategory("User Media");
  char documents[1024];
  if (PI_Paths_GetDocumentsFolder(documents, sizeof documents)) PI_EnumerateUserFolder(library, documents, false);
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_EnumerateUserAssets - end");
  PI_Library_EnumerateSongs(library);
}

// Calls itself with inSubFolder true for each real folder, so a file directly in Documents is
// ignored while one in Documents/Trip is taken.
void PI_EnumerateUserFolder(LibraryModel::IAssetLibrary& library, const std::string& folder, bool inSubFolder) {
  PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "PI_EnumerateUserFolder for %@", folder);
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  // A folder that cannot be opened, or an error on the way, ends the listing without an exception;
  // the entries read so far are still handled.
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    entries.push_back(*it);
  }
  PI_Library_AddProgressTotal(static_cast<int32_t>(entries.size()));
  for (const fs::directory_entry& entry : entries) {
    std::error_code entryError;
    // The entry may have been removed since the folder was listed.
    if (!entry.exists(entryError)) continue;
    // Links to folders are not walked: a link back up the tree would never end the walk.
    if (entry.is_directory(entryError)) {
      if (!entry.is_symlink(entryError)) PI_EnumerateUserFolder(library, entry.path().string(), true);
      continue;
    }
    if (inSubFolder && PI_Library_IsMediaFile(entry.path().string())) {
      PI_Library_AddUserFile(library, PI_Paths_FileURLForPath(entry.path().string()));
    }
  }
}
