// The second video service ("Vimeo"): an upload-only destination signed in with OAuth 1.0a; every
// request is signed by the facade's authoriser. The account and its upload quota come from the
// REST calls of the API host; an upload runs as a chain: ticket, one streamed PUT of the file to
// the ticket's address, completion of the ticket, then title, description, tags and privacy of the
// new video, each step started by the success of the one before. Hosts: "hostAPI", and the
// upload hosts the ticket may name ("hostUpload", any further "host..." entry).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"

namespace WebEngine {

class WEProviderVimeo : public WEProviderProtocol {
 public:
  WEProviderVimeo(const std::shared_ptr<WEProvider>& parent, const std::string& name);

  std::string getProviderName() override { return "Vimeo"; }
  WEProviderType getProviderType() override { return WEProviderTypeUploadOnly; }
  WEAuthType getAuthType() override { return WEAuthTypeOAuth1; }
  std::string getOauth1TokenURL() override;
  std::string getOauth1AuthorizationURL() override;
  std::string getOAuth1AccessTokenURL() override;
  bool getOAuth1IgnoreDisplayName() override { return false; }
  std::vector<std::string> getAuthorizedHosts() override;

  void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) override;
  std::vector<std::string> getMetadataKeys() override;
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string& key) override;
  WEMetadataValue getMetadataDefaultValueForKey(const std::string& key) override;
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string& key) override;

  void queueUpload(const std::shared_ptr<WEUpload>& upload) override;
  void cancelUpload(const std::shared_ptr<WEUpload>& upload) override;

  // The service's error text: "err"."expl" of a JSON answer.
  static std::string getErrorReasonFromData(const std::string& body);
  // The address of one REST call: "<api>/api/rest/v2?format=json&method=<method>".
  std::string restURL(const std::string& method) const;

  void setTitleForUpload(const std::shared_ptr<WEUpload>& upload);
  void setDescriptionForUpload(const std::shared_ptr<WEUpload>& upload);
  void setTagsForUpload(const std::shared_ptr<WEUpload>& upload);
  void setPrivacyForUpload(const std::shared_ptr<WEUpload>& upload);

 private:
  using Step = std::function<void(const std::string& data)>;
  // One REST call of an upload's chain: stored as its fetch, logged with `label`; a failure
  // completes the upload, a success goes on to `next`.
  void uploadStep(const std::shared_ptr<WEUpload>& upload, const std::string& url, const std::string& label, Step next);
  void transfer(const std::shared_ptr<WEUpload>& upload, const std::string& address);
  void completeTicket(const std::shared_ptr<WEUpload>& upload);

  std::weak_ptr<WEProvider> parentProvider_;
  WEAppDictionary dictionary_;
};

}  // namespace WebEngine
