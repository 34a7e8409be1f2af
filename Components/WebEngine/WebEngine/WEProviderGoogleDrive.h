// The "GoogleDrive" provider: the online drive as browsable storage. Listings are a chain of
// requests (the item, its parent, the child list, then each child in turn), thumbnails and
// downloads come from addresses in the service's answers, uploads are resumable in 256 KiB
// chunks. Its two hosts (sign-in, API) are settings of the deployment: "hostOAuth", "hostAPI";
// the sign-in's token goes to no other host, whatever an answer names.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "Components/WebEngine/WebEngine/WEStorageProvider.h"

namespace WebEngine {

class WEProviderGoogleDrive : public WEStorageProvider {
 public:
  explicit WEProviderGoogleDrive(const std::shared_ptr<WEProvider>& parent);

  static constexpr const char* kHostOAuth = "hostOAuth";
  static constexpr const char* kHostAPI = "hostAPI";
  static constexpr uint64_t kChunkSize = 262144;
  static constexpr const char* kFolderType = "application/vnd.google-apps.folder";

  std::string getProviderName() override { return "GoogleDrive"; }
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
  static void fillObject(WEFileObject& object, const nlohmann::json& answer, const std::string& parentName);
  // The thumbnail link for a size class: an image's "=s<n>" link asks for 640, 1024 or 2048.
  static std::string thumbnailLink(const std::string& link, const std::string& mimeType, int sizeClass);
  // Where an item's content is fetched: its download address, else its PDF export, else the
  // last export; empty when it has none.
  static std::string contentAddress(const nlohmann::json& answer);

 private:
  // One listing: its own position in its own folder, so listings started together never mix.
  struct Listing;
  void loadChildrenForFileObject(const std::shared_ptr<Listing>& listing);
  void loadChildForFileObject(const std::shared_ptr<Listing>& listing);
  struct ResumableUpload;
  void startTransfer(const std::shared_ptr<ResumableUpload>& state, const std::string& location);
  void deleteSession(const std::shared_ptr<ResumableUpload>& state);

  std::map<const WEUpload*, std::shared_ptr<ResumableUpload>> uploads_;
};

}  // namespace WebEngine
