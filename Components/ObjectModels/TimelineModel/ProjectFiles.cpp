// The project file operations over the platform layer.
#include "Components/ObjectModels/TimelineModel/ProjectFiles.h"

#include <filesystem>
#include <system_error>

#include "Platform/Paths/PI_Paths.h"

namespace TimelineModel {

namespace {

// Hands the project file operations to the platform path functions and holds no state, so one
// shared object is enough. Items are tested without following links: a dangling link still counts
// as present, while an empty path or one that cannot be queried counts as absent. That test
// decides whether a removal worked and whether there is a render folder to move or copy.
bool ItemExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

class PlatformProjectFiles : public IProjectFiles {
 public:
  bool Exists(const std::string& path) override { return ItemExists(path); }
  bool CopyFile(const std::string& from, const std::string& to) override { return PI_Paths_CopyFile(from, to); }
  // The item must also be gone afterwards, whatever the platform call answers.
  bool RemoveFile(const std::string& path) override { return PI_Paths_RemoveFile(path) && !ItemExists(path); }
  bool MoveRenderFolder(const std::string& oldName, const std::string& newName) override {
    // No folder means nothing to move, but an invalid new name still fails.
    if (!ItemExists(PI_Paths_GetProjectRenderFolder(oldName))) return PI_Paths_IsValidName(newName);
    return PI_Paths_MoveProjectRenderFiles(oldName, newName);
  }
  bool CopyRenderFolder(const std::string& sourceName, const std::string& copyName) override {
    if (!ItemExists(PI_Paths_GetProjectRenderFolder(sourceName))) return PI_Paths_IsValidName(copyName);
    return PI_Paths_CopyProjectRenderFiles(sourceName, copyName);
  }
  bool DeleteProjectFiles(const std::string& name, bool withImported,
                          const std::function<bool(const std::string&)>& keep) override {
    return PI_Paths_DeleteProjectFiles(name, withImported, keep);
  }
};

}  // namespace

std::shared_ptr<IProjectFiles> GetPlatformProjectFiles() {
  static const std::shared_ptr<IProjectFiles> files = std::make_shared<PlatformProjectFiles>();
  return files;
}

}  // namespace TimelineModel
