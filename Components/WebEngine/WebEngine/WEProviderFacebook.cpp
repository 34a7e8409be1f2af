// The social network's provider.
#include "Components/WebEngine/WebEngine/WEProviderFacebook.h"

#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEDeployment.h"
#include "Components/WebEngine/WebEngine/WEMimeDocument.h"
#include "Components/WebEngine/WebEngine/WEMultiInputStream.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEServiceHosts.h"
#include "Host/Net/Fetcher.h"

namespace WebEngine {
namespace {

constexpr const char* kHostWeb = "hostWeb";
constexpr const char* kHostGraph = "hostGraph";
constexpr const char* kHostVideo = "hostVideo";

const std::vector<std::string> kPrivacyKeys = {"EVERYONE", "FRIENDS_OF_FRIENDS", "ALL_FRIENDS", "SELF"};
const std::vector<std::string> kPrivacyNames = {"Everyone", "Friends-of-Frends", "Friends", "Self Only"};

std::string StringAt(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

WEProviderFacebook::WEProviderFacebook(const std::shared_ptr<WEProvider>& parent, const std::string&)
    : parentProvider_(parent), dictionary_(parent->appDictionary()) {}

std::string WEProviderFacebook::host(const char* key, const std::string& path) const { return WEServiceURL(dictionary_, key, path); }

std::string WEProviderFacebook::getOAuth2TokenURL() { return host(kHostGraph, "/oauth/access_token"); }
std::string WEProviderFacebook::getOAuth2AuthorizationURL() { return host(kHostWeb, "/dialog/oauth"); }
std::vector<std::string> WEProviderFacebook::getAuthorizedHosts() { return WEConfiguredHosts(dictionary_); }
std::string WEProviderFacebook::getErrorReasonFromData(const std::string& body) { return WEJSONReason(body, "error", "message"); }

void WEProviderFacebook::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  auto parent = parentProvider_.lock();
  std::string url = host(kHostGraph, "/me");
  if (!parent || url.empty()) return completion(WEMissingHostError(kHostGraph));
  auto fetcher = parent->fetcherService()->fetcherWithURLString(url);
  fetcher->beginFetch([weak = parentProvider_, user, completion, url](const std::string& data, Net::ErrorRef fetchError) {
    auto parent = weak.lock();
    if (!parent) return;
    parent->logFetchResult("Facebook fillUser", fetchError, data);
    if (fetchError) return completion(WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError->data), url));
    nlohmann::json json = nlohmann::json::parse(data, nullptr, false);
    user->userLogin = StringAt(json, "username");
    user->userName = StringAt(json, "name");
    user->maxUploadSize = kMaxUploadSize;
    user->maxDurationSeconds = kMaxDurationSeconds;
    completion(nullptr);
  });
}

std::vector<std::string> WEProviderFacebook::getMetadataKeys() { return {WEMetadataTitle, WEMetadataDescription, WEMetadataPrivacy}; }

std::optional<std::vector<std::string>> WEProviderFacebook::getMetadataValuesForKey(const std::string& key) {
  if (key == WEMetadataPrivacy) return kPrivacyKeys;
  return std::nullopt;
}

std::optional<std::vector<std::string>> WEProviderFacebook::getMetadataDisplayNamesForKey(const std::string& key) {
  if (key == WEMetadataPrivacy) return kPrivacyNames;
  return std::nullopt;
}

WEMetadataValue WEProviderFacebook::getMetadataDefaultValueForKey(const std::string& key) {
  if (key == WEMetadataPrivacy) return std::string("ALL_FRIENDS");
  return std::string();
}

std::shared_ptr<WEMimeDocument> WEProviderFacebook::uploadForm(const WEUpload& upload) {
  std::string privacy = WEMetadataString(upload.metaData, WEMetadataPrivacy);
  if (privacy.empty()) privacy = "ALL_FRIENDS";
  auto form = WEMimeDocument::document();
  form->addPartWithHeaders({{"Content-Disposition", "form-data; name=title"}}, WEMetadataString(upload.metaData, WEMetadataTitle));
  form->addPartWithHeaders({{"Content-Disposition", "form-data; name=description"}}, WEMetadataString(upload.metaData, WEMetadataDescription));
  form->addPartWithHeaders({{"Content-Disposition", "form-data; name=privacy"}}, "{ 'value': '" + privacy + "' }");
  form->addPartWithHeaders({{"Content-Disposition", "form-data; name=contentType"}}, WEMetadataString(upload.metaData, WEMetadataContentType));
  form->addPartWithHeadersAndURL({{"Content-Disposition", "form-data; name=video.mov; filename=video.mov"}}, "file://" + upload.filePath);
  return form;
}

void WEProviderFacebook::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  auto parent = parentProvider_.lock();
  std::string url = host(kHostVideo, "/me/videos");
  if (!parent || url.empty()) return upload->complete(std::nullopt, WEMissingHostError(kHostVideo));
  auto form = uploadForm(*upload);
  std::weak_ptr<WEUpload> weakUpload = upload;
  auto stream = WEMultiInputStream::streamWithArray(form->generateMimeArray(), WEMultiInputStream::kDefaultChunkSize, [weakUpload](float fraction) {
    if (auto upload = weakUpload.lock()) upload->updateProgress(fraction);
  });
  Net::URLRequest request(url, "POST");
  request.setValue("Content-Type", "multipart/form-data, boundary=" + form->getBoundary());
  request.bodyStream = stream;  // no length: the body goes chunked
  request.timeout = kUploadTimeout;
  parent->fetcherService()->setTimeout(kUploadTimeout);
  auto fetcher = parent->fetcherService()->fetcherWithRequest(std::move(request));
  upload->uploadFetcher = fetcher;
  fetcher->beginFetch([weak = parentProvider_, upload, url](const std::string& data, Net::ErrorRef fetchError) {
    if (auto parent = weak.lock()) parent->logFetchResult("Facebook upload", fetchError, data);
    upload->complete(std::nullopt, WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError ? fetchError->data : data), url));
  });
}

void WEProviderFacebook::cancelUpload(const std::shared_ptr<WEUpload>& upload) {
  if (upload->uploadFetcher) upload->uploadFetcher->stopFetching();
  upload->complete(std::nullopt, nullptr);
}

}  // namespace WebEngine
