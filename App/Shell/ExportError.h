// The error record an export, import or sign-in run ends with, as its opener hears it and the
// error overlay shows it: a domain, a code and user information under the platform's keys
// (description, failure reason, recovery suggestion, failing URL). The failing URL may be a text,
// a URL or anything else; only the first two are shown.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Host/Net/Error.h"

namespace Shell {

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

// A web service's error as a run's error, with all its user information; none for none.
ExportErrorRef ExportErrorFromNet(const Net::ErrorRef& error);

}  // namespace Shell
