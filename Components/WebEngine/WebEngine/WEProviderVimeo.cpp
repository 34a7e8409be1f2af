// The second video service's provider.
#include "Components/WebEngine/WebEngine/WEProviderVimeo.h"

#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEDeployment.h"
#include "Components/WebEngine/WebEngine/WEMultiInputStream.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEServiceHosts.h"
#include "Host/Net/Fetcher.h"
#include "Host/Net/URL.h"

namespace WebEngine {
namespace {

constexpr const char* kHostAPI = "hostAPI";

const std::vector<std::string> kPrivacyKeys = {"anybody", "contacts", "nobody"};
const std::vector<std::string> kPrivacyNames = {"Anyone", "Only people I follow", "Only me"};

nlohmann::json Parse(const std::string& data) { return nlohmann::json::parse(data, nullptr, false); }

const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// A text or a number as text; empty otherwise.
std::string TextAt(const nlohmann::json& object, const char* key) {
  const nlohmann::json* value = Member(object, key);
  if (!value) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return std::to_string(value->get<long long>());
  return {};
}

// A number or a decimal text as a signed 64-bit integer.
std::optional<int64_t> IntegerAt(const nlohmann::json& object, const char* key) {
  const nlohmann::json* value = Member(object, key);
  if (!value) return std::nullopt;
  if (value->is_number_integer()) return value->get<int64_t>();
  if (value->is_number_float()) return static_cast<int64_t>(value->get<double>());
  if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str()) return parsed;
  }
  return std::nullopt;
}

uint64_t NotNegative(std::optional<int64_t> value) { return value && *value > 0 ? static_cast<uint64_t>(*value) : 0; }

// The REST answers say "stat":"fail" (with "err") for a refused call even under status 200.
WEErrorRef FailedCall(const std::string& data, const std::string& url) {
  nlohmann::json json = Parse(data);
  if (TextAt(json, "stat") != "fail") return nullptr;
  return WEError::errorWithCode(WEErrorGeneral, WEJSONReason(data, "err", "expl"), url);
}

}  // namespace

WEProviderVimeo::WEProviderVimeo(const std::shared_ptr<WEProvider>& parent, const std::string&)
    : parentProvider_(parent), dictionary_(parent->appDictionary()) {}

std::string WEProviderVimeo::getOauth1TokenURL() { return WEServiceURL(dictionary_, kHostAPI, "/oauth/request_token"); }

std::string WEProviderVimeo::getOauth1AuthorizationURL() { return WEServiceURL(dictionary_, kHostAPI, "/oauth/authorize"); }

std::string WEProviderVimeo::getOAuth1AccessTokenURL() { return WEServiceURL(dictionary_, kHostAPI, "/oauth/access_token"); }

std::vector<std::string> WEProviderVimeo::getAuthorizedHosts() { return WEConfiguredHosts(dictionary_); }

std::string WEProviderVimeo::getErrorReasonFromData(const std::string& body) { return WEJSONReason(body, "err", "expl"); }

std::string WEProviderVimeo::restURL(const std::string& method) const {
  return WEServiceURL(dictionary_, kHostAPI, "/api/rest/v2?format=json&method=" + method);
}

// --- Account

void WEProviderVimeo::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  auto parent = parentProvider_.lock();
  std::string url = restURL("vimeo.people.getInfo&user_id=0");
  if (!parent || url.empty()) return completion(WEMissingHostError(kHostAPI));
  auto fetcher = parent->fetcherService()->fetcherWithURLString(url);
  std::weak_ptr<WEProvider> weak = parentProvider_;
  fetcher->beginFetch([this, weak, user, completion, url](const std::string& data, Net::ErrorRef fetchError) {
    auto parent = weak.lock();
    if (!parent) return;
    parent->logFetchResult("Vimeo fillUser", fetchError, data);
    WEErrorRef error = fetchError ? WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError->data), url) : FailedCall(data, url);
    if (error) return completion(error);
    nlohmann::json json = Parse(data);
    if (const nlohmann::json* person = Member(json, "person")) {
      user->userLogin = TextAt(*person, "display_name");
      user->userName = TextAt(*person, "username");
    }
    std::string quota = restURL("vimeo.videos.upload.getQuota");
    auto next = parent->fetcherService()->fetcherWithURLString(quota);
    next->beginFetch([weak, user, completion, quota](const std::string& data, Net::ErrorRef fetchError) {
      auto parent = weak.lock();
      if (!parent) return;
      parent->logFetchResult("Vimeo getQuota", fetchError, data);
      WEErrorRef error =
          fetchError ? WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError->data), quota) : FailedCall(data, quota);
      if (error) return completion(error);
      nlohmann::json json = Parse(data);
      const nlohmann::json* account = Member(json, "user");
      const nlohmann::json* space = account ? Member(*account, "upload_space") : nullptr;
      if (space && space->is_object()) {
        user->maxUploadSize = NotNegative(IntegerAt(*space, "max"));
        user->spaceUsed = NotNegative(IntegerAt(*space, "used"));
        // "free" is what is left; the quota the screens compare against is what is used plus that.
        user->spaceAllowed = user->spaceUsed + NotNegative(IntegerAt(*space, "free"));
      }
      completion(nullptr);
    });
  });
}

// --- Metadata

std::vector<std::string> WEProviderVimeo::getMetadataKeys() { return {WEMetadataTitle, WEMetadataDescription, WEMetadataPrivacy, WEMetadataTags}; }

std::optional<std::vector<std::string>> WEProviderVimeo::getMetadataValuesForKey(const std::string& key) {
  if (key == WEMetadataPrivacy) return kPrivacyKeys;
  return std::nullopt;
}

std::optional<std::vector<std::string>> WEProviderVimeo::getMetadataDisplayNamesForKey(const std::string& key) {
  if (key == WEMetadataPrivacy) return kPrivacyNames;
  return std::nullopt;
}

WEMetadataValue WEProviderVimeo::getMetadataDefaultValueForKey(const std::string& key) {
  if (key == WEMetadataPrivacy) return std::string("anybody");
  return std::string();
}

// --- Upload

void WEProviderVimeo::uploadStep(const std::shared_ptr<WEUpload>& upload, const std::string& url, const std::string& label, Step next) {
  auto parent = parentProvider_.lock();
  if (!parent || url.empty()) return upload->complete(std::nullopt, WEMissingHostError(kHostAPI));
  auto fetcher = parent->fetcherService()->fetcherWithURLString(url);
  upload->uploadFetcher = fetcher;
  fetcher->beginFetch([weak = parentProvider_, upload, url, label, next](const std::string& data, Net::ErrorRef fetchError) {
    auto parent = weak.lock();
    if (!parent || upload->isComplete()) return;
    parent->logFetchResult(label, fetchError, data);
    WEErrorRef error = fetchError ? WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError->data), url) : FailedCall(data, url);
    if (error) return upload->complete(std::nullopt, error);
    next(data);
  });
}

void WEProviderVimeo::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  std::string url = restURL("vimeo.videos.upload.getTicket&upload_method=streaming");
  uploadStep(upload, url, "Vimeo queueUpload", [this, upload, url](const std::string& data) {
    nlohmann::json json = Parse(data);
    const nlohmann::json* ticket = Member(json, "ticket");
    std::string address = ticket ? TextAt(*ticket, "endpoint_secure") : std::string();
    upload->ticketID = ticket ? TextAt(*ticket, "id") : std::string();
    if (address.empty() || upload->ticketID.empty()) {
      return upload->complete(std::nullopt, WEError::errorWithCode(WEErrorGeneral, "The service gave no upload ticket", url));
    }
    // The PUT is signed with the account's tokens: only to the service's own hosts.
    if (!WEIsOnConfiguredHost(address, dictionary_)) {
      return upload->complete(std::nullopt,
                              WEError::errorWithCode(WEErrorGeneral, "The ticket's upload address is not on one of the service's hosts", address));
    }
    transfer(upload, address);
  });
}

void WEProviderVimeo::transfer(const std::shared_ptr<WEUpload>& upload, const std::string& address) {
  auto parent = parentProvider_.lock();
  if (!parent) return;
  std::weak_ptr<WEUpload> weakUpload = upload;
  auto stream = WEMultiInputStream::streamWithArray({WEStreamPiece::URL("file://" + upload->filePath)}, WEMultiInputStream::kDefaultChunkSize,
                                                    [weakUpload](float fraction) {
                                                      if (auto upload = weakUpload.lock()) upload->updateProgress(fraction);
                                                    });
  Net::URLRequest request(address, "PUT");
  request.setValue("Content-Type", WEMetadataString(upload->metaData, WEMetadataContentType));
  request.bodyStream = stream;
  request.bodyLength = upload->fileSize;  // sent as the Content-Length
  auto fetcher = parent->fetcherService()->fetcherWithRequest(std::move(request));
  upload->uploadFetcher = fetcher;
  std::weak_ptr<Net::Fetcher> weakFetcher = fetcher;
  fetcher->beginFetch([this, weak = parentProvider_, weakFetcher, upload, address](const std::string& data, Net::ErrorRef fetchError) {
    auto parent = weak.lock();
    if (!parent || upload->isComplete()) return;
    parent->logFetchResult("Vimeo upload", fetchError, data);
    auto fetcher = weakFetcher.lock();
    long status = fetcher ? fetcher->statusCode() : 0;
    WEErrorRef error = WEErrorForAnswer(fetchError, status >= 200 && status < 300 ? 0 : status, 0,
                                        getErrorReasonFromData(fetchError ? fetchError->data : data), address);
    if (error) return upload->complete(std::nullopt, error);
    completeTicket(upload);
  });
}

void WEProviderVimeo::completeTicket(const std::shared_ptr<WEUpload>& upload) {
  std::string url = restURL("vimeo.videos.upload.complete&ticket_id=" + Net::PercentEncode(upload->ticketID) +
                            "&filename=" + Net::PercentEncode(upload->fileName));
  uploadStep(upload, url, "Vimeo completeUpload", [this, upload, url](const std::string& data) {
    nlohmann::json json = Parse(data);
    const nlohmann::json* ticket = Member(json, "ticket");
    upload->uploadResultID = ticket ? TextAt(*ticket, "video_id") : std::string();
    if (upload->uploadResultID.empty()) {
      return upload->complete(std::nullopt, WEError::errorWithCode(WEErrorGeneral, "The service gave no video id", url));
    }
    setTitleForUpload(upload);
  });
}

void WEProviderVimeo::setTitleForUpload(const std::shared_ptr<WEUpload>& upload) {
  std::string title = WEMetadataString(upload->metaData, WEMetadataTitle);
  uploadStep(upload, restURL("vimeo.videos.setTitle&video_id=" + Net::PercentEncode(upload->uploadResultID) + "&title=" + Net::PercentEncode(title)),
             "vimeo setTitleForUpload", [this, upload](const std::string&) { setDescriptionForUpload(upload); });
}

void WEProviderVimeo::setDescriptionForUpload(const std::shared_ptr<WEUpload>& upload) {
  std::string description = WEMetadataString(upload->metaData, WEMetadataDescription);
  uploadStep(upload,
             restURL("vimeo.videos.setDescription&video_id=" + Net::PercentEncode(upload->uploadResultID) + "&description=" + Net::PercentEncode(description)),
             "vimeo setDescription", [this, upload](const std::string&) { setTagsForUpload(upload); });
}

void WEProviderVimeo::setTagsForUpload(const std::shared_ptr<WEUpload>& upload) {
  std::string tags;
  auto found = upload->metaData.find(WEMetadataTags);
  if (found != upload->metaData.end()) {
    if (const auto* text = std::get_if<std::string>(&found->second)) {
      tags = *text;
    } else if (const auto* list = std::get_if<std::vector<std::string>>(&found->second)) {
      for (size_t i = 0; i < list->size(); ++i) tags += (i ? "," : "") + (*list)[i];
    }
  }
  uploadStep(upload, restURL("vimeo.videos.addTags&video_id=" + Net::PercentEncode(upload->uploadResultID) + "&tags=" + Net::PercentEncode(tags)), "vimeo addTags",
             [this, upload](const std::string&) { setPrivacyForUpload(upload); });
}

void WEProviderVimeo::setPrivacyForUpload(const std::shared_ptr<WEUpload>& upload) {
  std::string privacy = WEMetadataString(upload->metaData, WEMetadataPrivacy);
  if (privacy.empty()) privacy = "anybody";
  uploadStep(upload, restURL("vimeo.videos.setPrivacy&video_id=" + Net::PercentEncode(upload->uploadResultID) + "&privacy=" + Net::PercentEncode(privacy)),
             "vimeo setPrivacy", [upload](const std::string&) { upload->complete(std::nullopt, nullptr); });
}

void WEProviderVimeo::cancelUpload(const std::shared_ptr<WEUpload>& upload) {
  if (upload->uploadFetcher) upload->uploadFetcher->stopFetching();
  upload->complete(std::nullopt, nullptr);
}

}  // namespace WebEngine
