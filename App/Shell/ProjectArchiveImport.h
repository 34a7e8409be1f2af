// What the project page offers for a project archive opened from outside.
#pragma once

#include <string>

namespace Shell {

class ProjectArchiveImport {
 public:
  virtual ~ProjectArchiveImport() = default;
  // Opens the project import of the archive (its file URL) over the page.
  virtual void importProjectFromURL(const std::string& url) = 0;
};

}  // namespace Shell
