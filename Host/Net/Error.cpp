// The error record's helpers.
#include "Host/Net/Error.h"

namespace Net {

// Renders an error as one line, such as "Name -5: text", leaving out an empty description, and
// builds shared records whose userInfo gets a key only when its string isn't empty.
std::string Error::text() const {
  std::string result = domain + " " + std::to_string(code);
  std::string description = localizedDescription();
  if (!description.empty()) result += ": " + description;
  return result;
}

ErrorRef MakeError(std::string domain, int64_t code, std::string description, std::string failingURL) {
  auto error = std::make_shared<Error>();
  error->domain = std::move(domain);
  error->code = code;
  if (!description.empty()) error->userInfo[kLocalizedDescriptionKey] = std::move(description);
  if (!failingURL.empty()) error->userInfo[kFailingURLKey] = std::move(failingURL);
  return error;
}

}  // namespace Net
