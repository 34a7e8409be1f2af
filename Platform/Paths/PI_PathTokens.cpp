// Stored form of file URLs: "?{app}" and "?{doc}" tokens, "'" as "%27", and the file URL helpers.
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "Host/Foundation/FileURL.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kAppToken = "?{app}";
constexpr std::string_view kDocToken = "?{doc}";

struct TokenPrefixes {
  std::string app;        // "file://" + the folder holding the bundle + "/"
  std::string documents;  // "file://" + the Documents folder (no user part) + "/"
  // Prefix of an earlier installation's container. Empty on Linux: the Documents folder has no
  // container around it, and "Documents minus two components" would capture unrelated URLs.
  std::string container;
};

std::string AbsoluteFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder, error);
  if (error) path = folder;
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string PrefixOf(const std::string& folder) {
  std::string prefix(kFileScheme);
  prefix += folder;
  if (prefix.back() != '/') prefix += '/';
  return prefix;
}

// Computed once per process, also when the first calls come from several threads at once; held
// until the tests reset it for their next home.
struct PrefixCache {
  std::mutex mutex;
  std::shared_ptr<const TokenPrefixes> prefixes;
};

PrefixCache& Prefixes() {
  static PrefixCache cache;
  return cache;
}

std::shared_ptr<const TokenPrefixes> PI_Paths_InitTokenPrefixes() {
  PrefixCache& cache = Prefixes();
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (!cache.prefixes) {
    auto prefixes = std::make_shared<TokenPrefixes>();
    prefixes->app = PrefixOf(AbsoluteFolder(AbsoluteFolder(Foundation::BundleFolder()) + "/.."));
    prefixes->documents = PrefixOf(AbsoluteFolder(Foundation::DocumentsFolder()));
    cache.prefixes = std::move(prefixes);
  }
  return cache.prefixes;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

void PI_Paths_ResetForTesting() {
  {
    PrefixCache& cache = Prefixes();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.prefixes.reset();
  }
  PI_Paths_SetUserFolder("");
}

std::string PI_Paths_RerootDocumentsURL(const std::string& url) {
  constexpr std::string_view kDocuments = "/Documents/";
  size_t at = url.find(kDocuments);
  if (at == std::string::npos) return url;
  return PI_Paths_InitTokenPrefixes()->documents + url.substr(at + kDocuments.size());
}

std::string PI_Paths_FullToTokenURL(const std::string& url) {
  if (StartsWith(url, kAppToken) || StartsWith(url, kDocToken)) return url;
  if (url.find(kFileScheme) == std::string::npos) {
    if (!url.empty() && url.front() == '/') {
      PI_SystemLog("PI_Paths_FullToTokenURL got filePath instead of URL, %@", url);
    }
    return url;
  }
  const std::shared_ptr<const TokenPrefixes> held = PI_Paths_InitTokenPrefixes();
  const TokenPrefixes& prefixes = *held;
  std::string stored = url;
  if (!prefixes.container.empty() && StartsWith(stored, prefixes.container) &&
      stored.find(prefixes.documents) == std::string::npos) {
    stored = PI_Paths_RerootDocumentsURL(stored);
  }
  ReplaceAll(stored, prefixes.app, kAppToken);
  ReplaceAll(stored, prefixes.documents, kDocToken);
  ReplaceAll(stored, "'", "%27");
  return stored;
}

std::string PI_Paths_TokenToFull(const char* storedURL) {
  if (!storedURL) {
    PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "PI_Paths_TokenToFull: NULL tokenPath");
    return std::string();
  }
  const std::shared_ptr<const TokenPrefixes> held = PI_Paths_InitTokenPrefixes();
  const TokenPrefixes& prefixes = *held;
  std::string full = storedURL;
  ReplaceAll(full, "%27", "'");
  if (StartsWith(full, kAppToken) || StartsWith(full, kDocToken)) {
    ReplaceAll(full, kAppToken, prefixes.app);
    ReplaceAll(full, kDocToken, prefixes.documents);
    return full;
  }
  if (!prefixes.container.empty() && StartsWith(full, prefixes.container)) {
    return PI_Paths_RerootDocumentsURL(full);
  }
  return storedURL;
}

std::string PI_Paths_GetContentTokenURL(const std::string& fileName) {
  return PI_Paths_FullToTokenURL(PI_Paths_FileURLForPath(PI_Paths_GetContentFilePath(fileName)));
}

std::string PI_Paths_AddPercentEscapes(const std::string& text) {
  // Characters that may stand in a URL as they are; everything else (blanks, "%", non-ASCII bytes
  // of the UTF-8 form, controls) is escaped.
  return Foundation::PercentEscape(text, "-._~!*'();:@&=+$,/?#");
}

std::string PI_Paths_FileURLForPath(const std::string& path) {
  if (path.empty()) return std::string();
  return std::string(kFileScheme) + path;
}

std::string PI_Paths_PathForFileURL(const std::string& url) {
  if (!StartsWith(url, kFileScheme)) return std::string();
  std::string_view rest = std::string_view(url).substr(kFileScheme.size());
  if (StartsWith(rest, "localhost/")) rest.remove_prefix(std::string_view("localhost").size());
  if (rest.empty() || rest.front() != '/') return std::string();
  std::string literal(rest);
  std::string decoded = Foundation::DecodePercentEscapes(rest);
  if (decoded.find('\0') != std::string::npos) return std::string();  // would cut the path short
  if (decoded == literal) return literal;
  // Our own URLs carry no escapes, so a file whose name holds "%20" is still found by its URL.
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(decoded, error)) &&
      std::filesystem::exists(std::filesystem::symlink_status(literal, error))) {
    return literal;
  }
  return decoded;
}

std::string PI_Paths_LocalPathForURL(const std::string& url) {
  std::string path = PI_Paths_PathForFileURL(url);
  if (path.empty() && !url.empty() && url.front() == '/') path = url;
  return path;
}
