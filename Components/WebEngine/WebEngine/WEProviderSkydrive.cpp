// The second online drive provider.
#include "Components/WebEngine/WebEngine/WEProviderSkydrive.h"

#include "Components/WebEngine/WebEngine/WEMultiInputStream.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEStorageRequests.h"
#include "Host/Foundation/Locale.h"
#include "Host/Net/OAuth.h"

namespace WebEngine {

using namespace StorageRequests;
using nlohmann::json;

namespace {

WEErrorRef BadJSON(const std::string& url) { return WEError::errorWithCode(WEErrorInvalidParameter, "Bad JSON data", url); }

}  // namespace

WEProviderSkydrive::WEProviderSkydrive(const std::shared_ptr<WEProvider>& parent) : WEStorageProvider(parent) {}

std::string WEProviderSkydrive::getOAuth2TokenURL() { return hostURL(kHostOAuth, "/oauth20_token.srf"); }

std::string WEProviderSkydrive::getOAuth2AuthorizationURL() { return hostURL(kHostOAuth, "/oauth20_authorize.srf"); }

std::string WEProviderSkydrive::getErrorReasonFromData(const std::string& body, const Net::ErrorRef& error) {
  json answer = ParseJSON(body);
  const json* inner = Member(answer, "error");
  std::string reason = inner ? Text(*inner, "message") : std::string();
  if (reason.empty() && error) reason = error->localizedDescription();
  return reason;
}

std::string WEProviderSkydrive::pictureType(int sizeClass) {
  switch (sizeClass) {
    case 0:
      return "thumbnail";
    case 2:
      return "normal";
    case 3:
      return "full";
    default:
      return "album";
  }
}

void WEProviderSkydrive::fillFileObject(WEFileObject& object, const json& answer) {
  if (object.type == 0) {
    std::string type = Text(answer, "type");
    object.type = type == "folder" || type == "album" ? WEFileObjectTypeFolder : WEFileObjectTypeFile;
  }
  if (const json* parent = Member(answer, "parent_id"); parent && parent->is_string()) object.parentId = parent->get<std::string>();
  if (std::string id = Text(answer, "id"); !id.empty()) object.objectId = id;
  object.name = Text(answer, "name");
  object.desc = Text(answer, "description");
  int64_t size = Int64(answer, "size");
  object.size = size < 0 ? 0 : static_cast<uint64_t>(size);
  object.sizeString = Foundation::ByteCountString(size);
  object.uploadLocation = Text(answer, "upload_location");
  object.isBasicInfoLoaded = true;
}

void WEProviderSkydrive::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/v5.0/me");
  std::weak_ptr<WEProvider> weak = facade;
  Fetch(facade, Net::URLRequest(url), "Skydrive fillUser", [weak, user, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    auto owner = weak.lock();
    if (error) {
      owner->resetAuthentication();
      return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    }
    json profile = ParseJSON(body);
    if (profile.is_discarded()) return completion(BadJSON(url));
    user->userLogin = Text(profile, "name");
    user->userName = user->userLogin;
    user->maxUploadSize = kMaximumUploadSize;
    std::string quotaURL = HostURL(*owner, kHostAPI, "/v5.0/me/skydrive/quota");
    Fetch(owner, Net::URLRequest(quotaURL), "Skydrive filluser - quota",
          [user, completion, quotaURL](const std::string& quotaBody, Net::ErrorRef quotaError, const Net::Fetcher&) {
            if (quotaError) return completion(FetchError(quotaError, getErrorReasonFromData(quotaError->data, quotaError), quotaURL));
            json quota = ParseJSON(quotaBody);
            if (!quota.is_discarded()) {
              user->spaceAllowed = UInt64(quota, "quota");
              uint64_t available = UInt64(quota, "available");
              // What is left is "available"; more of it than the quota means nothing is used.
              user->spaceUsed = available > user->spaceAllowed ? 0 : user->spaceAllowed - available;
            }
            completion(nullptr);
          });
  });
}

void WEProviderSkydrive::loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  if (object->objectId.empty()) {
    object->parentId.clear();
    object->parentName.clear();
  }
  if (servedWithoutRequest(*object, kRoot, completion)) return;
  std::string url = HostURL(*facade, kHostAPI, "/v5.0/" + EscapePath(object->objectId));
  std::weak_ptr<WEProvider> weak = facade;
  Fetch(facade, Net::URLRequest(url), "Skydrive loadFileObject", [weak, object, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    fillFileObject(*object, ParseJSON(body));
    if (object->type != WEFileObjectTypeFolder) {
      object->isFullInfoLoaded = true;
      return completion(nullptr);
    }
    auto owner = weak.lock();
    std::string filesURL = HostURL(*owner, kHostAPI, "/v5.0/" + EscapePath(object->objectId) + "/files");
    Fetch(owner, Net::URLRequest(filesURL), "Skydrive load files for folder",
          [object, completion, filesURL](const std::string& filesBody, Net::ErrorRef filesError, const Net::Fetcher&) {
            if (filesError) return completion(FetchError(filesError, getErrorReasonFromData(filesError->data, filesError), filesURL));
            json answer = ParseJSON(filesBody);
            const json* data = Member(answer, "data");
            if (!data || !data->is_array()) return completion(BadJSON(filesURL));
            std::vector<std::shared_ptr<WEFileObject>> children;
            for (const json& element : *data) {
              auto child = std::make_shared<WEFileObject>();
              child->parentId = object->objectId;
              child->parentName = object->name;
              fillFileObject(*child, element);
              children.push_back(std::move(child));
            }
            object->children = std::move(children);
            object->isFullInfoLoaded = true;
            completion(nullptr);
          });
  });
}

void WEProviderSkydrive::loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId,
                                                  Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/v5.0/" + EscapePath(objectId) + "/picture?type=" + pictureType(thumbnail->size));
  facade->logWithLevel(4, "SkyDrive: fetching thumbnail: " + url);
  Fetch(facade, Net::URLRequest(url), {}, [thumbnail, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    thumbnail->image = ImageFromData(body);
    completion(nullptr);
  });
}

void WEProviderSkydrive::createFolder(const std::shared_ptr<WEFileObject>& folder, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/v5.0/" + EscapePath(folder->parentId));
  Net::URLRequest request(url, "POST");
  request.setValue("Content-Type", "application/json");
  request.body = json{{"name", folder->name}}.dump();
  Fetch(facade, std::move(request), "Skydrive createFolder", [folder, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    fillFileObject(*folder, ParseJSON(body));
    folder->isFullInfoLoaded = true;
    completion(nullptr);
  });
}

// --- Upload: the folder first, then one streamed PUT.

void WEProviderSkydrive::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  std::string fileName = WEMetadataString(upload->metaData, WEMetadataFileName);
  if (fileName.empty()) fileName = WEMetadataString(upload->metaData, WEMetadataTitle);
  std::string folder = upload->folderId.empty() ? std::string(kRoot) : upload->folderId;
  auto target = std::make_shared<WEFileObject>();
  target->objectId = folder;
  std::weak_ptr<WEProvider> weak = parentProvider_;
  // The upload goes on whatever the folder's load gives.
  loadFileObject(target, [this, weak, upload, folder, fileName](WEErrorRef) {
    if (!weak.lock() || upload->isComplete()) return;  // cancelled during the folder load
    sendUpload(upload, folder, fileName);
  });
}

void WEProviderSkydrive::sendUpload(const std::shared_ptr<WEUpload>& upload, const std::string& folder, const std::string& fileName) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string path = "/v5.0/" + EscapePath(folder) + "/files/" + EscapeComponent(fileName) + "?downsize_photo_uploads=false";
  std::string overwrite = WEMetadataString(upload->metaData, WEMetadataOverwrite);
  if (EqualsIgnoringCase(overwrite, "rename")) path += "&overwrite=ChooseNewName";
  if (EqualsIgnoringCase(overwrite, "no")) path += "&overwrite=false";
  std::string url = HostURL(*facade, kHostAPI, path);
  // A fresh token for the long request: the HTTP client refreshes it before signing.
  if (auto auth = std::dynamic_pointer_cast<Net::OAuth2Authentication>(facade->fetcherService()->authorizer())) auth->expireAccessToken();
  std::weak_ptr<WEUpload> weakUpload = upload;
  auto stream = WEMultiInputStream::streamWithArray({WEStreamPiece::URL("file://" + upload->filePath)}, kStreamChunkSize, [weakUpload](float fraction) {
    if (auto running = weakUpload.lock()) running->updateProgress(fraction);
  });
  Net::URLRequest request(url, "PUT");
  request.setValue("Content-Length", std::to_string(upload->fileSize));
  request.bodyStream = stream;
  request.bodyLength = upload->fileSize;
  std::weak_ptr<WEProvider> weak = facade;
  upload->uploadFetcher = Fetch(facade, std::move(request), "Skydrive upload", [weak, upload](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (upload->isComplete()) return;
    if (error) return upload->complete(std::nullopt, WEError::errorWithError(error));
    WEResult result;
    json answer = ParseJSON(body);
    if (answer.is_discarded()) {
      if (auto owner = weak.lock()) owner->logWithLevel(0, "Error in JSON deserialization of data from Skydrive upload: the answer is no JSON");
    }
    if (std::string id = Text(answer, "id"); !id.empty()) result[WEUploadResultObjectID] = id;
    if (std::string name = Text(answer, "name"); !name.empty()) result[WEUploadResultFileTitle] = name;
    upload->complete(result, nullptr);
  });
}

void WEProviderSkydrive::cancelUpload(const std::shared_ptr<WEUpload>& upload) {
  if (upload->isComplete()) return;
  if (upload->uploadFetcher) upload->uploadFetcher->stopFetching();
  upload->complete(std::nullopt, WEError::errorWithCode(WEErrorCancelled));
}

// --- Download

void WEProviderSkydrive::queueDownload(const std::shared_ptr<WEDownload>& download) {
  downloadAfterLoadingItem(
      download, [this](const WEFileObject& item) { return hostURL(kHostAPI, "/v5.0/" + EscapePath(item.objectId) + "/content"); },
      [](const std::string& body) { return getErrorReasonFromData(body, nullptr); });
}

}  // namespace WebEngine
