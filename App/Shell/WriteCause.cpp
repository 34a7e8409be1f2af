// The cause of a refused write, found without writing.
#include "App/Shell/WriteCause.h"

#include <unistd.h>

#include <filesystem>

#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Paths/PI_Paths.h"

namespace Shell {

namespace fs = std::filesystem;

std::string WriteCauseAt(const std::string& path) {
  std::error_code error;
  // A folder still to be made is made in the nearest one that is there.
  fs::path folder = fs::path(path).parent_path();
  while (folder.has_relative_path() && !fs::is_directory(folder, error)) folder = folder.parent_path();
  if (const int refused = PI_Paths_FolderWriteError(folder.string()); refused != 0)
    return PI_Paths_WriteFailureCause(refused, folder.string());
  if (fs::is_regular_file(path, error) && access(path.c_str(), W_OK) != 0)
    return Foundation::FormatLocalised(Foundation::LocalizedString("WRITE_CAUSE_FILE_READ_ONLY"), path);
  return "";
}

}  // namespace Shell
