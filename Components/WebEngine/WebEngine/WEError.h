// The web engine's errors: domain "WebEngine", a code (the engine's 1 to 8 or an HTTP status, or
// a transport failure's negative code) and the texts of one table, folded by range for codes
// without a row of their own.
#pragma once

#include <map>
#include <string>

#include "Host/Net/Error.h"

namespace WebEngine {

inline constexpr const char* WEErrorDomain = "WebEngine";

enum WEErrorCode : int {
  WEErrorInvalidParameter = 1,
  WEErrorMissingParameter = 2,
  WEErrorNotInitialized = 3,
  WEErrorNotSupported = 4,
  WEErrorGeneral = 5,
  WEErrorSignInFailed = 6,
  WEErrorClockWrong = 7,
  WEErrorCancelled = 8,
  // The row of the "no network" texts, which no operation raises by itself.
  WEErrorNoNetwork = 997,
};

using WEErrorRef = Net::ErrorRef;

class WEError {
 public:
  struct Row {
    std::string description;
    std::string recovery;
  };
  // Code to row, built on first use.
  static const std::map<int, Row>& getErrorData();
  // None for code 0. A non-empty reason is the whole description; otherwise the row's texts
  // (folded by range); the URL goes under the failing-URL key. The code is kept as given.
  static WEErrorRef errorWithCode(int64_t code, const std::string& reason = {}, const std::string& url = {});
  // The same domain and code with empty reason, recovery and failing URL filled in where missing;
  // an error of code 0 comes back as it is.
  static WEErrorRef errorWithError(const WEErrorRef& error);
  // How providers report a failed fetch: its code, the service's reason, the request's address.
  static WEErrorRef errorWithFetchError(const WEErrorRef& fetchError, const std::string& reason, const std::string& url);
};

}  // namespace WebEngine
