// The "OneDrive" provider: the second online drive as browsable storage. The account with its
// quota, listings of an item and its files, pictures as thumbnails, new folders, an upload as
// one streamed PUT (after a token refresh) and downloads with progress. Its two hosts
// (sign-in, API) are settings of the deployment: "hostOAuth", "hostAPI".
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "Components/WebEngine/WebEngine/WEStorageProvider.h"

namespace WebEngine {

class WEProviderSkydrive : public WEStorageProvider {
 public:
  explicit WEProviderSkydrive(const std::shared_ptr<WEProvider>& parent);

  static constexpr const char* kHostOAuth = "hostOAuth";
  static constexpr const char* kHostAPI = "hostAPI";
  static constexpr const char* kRoot = "me/skydrive";
  static constexpr uint64_t kMaximumUploadSize = 100000000;
  static constexpr uint64_t kStreamChunkSize = 262144;

  std::string getProviderName() override { return "OneDrive"; }
  std::string getOAuth2TokenURL() override;
  std::string getOAuth2AuthorizationURL() override;

  void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) override;
  void loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) override;
  void loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId,
                                Completion completion) override;
  void createFolder(const std::shared_ptr<WEFileObject>& folder, Completion completion) override;
  void queueUpload(const std::shared_ptr<WEUpload>& upload) override;
  void cancelUpload(const std::shared_ptr<WEUpload>& upload) override;
  void queueDownload(const std::shared_ptr<WEDownload>& download) override;

  // The service's "error"."message", else the HTTP client's own description.
  static std::string getErrorReasonFromData(const std::string& body, const Net::ErrorRef& error);
  static void fillFileObject(WEFileObject& object, const nlohmann::json& answer);
  static std::string pictureType(int sizeClass);

 private:
  void sendUpload(const std::shared_ptr<WEUpload>& upload, const std::string& folder, const std::string& fileName);
};

}  // namespace WebEngine
