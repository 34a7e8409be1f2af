// The video-sharing service ("Youtube"): an upload-only destination signed in with OAuth 2.0.
// The account's e-mail address and the categories assignable in the user's region and language
// come from the API host; an upload opens a resumable session with the video's metadata and then
// sends the file to the session's address in chunks. Hosts: "hostOAuth" and "hostAPI".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"

namespace WebEngine {

class WEProviderYoutube : public WEProviderProtocol {
 public:
  WEProviderYoutube(const std::shared_ptr<WEProvider>& parent, const std::string& name);

  std::string getProviderName() override { return "Youtube"; }
  WEProviderType getProviderType() override { return WEProviderTypeUploadOnly; }
  WEAuthType getAuthType() override { return WEAuthTypeOAuth2; }
  std::string getOAuth2TokenURL() override;
  std::string getOAuth2AuthorizationURL() override;
  std::vector<std::string> getAuthorizedHosts() override;

  void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) override;
  std::vector<std::string> getMetadataKeys() override;
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string& key) override;
  WEMetadataValue getMetadataDefaultValueForKey(const std::string& key) override;
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string& key) override;

  void queueUpload(const std::shared_ptr<WEUpload>& upload) override;
  void cancelUpload(const std::shared_ptr<WEUpload>& upload) override;

  // The service's error text: "error"."message" of a JSON answer.
  static std::string getErrorReasonFromData(const std::string& body);
  // One two-hundredth of the file, never below 262,144 bytes.
  static uint64_t chunkSizeForFileSize(uint64_t fileSize);
  // The region as the category request sends it: lower case, "CN" asked as "HK".
  static std::string categoryRegion(const std::string& region);
  // The metadata object of the opening request, as compact JSON.
  static std::string uploadMetadataJSON(const WEMetadata& metadata);

  static constexpr uint64_t kMinimumChunkSize = 262144;
  static constexpr float kMaxDurationSeconds = 900;

 private:
  void startTransfer(const std::shared_ptr<WEUpload>& upload, const std::string& location);
  std::string api(const std::string& pathAndQuery) const;

  std::weak_ptr<WEProvider> parentProvider_;
  WEAppDictionary dictionary_;
  std::vector<std::string> categoryKeys_;
  std::vector<std::string> categoryDisplayNames_;
  const std::vector<std::string> privacyKeys_{"private", "public", "unlisted"};
  const std::vector<std::string> privacyDisplayNames_{"Private", "Public", "Unlisted"};
};

}  // namespace WebEngine
