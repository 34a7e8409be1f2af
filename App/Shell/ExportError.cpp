// The export run's error record.
#include "App/Shell/ExportError.h"

#include "Host/Net/URL.h"

namespace Shell {

// Reads texts out of a map of untyped values by asking for the expected type; a value of another
// type gives an empty text, not an exception. Errors of the network layer are copied into the same
// record, so the same lookups serve them.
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
  // The question mark is written only with a query: path "/a" and query "b=1" give the origin
  // followed by "/a?b=1".
  if (const auto* url = std::any_cast<Net::URL>(&found->second))
    return url->origin() + url->path + (url->query.empty() ? std::string() : "?" + url->query);
  return {};
}

std::string ExportError::text() const { return domain + " " + std::to_string(code) + ": " + localizedDescription(); }

ExportErrorRef ExportErrorFromNet(const Net::ErrorRef& error) {
  if (!error) return nullptr;
  auto converted = std::make_shared<ExportError>();
  converted->domain = error->domain;
  converted->code = error->code;
  for (const auto& [key, value] : error->userInfo) converted->userInfo[key] = value;
  return converted;
}

}  // namespace Shell
