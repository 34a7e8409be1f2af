// The video-sharing service's provider.
#include "Components/WebEngine/WebEngine/WEProviderYoutube.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEDeployment.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEServiceHosts.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Net/Fetcher.h"
#include "Host/Net/ResumableUpload.h"
#include "Host/Net/URL.h"

namespace WebEngine {
namespace {

constexpr const char* kHostOAuth = "hostOAuth";
constexpr const char* kHostAPI = "hostAPI";

// The leading integer of a text, as the category's number; 0 when it starts with none.
long long LeadingInteger(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  long long value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    if (value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

std::string StringAt(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// An open file descriptor that closes with its last owner.
struct FileHandle {
  int fd = -1;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

WEProviderYoutube::WEProviderYoutube(const std::shared_ptr<WEProvider>& parent, const std::string&)
    : parentProvider_(parent), dictionary_(parent->appDictionary()) {}

std::string WEProviderYoutube::getOAuth2TokenURL() { return WEServiceURL(dictionary_, kHostOAuth, "/o/oauth2/token"); }
std::string WEProviderYoutube::getOAuth2AuthorizationURL() { return WEServiceURL(dictionary_, kHostOAuth, "/o/oauth2/auth"); }

std::vector<std::string> WEProviderYoutube::getAuthorizedHosts() { return WEConfiguredHosts(dictionary_); }

std::string WEProviderYoutube::api(const std::string& pathAndQuery) const { return WEServiceURL(dictionary_, kHostAPI, pathAndQuery); }

std::string WEProviderYoutube::getErrorReasonFromData(const std::string& body) { return WEJSONReason(body, "error", "message"); }

uint64_t WEProviderYoutube::chunkSizeForFileSize(uint64_t fileSize) { return std::max<uint64_t>(fileSize / 200, kMinimumChunkSize); }

std::string WEProviderYoutube::categoryRegion(const std::string& region) {
  std::string result = region == "CN" ? "HK" : region;
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// --- Account

void WEProviderYoutube::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  auto parent = parentProvider_.lock();
  std::string url = api("/oauth2/v1/userinfo?alt=json&access");
  if (!parent || url.empty()) return completion(WEMissingHostError(kHostAPI));
  std::weak_ptr<WEProvider> weak = parentProvider_;
  auto fetcher = parent->fetcherService()->fetcherWithURLString(url);
  fetcher->beginFetch([this, weak, user, completion, url](const std::string& data, Net::ErrorRef fetchError) {
    auto parent = weak.lock();
    if (!parent) return;
    parent->logFetchResult("youtube userInfo", fetchError, data);
    if (fetchError) return completion(WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError->data), url));
    nlohmann::json json = nlohmann::json::parse(data, nullptr, false);
    user->userLogin = StringAt(json, "email");
    user->maxDurationSeconds = kMaxDurationSeconds;

    std::string categories = api("/youtube/v3/videoCategories?part=snippet&regionCode=" + Net::PercentEncode(categoryRegion(parent->region())) +
                                 "&hl=" + Net::PercentEncode(parent->language()));
    auto next = parent->fetcherService()->fetcherWithURLString(categories);
    next->beginFetch([this, weak, completion, categories](const std::string& data, Net::ErrorRef fetchError) {
      auto parent = weak.lock();
      if (!parent) return;
      parent->logFetchResult("youtube videoCategories", fetchError, data);
      if (fetchError) return completion(WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError->data), categories));
      std::vector<std::string> keys, names;
      nlohmann::json json = nlohmann::json::parse(data, nullptr, false);
      if (json.is_object() && json.contains("items") && json["items"].is_array()) {
        for (const auto& item : json["items"]) {
          if (!item.is_object() || !item.contains("snippet") || !item["snippet"].is_object()) continue;
          const auto& snippet = item["snippet"];
          auto assignable = snippet.find("assignable");
          if (assignable == snippet.end() || !assignable->is_boolean() || !assignable->get<bool>()) continue;
          keys.push_back(StringAt(item, "id"));
          names.push_back(StringAt(snippet, "title"));
        }
      }
      categoryKeys_ = std::move(keys);
      categoryDisplayNames_ = std::move(names);
      completion(nullptr);
    });
  });
}

// --- Metadata

std::vector<std::string> WEProviderYoutube::getMetadataKeys() {
  return {WEMetadataTitle, WEMetadataDescription, WEMetadataTags, WEMetadataCategory, WEMetadataPrivacy};
}

std::optional<std::vector<std::string>> WEProviderYoutube::getMetadataValuesForKey(const std::string& key) {
  if (key == WEMetadataCategory) return categoryKeys_;
  if (key == WEMetadataPrivacy) return privacyKeys_;
  return std::nullopt;
}

std::optional<std::vector<std::string>> WEProviderYoutube::getMetadataDisplayNamesForKey(const std::string& key) {
  if (key == WEMetadataCategory) return categoryDisplayNames_;
  if (key == WEMetadataPrivacy) return privacyDisplayNames_;
  return std::nullopt;
}

WEMetadataValue WEProviderYoutube::getMetadataDefaultValueForKey(const std::string& key) {
  if (key == WEMetadataCategory) return categoryKeys_.empty() ? std::string() : categoryKeys_.front();
  if (key == WEMetadataPrivacy) return std::string("private");
  return std::string();
}

// --- Upload

std::string WEProviderYoutube::uploadMetadataJSON(const WEMetadata& metadata) {
  std::string privacy = WEMetadataString(metadata, WEMetadataPrivacy);
  nlohmann::json json = {
      {"snippet",
       {{"title", WEMetadataString(metadata, WEMetadataTitle)},
        {"description", WEMetadataString(metadata, WEMetadataDescription)},
        {"tags", WEMetadataString(metadata, WEMetadataTags)},
        {"categoryId", LeadingInteger(WEMetadataString(metadata, WEMetadataCategory))}}},
      {"status", {{"privacyStatus", privacy.empty() ? std::string("private") : privacy}, {"license", "youtube"}, {"embeddable", "True"}}}};
  return json.dump();
}

void WEProviderYoutube::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  auto parent = parentProvider_.lock();
  std::string url = api("/upload/youtube/v3/videos?uploadType=resumable&part=snippet,status,contentDetails");
  if (!parent || url.empty()) return upload->complete(std::nullopt, WEMissingHostError(kHostAPI));
  Net::URLRequest request(url, "POST");
  request.setValue("Content-Type", "application/json");
  request.setValue("X-Upload-Content-Length", std::to_string(static_cast<long long>(upload->fileSize)));
  request.setValue("X-Upload-Content-Type", "video/*");
  request.body = uploadMetadataJSON(upload->metaData);
  auto fetcher = parent->fetcherService()->fetcherWithRequest(std::move(request));
  upload->uploadFetcher = fetcher;
  std::weak_ptr<WEProvider> weak = parentProvider_;
  std::weak_ptr<Net::Fetcher> weakFetcher = fetcher;
  fetcher->beginFetch([this, weak, weakFetcher, upload, url](const std::string& data, Net::ErrorRef fetchError) {
    auto parent = weak.lock();
    if (!parent || upload->isComplete()) return;
    parent->logFetchResult("Youtube insertRequst", fetchError, data);
    auto fetcher = weakFetcher.lock();
    long status = fetcher ? fetcher->statusCode() : 0;
    // Only a 200 opens the session: any other answer is a failure, never a silent success.
    WEErrorRef error = WEErrorForAnswer(fetchError, status, 200, getErrorReasonFromData(fetchError ? fetchError->data : data), url);
    if (error) return upload->complete(std::nullopt, error);
    std::string location = fetcher ? fetcher->response().value("Location") : std::string();
    if (location.empty()) {
      return upload->complete(std::nullopt, WEError::errorWithCode(WEErrorGeneral, "The service gave no upload address", url));
    }
    // The session's address gets the account's token: it must be one of the service's hosts.
    if (!WEIsOnConfiguredHost(location, dictionary_)) {
      return upload->complete(std::nullopt, WEError::errorWithCode(WEErrorGeneral, "The upload address is not on one of the service's hosts", location));
    }
    startTransfer(upload, location);
  });
}

void WEProviderYoutube::startTransfer(const std::shared_ptr<WEUpload>& upload, const std::string& location) {
  auto parent = parentProvider_.lock();
  if (!parent) return;
  auto file = std::make_shared<FileHandle>();
  file->fd = ::open(upload->filePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->fd < 0) {
    return upload->complete(std::nullopt, WEError::errorWithCode(WEErrorInvalidParameter, "The file to upload cannot be read", upload->filePath));
  }
  auto transfer = Net::ResumableUploadFetcher::Create(location, file->fd, WEMetadataString(upload->metaData, WEMetadataContentType),
                                                      chunkSizeForFileSize(upload->fileSize), parent->fetcherService());
  upload->uploadLocation = location;
  upload->resumableFetcher = transfer;
  upload->uploadFetcher.reset();
  std::weak_ptr<WEUpload> weakUpload = upload;
  transfer->setSentDataHandler([weakUpload, file](uint64_t, uint64_t totalSent, uint64_t expected) {
    if (expected == 0) return;
    float fraction = static_cast<float>(static_cast<double>(totalSent) / static_cast<double>(expected));
    Dispatch::RunLoop::Main().Post([weakUpload, fraction] {
      if (auto upload = weakUpload.lock()) upload->updateProgress(fraction);
    });
  });
  std::weak_ptr<WEProvider> weak = parentProvider_;
  transfer->beginFetch([weak, upload, file, location](const std::string& data, Net::ErrorRef fetchError) {
    auto parent = weak.lock();
    if (parent) parent->logFetchResult("Youtube uploadComplete", fetchError, data);
    WEErrorRef error = WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError ? fetchError->data : std::string()), location);
    Dispatch::RunLoop::Main().Post([upload, error] { upload->complete(std::nullopt, error); });
  });
}

void WEProviderYoutube::cancelUpload(const std::shared_ptr<WEUpload>& upload) {
  if (upload->isComplete()) return;
  auto parent = parentProvider_.lock();
  if (upload->resumableFetcher) {
    // The transfer began: stop it and delete the unfinished upload on the service.
    upload->resumableFetcher->stopFetching();
    upload->resumableFetcher.reset();
    if (!parent) return upload->complete(std::nullopt, nullptr);
    Net::URLRequest request(upload->uploadLocation, "DELETE");
    auto fetcher = parent->fetcherService()->fetcherWithRequest(std::move(request));
    upload->uploadFetcher = fetcher;
    std::string location = upload->uploadLocation;
    fetcher->beginFetch([weak = parentProvider_, upload, location](const std::string& data, Net::ErrorRef fetchError) {
      if (auto parent = weak.lock()) parent->logFetchResult("Youtube cancelUpload", fetchError, data);
      upload->complete(std::nullopt, WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError ? fetchError->data : data), location));
    });
    return;
  }
  // Still opening the session (or deleting it): stop that, so no transfer starts after the cancel.
  if (upload->uploadFetcher) upload->uploadFetcher->stopFetching();
  upload->complete(std::nullopt, nullptr);
}

}  // namespace WebEngine
