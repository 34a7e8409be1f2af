// The export page's errors and their conversions from the lower layers' errors.
#include "App/Export/ExportError.h"

#include <filesystem>

#include "App/Export/Archive/AEError.h"
#include "Host/AV/Error.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Paths/PI_Paths.h"

namespace Export {

ExportErrorRef MakeExportError(std::string domain, int64_t code, std::string description) {
  auto error = std::make_shared<ExportError>();
  error->domain = std::move(domain);
  error->code = code;
  if (!description.empty()) error->userInfo[Net::kLocalizedDescriptionKey] = std::move(description);
  return error;
}

ExportErrorRef ExportErrorFromArchive(const Archive::ArchiveError& error) {
  auto converted = std::make_shared<ExportError>();
  converted->domain = error.domain;
  converted->code = error.code;
  for (const auto& [key, value] : error.userInfo) {
    if (key == Archive::kErrorDescriptionKey) {
      converted->userInfo[Net::kLocalizedDescriptionKey] = value;
    } else if (key == Archive::kErrorRecoverySuggestionKey) {
      converted->userInfo[Net::kLocalizedRecoverySuggestionKey] = value;
    } else {
      converted->userInfo[key] = value;
    }
  }
  if (converted->localizedDescription().empty()) converted->userInfo[Net::kLocalizedDescriptionKey] = error.Description();
  return converted;
}

ExportErrorRef ExportErrorFromMovie(const AV::Error& error, const std::string& outputFolder) {
  if (error.code == AV::ErrorCode::WriteFailed) {
    // Where the write failed, and why: as the system said, or as the folder now tells.
    const std::string folder = error.path.empty() ? outputFolder : std::filesystem::path(error.path).parent_path().string();
    const int cause = error.systemError ? error.systemError : PI_Paths_FolderWriteError(folder);
    if (cause) {
      auto converted = std::make_shared<ExportError>();
      converted->domain = kPosixErrorDomain;
      converted->code = cause;
      converted->userInfo[Net::kLocalizedDescriptionKey] = Foundation::LocalizedString("EXPORT_ERROR_WRITE");
      converted->userInfo[Net::kLocalizedRecoverySuggestionKey] = PI_Paths_WriteFailureCause(cause, folder);
      return converted;
    }
  }
  auto converted = std::make_shared<ExportError>();
  converted->domain = kMediaErrorDomain;
  converted->code = kMediaUnknownErrorCode;
  converted->userInfo[Net::kLocalizedDescriptionKey] = std::string("The operation could not be completed");
  if (!error.description.empty()) converted->userInfo[Net::kLocalizedFailureReasonKey] = error.description;
  // The reason names the damaged file; no connection or free space would help.
  if (error.code == AV::ErrorCode::Damaged)
    converted->userInfo[Net::kLocalizedRecoverySuggestionKey] = Foundation::LocalizedString("EXPORT_RECOVER_DAMAGED");
  return converted;
}

}  // namespace Export
