// What the storage services' providers have in common: browsable storage signed in with
// OAuth 2.0, the file name and folder as their only metadata, the configured hosts as the only
// ones their sign-in signs, thumbnails by id, and downloads that load the item first.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"

namespace WebEngine {

class WEStorageProvider : public WEProviderProtocol {
 public:
  explicit WEStorageProvider(const std::shared_ptr<WEProvider>& parent) : parentProvider_(parent) {}

  WEProviderType getProviderType() override { return WEProviderTypeStorage; }
  WEAuthType getAuthType() override { return WEAuthTypeOAuth2; }
  std::vector<std::string> getAuthorizedHosts() override;
  std::vector<std::string> getMetadataKeys() override { return {WEMetadataFileName, WEMetadataFolderID}; }
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string&) override { return std::nullopt; }
  WEMetadataValue getMetadataDefaultValueForKey(const std::string&) override { return std::string(); }
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string&) override { return std::nullopt; }
  bool providesThumbnails() override { return true; }
  void loadThumbnail(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::shared_ptr<WEFileObject>& object,
                     Completion completion) override {
    loadThumbnailForObjectId(thumbnail, object->objectId, std::move(completion));
  }
  // Stops the content and its timer, or the item's load before it: one completion, cancelled.
  void cancelDownload(const std::shared_ptr<WEDownload>& download) override;

 protected:
  // The configured address of `hostKey` followed by `path`; empty once the facade is gone.
  std::string hostURL(const char* hostKey, const std::string& path) const;
  // The first steps of every load: an empty id becomes the root's (a folder); an item loaded
  // in full already completes without a request, after the call has returned. True then.
  static bool servedWithoutRequest(WEFileObject& object, const std::string& rootId, const Completion& completion);
  // Loads the download's item (its size), then fetches `contentURL(item)` into the file; a
  // cancel while the item loads starts nothing.
  void downloadAfterLoadingItem(const std::shared_ptr<WEDownload>& download, std::function<std::string(const WEFileObject&)> contentURL,
                                std::function<std::string(const std::string& body)> reasonOf);

  std::weak_ptr<WEProvider> parentProvider_;
};

}  // namespace WebEngine
