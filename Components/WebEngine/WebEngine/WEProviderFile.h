// The "file" provider: an upload saves the movie into the photo library; browsing, new folders
// and downloads work on the user's Documents folder. Object ids are absolute paths, and an id
// that does not lie inside that folder (once links and ".." are resolved) is refused.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"

namespace WebEngine {

class WEProviderFile : public WEProviderProtocol {
 public:
  explicit WEProviderFile(const std::shared_ptr<WEProvider>& parent);

  std::string getProviderName() override { return "file"; }
  WEProviderType getProviderType() override { return WEProviderTypeStorage; }
  WEAuthType getAuthType() override { return WEAuthTypeNone; }
  void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) override;
  std::vector<std::string> getMetadataKeys() override { return {WEMetadataFileName}; }
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string&) override { return std::nullopt; }
  WEMetadataValue getMetadataDefaultValueForKey(const std::string&) override { return std::string(); }
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string&) override { return std::nullopt; }

  void queueUpload(const std::shared_ptr<WEUpload>& upload) override;
  void cancelUpload(const std::shared_ptr<WEUpload>&) override {}
  void loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) override;
  void createFolder(const std::shared_ptr<WEFileObject>& folder, Completion completion) override;
  void queueDownload(const std::shared_ptr<WEDownload>& download) override;
  void cancelDownload(const std::shared_ptr<WEDownload>&) override {}

  // The root: the user's Documents folder.
  static std::string rootFolder();
  // Tests and the portal edition: where the root is (none: the platform's Documents path).
  static void SetRootFolderForTesting(std::function<std::string()> root);
  // The saved movie's address when the library does not name it otherwise.
  static constexpr const char* kLatestAssetURL = "last-asset://latest";
  static constexpr double kSaveDelay = 0.25;

 private:
  // The canonical path of `id` when it lies inside the root, else none.
  static std::optional<std::string> insideRoot(const std::string& id);
  std::weak_ptr<WEProvider> parentProvider_;
};

}  // namespace WebEngine
