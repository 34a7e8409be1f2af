// The web engine's facade: one service and one signed-in account. It creates the service's
// provider from the registry, runs the sign-in its authentication type needs (OAuth 1.0a or
// 2.0 in a page the app shows, or the provider's own login with the app's form), keeps the
// sign-in in the keychain, holds the user and passes everything else on to the provider.
// Main thread only; every delegate callback comes on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Net/Fetcher.h"
#include "Host/Net/OAuth.h"

namespace WebEngine {

// Held weakly; the object that shows the sign-in.
class WEAuthenticationDelegateProtocol {
 public:
  virtual ~WEAuthenticationDelegateProtocol() = default;
  virtual void webEngineLoadRequest(const Net::URLRequest& request) = 0;
  virtual void webEngineComplete(WEErrorRef error) = 0;
  virtual void presentLoginWithProviderName(const std::string& providerName) = 0;
};

class WEProvider : public std::enable_shared_from_this<WEProvider> {
 public:
  // The facade, also when creation failed: then it is not initialised and `error` (when given)
  // holds error 2 or 3.
  static std::shared_ptr<WEProvider> initWithProviderName(const std::string& name, WEAppDictionary appDictionary,
                                                          WEErrorRef* error = nullptr);
  WEProvider();
  ~WEProvider();
  WEProvider(const WEProvider&) = delete;
  WEProvider& operator=(const WEProvider&) = delete;

  // --- The registry, searched by exact name in its fixed order; "file" and "Other App" are built
  // in, the services' providers register themselves, tests add fakes.
  static const std::vector<std::string>& registryOrder();
  static void registerProvider(const std::string& name, WEProviderFactory factory);
  static void resetRegistryForTesting();

  // --- Sign-in.
  void authenticateWithDelegate(const std::shared_ptr<WEAuthenticationDelegateProtocol>& delegate);
  bool handleRedirectRequest(const Net::URLRequest& request);
  void completeLoginWithUserLogin(const std::string& login, const std::string& password, const std::optional<std::string>& optional);
  void cancelAuthentication();
  bool isAuthenticated() const { return isInitialized_ && isAuthorized_; }
  // Signs out and forgets the stored sign-in, the stored password included.
  void resetAuthentication();

  // --- Provider facts and the user.
  bool isInitialized() const { return isInitialized_; }
  WEProviderType getType() const;
  std::string providerName() const;
  WEAuthType authType() const { return authType_; }
  const std::string& keychainName() const { return keychainName_; }
  std::shared_ptr<WEUser> currentUser() const { return currentUser_; }
  void fillCurrentUser();
  WEProviderProtocol* internalProvider() const { return internalProvider_.get(); }

  // --- Pass-throughs.
  std::vector<std::string> getMetadataKeys();
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string& key);
  WEMetadataValue getMetadataDefaultValueForKey(const std::string& key);
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string& key);
  void loadFileObject(const std::shared_ptr<WEFileObject>& object, WEProviderProtocol::Completion completion);
  void loadThumbnail(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::shared_ptr<WEFileObject>& object,
                     WEProviderProtocol::Completion completion);
  void loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId,
                                WEProviderProtocol::Completion completion);
  void createFolder(const std::shared_ptr<WEFileObject>& folder, WEProviderProtocol::Completion completion);
  // `fileName` is the name the service is told, the file's final name while `path` is still a
  // partial one; the path's own last component when empty.
  std::shared_ptr<WEUpload> queueUploadWithFilePath(const std::string& path, const WEMetadata& metadata,
                                                    WEUpload::ProgressHandler progress,
                                                    WEUpload::CompletionHandler completion,
                                                    const std::string& fileName = "");
  void cancelUpload(const std::shared_ptr<WEUpload>& upload);
  std::shared_ptr<WEDownload> queueDownloadWithFileObject(const std::shared_ptr<WEFileObject>& object, const std::string& localFilePath,
                                                          WEDownload::ProgressHandler progress, WEDownload::CompletionHandler completion);
  void cancelDownload(const std::shared_ptr<WEDownload>& download);

  // --- Services for the providers.
  const std::shared_ptr<Net::FetcherService>& fetcherService() const { return fetcherService_; }
  const WEAppDictionary& appDictionary() const { return appDictionary_; }
  std::string appDictionaryValueForKey(const std::string& key) const { return WEAppDictionaryString(appDictionary_, key); }
  const std::string& region() const { return region_; }
  const std::string& language() const { return language_; }
  const std::string& locale() const { return locale_; }
  void setRegion(std::string value) { region_ = std::move(value); }
  void setLanguage(std::string value) { language_ = std::move(value); }
  void setLocale(std::string value) { locale_ = std::move(value); }
  std::shared_ptr<Net::OAuth2Authentication> oauth2Authentication() const { return oauth2Auth_; }
  std::shared_ptr<Net::OAuth1Authentication> oauth1Authentication() const { return oauth1Auth_; }

  // --- The facade's log: 0 errors, 1 failed sign-in, 2 steps, 3 fetch results, 4 details. The
  // HTTP trace is on above 3. Credentials and tokens in answer bodies are hidden.
  void setLogLevel(int level);
  int logLevel() const { return logLevel_; }
  void logWithLevel(int level, const std::string& text) const;
  void logError(WEErrorRef error, const std::string& description) const;
  void logFetchResult(const std::string& label, WEErrorRef error, const std::string& data) const;
  // Where the log goes (the system log by default).
  static void SetLogSink(std::function<void(int level, const std::string& text)> sink);
  // Deletes the web views' cookies of a host before a sign-in page (the app registers its store).
  static void SetCookieClearer(std::function<void(const std::string& host)> clearer);
  // The start of 2011: a device clock at or before it shows no sign-in page.
  static constexpr double kEarliestClock = 1293840000;

 private:
  void authenticateOAuth2();
  void authenticateOAuth1();
  void authenticateLogin();
  void signInDisplayRequest(const std::optional<Net::URLRequest>& request);
  void signInFinished(WEErrorRef error, const char* label);
  void oauth2Notification();
  void complete(WEErrorRef error);
  bool authorisedNow() const;
  void clearBrowserCookiesForURL(const std::string& url);
  Net::HostPolicy hostPolicy() const;

  bool isInitialized_ = false;
  bool isAuthorized_ = false;
  bool hasCalledComplete_ = false;
  bool hasDoneFinalRedirect_ = false;
  bool loginPending_ = false;
  WEAuthType authType_ = WEAuthTypeNone;
  std::unique_ptr<WEProviderProtocol> internalProvider_;
  std::string keychainName_;
  std::weak_ptr<WEAuthenticationDelegateProtocol> authDelegate_;
  std::shared_ptr<Net::OAuth2Authentication> oauth2Auth_;
  std::shared_ptr<Net::OAuth2SignIn> oauth2SignIn_;
  std::shared_ptr<Net::OAuth1Authentication> oauth1Auth_;
  std::shared_ptr<Net::OAuth1SignIn> oauth1SignIn_;
  Foundation::ScopedObserver refreshedObserver_;
  Foundation::ScopedObserver changedObserver_;
  int logLevel_ = 0;
  std::string region_, language_, locale_;
  std::shared_ptr<WEUser> currentUser_;
  WEAppDictionary appDictionary_;
  std::shared_ptr<Net::FetcherService> fetcherService_;
};

}  // namespace WebEngine
