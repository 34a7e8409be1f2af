// The "Box" provider: the cloud box service as browsable storage. OAuth 2.0 sign-in, the
// account, folder listings by item id (the root is "0"), thumbnails, new folders, uploads as one
// streamed multipart form and downloads with progress. Its three hosts (sign-in, API, upload)
// are settings of the deployment: "hostOAuth", "hostAPI", "hostUpload".
#pragma once

#include <memory>
#include <string>

#include "Components/WebEngine/WebEngine/WEStorageProvider.h"

namespace WebEngine {

class WEProviderBox : public WEStorageProvider {
 public:
  explicit WEProviderBox(const std::shared_ptr<WEProvider>& parent);

  static constexpr const char* kHostOAuth = "hostOAuth";
  static constexpr const char* kHostAPI = "hostAPI";
  static constexpr const char* kHostUpload = "hostUpload";
  static constexpr uint64_t kStreamChunkSize = 262144;

  std::string getProviderName() override { return "Box"; }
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

  // The service's "message" of a failed answer; empty when there is none.
  static std::string getErrorReasonFromData(const std::string& body);
  // The edge length asked for a thumbnail size class.
  static int thumbnailEdge(int sizeClass);
};

}  // namespace WebEngine
