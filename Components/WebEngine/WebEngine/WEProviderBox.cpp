// The cloud box provider.
#include "Components/WebEngine/WebEngine/WEProviderBox.h"

#include "Components/WebEngine/WebEngine/WEMimeDocument.h"
#include "Components/WebEngine/WebEngine/WEMultiInputStream.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEStorageRequests.h"
#include "Host/Foundation/Locale.h"

namespace WebEngine {

using namespace StorageRequests;
using nlohmann::json;

namespace {

void FillSize(WEFileObject& object, const json& answer) {
  int64_t size = Int64(answer, "size");
  object.size = size < 0 ? 0 : static_cast<uint64_t>(size);
  object.sizeString = Foundation::ByteCountString(size);
}

}  // namespace

WEProviderBox::WEProviderBox(const std::shared_ptr<WEProvider>& parent) : WEStorageProvider(parent) {}

std::string WEProviderBox::getOAuth2TokenURL() { return hostURL(kHostOAuth, "/api/oauth2/token"); }

std::string WEProviderBox::getOAuth2AuthorizationURL() { return hostURL(kHostOAuth, "/api/oauth2/authorize"); }

std::string WEProviderBox::getErrorReasonFromData(const std::string& body) {
  if (body.empty()) return {};
  return Text(ParseJSON(body), "message");
}

int WEProviderBox::thumbnailEdge(int sizeClass) {
  switch (sizeClass) {
    case 1:
      return 128;
    case 2:
    case 3:
      return 256;
    default:
      return 64;
  }
}

void WEProviderBox::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/2.0/users/me");
  std::weak_ptr<WEProvider> weak = facade;
  Fetch(facade, Net::URLRequest(url), "Box users/me", [weak, user, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) {
      // The stored sign-in no longer works: the next sign-in starts afresh.
      if (auto owner = weak.lock()) owner->resetAuthentication();
      completion(FetchError(error, getErrorReasonFromData(error->data), url));
      return;
    }
    json answer = ParseJSON(body);
    user->userLogin = Text(answer, "login");
    user->userName = Text(answer, "name");
    user->maxUploadSize = UInt64(answer, "max_upload_size");
    user->spaceAllowed = UInt64(answer, "space_amount");
    user->spaceUsed = UInt64(answer, "space_used");
    completion(nullptr);
  });
}

void WEProviderBox::loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  if (servedWithoutRequest(*object, "0", completion)) return;
  bool folder = object->type == WEFileObjectTypeFolder;
  std::string url = HostURL(*facade, kHostAPI, std::string(folder ? "/2.0/folders/" : "/2.0/files/") + EscapeComponent(object->objectId));
  Fetch(facade, Net::URLRequest(url), "Box loadFileObject", [object, completion, url, folder](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data), url));
    json answer = ParseJSON(body);
    object->name = Text(answer, "name");
    object->desc = Text(answer, "description");
    FillSize(*object, answer);
    object->isBasicInfoLoaded = true;
    if (const json* parent = Member(answer, "parent"); parent && parent->is_object()) {
      object->parentId = Text(*parent, "id");
      object->parentName = Text(*parent, "name");
    }
    const json* collection = Member(answer, "item_collection");
    const json* entries = collection ? Member(*collection, "entries") : nullptr;
    if (folder && entries && entries->is_array()) {
      std::vector<std::shared_ptr<WEFileObject>> children;
      children.reserve(entries->size());
      for (const json& entry : *entries) {
        auto child = std::make_shared<WEFileObject>();
        std::string type = Text(entry, "type");
        if (type == "file") child->type = WEFileObjectTypeFile;
        if (type == "folder") child->type = WEFileObjectTypeFolder;
        child->parentId = object->objectId;
        child->parentName = object->name;
        child->objectId = Text(entry, "id");
        child->name = Text(entry, "name");
        child->isBasicInfoLoaded = true;
        children.push_back(std::move(child));
      }
      object->children = std::move(children);
    }
    object->isFullInfoLoaded = true;
    completion(nullptr);
  });
}

void WEProviderBox::loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId,
                                             Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string edge = std::to_string(thumbnailEdge(thumbnail->size));
  std::string url = HostURL(*facade, kHostAPI,
                            "/2.0/files/" + EscapeComponent(objectId) + "/thumbnail.png?min_width=" + edge + "&min_height=" + edge);
  Fetch(facade, Net::URLRequest(url), {}, [thumbnail, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data), url));
    thumbnail->image = ImageFromData(body);
    completion(nullptr);
  });
}

void WEProviderBox::createFolder(const std::shared_ptr<WEFileObject>& folder, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostUpload, "/api/2.0/folders");
  Net::URLRequest request(url, "POST");
  request.setValue("Content-Type", "application/json");
  request.body = json{{"name", folder->name}, {"parent", {{"id", folder->parentId}}}}.dump();
  Fetch(facade, std::move(request), "Box createFolder", [folder, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data), url));
    json answer = ParseJSON(body);
    folder->objectId = Text(answer, "id");
    folder->name = Text(answer, "name");
    folder->desc = Text(answer, "description");
    FillSize(*folder, answer);
    folder->type = WEFileObjectTypeFolder;
    folder->isBasicInfoLoaded = true;
    const json* parent = Member(answer, "parent");
    folder->parentId = parent ? Text(*parent, "id") : std::string();
    folder->isFullInfoLoaded = true;
    completion(nullptr);
  });
}

void WEProviderBox::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  auto document = WEMimeDocument::document();
  document->addPartWithHeadersAndURL({{"Content-Type", WEMetadataString(upload->metaData, WEMetadataContentType)},
                                      {"Content-Transfer-Encoding", "binary"},
                                      {"Content-Disposition", "form-data; name=\"filename\"; filename=" +
                                                                  WEMimePart::quotedParameter(WEMetadataString(upload->metaData, WEMetadataFileName))}},
                                     "file://" + upload->filePath);
  document->addPartWithHeaders({{"Content-Disposition", "form-data; name=parent_id"}}, upload->folderId);
  std::weak_ptr<WEUpload> weakUpload = upload;
  auto stream = WEMultiInputStream::streamWithArray(document->generateMimeArray(), kStreamChunkSize, [weakUpload](float fraction) {
    if (auto running = weakUpload.lock()) running->updateProgress(fraction);
  });
  std::string url = HostURL(*facade, kHostUpload, "/api/2.0/files/content?parent_id=" + EscapeComponent(upload->folderId));
  Net::URLRequest request(url, "POST");
  request.setValue("Content-Type", "multipart/form-data, boundary=" + document->getBoundary());
  request.bodyStream = stream;
  request.bodyLength = stream->getBytesTotal();
  upload->uploadFetcher = Fetch(facade, std::move(request), "Box upload", [upload, url](const std::string&, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return upload->complete(std::nullopt, FetchError(error, getErrorReasonFromData(error->data), url));
    upload->complete(std::nullopt, nullptr);
  });
}

void WEProviderBox::cancelUpload(const std::shared_ptr<WEUpload>& upload) {
  if (upload->isComplete()) return;
  if (upload->uploadFetcher) upload->uploadFetcher->stopFetching();
  upload->complete(std::nullopt, WEError::errorWithCode(WEErrorCancelled));
}

void WEProviderBox::queueDownload(const std::shared_ptr<WEDownload>& download) {
  downloadAfterLoadingItem(
      download, [this](const WEFileObject& item) { return hostURL(kHostAPI, "/2.0/files/" + EscapeComponent(item.objectId) + "/content"); },
      getErrorReasonFromData);
}

}  // namespace WebEngine
