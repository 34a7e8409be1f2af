// The archive error table and the factory.
#include "App/Export/Archive/AEError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Archive {

namespace {

// Writes the entries in key order, for the log: one entry gives { description = "Cannot open file"
// }, an empty map gives {}. A text longer than the opening brace means an entry is already there,
// so a comma comes first.
std::string DictionaryText(const std::map<std::string, std::string>& info) {
  std::string text = "{";
  for (const auto& [key, value] : info) text += (text.size() > 1 ? ", " : " ") + key + " = \"" + value + "\"";
  return text + (info.empty() ? "}" : " }");
}

}  // namespace

// An error without a description, such as one whose code is outside the table, gives an empty
// string.
std::string ArchiveError::Description() const {
  const auto at = userInfo.find(kErrorDescriptionKey);
  return at == userInfo.end() ? std::string() : at->second;
}

// Built at the first call and shared from then on. The keys are the values of AEError::Code;
// writeError and importError look theirs up with at(), which throws when a row is missing, so rows
// 1, 2 and 5 must stay.
const std::map<int32_t, std::map<std::string, std::string>>& AEError::getErrorData() {
  static const std::map<int32_t, std::map<std::string, std::string>> table = [] {
    auto row = [](const char* description, const char* suggestion) {
      return std::map<std::string, std::string>{{kErrorDescriptionKey, description},
                                                {kErrorRecoverySuggestionKey, suggestion}};
    };
    const char* photos = "Please check the photos in your project";
    return std::map<int32_t, std::map<std::string, std::string>>{
        {1, row("Cannot open file", "Check the support forums")},
        {2, row("Cannot write file", "Please free up space on the disk, or choose a folder that can be written")},
        {3, row("Cannot access photo", photos)},
        {4, row("Cannot read photo", photos)},
        {5, row("This file is not the correct format", "Please check that the file was exported from Tarnwick")},
        {6, row("This file is from a newer version of Tarnwick", "Please update Tarnwick and try again.")},
    };
  }();
  return table;
}

ArchiveResult AEError::errorWithCode(int32_t code) {
  if (code == 0) return std::nullopt;
  ArchiveError error;
  error.domain = kArchiveErrorDomain;
  error.code = code;
  const auto& table = getErrorData();
  if (const auto at = table.find(code); at != table.end()) error.userInfo = at->second;
  PI_SystemLog("ArchiveEngine Error %d - %@", code, DictionaryText(error.userInfo));
  return error;
}

// Starts from a copy of row 2 and replaces its general suggestion with the actual cause; the
// shared table keeps its own text.
ArchiveError AEError::writeError(int error, const std::string& folder) {
  ArchiveError result;
  result.domain = kArchiveErrorDomain;
  result.code = kCannotWrite;
  result.userInfo = getErrorData().at(kCannotWrite);
  result.userInfo[kErrorRecoverySuggestionKey] = PI_Paths_WriteFailureCause(error, folder);
  PI_SystemLog("ArchiveEngine Error %d - %@", result.code, DictionaryText(result.userInfo));
  return result;
}

// Each cause gets a sentence with the file's last path component, which takes the place of the
// table's suggestion, while the description stays that of the code.
ArchiveError AEError::importError(ImportCause cause, const std::string& path, int error) {
  const std::string name = std::filesystem::path(path).filename().string();
  std::string why;
  switch (cause) {
    case ImportCause::NotAFile:
      why = "“" + name + "” is not a regular file, so it cannot be a project archive.";
      break;
    case ImportCause::CannotRead:
      // An error of 0 would read as a success text, so EIO stands in for it.
      why = "“" + name + "” cannot be read (" + std::strerror(error != 0 ? error : EIO) + ").";
      break;
    case ImportCause::Empty:
      why = "“" + name + "” is empty: there is no project in it.";
      break;
    case ImportCause::NotAnArchive:
      why = "“" + name + "” is not a Tarnwick project archive.";
      break;
  }
  // These two causes are found after the file could be read, hence code 5; the other two mean that
  // it could not be opened, hence code 1.
  const bool opened = cause == ImportCause::Empty || cause == ImportCause::NotAnArchive;
  ArchiveError result;
  result.domain = kArchiveErrorDomain;
  result.code = opened ? kWrongFormat : kCannotOpen;
  result.userInfo = getErrorData().at(result.code);
  result.userInfo[kErrorRecoverySuggestionKey] = why;
  PI_SystemLog("ArchiveEngine Error %d - %@", result.code, DictionaryText(result.userInfo));
  return result;
}

// Carries a description but no recovery suggestion, so a reader of userInfo must allow for the
// missing key.
ArchiveError AEError::platformError(const std::string& domain, int32_t code, const std::string& description) {
  ArchiveError error;
  error.domain = domain;
  error.code = code;
  error.userInfo[kErrorDescriptionKey] = description;
  PI_SystemLog("ArchiveEngine Error %d - %@", code, DictionaryText(error.userInfo));
  return error;
}

}  // namespace Archive
