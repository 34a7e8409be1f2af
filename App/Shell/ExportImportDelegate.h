// What the export process page tells its opener (the editor, the media album, the project
// browser) at the end of an export, render, import or sign-in run, after the page has removed
// itself; the two sign-in calls come on the main queue during it. Openers that do not care about
// sign-ins leave them as they are. The process types are `ExportProcessType` (ExportProcessType.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Shell/ExportError.h"

namespace WebEngine {
class WEProvider;
}

namespace Shell {

class ExportImportDelegate {
 public:
  virtual ~ExportImportDelegate() = default;
  // The process was cancelled, or the app went to the background while it ran.
  virtual void exportImportCancelled() = 0;
  // Every other ending: the error or none, and the imported items of an import.
  virtual void exportImportCompleteWithError(const ExportErrorRef& error,
                                             const std::optional<std::vector<std::string>>& importedItems) = 0;
  virtual void exportImportLogin(const std::shared_ptr<WebEngine::WEProvider>& provider) {}
  // A sign-in failed with any error other than a cancel.
  virtual void exportImportLogout(const std::shared_ptr<WebEngine::WEProvider>& provider) {}
};

}  // namespace Shell
