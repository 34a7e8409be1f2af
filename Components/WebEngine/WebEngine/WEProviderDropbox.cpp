// The file-sync provider.
#include "Components/WebEngine/WebEngine/WEProviderDropbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEStorageRequests.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Locale.h"

namespace WebEngine {

using namespace StorageRequests;
using nlohmann::json;

namespace {

// "/A/B" -> "B"; "/" -> "/".
std::string LastComponent(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/") return path;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/A/B" -> "/A"; "/A" -> "/"; "/" -> "/"; "A" -> "".
std::string WithoutLastComponent(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/") return path;
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string JoinPath(const std::string& parent, const std::string& name) {
  if (parent.empty()) return name;
  return parent.back() == '/' ? parent + name : parent + "/" + name;
}

WEErrorRef CannotRead() { return WEError::errorWithCode(WEErrorNotInitialized, "Cannot read input file"); }

}  // namespace

struct WEProviderDropbox::ChunkUpload {
  std::shared_ptr<WEUpload> upload;
  int fd = -1;
  std::optional<uint64_t> lastResumeOffset;
  int sameOffsetCount = 0;
};

WEProviderDropbox::WEProviderDropbox(const std::shared_ptr<WEProvider>& parent) : WEStorageProvider(parent) {
  defaultRoot_ = parent ? parent->appDictionaryValueForKey(WEKeyDefaultRoot) : std::string();
  if (defaultRoot_.empty()) defaultRoot_ = "dropbox";
}

WEProviderDropbox::~WEProviderDropbox() {
  for (auto& [key, state] : uploads_) closeFile(*state);
}

std::string WEProviderDropbox::getOAuth2TokenURL() { return hostURL(kHostAPI, "/1/oauth2/token"); }

std::string WEProviderDropbox::getOAuth2AuthorizationURL() { return hostURL(kHostWeb, "/1/oauth2/authorize"); }

std::string WEProviderDropbox::getErrorReasonFromData(const std::string& body, const Net::ErrorRef& error) {
  std::string reason = Text(ParseJSON(body), "error");
  if (reason.empty() && error) reason = error->localizedDescription();
  return reason;
}

std::string WEProviderDropbox::thumbnailSizeWord(int sizeClass) {
  switch (sizeClass) {
    case 1:
      return "m";
    case 2:
      return "l";
    case 3:
      return "xl";
    default:
      return "s";
  }
}

void WEProviderDropbox::fillObject(WEFileObject& object, const json& answer) {
  std::string path = Text(answer, "path");
  object.objectId = path;
  object.name = LastComponent(path);
  std::string parent = WithoutLastComponent(path);
  object.parentName = LastComponent(parent);
  object.parentId = path == "/" ? std::string() : parent;
  int64_t size = Int64(answer, "bytes");
  object.size = size < 0 ? 0 : static_cast<uint64_t>(size);
  object.sizeString = Foundation::ByteCountString(size);
  const json* directory = Member(answer, "is_dir");
  object.type = directory && directory->is_boolean() && directory->get<bool>() ? WEFileObjectTypeFolder : WEFileObjectTypeFile;
  object.isBasicInfoLoaded = true;
  if (object.type == WEFileObjectTypeFile) object.isFullInfoLoaded = true;
  const json* contents = Member(answer, "contents");
  if (object.type == WEFileObjectTypeFolder && contents && contents->is_array()) {
    std::vector<std::shared_ptr<WEFileObject>> children;
    for (const json& element : *contents) {
      if (!element.is_object()) continue;
      auto child = std::make_shared<WEFileObject>();
      fillObject(*child, element);
      children.push_back(std::move(child));
    }
    object.children = std::move(children);
  }
}

void WEProviderDropbox::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostAPI, "/1/account/info");
  std::weak_ptr<WEProvider> weak = facade;
  Fetch(facade, Net::URLRequest(url), "Dropbox fillUser", [weak, user, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) {
      if (auto owner = weak.lock()) owner->resetAuthentication();
      return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    }
    json answer = ParseJSON(body);
    user->userLogin = Text(answer, "display_name");
    user->userName = user->userLogin;
    if (const json* quota = Member(answer, "quota_info")) user->spaceAllowed = UInt64(*quota, "normal");
    completion(nullptr);
  });
}

void WEProviderDropbox::loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  if (servedWithoutRequest(*object, "/", completion)) return;
  std::string url = HostURL(*facade, kHostAPI, "/1/metadata/" + EscapeComponent(defaultRoot_) + EscapePath(object->objectId));
  Fetch(facade, Net::URLRequest(url), "Dropbox loadFileObject", [object, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    json answer = ParseJSON(body);
    if (answer.is_object()) fillObject(*object, answer);
    object->isFullInfoLoaded = true;
    completion(nullptr);
  });
}

void WEProviderDropbox::loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId,
                                                 Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  std::string url = HostURL(*facade, kHostContent, "/1/thumbnails/" + EscapeComponent(defaultRoot_) + EscapePath(objectId) +
                                                       "?size=" + thumbnailSizeWord(thumbnail->size));
  facade->logWithLevel(4, "Dropbox: fetching thumbnail: " + url);
  Fetch(facade, Net::URLRequest(url), {}, [thumbnail, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    thumbnail->image = ImageFromData(body);
    completion(nullptr);
  });
}

void WEProviderDropbox::createFolder(const std::shared_ptr<WEFileObject>& folder, Completion completion) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  folder->objectId = JoinPath(folder->parentId, folder->name);
  std::string url = HostURL(*facade, kHostAPI, "/1/fileops/create_folder?root=" + EscapeComponent(defaultRoot_) + "&path=" +
                                                   EscapePath(folder->objectId));
  Fetch(facade, Net::URLRequest(url, "POST"), "Dropbox createFolder", [folder, completion, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
    json answer = ParseJSON(body);
    if (answer.is_object()) fillObject(*folder, answer);
    if (error) return completion(FetchError(error, getErrorReasonFromData(error->data, error), url));
    completion(nullptr);
  });
}

// --- The chunked upload

void WEProviderDropbox::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  upload->ticketID.clear();
  upload->uploadOffset = 0;
  auto state = std::make_shared<ChunkUpload>();
  state->upload = upload;
  state->fd = ::open(upload->filePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (state->fd < 0) {
    upload->complete(std::nullopt, CannotRead());
    return;
  }
  uploads_[upload.get()] = state;
  uploadChunkFromFile(state);
}

void WEProviderDropbox::closeFile(ChunkUpload& state) {
  if (state.fd >= 0) ::close(state.fd);
  state.fd = -1;
  state.upload->uploadData.clear();
  state.upload->uploadData.shrink_to_fit();
}

void WEProviderDropbox::finish(const std::shared_ptr<ChunkUpload>& state, const std::optional<WEResult>& result, WEErrorRef error) {
  closeFile(*state);
  uploads_.erase(state->upload.get());
  state->upload->complete(result, error);
}

void WEProviderDropbox::scheduleChunk(const std::shared_ptr<ChunkUpload>& state) {
  std::weak_ptr<WEProvider> weak = parentProvider_;
  Dispatch::MainQueue().Async([this, weak, state] {
    if (!weak.lock()) return;
    uploadChunkFromFile(state);
  });
}

void WEProviderDropbox::uploadChunkFromFile(const std::shared_ptr<ChunkUpload>& state) {
  auto facade = parentProvider_.lock();
  const std::shared_ptr<WEUpload>& upload = state->upload;
  if (!facade || upload->isComplete()) return;  // cancelled meanwhile: the cancel closed the file
  // One buffer for every chunk of the upload.
  if (upload->uploadData.size() != kChunkSize) upload->uploadData.resize(kChunkSize);
  size_t count = 0;
  while (count < kChunkSize) {
    ssize_t read = ::pread(state->fd, upload->uploadData.data() + count, kChunkSize - count, static_cast<off_t>(upload->uploadOffset + count));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return finish(state, std::nullopt, CannotRead());
    if (read == 0) break;
    count += static_cast<size_t>(read);
  }
  if (count == 0) {
    closeFile(*state);
    completeChunkUpload(state);
    return;
  }
  std::string path = "/1/chunked_upload?offset=" + std::to_string(upload->uploadOffset);
  if (!upload->ticketID.empty()) path += "&upload_id=" + EscapeComponent(upload->ticketID);
  std::string url = HostURL(*facade, kHostContent, path);
  Net::URLRequest request(url, "PUT");
  request.setValue("Content-Type", "application/octet-stream");  // raw bytes, not a form
  request.body.assign(upload->uploadData.data(), count);
  upload->uploadOffset += count;
  upload->uploadFetcher = Fetch(facade, std::move(request), "Dropbox uploadChunkFromFile",
                                [this, state, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
                                  state->upload->uploadFetcher.reset();
                                  chunkEnded(state, body, error, url);
                                });
}

void WEProviderDropbox::chunkEnded(const std::shared_ptr<ChunkUpload>& state, const std::string& body, const Net::ErrorRef& error,
                                   const std::string& url) {
  const std::shared_ptr<WEUpload>& upload = state->upload;
  if (upload->isComplete()) return;
  if (error && error->domain == Net::kHTTPStatusDomain && error->code == 400) {
    // The service holds a different offset: go on from there, unless it names none, one past
    // the file, or the same one again and again.
    json answer = ParseJSON(error->data);
    const json* offset = Member(answer, "offset");
    bool numeric = offset && offset->is_number() && Int64(answer, "offset") >= 0;
    uint64_t resume = numeric ? UInt64(answer, "offset") : 0;
    if (numeric && state->lastResumeOffset == resume) {
      ++state->sameOffsetCount;
    } else {
      state->sameOffsetCount = 1;
    }
    state->lastResumeOffset = resume;
    if (!numeric || resume > upload->fileSize || state->sameOffsetCount >= kMaximumSameOffset) {
      return finish(state, std::nullopt, FetchError(error, getErrorReasonFromData(error->data, error), url));
    }
    upload->uploadOffset = resume;
    scheduleChunk(state);
    return;
  }
  if (error) return finish(state, std::nullopt, FetchError(error, getErrorReasonFromData(error->data, error), url));
  state->sameOffsetCount = 0;
  state->lastResumeOffset.reset();
  upload->updateProgress(upload->fileSize == 0 ? 1.f : static_cast<float>(upload->uploadOffset) / static_cast<float>(upload->fileSize));
  if (upload->ticketID.empty()) upload->ticketID = Text(ParseJSON(body), "upload_id");
  scheduleChunk(state);
}

void WEProviderDropbox::completeChunkUpload(const std::shared_ptr<ChunkUpload>& state) {
  auto facade = parentProvider_.lock();
  if (!facade) return;
  const std::shared_ptr<WEUpload>& upload = state->upload;
  std::string root = upload->folderRoot.empty() ? defaultRoot_ : upload->folderRoot;
  std::string name = EscapeComponent(WEMetadataString(upload->metaData, WEMetadataFileName));
  std::string path = upload->folderId.empty()
                         ? "/1/commit_chunked_upload/" + EscapeComponent(root) + "/" + name
                         : "/1/commit_chunked_upload/" + EscapeComponent(root) + EscapePath(upload->folderId) + "/" + name;
  path += "?upload_id=" + EscapeComponent(upload->ticketID);
  std::string overwrite = WEMetadataString(upload->metaData, WEMetadataOverwrite);
  if (EqualsIgnoringCase(overwrite, "rename") || EqualsIgnoringCase(overwrite, "no")) path += "&overwrite=false";
  std::string url = HostURL(*facade, kHostContent, path);
  std::weak_ptr<WEProvider> weak = facade;
  upload->uploadFetcher = Fetch(facade, Net::URLRequest(url, "POST"), "Dropbox completeChunkUpload",
                                [this, weak, state, url](const std::string& body, Net::ErrorRef error, const Net::Fetcher&) {
                                  auto owner = weak.lock();
                                  if (!owner || state->upload->isComplete()) return;
                                  if (error) return finish(state, std::nullopt, FetchError(error, getErrorReasonFromData(error->data, error), url));
                                  WEResult result;
                                  json answer = ParseJSON(body);
                                  if (answer.is_discarded()) {
                                    owner->logWithLevel(0, "Error in JSON deserialization of data from Dropbox upload: the answer is no JSON");
                                  }
                                  if (std::string id = Text(answer, "path"); !id.empty()) result[WEUploadResultObjectID] = id;
                                  if (std::string title = Text(answer, "title"); !title.empty()) result[WEUploadResultFileTitle] = title;
                                  finish(state, result, nullptr);
                                });
}

void WEProviderDropbox::cancelUpload(const std::shared_ptr<WEUpload>& upload) {
  if (upload->isComplete()) return;
  if (upload->uploadFetcher) upload->uploadFetcher->stopFetching();
  upload->uploadFetcher.reset();
  auto found = uploads_.find(upload.get());
  if (found != uploads_.end()) {
    auto state = found->second;
    finish(state, std::nullopt, WEError::errorWithCode(WEErrorCancelled));
    return;
  }
  upload->complete(std::nullopt, WEError::errorWithCode(WEErrorCancelled));
}

// --- Download

void WEProviderDropbox::queueDownload(const std::shared_ptr<WEDownload>& download) {
  downloadAfterLoadingItem(
      download, [this](const WEFileObject& item) { return hostURL(kHostContent, "/1/files/" + EscapeComponent(defaultRoot_) + EscapePath(item.objectId)); },
      [](const std::string& body) { return getErrorReasonFromData(body, nullptr); });
}

}  // namespace WebEngine
