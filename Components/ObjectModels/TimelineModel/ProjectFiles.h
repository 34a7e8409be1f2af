// The file operations of the project life cycle (database files, render folders, imported media),
// behind one interface so that a failing disk can be stood in for.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace TimelineModel {

// Each operation answers whether it did what it says; a failed one has changed nothing.
class IProjectFiles {
 public:
  virtual ~IProjectFiles() = default;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool CopyFile(const std::string& from, const std::string& to) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // A project's render folder (Caches/RenderFiles/<name>); its absence is not a failure.
  virtual bool MoveRenderFolder(const std::string& oldName, const std::string& newName) = 0;
  virtual bool CopyRenderFolder(const std::string& sourceName, const std::string& copyName) = 0;
  // The render folder and, with `withImported`, the project's imported media folders; an
  // imported file `keep` answers true for (by its file URL) stays.
  virtual bool DeleteProjectFiles(const std::string& name, bool withImported,
                                  const std::function<bool(const std::string& fileURL)>& keep = {}) = 0;
};

// The platform layer's file operations.
std::shared_ptr<IProjectFiles> GetPlatformProjectFiles();

}  // namespace TimelineModel
