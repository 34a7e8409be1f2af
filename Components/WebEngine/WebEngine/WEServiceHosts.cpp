// Hosts, answers and address escaping of the web-service providers.
#include "Components/WebEngine/WebEngine/WEServiceHosts.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEDeployment.h"
#include "Host/Net/URL.h"

namespace WebEngine {
namespace {

// Keeps every address used by the web-service providers to https, or to http on 127.0.0.1.
// Configured entries are parsed and rebuilt as a bare origin before a path is added, and addresses
// from elsewhere are compared with the same set of hosts by origin. The remaining functions turn a
// finished fetch into an error or null and escape an address. No state is kept; a refused entry
// shows up as an empty string or false.
bool Usable(const Net::URL& url) { return url.scheme == "https" || (url.scheme == "http" && url.host == "127.0.0.1"); }

}  // namespace

// Only scheme, host and port survive, so a path in the entry is dropped. A default port is left
// out: https on 443 gives no suffix, https on 8443 gives ":8443".
std::string WEServiceHost(const WEAppDictionary& dictionary, const std::string& key) {
  std::string text = WEAppDictionaryString(dictionary, key);
  std::optional<Net::URL> parsed = Net::URL::Parse(text);
  if (!parsed || !Usable(*parsed)) return {};
  bool defaultPort = (parsed->scheme == "http" && parsed->port == 80) || (parsed->scheme == "https" && parsed->port == 443);
  return parsed->scheme + "://" + parsed->host + (defaultPort ? "" : ":" + std::to_string(parsed->port));
}

std::string WEServiceURL(const WEAppDictionary& dictionary, const std::string& key, const std::string& path) {
  std::string origin = WEServiceHost(dictionary, key);
  return origin.empty() ? std::string() : origin + path;
}

WEErrorRef WEMissingHostError(const std::string& key) {
  return WEError::errorWithCode(WEErrorMissingParameter, "The service's address \"" + key + "\" is not configured");
}

// Compares parsed origins, not text, so a longer host name that merely begins like a configured
// one does not match. The path plays no part.
bool WEIsOnConfiguredHost(const std::string& url, const WEAppDictionary& dictionary) {
  std::optional<Net::URL> target = Net::URL::Parse(url);
  if (!target || !Usable(*target)) return false;
  for (const auto& host : WEConfiguredHosts(dictionary)) {
    std::optional<Net::URL> configured = Net::URL::Parse(host);
    if (configured && Usable(*configured) && configured->origin() == target->origin()) return true;
  }
  return false;
}

// The fetch's own failure outranks the status. With 200 expected, a 404 without a reason becomes
// code 404 and a text naming it; a status of 0 or less becomes WEErrorGeneral.
WEErrorRef WEErrorForAnswer(const WEErrorRef& fetchError, long status, long expected, const std::string& reason, const std::string& url) {
  if (fetchError) return WEError::errorWithFetchError(fetchError, reason, url);
  if (status == expected) return nullptr;
  std::string text = !reason.empty() ? reason : "The service answered with status " + std::to_string(status);
  return WEError::errorWithCode(status > 0 ? static_cast<int64_t>(status) : int64_t{WEErrorGeneral}, text, url);
}

std::string WEJSONReason(const std::string& body, const char* outer, const char* inner) {
  if (body.empty()) return {};
  // With exceptions turned off, malformed text yields a discarded value.
  nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return {};
  auto first = json.find(outer);
  if (first == json.end() || !first->is_object()) return {};
  auto second = first->find(inner);
  if (second == first->end() || !second->is_string()) return {};
  return second->get<std::string>();
}

std::string WEEscapeURLOnce(const std::string& url) {
  static const std::string allowed = "-._~:/?#[]@!$&'()*+,;=";
  static const char* hex = "0123456789ABCDEF";
  std::string result;
  result.reserve(url.size());
  for (size_t i = 0; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    // Both hex digits must be present for "%" to count as an escape: "a b%20%zz" becomes
    // "a%20b%20%25zz". A second pass changes nothing.
    if (c == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
      result += url.substr(i, 3);
      i += 2;
    } else if (c < 128 && (std::isalnum(c) || allowed.find(static_cast<char>(c)) != std::string::npos)) {
      result += static_cast<char>(c);
    } else {
      result += '%';
      result += hex[c >> 4];
      result += hex[c & 15];
    }
  }
  return result;
}

}  // namespace WebEngine
