// The error record of HTTP fetches, sign-ins and everything built on them: a domain, a code and
// the user information the screens show (description, reason, recovery text, failing URL).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Net {

inline constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* kLocalizedFailureReasonKey = "NSLocalizedFailureReason";
inline constexpr const char* kLocalizedRecoverySuggestionKey = "NSLocalizedRecoverySuggestion";
inline constexpr const char* kFailingURLKey = "NSErrorFailingURLKey";

// Answers of 300 and above: the code is the HTTP status, the answer body is in `data`.
inline constexpr const char* kHTTPStatusDomain = "HTTPStatus";
// Transport failures: the code is the negated libcurl code (a closed port: -7, a time-out: -28).
inline constexpr const char* kTransportDomain = "Transport";
// Requests refused before sending, and malformed answers of the OAuth clients.
inline constexpr const char* kNetDomain = "Net";

struct Error {
  std::string domain;
  int64_t code = 0;
  std::map<std::string, std::string> userInfo;
  std::string data;  // the answer body of an HTTP status error

  std::string value(const std::string& key) const {
    auto found = userInfo.find(key);
    return found == userInfo.end() ? std::string() : found->second;
  }
  std::string localizedDescription() const { return value(kLocalizedDescriptionKey); }
  // "domain code: description", for logs.
  std::string text() const;
};

// None means success.
using ErrorRef = std::shared_ptr<const Error>;

ErrorRef MakeError(std::string domain, int64_t code, std::string description = {}, std::string failingURL = {});

// Codes of the Net domain.
inline constexpr int64_t kErrorRefusedRequest = -1;   // a header with a line break, a bad URL
inline constexpr int64_t kErrorMalformedAnswer = -2;  // an answer the client cannot read
inline constexpr int64_t kErrorStateMismatch = -3;    // a sign-in redirect not bound to our request

}  // namespace Net
