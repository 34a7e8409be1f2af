// The portal provider.
#include "Components/WebEngine/WebEngine/WEProviderBrannoway.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <strings.h>

#include "Components/WebEngine/WebEngine/WEMimeDocument.h"
#include "Components/WebEngine/WebEngine/WEMultiInputStream.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEServiceHosts.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Digest.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Net/Fetcher.h"
#include "Host/Net/OAuth.h"

namespace WebEngine {
namespace {

constexpr const char* kHostBrannoway = "hostBrannoway";
constexpr const char* kHostTovelund = "hostTovelund";

const std::vector<std::string> kPrivacyKeys = {"private", "public"};
const std::vector<std::string> kPrivacyNames = {"Private", "Public"};
const std::vector<std::string> kCommonsKeys = {"1", "2", "3", "4", "5", "6", "7"};
const std::vector<std::string> kCommonsNames = {"BY", "BY-NC", "BY-SA", "BY-ND", "BY-NC-SA", "BY-NC-ND", "Copyright"};

bool LessIgnoringCase(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; }

const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::string Text(const nlohmann::json* value) { return value && value->is_string() ? value->get<std::string>() : std::string(); }

// A text, or a number the portal sent for an id or a duration, as text.
std::string TextOrNumber(const nlohmann::json* value) {
  if (!value) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return std::to_string(value->get<long long>());
  if (value->is_number_float()) return value->dump();
  return {};
}

std::shared_ptr<WEFileObject> UserMediaFolder(const WEFileObject& parent) {
  auto folder = std::make_shared<WEFileObject>();
  folder->objectId = WEProviderBrannoway::kUserMediaId;
  folder->name = "User Media";
  folder->type = WEFileObjectTypeFolder;
  folder->parentId = parent.objectId;
  folder->parentName = parent.name;
  folder->isBasicInfoLoaded = true;
  return folder;
}

}  // namespace

WEProviderBrannoway::WEProviderBrannoway(const std::shared_ptr<WEProvider>& parent, const std::string& name)
    : parentProvider_(parent), dictionary_(parent->appDictionary()), providerName_(name) {
  chooseHost();
}

void WEProviderBrannoway::chooseHost() {
  hostKey_ = providerName_ == "Brannoway" ? kHostBrannoway : kHostTovelund;
  baseURL_ = WEServiceURL(dictionary_, hostKey_, "/api");
}

std::string WEProviderBrannoway::md5HexString(const std::string& bytes) { return Foundation::MD5Hex(bytes); }

std::string WEProviderBrannoway::getErrorReasonFromData(const std::string& body) { return WEJSONReason(body, "err", "expl"); }

// --- Signed requests

std::string WEProviderBrannoway::signature(const Parameters& parameters, const std::string& sharedKey) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : parameters) {
    if (key != "key") keys.push_back(key);
  }
  std::stable_sort(keys.begin(), keys.end(), LessIgnoringCase);
  std::string text;
  for (const auto& key : keys) text += parameters.at(key);
  return md5HexString(text + sharedKey);
}

std::shared_ptr<WEMimeDocument> WEProviderBrannoway::prepareParameters(const Parameters& parameters, bool includeToken) const {
  Parameters all = parameters;
  all["partner"] = WEAppDictionaryString(dictionary_, WEKeyCustomPartner);
  all["mode"] = "json";
  all["timestamp"] = std::to_string(static_cast<long long>(std::floor(Net::WallClockNow())));
  if (includeToken) {
    all["uid"] = userID_;
    all["token"] = token_;
    all["token_secret"] = tokenSecret_;
  }
  all["key"] = signature(all, WEAppDictionaryString(dictionary_, WEKeyCustomSharedKey));
  auto form = WEMimeDocument::document();
  for (const auto& [key, value] : all) {
    form->addPartWithHeaders({{"Content-Disposition", "form-data; name=" + WEMimePart::quotedParameter(key)}}, value);
  }
  return form;
}

WEErrorRef WEProviderBrannoway::checkForErrorInResult(const std::string& body, const std::string& url) {
  nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  const nlohmann::json* errors = Member(json, "errors");
  if (!errors) return nullptr;
  if (errors->is_array() && !errors->empty()) return WEError::errorWithCode(kPortalError, TextOrNumber(&errors->front()), url);
  if (errors->is_object()) return WEError::errorWithCode(kPortalError, TextOrNumber(Member(*errors, "1")), url);
  return nullptr;
}

std::shared_ptr<Net::Fetcher> WEProviderBrannoway::send(const std::string& path, const std::shared_ptr<WEMimeDocument>& form,
                                                        const std::string& label, bool logAnswer, std::function<void(float)> progress,
                                                        Answered answered) {
  auto parent = parentProvider_.lock();
  if (!parent) return nullptr;
  if (baseURL_.empty()) {
    answered({}, WEMissingHostError(hostKey_));
    return nullptr;
  }
  std::string url = baseURL_ + "/" + path;
  auto stream = WEMultiInputStream::streamWithArray(form->generateMimeArray(), WEMultiInputStream::kDefaultChunkSize, std::move(progress));
  Net::URLRequest request(url, "POST");
  request.setValue("Content-Type", "multipart/form-data, boundary=" + form->getBoundary());
  request.bodyStream = stream;
  request.bodyLength = stream->getBytesTotal();  // the Content-Length
  auto fetcher = parent->fetcherService()->fetcherWithRequest(std::move(request));
  std::weak_ptr<Net::Fetcher> weakFetcher = fetcher;
  fetcher->beginFetch([weak = parentProvider_, weakFetcher, url, label, logAnswer, answered](const std::string& data, Net::ErrorRef fetchError) {
    auto parent = weak.lock();
    if (!parent) return;
    WEErrorRef error = fetchError;  // the HTTP client's own error goes on as it is
    if (!error) {
      auto fetcher = weakFetcher.lock();
      long status = fetcher ? fetcher->statusCode() : 0;
      error = status == 200 ? checkForErrorInResult(data, url) : WEErrorForAnswer(nullptr, status, 200, {}, url);
    }
    parent->logFetchResult(label, error, logAnswer ? data : std::string());
    answered(data, error);
  });
  return fetcher;
}

// --- Login and account

void WEProviderBrannoway::loginWithUserLogin(const std::string& login, const std::string& password, const std::optional<std::string>& optional,
                                             Completion completion) {
  if (optional && !optional->empty()) {
    providerName_ = *optional;
    chooseHost();
  }
  auto form = prepareParameters({{"username", login}, {"password", password}}, false);
  send("login/", form, "Brannoway loginWithUserID", false, nullptr, [this, login, completion](const std::string& data, WEErrorRef error) {
    if (error) return completion(error);
    nlohmann::json json = nlohmann::json::parse(data, nullptr, false);
    const nlohmann::json* user = Member(json, "user_data");
    static const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& fields = user && user->is_object() ? *user : none;
    token_ = Text(Member(fields, "TOKEN"));
    tokenSecret_ = Text(Member(fields, "TOKEN_SECRET"));
    userID_ = TextOrNumber(Member(fields, "UID"));
    userName_ = Text(Member(fields, "USERNAME"));
    userEmail_ = Text(Member(fields, "EMAIL"));
    userLogin_ = login;
    std::vector<std::pair<std::string, std::string>> channels;
    if (const nlohmann::json* list = Member(json, "channel_list"); list && list->is_object()) {
      for (const auto& [key, name] : list->items()) channels.emplace_back(key, TextOrNumber(&name));
    }
    std::stable_sort(channels.begin(), channels.end(), [](const auto& a, const auto& b) { return LessIgnoringCase(a.second, b.second); });
    channelKeys_.clear();
    channelNames_.clear();
    for (const auto& [key, name] : channels) {
      channelKeys_.push_back(key);
      channelNames_.push_back(name);
    }
    completion(nullptr);
  });
}

void WEProviderBrannoway::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  user->userLogin = userLogin_;
  user->userName = userName_;
  user->userId = userID_;
  auto root = std::make_shared<WEFileObject>();
  loadFileObject(root, [this, weak = parentProvider_, root, completion](WEErrorRef error) {
    if (!weak.lock()) return;
    if (!error) {
      groupKeys_.clear();
      groupNames_.clear();
      for (const auto& child : root->children) {
        if (child->objectId == kUserMediaId) continue;
        groupKeys_.push_back(child->objectId);
        groupNames_.push_back(child->name);
      }
    }
    completion(error);
  });
}

// --- Metadata

std::vector<std::string> WEProviderBrannoway::getMetadataKeys() {
  return {WEMetadataTitle, WEMetadataDescription, WEMetadataTags, WEMetadataChannel, WEMetadataGroups, WEMetadataPrivacy, WEMetadataCommons};
}

std::optional<std::vector<std::string>> WEProviderBrannoway::getMetadataValuesForKey(const std::string& key) {
  if (key == WEMetadataChannel) return channelKeys_;
  if (key == WEMetadataGroups) return groupKeys_;
  if (key == WEMetadataPrivacy) return kPrivacyKeys;
  if (key == WEMetadataCommons) return kCommonsKeys;
  return std::nullopt;
}

std::optional<std::vector<std::string>> WEProviderBrannoway::getMetadataDisplayNamesForKey(const std::string& key) {
  if (key == WEMetadataChannel) return channelNames_;
  if (key == WEMetadataGroups) return groupNames_;
  if (key == WEMetadataPrivacy) return kPrivacyNames;
  if (key == WEMetadataCommons) return kCommonsNames;
  return std::nullopt;
}

WEMetadataValue WEProviderBrannoway::getMetadataDefaultValueForKey(const std::string& key) {
  if (key == WEMetadataChannel) return channelKeys_.empty() ? std::string() : channelKeys_.front();
  if (key == WEMetadataGroups) return groupKeys_.empty() ? std::vector<std::string>() : std::vector<std::string>{groupKeys_.front()};
  if (key == WEMetadataPrivacy) return std::string("private");
  if (key == WEMetadataCommons) return std::string("7");
  return std::string();
}

// --- Listing

void WEProviderBrannoway::readListing(WEFileObject& object, const std::string& data) {
  nlohmann::json json = nlohmann::json::parse(data, nullptr, false);
  auto stamp = [&object](const std::shared_ptr<WEFileObject>& child) {
    child->parentId = object.objectId;
    child->parentName = object.name;
    child->isBasicInfoLoaded = true;
  };
  if (const nlohmann::json* groupList = Member(json, "group_list"); groupList && groupList->is_object()) {
    const nlohmann::json* groups = Member(*groupList, "groups");
    if (!groups || !groups->is_object()) return;  // children stay as they were
    std::vector<std::shared_ptr<WEFileObject>> folders;
    for (const auto& [key, entry] : groups->items()) {
      if (!entry.is_object()) continue;
      auto folder = std::make_shared<WEFileObject>();
      folder->objectId = TextOrNumber(Member(entry, "id"));
      folder->name = Text(Member(entry, "name"));
      folder->desc = Text(Member(entry, "desc"));
      folder->type = WEFileObjectTypeFolder;
      stamp(folder);
      folders.push_back(folder);
    }
    std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    object.children = {UserMediaFolder(object)};
    object.children.insert(object.children.end(), folders.begin(), folders.end());
    return;
  }
  if (const nlohmann::json* media = Member(json, "usermedia"); media && media->is_object()) {
    object.children.clear();
    const nlohmann::json* items = Member(*media, "data");
    if (!items || !items->is_array()) return;
    for (const auto& item : *items) {
      if (!item.is_object()) continue;
      bool image = Text(Member(item, "mediatype")) == "image";
      std::vector<const char*> sources = image ? std::vector<const char*>{"download_url", "image_url", "thumbnail_url"}
                                               : std::vector<const char*>{"downloadhd_url", "download_url"};
      std::string address;
      for (const char* source : sources) {
        const nlohmann::json* value = Member(item, source);
        if (value && value->is_string()) {
          address = value->get<std::string>();
          break;
        }
      }
      if (address.empty()) continue;  // nothing to download: not listed
      auto file = std::make_shared<WEFileObject>();
      file->objectId = TextOrNumber(Member(item, "VID"));
      file->name = Text(Member(item, "title")) + "." + Text(Member(item, "file_extension"));
      file->desc = Text(Member(item, "description"));
      file->sizeString = TextOrNumber(Member(item, "duration"));
      file->type = WEFileObjectTypeFile;
      file->uploadLocation = address;
      file->thumbnailURL = Text(Member(item, "thumbnail_url"));
      stamp(file);
      object.children.push_back(file);
    }
    return;
  }
  object.children = {UserMediaFolder(object)};
}

void WEProviderBrannoway::loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) {
  if (object->objectId.empty()) {
    object->objectId = kRootId;
    object->type = WEFileObjectTypeFolder;
  }
  if (object->isFullInfoLoaded || object->type != WEFileObjectTypeFolder) {
    Dispatch::MainQueue().Async([completion] { completion(nullptr); });
    return;
  }
  Parameters parameters = {{"order", "name"}, {"sort", "asc"}};
  std::string path = "list/group/";
  if (object->objectId == kUserMediaId) path = "user/media/";
  if (object->objectId != kRootId) {
    parameters["gid"] = object->objectId;
    parameters["result"] = "9999";
  }
  // The answer fills the object this listing was asked for, whatever other listings run meanwhile.
  send(path, prepareParameters(parameters, true), "Brannoway loadFileObject", true, nullptr,
       [object, completion](const std::string& data, WEErrorRef error) {
         if (error) return completion(error);
         readListing(*object, data);
         object->isFullInfoLoaded = true;
         completion(nullptr);
       });
}

// --- Thumbnails

void WEProviderBrannoway::loadThumbnail(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::shared_ptr<WEFileObject>& object,
                                        Completion completion) {
  auto parent = parentProvider_.lock();
  if (!parent) return;
  std::string url = object->thumbnailURL;
  if (url.empty()) return completion(WEError::errorWithCode(WEErrorInvalidParameter, "The item has no thumbnail address"));
  auto fetcher = parent->fetcherService()->fetcherWithURLString(url);
  fetcher->beginFetch([thumbnail, completion, url](const std::string& data, Net::ErrorRef fetchError) {
    if (fetchError) return completion(WEError::errorWithFetchError(fetchError, getErrorReasonFromData(fetchError->data), url));
    Graphics::DecodedImage decoded =
        Graphics::DecodeImage(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    if (!decoded) return completion(WEError::errorWithCode(WEErrorGeneral, "The thumbnail is no picture", url));
    thumbnail->image = decoded.image;
    completion(nullptr);
  });
}

void WEProviderBrannoway::loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId,
                                                   Completion completion) {
  auto object = std::make_shared<WEFileObject>();
  object->objectId = objectId;
  loadFileObject(object, [this, weak = parentProvider_, thumbnail, object, completion](WEErrorRef) {
    if (weak.lock()) loadThumbnail(thumbnail, object, completion);
  });
}

// --- Upload

void WEProviderBrannoway::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  const WEMetadata& metadata = upload->metaData;
  std::string description = WEMetadataString(metadata, WEMetadataDescription);
  Parameters parameters = {{"video_title", WEMetadataString(metadata, WEMetadataTitle)},
                           {"video_desc", description.empty() ? std::string(kNoDescription) : description},
                           {"video_keyword", WEMetadataString(metadata, WEMetadataTags)},
                           {"video_channel", WEMetadataString(metadata, WEMetadataChannel)},
                           {"video_privacy", WEMetadataString(metadata, WEMetadataPrivacy)},
                           {"ccommon", WEMetadataString(metadata, WEMetadataCommons)}};
  auto groups = metadata.find(WEMetadataGroups);
  if (groups != metadata.end()) {
    std::string joined;
    if (const auto* list = std::get_if<std::vector<std::string>>(&groups->second)) {
      for (size_t i = 0; i < list->size(); ++i) joined += (i ? ", " : "") + (*list)[i];
    } else if (const auto* text = std::get_if<std::string>(&groups->second)) {
      joined = *text;
    }
    if (!joined.empty()) parameters["video_group"] = joined;
  }
  auto form = prepareParameters(parameters, true);
  form->addPartWithHeadersAndURL({{"Content-Disposition", "form-data; name=\"videoupload\"; filename=" +
                                                              WEMimePart::quotedParameter(upload->fileName)},
                                  {"Content-Type", "application/octect-stream"}},
                                 "file://" + upload->filePath);
  std::weak_ptr<WEUpload> weakUpload = upload;
  auto fetcher = send("user/upload/", form, "Brannoway upload", true,
                      [weakUpload](float fraction) {
                        if (auto upload = weakUpload.lock()) upload->updateProgress(fraction);
                      },
                      [upload](const std::string&, WEErrorRef error) { upload->complete(std::nullopt, error); });
  if (fetcher && !upload->isComplete()) upload->uploadFetcher = fetcher;
}

void WEProviderBrannoway::cancelUpload(const std::shared_ptr<WEUpload>& upload) {
  if (upload->uploadFetcher) upload->uploadFetcher->stopFetching();
  upload->complete(std::nullopt, nullptr);
}

// --- Download

void WEProviderBrannoway::queueDownload(const std::shared_ptr<WEDownload>& download) {
  auto object = download->fileObject ? download->fileObject : std::make_shared<WEFileObject>();
  loadFileObject(object, [weak = parentProvider_, download, object](WEErrorRef error) {
    auto parent = weak.lock();
    if (!parent || download->isComplete()) return;  // cancelled meanwhile
    if (error) return download->complete(error);
    if (object->uploadLocation.empty()) {
      return download->complete(WEError::errorWithCode(WEErrorInvalidParameter, "The item has no download address"));
    }
    // Escaped once: escapes the portal already wrote stay as they are.
    download->beginFetch(parent->fetcherService(), Net::URLRequest(WEEscapeURLOnce(object->uploadLocation)), getErrorReasonFromData);
  });
}

void WEProviderBrannoway::cancelDownload(const std::shared_ptr<WEDownload>& download) { download->cancel(); }

}  // namespace WebEngine
