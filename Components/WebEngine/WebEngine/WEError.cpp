// The web engine's error table and its fold.
#include "Components/WebEngine/WebEngine/WEError.h"

namespace WebEngine {

// Turns numeric codes into error objects with readable texts. errorWithCode uses the caller's
// reason or else looks up a row in a table that is built once and then only read, and
// errorWithFetchError sends a failed fetch's code down the same path. errorWithError leaves the
// table alone and fills gaps in the details of an existing error.
const std::map<int, WEError::Row>& WEError::getErrorData() {
  static const std::map<int, Row> table = {
      {WEErrorInvalidParameter, {"Invalid Parameter", ""}},
      {WEErrorMissingParameter, {"Missing Parameter", ""}},
      {WEErrorNotInitialized, {"Provider Not Initialized", ""}},
      {WEErrorNotSupported, {"Provider Does Not Support the Requested Operation", ""}},
      {WEErrorGeneral, {"An error has occurred", ""}},
      {400, {"Bad Request to Server", ""}},
      {401, {"Unauthorized Request to Server", "Please sign-out and try again"}},
      {403, {"Request forbidden by Server", ""}},
      {412, {"Precondition failed", ""}},
      {499, {"An error was returned by the Server", ""}},
      {500, {"An error occurred on the Server", ""}},
      {507, {"There was not enough storage space", "Please check your account"}},
      {599, {"An error occurred on the Server", ""}},
      {WEErrorNoNetwork, {"No network connection", "Please check your Wi-Fi settings or Wireless settings"}},
      {998, {"Cloud provider error", "Check your Internet settings and try again later"}},
      {999, {"Bad Request to Server", ""}},
  };
  return table;
}

WEErrorRef WEError::errorWithCode(int64_t code, const std::string& reason, const std::string& url) {
  if (code == 0) return nullptr;
  auto error = std::make_shared<Net::Error>();
  error->domain = WEErrorDomain;
  error->code = code;
  if (!reason.empty()) {
    // A given reason replaces the whole row, so no recovery suggestion is set even when the code
    // has one in the table.
    error->userInfo[Net::kLocalizedDescriptionKey] = reason;
  } else {
    const auto& table = getErrorData();
    auto row = table.find(static_cast<int>(code));
    // The second test catches codes too large for int: 4294967696 narrows to 400, but it must not
    // borrow that row and so folds to 999.
    if (row == table.end() || code != static_cast<int>(code)) {
      // 404 takes the texts of 499, 503 those of 599 and -5 those of 999. These three rows must
      // stay in the table, since the result of the second find is used unchecked.
      int folded = (code >= 400 && code <= 499) ? 499 : (code >= 500 && code <= 599) ? 599 : 999;
      row = table.find(folded);
    }
    error->userInfo[Net::kLocalizedDescriptionKey] = row->second.description;
    error->userInfo[Net::kLocalizedRecoverySuggestionKey] = row->second.recovery;
  }
  if (!url.empty()) error->userInfo[Net::kFailingURLKey] = url;
  return error;
}

WEErrorRef WEError::errorWithError(const WEErrorRef& error) {
  if (!error || error->code == 0) return error;
  auto copy = std::make_shared<Net::Error>(*error);
  for (const char* key : {Net::kLocalizedFailureReasonKey, Net::kLocalizedRecoverySuggestionKey, Net::kFailingURLKey}) {
    // emplace leaves a key that is already present alone, so existing texts survive.
    copy->userInfo.emplace(key, "");
  }
  return copy;
}

WEErrorRef WEError::errorWithFetchError(const WEErrorRef& fetchError, const std::string& reason, const std::string& url) {
  if (!fetchError) return nullptr;
  return errorWithCode(fetchError->code, reason, url);
}

}  // namespace WebEngine
