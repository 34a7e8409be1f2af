// Errors of the archive engine: the domain "ArchiveEngine", a code and fixed English texts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Archive {

inline constexpr const char* kArchiveErrorDomain = "ArchiveEngine";
inline constexpr const char* kErrorDescriptionKey = "description";
inline constexpr const char* kErrorRecoverySuggestionKey = "recoverySuggestion";

struct ArchiveError {
  std::string domain;
  int32_t code = 0;
  std::map<std::string, std::string> userInfo;

  std::string Description() const;
};

// An engine's outcome: none for a run that completed (or was cancelled).
using ArchiveResult = std::optional<ArchiveError>;

class AEError {
 public:
  enum Code : int32_t {
    kCannotOpen = 1,
    kCannotWrite = 2,
    kCannotAccessPhoto = 3,
    kCannotReadPhoto = 4,
    kWrongFormat = 5,
    kNewerVersion = 6,
  };
  // None for 0; else logs "ArchiveEngine Error %d - %@" and gives the error with a copy of the
  // table's texts (none for a code outside the table).
  static ArchiveResult errorWithCode(int32_t code);
  // Code 2 for a write into `folder` that the system refused with `error`: its suggestion tells the
  // cause in the user's words (the disk is full, the folder cannot be written), naming the folder.
  static ArchiveError writeError(int error, const std::string& folder);
  // Why the file at `path`, given to an import, is no archive that can be read: code 1 when it
  // cannot be opened (no regular file, or the system's `error`), code 5 when it is empty or does
  // not begin as a project archive. The suggestion names the file and the cause.
  enum class ImportCause { NotAFile, CannotRead, Empty, NotAnArchive };
  static ArchiveError importError(ImportCause cause, const std::string& path, int error = 0);
  // An error of another domain (the file system's, the media framework's), logged the same way.
  static ArchiveError platformError(const std::string& domain, int32_t code, const std::string& description);
  static const std::map<int32_t, std::map<std::string, std::string>>& getErrorData();
};

}  // namespace Archive
