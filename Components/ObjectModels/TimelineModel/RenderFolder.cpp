// Confines render-file deletion to the project's own render folder.
#include "Components/ObjectModels/TimelineModel/RenderFolder.h"

#include <filesystem>
#include <system_error>

#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

namespace fs = std::filesystem;

// Gives a project's render folder and deletes a file there only after its location has been
// checked. The stored URL becomes a local path, links in the folder and in the file's parent are
// resolved, and the two results are compared.
std::string ProjectRenderFolder(const std::string& projectName) {
  return PI_Paths_GetProjectRenderFolder(projectName);
}

bool RemoveProjectRenderFile(const std::string& projectName, const std::string& renderedURL) {
  const std::string folder = ProjectRenderFolder(projectName);
  const std::string path = PI_Paths_LocalPathForURL(renderedURL);
  if (folder.empty() || path.empty()) {
    PI_Log(AREA_TIMELINE, LOG_WARNING, "Not removing render file %s: not in a project render folder", renderedURL);
    return false;
  }

  std::error_code error;
  // A movie already gone has nothing to remove: no folder needs resolving for it.
  if (!fs::exists(fs::symlink_status(path, error))) return false;
  const fs::path realFolder = fs::weakly_canonical(folder, error);
  if (error) return false;
  const fs::path file(path);
  const fs::path realParent = fs::weakly_canonical(file.parent_path(), error);
  if (error) return false;
  // The comparison goes by path components: for a folder /r/P, a parent /r/P/a gives "a" and
  // passes, while /r/P2 gives "../P2" and is refused.
  const fs::path inside = realParent.lexically_relative(realFolder);
  const bool contained = !inside.empty() && *inside.begin() != "..";
  if (!contained || file.filename().empty()) {
    PI_Log(AREA_TIMELINE, LOG_WARNING, "Not removing render file %s: outside the render folder of %s", renderedURL,
           projectName);
    return false;
  }
  // Only the parent was resolved, so a link as the last component still shows as a link here and
  // is refused.
  const fs::file_status status = fs::symlink_status(realParent / file.filename(), error);
  if (error || !fs::is_regular_file(status)) return false;
  return PI_Paths_RemoveFile((realParent / file.filename()).string());
}

}  // namespace TimelineModel
