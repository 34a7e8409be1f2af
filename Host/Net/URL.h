// The one URL helper of the network layer: parsing into parts, percent escapes and form bodies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Net {

using Parameters = std::vector<std::pair<std::string, std::string>>;

struct URL {
  std::string scheme;  // lower case
  std::string host;    // lower case
  int port = 0;        // the explicit port, else the scheme's default
  std::string path;    // "/" when empty
  std::string query;   // without "?"

  // None for text that is no absolute http or https address.
  static std::optional<URL> Parse(std::string_view text);
  // "scheme://host:port", what credentials are bound to.
  std::string origin() const;
  // Scheme, host and path, without the query: the base of an OAuth 1.0a signature.
  std::string base() const;
};

// Escapes every byte but the unreserved ones (letters, digits, "-", ".", "_", "~").
std::string PercentEncode(std::string_view text);
// Undoes escapes; "+" reads as a space when `plusIsSpace`.
std::string PercentDecode(std::string_view text, bool plusIsSpace = true);
// "a=1&b=2" with both sides escaped.
std::string FormEncode(const Parameters& parameters);
Parameters FormDecode(std::string_view text);
// The first value of `name`, or none.
std::optional<std::string> ParameterValue(const Parameters& parameters, std::string_view name);
// `url` with the parameters appended to its query.
std::string AppendQuery(const std::string& url, const Parameters& parameters);

}  // namespace Net
