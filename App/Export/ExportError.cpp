// The export page's errors and their conversions from the lower layers' errors.
#include "App/Export/ExportError.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "App/Export/Archive/AEError.h"
#include "Host/AV/Error.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Locale.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Paths/PI_Paths.h"

namespace Export {

namespace {

// The system's error `code`, told by the text of `descriptionKey` and what to do about it.
ExportErrorRef PosixError(int code, const char* descriptionKey, std::string recovery) {
  auto error = std::make_shared<ExportError>();
  error->domain = kPosixErrorDomain;
  error->code = code;
  error->userInfo[Net::kLocalizedDescriptionKey] = Foundation::LocalizedString(descriptionKey);
  error->userInfo[Net::kLocalizedRecoverySuggestionKey] = std::move(recovery);
  return error;
}

// Causes of the folder a movie goes to, which the user can do something about.
bool IsFolderCause(int error) { return PI_Paths_WriteCauseOf(error) != PI_WriteCause::Other; }

}  // namespace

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

ExportErrorRef ExportErrorFromMovie(const AV::Error& error, const std::string& outputFolder,
                                    const std::string& movieName) {
  if (error.code == AV::ErrorCode::WriteFailed) {
    // Where the write failed, and why: as the system said, or as the folder now tells.
    const std::string folder =
        error.path.empty() ? outputFolder : std::filesystem::path(error.path).parent_path().string();
    // The movie is written under a longer partial name first: its own name may fit, that one not.
    if (error.systemError == ENAMETOOLONG) {
      const std::string name =
          !movieName.empty() ? movieName : std::filesystem::path(error.path).filename().string();
      return PosixError(ENAMETOOLONG, "EXPORT_ERROR_WRITE",
                        Foundation::FormatLocalised(Foundation::LocalizedString("EXPORT_NAME_TOO_LONG"), name, folder));
    }
    const int cause = error.systemError ? error.systemError : PI_Paths_FolderWriteError(folder);
    if (IsFolderCause(cause)) return ExportErrorForFolder(cause, folder);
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

ExportErrorRef ExportErrorForFolder(int cause, const std::string& folder) {
  return PosixError(cause, "EXPORT_ERROR_WRITE", PI_Paths_WriteFailureCause(cause, folder));
}

ExportErrorRef ExportErrorForRoom(int64_t need, uint64_t freeSpace, const std::string& folder) {
  const std::string text = Foundation::FormatLocalised(
      Foundation::LocalizedString("EXPORT_SPACE_NEEDED"), Foundation::ByteCountString(need), folder,
      Foundation::ByteCountString(int64_t(std::min<uint64_t>(freeSpace, INT64_MAX))));
  return PosixError(ENOSPC, "EXPORT_ERROR_SPACE", text);
}

}  // namespace Export
