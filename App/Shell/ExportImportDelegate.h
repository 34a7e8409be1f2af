// How an export, render, import or sign-in run ends, told to whoever started it (the editor, the
// media album). The process types are the export screens' (`Export::ExportProcessType`).
#pragma once

#include <string>
#include <vector>

namespace Shell {

class ExportImportDelegate {
 public:
  virtual ~ExportImportDelegate() = default;
  virtual void exportImportCancelled() = 0;
  // An empty error: the run succeeded.
  virtual void exportImportCompleteWithError(const std::string& error, const std::vector<std::string>& importedItems) = 0;
  virtual void exportImportLogin(const std::string& providerName) {}
  virtual void exportImportLogout(const std::string& providerName) {}
};

}  // namespace Shell
