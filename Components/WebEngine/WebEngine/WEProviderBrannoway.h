// The school video portal ("Brannoway") and its sister portal ("Tovelund"): one API on two hosts,
// chosen by the provider's name, which a login may change. Sign-in is the portal's own login with
// user name and password; its token pair then goes with every request. Every request but
// thumbnails and media downloads is a multipart form POST signed with the MD5 of its sorted
// values and the shared key. The user's groups are folders beside a "User Media" folder of the
// user's own media. Hosts: "hostBrannoway" and "hostTovelund", each with the API under "/api".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"

namespace WebEngine {

class WEMimeDocument;

class WEProviderBrannoway : public WEProviderProtocol {
 public:
  using Parameters = std::map<std::string, std::string>;

  WEProviderBrannoway(const std::shared_ptr<WEProvider>& parent, const std::string& name);

  std::string getProviderName() override { return providerName_; }
  WEProviderType getProviderType() override { return WEProviderTypePortal; }
  WEAuthType getAuthType() override { return WEAuthTypeLogin; }
  std::vector<std::string> getAuthorizedHosts() override { return {}; }

  void loginWithUserLogin(const std::string& login, const std::string& password, const std::optional<std::string>& optional,
                          Completion completion) override;
  void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) override;
  std::vector<std::string> getMetadataKeys() override;
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string& key) override;
  WEMetadataValue getMetadataDefaultValueForKey(const std::string& key) override;
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string& key) override;

  void loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) override;
  bool providesThumbnails() override { return true; }
  void loadThumbnail(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::shared_ptr<WEFileObject>& object, Completion completion) override;
  void loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId, Completion completion) override;
  void queueUpload(const std::shared_ptr<WEUpload>& upload) override;
  void cancelUpload(const std::shared_ptr<WEUpload>& upload) override;
  void queueDownload(const std::shared_ptr<WEDownload>& download) override;
  void cancelDownload(const std::shared_ptr<WEDownload>& download) override;

  // The signed form: the parameters with "partner", "mode", "timestamp" (and, after the login,
  // "uid", "token", "token_secret"), and "key", the MD5 of their values in key order (case
  // ignored) followed by the shared key. Nothing of it is logged.
  std::shared_ptr<WEMimeDocument> prepareParameters(const Parameters& parameters, bool includeToken) const;
  // The signature of a complete parameter set (without "key").
  static std::string signature(const Parameters& parameters, const std::string& sharedKey);
  // Error 101 with the portal's text when the answer's "errors" is a non-empty list or an object.
  static WEErrorRef checkForErrorInResult(const std::string& body, const std::string& url);
  // The reason of a failed thumbnail or download: "err"."expl".
  static std::string getErrorReasonFromData(const std::string& body);
  static std::string md5HexString(const std::string& bytes);

  const std::string& baseURL() const { return baseURL_; }
  const std::vector<std::string>& channelKeys() const { return channelKeys_; }
  const std::vector<std::string>& groupKeys() const { return groupKeys_; }

  static constexpr int kPortalError = 101;
  static constexpr const char* kRootId = "root";
  static constexpr const char* kUserMediaId = "usermedia";
  static constexpr const char* kNoDescription = "ingen beskrivelse";

 private:
  using Answered = std::function<void(const std::string& data, WEErrorRef error)>;
  // Streams the signed form to the API root plus `path`; the answer's portal errors count as
  // failures. The login's answer carries its tokens and is not logged.
  std::shared_ptr<Net::Fetcher> send(const std::string& path, const std::shared_ptr<WEMimeDocument>& form, const std::string& label,
                                     bool logAnswer, std::function<void(float)> progress, Answered answered);
  void chooseHost();
  static void readListing(WEFileObject& object, const std::string& data);

  std::weak_ptr<WEProvider> parentProvider_;
  WEAppDictionary dictionary_;
  std::string providerName_;
  std::string baseURL_;
  std::string hostKey_;
  std::string userID_, userLogin_, userName_, userEmail_, token_, tokenSecret_;
  std::vector<std::string> channelKeys_, channelNames_, groupKeys_, groupNames_;
};

}  // namespace WebEngine
