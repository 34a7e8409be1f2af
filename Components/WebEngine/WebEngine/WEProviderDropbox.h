// The "Dropbox" provider: the file-sync service as browsable storage. Items are paths under a
// storage root ("defaultRoot", "dropbox" by default); uploads go in 1,000,000-byte chunks that the
// provider drives itself, resuming from the service's offset, then one commit. Its three hosts
// (sign-in page, API, content) are settings of the deployment: "hostWeb", "hostAPI", "hostContent".
#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <string>

#include "Components/WebEngine/WebEngine/WEStorageProvider.h"

namespace WebEngine {

class WEProviderDropbox : public WEStorageProvider {
 public:
  WEProviderDropbox(const std::shared_ptr<WEProvider>& parent);
  ~WEProviderDropbox() override;

  static constexpr const char* kHostWeb = "hostWeb";
  static constexpr const char* kHostAPI = "hostAPI";
  static constexpr const char* kHostContent = "hostContent";
  static constexpr size_t kChunkSize = 1000000;
  // A 400 that names the same offset this many times in a row ends the upload: the service
  // refuses the chunk and resending it would never end.
  static constexpr int kMaximumSameOffset = 3;

  std::string getProviderName() override { return "Dropbox"; }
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

  const std::string& defaultRoot() const { return defaultRoot_; }
  // The service's "error", else the HTTP client's own description.
  static std::string getErrorReasonFromData(const std::string& body, const Net::ErrorRef& error);
  // Fills `object` from a metadata answer, its "contents" as children.
  static void fillObject(WEFileObject& object, const nlohmann::json& answer);
  static std::string thumbnailSizeWord(int sizeClass);

 private:
  struct ChunkUpload;
  void uploadChunkFromFile(const std::shared_ptr<ChunkUpload>& state);
  void chunkEnded(const std::shared_ptr<ChunkUpload>& state, const std::string& body, const Net::ErrorRef& error, const std::string& url);
  void completeChunkUpload(const std::shared_ptr<ChunkUpload>& state);
  void scheduleChunk(const std::shared_ptr<ChunkUpload>& state);
  void finish(const std::shared_ptr<ChunkUpload>& state, const std::optional<WEResult>& result, WEErrorRef error);
  static void closeFile(ChunkUpload& state);

  std::string defaultRoot_;
  std::map<const WEUpload*, std::shared_ptr<ChunkUpload>> uploads_;
};

}  // namespace WebEngine
