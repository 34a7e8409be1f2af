// The one error record the export process page ends with and the error overlay shows: a domain,
// a code and user information under the platform's keys (description, failure reason, recovery
// suggestion, failing URL). The failing URL may be a text, a URL or anything else; only the
// first two are shown.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Host/Net/Error.h"

namespace AV {
struct Error;
}
namespace Archive {
struct ArchiveError;
}

namespace Export {

// The media framework's unknown-error code, which the overlay words itself.
inline constexpr int64_t kMediaUnknownErrorCode = -11800;
inline constexpr const char* kMediaErrorDomain = "AVFoundationErrorDomain";
// The page's own errors: 1 a cancelled render, 2 no movie could be prepared.
inline constexpr const char* kExportErrorDomain = "export";

struct ExportError {
  std::string domain;
  int64_t code = 0;
  std::map<std::string, std::any> userInfo;

  // The text under the key; empty when there is none or it is not a text.
  std::string stringForKey(const std::string& key) const;
  std::string localizedDescription() const { return stringForKey(Net::kLocalizedDescriptionKey); }
  std::string localizedFailureReason() const { return stringForKey(Net::kLocalizedFailureReasonKey); }
  std::string localizedRecoverySuggestion() const { return stringForKey(Net::kLocalizedRecoverySuggestionKey); }
  // The failing URL as the overlay shows it: a text as it stands, a URL as its absolute text,
  // anything else as nothing.
  std::string failingURLText() const;
  std::string text() const;  // "domain code: description", for logs
};

using ExportErrorRef = std::shared_ptr<const ExportError>;

ExportErrorRef MakeExportError(std::string domain, int64_t code, std::string description = {});
// None for none.
ExportErrorRef ExportErrorFromNet(const Net::ErrorRef& error);
ExportErrorRef ExportErrorFromArchive(const Archive::ArchiveError& error);
// A movie that could not be written: the media framework's unknown error, the session's own
// text as its failure reason.
ExportErrorRef ExportErrorFromMovie(const AV::Error& error);

}  // namespace Export
