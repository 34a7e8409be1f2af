// The social network ("Facebook"): an upload-only destination signed in with OAuth 2.0. The
// account's user name and name come from the Graph host; an upload is one multipart form POST to
// the video host, streamed from the file and sent chunked. Hosts: "hostWeb" (sign-in page),
// "hostGraph" (token and account) and "hostVideo" (uploads).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"

namespace WebEngine {

class WEMimeDocument;

class WEProviderFacebook : public WEProviderProtocol {
 public:
  WEProviderFacebook(const std::shared_ptr<WEProvider>& parent, const std::string& name);

  std::string getProviderName() override { return "Facebook"; }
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
  // The upload form: title, description, privacy, content type, then the movie as "video.mov".
  static std::shared_ptr<WEMimeDocument> uploadForm(const WEUpload& upload);

  static constexpr uint64_t kMaxUploadSize = 1000000000;
  static constexpr float kMaxDurationSeconds = 1200;
  // The upload's time-out, which then stays the facade's default for every later request.
  static constexpr double kUploadTimeout = 200000;

 private:
  std::string host(const char* key, const std::string& path) const;

  std::weak_ptr<WEProvider> parentProvider_;
  WEAppDictionary dictionary_;
};

}  // namespace WebEngine
