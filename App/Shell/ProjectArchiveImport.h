// What the project page offers for a project archive opened from outside.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Shell {

class ProjectArchiveImport {
 public:
  virtual ~ProjectArchiveImport() = default;
  virtual void importProjectFromURL(const std::string& url) = 0;
};

// Opens the project import of a received archive (its file URL) over the screen. `imported` is
// called once when it ends, with the new project's name or "" (cancelled, failed). The answer
// keeps the run's listener alive until then; null when no import could be opened.
using ArchiveImportOpener = std::function<std::shared_ptr<void>(
    const std::string& url, std::function<void(const std::string& projectName)> imported)>;
// Set by the export screens when they register.
void SetArchiveImportOpener(ArchiveImportOpener opener);

}  // namespace Shell
