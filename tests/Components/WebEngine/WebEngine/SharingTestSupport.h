// Helpers of the sharing-service and portal tests: signed-in facades from stored tokens, upload
// jobs that record their callbacks, fixture files, and the test server's own checks of OAuth 1.0a
// signatures and portal keys (written here, apart from the code they check).
#pragma once

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEKeychainHelper.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Keychain/Keychain.h"
#include "Host/Net/OAuth.h"
#include "tests/Components/WebEngine/WebEngine/WebEngineTestSupport.h"

namespace SharingTests {

// Puts OAuth 2.0 tokens in the keychain, so the next facade signs in without a page.
inline void StoreOAuth2Tokens(const std::string& provider, const std::string& access) {
  Net::OAuth2Authentication auth;
  auth.accessToken = access;
  auth.refreshToken = "refresh-" + access;
  auth.expirationDate = Net::WallClockNow() + 3600;
  WebEngine::WEKeychainHelper::setPassword(auth.persistenceResponseString(), "Tarnwick: " + provider, std::nullopt, "OAuth");
}

inline void StoreOAuth1Tokens(const std::string& provider, const std::string& token, const std::string& secret) {
  Net::OAuth1Authentication auth;
  auth.token = token;
  auth.tokenSecret = secret;
  WebEngine::WEKeychainHelper::setPassword(auth.persistenceResponseString(), "Tarnwick: " + provider, std::nullopt, "OAuth");
}

inline std::string WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// A file of `size` bytes that takes no room on disk.
inline std::string SparseFile(const std::string& path, off_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    [[maybe_unused]] int resized = ::ftruncate(fd, size);
    ::close(fd);
  }
  return path;
}

// An upload with its callbacks recorded.
struct UploadRecord {
  std::shared_ptr<WebEngine::WEUpload> upload;
  int calls = 0;
  WebEngine::WEErrorRef error;
  bool hadResult = false;
  std::vector<float> progress;

  void start(const std::shared_ptr<WebEngine::WEProvider>& facade, const std::string& path,
             const WebEngine::WEMetadata& metadata, const std::string& fileName = "") {
    upload = facade->queueUploadWithFilePath(
        path, metadata, [this](float fraction) { progress.push_back(fraction); },
        [this](const std::optional<WebEngine::WEResult>& result, WebEngine::WEErrorRef e) {
          ++calls;
          error = e;
          hadResult = result.has_value();
        },
        fileName);
  }
};

// Turns the run loop until `done`, for conditions the test server's or a transfer's thread makes
// true (they post nothing to the loop). A turn with nothing to run waits a moment for a running
// transfer, never for the clock, so it also works under a virtual clock. Bounded.
inline bool PollUntil(const std::function<bool()>& done, int turns = 5000) {
  for (int i = 0; i < turns; ++i) {
    if (done()) return true;
    if (!Dispatch::RunLoop::Main().RunOnce(0)) Net::WaitForTransfers(0.002);
  }
  return done();
}

// Turns the run loop until no transfer thread runs and nothing is left to do.
inline void Settle() {
  for (int i = 0; i < 5; ++i) {
    Net::WaitForTransfers(10);
    Dispatch::RunLoop::Main().RunUntilIdle();
  }
}

// --- Independent checks of the test server

inline std::string Escape(const std::string& text) {
  std::string out;
  char buffer[4];
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

inline std::string Unescape(const std::string& text, bool plus) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (plus && text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

inline std::vector<std::pair<std::string, std::string>> SplitQuery(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t at = 0;
  while (at < query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    std::string item = query.substr(at, end - at);
    size_t equals = item.find('=');
    if (!item.empty()) {
      pairs.emplace_back(Unescape(item.substr(0, equals), true), equals == std::string::npos ? "" : Unescape(item.substr(equals + 1), true));
    }
    at = end + 1;
  }
  return pairs;
}

inline std::string Base64Of(const unsigned char* bytes, size_t length) {
  std::string out(4 * ((length + 2) / 3), '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(length));
  out.resize(static_cast<size_t>(written));
  return out;
}

// The OAuth 1.0a HMAC-SHA1 check of one request to `origin` ("http://127.0.0.1:<port>"): the
// header's parameters and the query's, sorted, signed with the consumer secret and the secret of
// the header's token (`secrets`). True when the header's signature is that one.
inline bool VerifyOAuth1(const TestSupport::RecordedRequest& request, const std::string& origin, const std::string& consumerSecret,
                         const std::map<std::string, std::string>& secrets, std::string* tokenOut = nullptr) {
  std::string header = request.header("Authorization");
  if (header.rfind("OAuth ", 0) != 0) return false;
  std::vector<std::pair<std::string, std::string>> parameters;
  std::string signature, token;
  size_t at = 6;
  while (at < header.size()) {
    size_t equals = header.find('=', at);
    if (equals == std::string::npos) break;
    std::string name = header.substr(at, equals - at);
    while (!name.empty() && (name.front() == ' ' || name.front() == ',')) name.erase(0, 1);
    size_t open = header.find('"', equals);
    size_t close = header.find('"', open + 1);
    std::string value = Unescape(header.substr(open + 1, close - open - 1), false);
    name = Unescape(name, false);
    if (name == "oauth_signature") {
      signature = value;
    } else if (name != "realm") {
      parameters.emplace_back(name, value);
    }
    if (name == "oauth_token") token = value;
    at = close + 1;
  }
  for (const auto& pair : SplitQuery(request.query)) parameters.push_back(pair);
  if (request.header("Content-Type").find("x-www-form-urlencoded") != std::string::npos) {
    for (const auto& pair : SplitQuery(request.body)) parameters.push_back(pair);
  }
  std::vector<std::string> encoded;
  for (const auto& [name, value] : parameters) encoded.push_back(Escape(name) + "=" + Escape(value));
  std::sort(encoded.begin(), encoded.end());
  std::string joined;
  for (const auto& item : encoded) joined += (joined.empty() ? "" : "&") + item;
  std::string base = request.method + "&" + Escape(origin + request.path) + "&" + Escape(joined);
  auto found = secrets.find(token);
  std::string key = Escape(consumerSecret) + "&" + Escape(found == secrets.end() ? std::string() : found->second);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(base.data()), base.size(), digest, &length);
  if (tokenOut) *tokenOut = token;
  return !signature.empty() && Base64Of(digest, length) == signature;
}

inline std::string MD5HexOf(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string out;
  char buffer[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(buffer, sizeof buffer, "%02x", digest[i]);
    out += buffer;
  }
  return out;
}

// The portal's check of a signed form: the values of every part but "key" (and the file), in the
// order of their names without regard to case, followed by the shared key.
inline std::string PortalKey(const TestSupport::RecordedRequest& request, const std::string& sharedKey) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& part : request.parts) {
    if (part.name == "key" || !part.filename.empty()) continue;
    std::string lower = part.name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    values.emplace_back(lower, part.body);
  }
  std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& [name, value] : values) text += value;
  return MD5HexOf(text + sharedKey);
}

inline std::string PartValue(const TestSupport::RecordedRequest& request, const std::string& name) {
  for (const auto& part : request.parts) {
    if (part.name == name) return part.body;
  }
  return "<absent>";
}

inline std::vector<std::string> PartNames(const TestSupport::RecordedRequest& request) {
  std::vector<std::string> names;
  for (const auto& part : request.parts) names.push_back(part.name);
  return names;
}

}  // namespace SharingTests
