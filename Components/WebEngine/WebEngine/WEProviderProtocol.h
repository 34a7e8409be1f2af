// The contract between the facade and the provider of one service. The nine required
// operations are pure; the optional ones answer "not supported" (error 4) unless a provider
// implements them, and the facade checks only the thumbnail ones.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEConstants.h"
#include "Components/WebEngine/WebEngine/WEDownload.h"
#include "Components/WebEngine/WebEngine/WEError.h"
#include "Components/WebEngine/WebEngine/WEFileObject.h"
#include "Components/WebEngine/WebEngine/WEFileThumbnail.h"
#include "Components/WebEngine/WebEngine/WEUpload.h"
#include "Components/WebEngine/WebEngine/WEUser.h"

namespace WebEngine {

class WEProvider;

class WEProviderProtocol {
 public:
  using Completion = std::function<void(WEErrorRef error)>;
  virtual ~WEProviderProtocol() = default;

  virtual std::string getProviderName() = 0;
  virtual WEProviderType getProviderType() = 0;
  virtual WEAuthType getAuthType() = 0;
  // Fills the user and calls the completion exactly once.
  virtual void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) = 0;
  virtual std::vector<std::string> getMetadataKeys() = 0;
  virtual std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string& key) = 0;
  virtual WEMetadataValue getMetadataDefaultValueForKey(const std::string& key) = 0;
  virtual std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string& key) = 0;

  virtual std::string getOauth1TokenURL() { return {}; }
  virtual std::string getOauth1AuthorizationURL() { return {}; }
  virtual std::string getOAuth1AccessTokenURL() { return {}; }
  virtual bool getOAuth1IgnoreDisplayName() { return false; }
  virtual std::string getOAuth2TokenURL() { return {}; }
  virtual std::string getOAuth2AuthorizationURL() { return {}; }
  // The service's configured addresses: the only ones the sign-in's authoriser signs requests to.
  virtual std::vector<std::string> getAuthorizedHosts() { return {}; }
  virtual void loginWithUserLogin(const std::string& login, const std::string& password, const std::optional<std::string>& optional,
                                  Completion completion) {
    completion(WEError::errorWithCode(WEErrorNotSupported));
  }
  virtual void loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) {
    completion(WEError::errorWithCode(WEErrorNotSupported));
  }
  virtual bool providesThumbnails() { return false; }
  virtual void loadThumbnail(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::shared_ptr<WEFileObject>& object,
                             Completion completion) {
    completion(WEError::errorWithCode(WEErrorNotSupported));
  }
  virtual void loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId,
                                        Completion completion) {
    completion(WEError::errorWithCode(WEErrorNotSupported));
  }
  virtual void createFolder(const std::shared_ptr<WEFileObject>& folder, Completion completion) {
    completion(WEError::errorWithCode(WEErrorNotSupported));
  }
  virtual void queueUpload(const std::shared_ptr<WEUpload>& upload) { upload->complete(std::nullopt, WEError::errorWithCode(WEErrorNotSupported)); }
  virtual void cancelUpload(const std::shared_ptr<WEUpload>& upload) {}
  virtual void queueDownload(const std::shared_ptr<WEDownload>& download) { download->complete(WEError::errorWithCode(WEErrorNotSupported)); }
  virtual void cancelDownload(const std::shared_ptr<WEDownload>& download) {}
};

// Makes the provider of a registry name; the provider keeps the facade only weakly.
using WEProviderFactory =
    std::function<std::unique_ptr<WEProviderProtocol>(const std::shared_ptr<WEProvider>& parentProvider, const std::string& name)>;

}  // namespace WebEngine
