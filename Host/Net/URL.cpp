// URL parsing through libcurl's own parser, and the escapes of forms and OAuth.
#include "Host/Net/URL.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "Host/Foundation/FileURL.h"

namespace Net {
namespace {

// Splits address text into parts, puts parts together again, and converts name and value pairs to
// and from form text. URL::Parse loads the text into a curl handle, reads the parts back through
// Part and gives a result only for http or https with a host. Form bodies and appended queries
// share one path: FormEncode escapes both sides of a pair, and AppendQuery reuses it. No state is
// kept between calls.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<std::string> Part(CURLU* handle, CURLUPart part) {
  char* value = nullptr;
  // A part the address lacks comes back as an error code, so the caller gets nullopt and can put
  // its own default in. The string belongs to curl, hence the copy before curl_free.
  if (curl_url_get(handle, part, &value, 0) != CURLUE_OK || !value) return std::nullopt;
  std::string result = value;
  curl_free(value);
  return result;
}

}  // namespace

std::optional<URL> URL::Parse(std::string_view text) {
  if (text.find_first_of("\r\n ") != std::string_view::npos) return std::nullopt;
  CURLU* handle = curl_url();
  if (!handle) return std::nullopt;
  std::string owned(text);
  std::optional<URL> result;
  if (curl_url_set(handle, CURLUPART_URL, owned.c_str(), 0) == CURLUE_OK) {
    URL url;
    url.scheme = Lower(Part(handle, CURLUPART_SCHEME).value_or(""));
    url.host = Lower(Part(handle, CURLUPART_HOST).value_or(""));
    url.path = Part(handle, CURLUPART_PATH).value_or("/");
    if (url.path.empty()) url.path = "/";
    url.query = Part(handle, CURLUPART_QUERY).value_or("");
    std::optional<std::string> port = Part(handle, CURLUPART_PORT);
    url.port = port ? std::atoi(port->c_str()) : (url.scheme == "https" ? 443 : 80);
    if ((url.scheme == "http" || url.scheme == "https") && !url.host.empty()) result = url;
  }
  curl_url_cleanup(handle);
  return result;
}

std::string URL::origin() const { return scheme + "://" + host + ":" + std::to_string(port); }

std::string URL::base() const {
  bool defaultPort = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
  return scheme + "://" + host + (defaultPort ? "" : ":" + std::to_string(port)) + path;
}

std::string PercentEncode(std::string_view text) { return Foundation::PercentEscape(text, "-._~"); }

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
  if (!plusIsSpace) return Foundation::DecodePercentEscapes(text);
  // A "+" that stands in the text is a blank; one written "%2B" stays a "+".
  std::string blanks(text);
  std::replace(blanks.begin(), blanks.end(), '+', ' ');
  return Foundation::DecodePercentEscapes(blanks);
}

std::string FormEncode(const Parameters& parameters) {
  std::string result;
  for (const auto& [name, value] : parameters) {
    if (!result.empty()) result += '&';
    result += PercentEncode(name) + "=" + PercentEncode(value);
  }
  return result;
}

Parameters FormDecode(std::string_view text) {
  Parameters result;
  size_t start = 0;
  // The bound includes text.size(), so "a=1&" takes one last turn with an empty pair, which is
  // skipped.
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view pair = text.substr(start, end - start);
    if (!pair.empty()) {
      // The first "=" splits the pair: "a=b=c" gives "a" and "b=c", and a bare "a" gets an empty
      // value.
      size_t equals = pair.find('=');
      if (equals == std::string_view::npos) {
        result.emplace_back(PercentDecode(pair), "");
      } else {
        result.emplace_back(PercentDecode(pair.substr(0, equals)), PercentDecode(pair.substr(equals + 1)));
      }
    }
    start = end + 1;
  }
  return result;
}

std::optional<std::string> ParameterValue(const Parameters& parameters, std::string_view name) {
  for (const auto& [key, value] : parameters) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::string AppendQuery(const std::string& url, const Parameters& parameters) {
  if (parameters.empty()) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + FormEncode(parameters);
}

}  // namespace Net
