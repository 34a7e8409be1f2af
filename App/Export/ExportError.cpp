// The export page's error record and its conversions from the lower layers' errors.
#include "App/Export/ExportError.h"

#include "App/Export/Archive/AEError.h"
#include "Host/AV/Error.h"
#include "Host/Net/URL.h"

namespace Export {

std::string ExportError::stringForKey(const std::string& key) const {
  auto found = userInfo.find(key);
  if (found == userInfo.end()) return {};
  if (const auto* text = std::any_cast<std::string>(&found->second)) return *text;
  return {};
}

std::string ExportError::failingURLText() const {
  auto found = userInfo.find(Net::kFailingURLKey);
  if (found == userInfo.end()) return {};
  if (const auto* text = std::any_cast<std::string>(&found->second)) return *text;
  if (const auto* url = std::any_cast<Net::URL>(&found->second))
    return url->origin() + url->path + (url->query.empty() ? std::string() : "?" + url->query);
  return {};
}

std::string ExportError::text() const { return domain + " " + std::to_string(code) + ": " + localizedDescription(); }

ExportErrorRef MakeExportError(std::string domain, int64_t code, std::string description) {
  auto error = std::make_shared<ExportError>();
  error->domain = std::move(domain);
  error->code = code;
  if (!description.empty()) error->userInfo[Net::kLocalizedDescriptionKey] = std::move(description);
  return error;
}

ExportErrorRef ExportErrorFromNet(const Net::ErrorRef& error) {
  if (!error) return nullptr;
  auto converted = std::make_shared<ExportError>();
  converted->domain = error->domain;
  converted->code = error->code;
  for (const auto& [key, value] : error->userInfo) converted->userInfo[key] = value;
  return converted;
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

ExportErrorRef ExportErrorFromMovie(const AV::Error& error) {
  auto converted = std::make_shared<ExportError>();
  converted->domain = kMediaErrorDomain;
  converted->code = kMediaUnknownErrorCode;
  converted->userInfo[Net::kLocalizedDescriptionKey] = std::string("The operation could not be completed");
  if (!error.description.empty()) converted->userInfo[Net::kLocalizedFailureReasonKey] = error.description;
  return converted;
}

}  // namespace Export
