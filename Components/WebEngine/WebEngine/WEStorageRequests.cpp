// Shared helpers of the storage services' providers.
#include "Components/WebEngine/WebEngine/WEStorageRequests.h"

#include <cctype>
#include <span>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Net/URL.h"

namespace WebEngine::StorageRequests {

// Helpers that take a storage request from address to parsed answer. Field readers all go through
// one null-returning lookup, so a body that is no JSON, a missing key or a wrong type ends as an
// empty text or 0 instead of an exception. Fetches hold the facade weakly and drop their result
// once it is gone.
std::string HostURL(const WEProvider& facade, const char* hostKey, const std::string& path) {
  // Trailing slashes go because `path` brings its own leading one.
  std::string base = facade.appDictionaryValueForKey(hostKey);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

nlohmann::json ParseJSON(const std::string& body) { return nlohmann::json::parse(body, nullptr, false); }

// The pointer refers into `value`, so it is valid only while that object lives unchanged.
const nlohmann::json* Member(const nlohmann::json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

std::string Text(const nlohmann::json& value, const char* key) {
  const nlohmann::json* member = Member(value, key);
  return member && member->is_string() ? member->get<std::string>() : std::string();
}

int64_t Int64(const nlohmann::json& value, const char* key) {
  const nlohmann::json* member = Member(value, key);
  if (!member) return 0;
  if (member->is_number_integer()) return member->get<int64_t>();
  if (member->is_number_unsigned()) {
    uint64_t number = member->get<uint64_t>();
    return number > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(number);
  }
  if (member->is_number_float()) return static_cast<int64_t>(member->get<double>());
  if (member->is_string()) {
    const std::string& text = member->get_ref<const std::string&>();
    if (text.empty()) return 0;
    size_t start = text[0] == '-' ? 1 : 0;
    // At most 18 digits are accepted, which always fit in int64_t, so stoll below cannot throw.
    // "-12" gives -12; "+5", "1.5" and a lone "-" give 0.
    if (start == text.size() || text.size() - start > 18) return 0;
    for (size_t i = start; i < text.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    }
    return std::stoll(text);
  }
  return 0;
}

uint64_t UInt64(const nlohmann::json& value, const char* key) {
  int64_t number = Int64(value, key);
  // Negative numbers become 0 rather than wrapping to a huge size.
  return number < 0 ? 0 : static_cast<uint64_t>(number);
}

std::string EscapePath(std::string_view path) {
  std::string result;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    // Each segment is escaped alone and the slashes are put back: "a b/c?d" becomes "a%20b/c%3Fd".
    // Empty segments keep their slashes.
    result += Net::PercentEncode(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    result += '/';
    start = slash + 1;
  }
  return result;
}

std::string EscapeComponent(std::string_view text) { return Net::PercentEncode(text); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::shared_ptr<Net::Fetcher> Fetch(const std::shared_ptr<WEProvider>& facade, Net::URLRequest request, const std::string& label, Done done) {
  auto fetcher = facade->fetcherService()->fetcherWithRequest(std::move(request));
  std::weak_ptr<WEProvider> weak = facade;
  // Weak, so the callback does not keep its own fetcher alive. If the fetcher is gone when the
  // callback runs, `done` is not called.
  std::weak_ptr<Net::Fetcher> weakFetcher = fetcher;
  fetcher->beginFetch([weak, weakFetcher, label, done = std::move(done)](const std::string& body, Net::ErrorRef error) {
    auto owner = weak.lock();
    auto running = weakFetcher.lock();
    if (!owner || !running) return;
    // On failure the log takes the data carried by the error, while `done` still receives `body`.
    if (!label.empty()) owner->logFetchResult(label, error, error ? error->data : body);
    done(body, error, *running);
  });
  return fetcher;
}

WEErrorRef FetchError(const Net::ErrorRef& error, const std::string& reason, const std::string& url) {
  return WEError::errorWithFetchError(error, reason, url);
}

Graphics::Image ImageFromData(const std::string& body) {
  if (body.empty()) return {};
  // The span borrows the body's bytes without copying them.
  auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  return Graphics::DecodeImage(bytes).image;
}

}  // namespace WebEngine::StorageRequests
