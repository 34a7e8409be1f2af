// The online drive provider.
#include "Components/WebEngine/WebEngine/WEProviderGoogleDrive.h"

#include <fcntl.h>
#include <unistd.h>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEServiceHosts.h"
#include "Components/WebEngine/WebEngine/WEStorageRequests.h"
#include "Host/Foundation/Locale.h"
#include "Host/Net/ResumableUpload.h"

namespace WebEngine {

using namespace StorageRequests;
using nlohmann::json;

struct WEProviderGoogleDrive::Listing {
  std::shared_ptr<WEFileObject> folder;
  Completion completion;
  size_t index = 0;
};

struct WEProviderGoogleDrive::ResumableUpload {
  std::shared_ptr<WEUpload> upload;
  int fd = -1;
  bool cancelRequested = false;
  ~ResumableUpload() {
    if (fd >= 0) ::close(fd);
  }
};

WEProviderGoogleDrive::WEProviderGoogleDrive(const std::shared_ptr<WEProvider>& parent) : WEStorageProvider(parent) {}

std::string WEProviderGoogleDrive::getOAuth2TokenURL() { return hostURL(kHostOAuth, "/o/oauth2/token"); }

std::string WEProviderGoogleDrive::getOAuth2AuthorizationURL() { return hostURL(kHostOAuth, "/o/oauth2/auth"); }

std::string WEProviderGoogleDrive::getErrorReasonFromData(const std::string& body, const Net::ErrorRef& error) {
  json answer = ParseJSON(body);
  const json* inner = Member(answer, "error");
  std::string reason = inner ? Text(*inner, "message") : std::string();
  if (reason.empty() && error) reason = error->localizedDescription();
  return reason;
}

void WEProviderGoogleDrive::fillObject(WEFileObject& object, const json& answer, const std::string& parentName) {
  object.type = Text(answer, "mimeType") == kFolderType ? WEFileObjectTypeFolder : WEFileObjectTypeFile;
  object.name = Text(answer, "title");
  object.desc = Text(answer, "description");
  int64_t size = Int64(answer, "fileSize");
  object.size = size < 0 ? 0 : static_cast<uint64_t>(size);
  object.sizeString = Foundation::ByteCountString(size);
  const json* parents = Member(answer, "parents");
  object.parentId = parents && parents->is_array() && !parents->empty() && (*parents)[0].is_object() ? Text((*parents)[0], "id") : std::string();
  object.parentName = parentName;
  object.isBasicInfoLoaded = true;
}

std::string WEProviderGoogleDrive::thumbnailLink(const std::string& link, const std::string& mimeType, int sizeClass) {
  std::string kind = mimeType.substr(0, mimeType.find('/'));
  size_t at = link.rfind("=s");
  if (kind != "image" || sizeClass == 0 || at == std::string::npos) return link;
  const char* pixels = sizeClass == 2 ? "1024" : sizeClass == 3 ? "2048" : "640";
  return link.substr(0, at + 2) + pixels;
}

std::string WEProviderGoogleDrive::contentAddress(const json& answer) {
  std::string address = Text(answer, "downloadUrl");
  if (!address.empty()) return address;
  const json* exports = Member(answer, "exportLinks");
  if (!exports || !exports->is_object()) return {};
  address = Text(*exports, "application/pdf");
  if (!address.empty()) return address;
  for (const auto& [type, link] : exports->items()) {
    if (link.is_string()) address = link.get<std::string>();
  }
  return address;
}

void WEProviderGoogleDrive::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/drive/v2/about");
  Fetch(facade, Net::URLRequest(url), "GoogleDrive about", [user, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    json answer = ParseJSON(body);
    if (const json* account = Member(answer, "user")) user->userLogin = Text(*account, "displayName");
    user->spaceAllowed = UInt64(answer, "quotaBytesTotal");
    user->spaceUsed = UInt64(answer, "quotaBytesUsed");
    if (const json* sizes = Member(answer, "maxUploadSizes"); sizes && sizes->is_array()) {
      for (const json& entry : *sizes) {
        if (Text(entry, "type") == "*") {
          user->maxUploadSize = UInt64(entry, "size");
          break;
        }
      }
    }
    completion(nullptr);
  });
}

// --- Listing: the item, its parent's name, the child list, then one child after the other.

void WEProviderGoogleDrive::loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  if (servedWithoutRequest(*object, "root", completion)) return;
  auto listing = std::make_shared<Listing>();
  listing->folder = object;
  listing->completion = std::move(completion);
  std::string url = HostURL(*facade, kHostAPI, "/drive/v2/files/" + EscapeComponent(object->objectId));
  std::weak_ptr<WEProvider> weak = facade;
  Fetch(facade, Net::URLRequest(url), "GoogleDrive loadFileObject",
        [this, weak, listing, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
          if (error) return listing->completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
          fillObject(*listing->folder, ParseJSON(body), {});
          auto next = [this, listing] {
            if (listing->folder->type == WEFileObjectTypeFolder) return loadChildrenForFileObject(listing);
            listing->completion(nullptr);  // a file is asked again at every load
          };
          if (listing->folder->parentId.empty()) return next();
          auto facade = weak.lock();
          std::string parentURL = HostURL(*facade, kHostAPI, "/drive/v2/files/" + EscapeComponent(listing->folder->parentId));
          Fetch(facade, Net::URLRequest(parentURL), {}, [listing, next](const std::string& parentBody, Net::ErrorRef parentError, const Net::Fetcher&) {
            if (parentError) return listing->completion(parentError);
            listing->folder->parentName = Text(ParseJSON(parentBody), "title");
            next();
          });
        });
}

void WEProviderGoogleDrive::loadChildrenForFileObject(const std::shared_ptr<Listing>& listing) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/drive/v2/files/" + EscapeComponent(listing->folder->objectId) + "/children");
  Fetch(facade, Net::URLRequest(url), "GoogleDrive loadChildrenForFileObject",
        [this, listing, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
          if (error) return listing->completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
          std::vector<std::shared_ptr<WEFileObject>> children;
          json answer = ParseJSON(body);
          if (const json* items = Member(answer, "items"); items && items->is_array()) {
            for (const json& item : *items) {
              auto child = std::make_shared<WEFileObject>();
              child->objectId = Text(item, "id");
              children.push_back(std::move(child));
            }
          }
          listing->folder->children = std::move(children);
          listing->index = 0;
          loadChildForFileObject(listing);
        });
}

void WEProviderGoogleDrive::loadChildForFileObject(const std::shared_ptr<Listing>& listing) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  if (listing->index >= listing->folder->children.size()) {
    listing->folder->isFullInfoLoaded = true;
    listing->completion(nullptr);
    return;
  }
  auto child = listing->folder->children[listing->index];
  std::string url = HostURL(*facade, kHostAPI, "/drive/v2/files/" + EscapeComponent(child->objectId));
  Fetch(facade, Net::URLRequest(url), "GoogleDrive loadChildForFileObject",
        [this, listing, child, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
          if (error) return listing->completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
          fillObject(*child, ParseJSON(body), listing->folder->name);
          ++listing->index;
          loadChildForFileObject(listing);
        });
}

// --- Thumbnails and folders

void WEProviderGoogleDrive::loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId,
                                                     Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/drive/v2/files/" + EscapeComponent(objectId));
  std::weak_ptr<WEProvider> weak = facade;
  Fetch(facade, Net::URLRequest(url), "Google Drive: LoadThumbnail info call",
        [weak, thumbnail, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
          if (error) return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
          json answer = ParseJSON(body);
          std::string mimeType = Text(answer, "mimeType");
          size_t slash = mimeType.find('/');
          thumbnail->imageType = slash == std::string::npos ? std::string() : mimeType.substr(slash + 1);
          std::string link = thumbnailLink(Text(answer, "thumbnailLink"), mimeType, thumbnail->size);
          auto owner = weak.lock();
          owner->logWithLevel(4, "Google Drive thumbnailFetcher with URL " + link);
          Fetch(owner, Net::URLRequest(link), {}, [thumbnail, completion, link](const std::string& image, Net::ErrorRef imageError, const Net::Fetcher&) {
            if (imageError) return completion(FetchError(imageError, getErrorReasonFromData(imageError->data, imageError), link));
            thumbnail->image = ImageFromData(image);
            completion(nullptr);
          });
        });
}

void WEProviderGoogleDrive::createFolder(const std::shared_ptr<WEFileObject>& folder, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/drive/v2/files");
  Net::URLRequest request(url, "POST");
  request.setValue("Content-Type", "application/json");
  request.body = json{{"title", folder->name}, {"parents", json::array({{{"id", folder->parentId}}})}, {"mimeType", kFolderType}}.dump();
  Fetch(facade, std::move(request), "GoogleDrive createFolder", [folder, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    json answer = ParseJSON(body);
    fillObject(*folder, answer, {});
    if (std::string id = Text(answer, "id"); !id.empty()) folder->objectId = id;
    folder->isFullInfoLoaded = true;
    completion(nullptr);
  });
}

// --- Resumable upload: the session address first, then the file in chunks.

void WEProviderGoogleDrive::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  json metadata = json::object();
  std::string title = upload->metaData.count(WEMetadataFileName) ? WEMetadataString(upload->metaData, WEMetadataFileName)
                                                                 : WEMetadataString(upload->metaData, WEMetadataTitle);
  if (upload->metaData.count(WEMetadataFileName) || upload->metaData.count(WEMetadataTitle)) metadata["title"] = title;
  if (upload->metaData.count(WEMetadataDescription)) metadata["description"] = WEMetadataString(upload->metaData, WEMetadataDescription);
  if (upload->metaData.count(WEMetadataFolderID)) metadata["parents"] = json::array({{{"id", WEMetadataString(upload->metaData, WEMetadataFolderID)}}});
  std::string url = HostURL(*facade, kHostAPI, "/upload/drive/v2/files?uploadType=resumable");
  Net::URLRequest request(url, "POST");
  request.setValue("Content-Type", "application/json");
  request.setValue("X-Upload-Content-Length", std::to_string(upload->fileSize));
  request.setValue("X-Upload-Content-Type", WEMetadataString(upload->metaData, WEMetadataContentType));
  request.body = metadata.dump();
  auto state = std::make_shared<ResumableUpload>();
  state->upload = upload;
  uploads_[upload.get()] = state;
  const WEAppDictionary dictionary = facade->appDictionary();
  Fetch(facade, std::move(request), "Request for upload location", [this, state, url, dictionary](const std::string&, Net::ErrorRef error, const Net::Fetcher& fetcher) {
    std::string location = fetcher.response().value("Location");
    if (state->upload->isComplete()) return;
    if (!error && fetcher.statusCode() != 200) {
      // Only 200 opens a session: any other answer is no upload at all.
      error = WEError::errorWithCode(fetcher.statusCode() > 0 ? static_cast<int64_t>(fetcher.statusCode()) : static_cast<int64_t>(WEErrorGeneral), {}, url);
    } else if (!error && location.empty()) {
      error = WEError::errorWithCode(WEErrorGeneral, "The service gave no upload address", url);
    } else if (!error && !WEIsOnConfiguredHost(location, dictionary)) {
      // The session's address gets the file and the account's token (a cancel too): it must be
      // one of the service's hosts.
      error = WEError::errorWithCode(WEErrorGeneral, "The upload address is not on one of the service's hosts", location);
    }
    if (error) {
      uploads_.erase(state->upload.get());
      return state->upload->complete(std::nullopt, error);
    }
    state->upload->uploadLocation = location;
    if (state->cancelRequested) return deleteSession(state);  // cancelled while the address was asked for
    startTransfer(state, location);
  });
}

void WEProviderGoogleDrive::startTransfer(const std::shared_ptr<ResumableUpload>& state, const std::string& location) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  const std::shared_ptr<WEUpload>& upload = state->upload;
  state->fd = ::open(upload->filePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (state->fd < 0) {
    uploads_.erase(upload.get());
    return upload->complete(std::nullopt, WEError::errorWithCode(WEErrorNotInitialized, "Cannot read input file", upload->filePath));
  }
  auto transfer = Net::ResumableUploadFetcher::Create(location, state->fd, WEMetadataString(upload->metaData, WEMetadataContentType), kChunkSize,
                                                      facade->fetcherService());
  upload->resumableFetcher = transfer;
  std::weak_ptr<WEUpload> weakUpload = upload;
  transfer->setSentDataHandler([weakUpload](uint64_t, uint64_t sent, uint64_t expected) {
    auto running = weakUpload.lock();
    if (!running || expected == 0) return;
    double fraction = static_cast<double>(sent) / static_cast<double>(expected);
    running->updateProgress(static_cast<float>(fraction > 1 ? 1 : fraction));
  });
  std::weak_ptr<WEProvider> weak = facade;
  transfer->beginFetch([this, weak, state, location](const std::string& body, Net::ErrorRef error) {
    auto owner = weak.lock();
    if (!owner || state->upload->isComplete()) return;
    owner->logFetchResult("Google completeChunkUpload", error, error ? error->data : body);
    uploads_.erase(state->upload.get());
    if (error) return state->upload->complete(std::nullopt, FetchError(error, getErrorReasonFromData(error->data, error), location));
    WEResult result;
    json answer = ParseJSON(body);
    if (answer.is_discarded()) owner->logWithLevel(0, "Error in JSON deserialization of data from Google Drive upload: the answer is no JSON");
    if (std::string id = Text(answer, "id"); !id.empty()) result[WEUploadResultObjectID] = id;
    if (std::string title = Text(answer, "title"); !title.empty()) result[WEUploadResultFileTitle] = title;
    state->upload->complete(result, nullptr);
  });
}

void WEProviderGoogleDrive::deleteSession(const std::shared_ptr<ResumableUpload>& state) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::weak_ptr<WEProvider> weak = facade;
  Fetch(facade, Net::URLRequest(state->upload->uploadLocation, "DELETE"), {}, [this, weak, state](const std::string&, Net::ErrorRef error, const Net::Fetcher&) {
    if (auto owner = weak.lock(); owner && error) owner->logError(error, "GoogleDrive cancel upload");
    uploads_.erase(state->upload.get());
    state->upload->complete(std::nullopt, WEError::errorWithCode(WEErrorCancelled));
  });
}

void WEProviderGoogleDrive::cancelUpload(const std::shared_ptr<WEUpload>& upload) {
  auto found = uploads_.find(upload.get());
  if (found == uploads_.end() || upload->isComplete()) return;
  auto state = found->second;
  if (state->cancelRequested) return;
  state->cancelRequested = true;
  if (!upload->resumableFetcher) return;  // the address is still being asked for: the session is ended once known
  upload->resumableFetcher->stopFetching();
  deleteSession(state);
}

// --- Download

void WEProviderGoogleDrive::queueDownload(const std::shared_ptr<WEDownload>& download) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/drive/v2/files/" + EscapeComponent(download->fileObject->objectId));
  std::weak_ptr<WEProvider> weak = facade;
  Fetch(facade, Net::URLRequest(url), "Download files call", [weak, download, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    auto owner = weak.lock();
    if (!owner || download->isComplete()) return;  // cancelled while the item loaded
    if (error) return download->complete(FetchError(error, getErrorReasonFromData(error->data, error), url));
    json answer = ParseJSON(body);
    fillObject(*download->fileObject, answer, download->fileObject->parentName);
    std::string address = contentAddress(answer);
    if (address.empty()) return download->complete(WEError::errorWithCode(WEErrorNotSupported, "The item has no content to download", url));
    owner->logWithLevel(4, "Google Drive downloadFetcher with URL " + address);
    download->beginFetch(owner->fetcherService(), Net::URLRequest(address), [](const std::string& data) { return getErrorReasonFromData(data, nullptr); });
  });
}

}  // namespace WebEngine
