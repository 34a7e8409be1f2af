// Header access of requests and answers.
#include "Host/Net/Request.h"

#include <algorithm>
#include <strings.h>

namespace Net {

// Looks up and edits headers kept as a list of pairs, scanning it in order and matching names
// without regard to case.
bool SameHeaderName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

void URLRequest::setValue(const std::string& name, const std::string& value) {
  // Removing first leaves one entry even when the list held duplicates; the new one goes to the
  // end, not to the old place.
  removeValue(name);
  headers.emplace_back(name, value);
}

void URLRequest::removeValue(const std::string& name) {
  headers.erase(std::remove_if(headers.begin(), headers.end(), [&](const auto& h) { return SameHeaderName(h.first, name); }),
                headers.end());
}

std::string URLRequest::value(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameHeaderName(key, name)) return value;
  }
  // Empty also when the header is present with an empty value; hasValue tells the two apart.
  return {};
}

bool URLRequest::hasValue(const std::string& name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameHeaderName(h.first, name); });
}

std::string URLResponse::value(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (SameHeaderName(key, name)) return value;
  }
  return {};
}

}  // namespace Net
