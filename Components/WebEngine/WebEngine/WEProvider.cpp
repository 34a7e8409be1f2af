// The web provider facade.
#include "Components/WebEngine/WebEngine/WEProvider.h"

#include <syslog.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEKeychainHelper.h"
#include "Components/WebEngine/WebEngine/WEProviderBrannoway.h"
#include "Components/WebEngine/WebEngine/WEProviderFacebook.h"
#include "Components/WebEngine/WebEngine/WEProviderFile.h"
#include "Components/WebEngine/WebEngine/WEProviderOtherApp.h"
#include "Components/WebEngine/WebEngine/WEProviderVimeo.h"
#include "Components/WebEngine/WebEngine/WEProviderYoutube.h"
#include "Components/WebEngine/WebEngine/WEStorageProviders.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Locale.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Keychain/Keychain.h"
#include "Host/Net/Trace.h"
#include "Host/Net/URL.h"

namespace WebEngine {
namespace {

// Puts one facade in front of interchangeable providers. initWithProviderName picks a factory from
// the registry, creates the internal provider and checks the settings its sign-in kind needs.
// authenticateWithDelegate then branches on authType_; each successful path sets isAuthorized_ and
// ends in fillCurrentUser, whose answer reaches the delegate through complete. hasCalledComplete_
// and loginPending_ hold back late or repeated answers, while keychainName_ names the stored
// credentials for reading, saving and reset. Folder, thumbnail, upload and download calls are
// passed on to the internal provider.
constexpr const char* kOAuthAccount = "OAuth";

// Handing out a reference lets SetLogSink assign the same object that logWithLevel calls. While it
// is empty, text goes to the system log.
std::function<void(int, const std::string&)>& LogSink() {
  static std::function<void(int, const std::string&)> sink;
  return sink;
}

// While this is empty, clearBrowserCookiesForURL does nothing.
std::function<void(const std::string&)>& CookieClearer() {
  static std::function<void(const std::string&)> clearer;
  return clearer;
}

// Fits provider classes whose constructor takes the facade and the name.
template <typename Provider>
WEProviderFactory Make() {
  return [](const std::shared_ptr<WEProvider>& parent, const std::string& name) { return std::make_unique<Provider>(parent, name); };
}

// The sharing services and the portal, beside the built-in local ones.
void AddSharingProviders(std::map<std::string, WEProviderFactory>& providers) {
  providers["Youtube"] = Make<WEProviderYoutube>();
  providers["Facebook"] = Make<WEProviderFacebook>();
  providers["Vimeo"] = Make<WEProviderVimeo>();
  providers["Brannoway"] = Make<WEProviderBrannoway>();
  // This name shares its class with the entry above; the name passed by the factory is what
  // differs.
  providers["Tovelund"] = Make<WEProviderBrannoway>();
}

std::map<std::string, WEProviderFactory> BuiltInProviders() {
  // These two constructors take only the facade, so Make does not fit them and they get lambdas of
  // their own.
  std::map<std::string, WEProviderFactory> providers = {
      {"file", [](const std::shared_ptr<WEProvider>& parent, const std::string&) { return std::make_unique<WEProviderFile>(parent); }},
      {"Other App", [](const std::shared_ptr<WEProvider>& parent, const std::string&) { return std::make_unique<WEProviderOtherApp>(parent); }}};
  AddSharingProviders(providers);
  AddStorageProviders(providers);
  return providers;
}

std::map<std::string, WEProviderFactory>& Registry() {
  // Filled with the built-in providers on first use; after that, registerProvider can replace
  // single entries and the reset puts the whole set back.
  static std::map<std::string, WEProviderFactory> registry = BuiltInProviders();
  return registry;
}

// Hides the values of secret-looking fields of JSON or form answers before they are logged.
void RedactJSON(nlohmann::json& value) {
  if (value.is_object()) {
    for (auto& [key, item] : value.items()) {
      // A plain value under a secret name is replaced whatever its type. Objects and arrays are
      // walked instead, so their fields are judged by their own names at every depth.
      if (Net::IsSecretName(key) && !item.is_object() && !item.is_array()) {
        item = "<hidden>";
      } else {
        RedactJSON(item);
      }
    }
  } else if (value.is_array()) {
    for (auto& item : value) RedactJSON(item);
  }
}

std::string RedactedBody(const std::string& body) {
  // With exceptions switched off, text that is not JSON comes back as a discarded value and falls
  // through to the form test, as does a lone number or string.
  nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_discarded() && (json.is_object() || json.is_array())) {
    RedactJSON(json);
    return json.dump();
  }
  // "a=1&b=2" is taken for a form, while a sentence or a page of markup is not, because it
  // contains a space, a line break or "<". Such text is returned unchanged.
  if (body.find('=') != std::string::npos && body.find_first_of(" \n<") == std::string::npos) {
    Net::Parameters form = Net::FormDecode(body);
    for (auto& [name, value] : form) {
      if (Net::IsSecretName(name)) value = "<hidden>";
    }
    return Net::FormEncode(form);
  }
  return body;
}

std::string ErrorText(const WEErrorRef& error) { return error ? error->text() : "(null)"; }

}  // namespace

// --- Registry

const std::vector<std::string>& WEProvider::registryOrder() {
  // initWithProviderName accepts only names in this list, so a new provider needs an entry here as
  // well as in the registry.
  static const std::vector<std::string> order = {"file",    "Youtube",     "Facebook", "Box",       "Vimeo",    "Dropbox",
                                                 "GoogleDrive", "OneDrive", "Brannoway", "Tovelund", "Other App"};
  return order;
}

// An existing entry of the same name is replaced; facades created earlier keep the provider they
// have.
void WEProvider::registerProvider(const std::string& name, WEProviderFactory factory) { Registry()[name] = std::move(factory); }

void WEProvider::resetRegistryForTesting() { Registry() = BuiltInProviders(); }

void WEProvider::SetLogSink(std::function<void(int, const std::string&)> sink) { LogSink() = std::move(sink); }

void WEProvider::SetCookieClearer(std::function<void(const std::string&)> clearer) { CookieClearer() = std::move(clearer); }

// --- Creation

WEProvider::WEProvider() = default;

WEProvider::~WEProvider() {
  // The observers are registered for the address of oauth2Auth_, so they go before the members are
  // destroyed.
  refreshedObserver_.reset();
  changedObserver_.reset();
}

// A facade is returned even when set-up fails. Callers learn of the failure from the error slot,
// and later calls from isInitialized_.
std::shared_ptr<WEProvider> WEProvider::initWithProviderName(const std::string& name, WEAppDictionary appDictionary, WEErrorRef* errorSlot) {
  auto facade = std::make_shared<WEProvider>();
  // The dictionary holds client secrets: only its keys are logged.
  std::string keys;
  // This has to run before the dictionary is moved into the facade below.
  for (const auto& [key, value] : appDictionary) keys += (keys.empty() ? "" : ", ") + key;
  facade->logWithLevel(2, "WEProvider::initWithProviderName:" + name + " andAppDictionary:{" + keys + "}");
  if (errorSlot) *errorSlot = nullptr;
  facade->appDictionary_ = std::move(appDictionary);
  facade->fetcherService_ = Net::FetcherService::Create();
  // Fetch logging stays off until setLogLevel is called with a level above 3.
  facade->fetcherService_->setLoggingEnabled(false);
  facade->fetcherService_->setShouldCacheETaggedData(true);
  facade->fetcherService_->setShouldRememberETags(true);

  Foundation::Locale current = Foundation::Locale::Current();
  facade->locale_ = current.Identifier();
  facade->language_ = current.Language();
  // An identifier such as "zh_Hans_CN" sets the language to "zh-CN", whatever form the language
  // itself came in.
  if (facade->language_ == "zh-Hans" || facade->locale_.rfind("zh_Hans", 0) == 0 || facade->locale_.rfind("zh-Hans", 0) == 0) {
    facade->language_ = "zh-CN";
  }
  size_t underscore = facade->locale_.find_first_of("_-");
  facade->region_ = underscore == std::string::npos ? "" : facade->locale_.substr(underscore + 1, 2);

  WEErrorRef error;
  for (const auto& candidate : registryOrder()) {
    if (candidate != name) continue;
    auto found = Registry().find(candidate);
    // The provider is constructed with a facade that already has its settings, fetcher service,
    // language and region. authType_ and keychainName_ are not set yet, so a constructor must not
    // depend on them.
    if (found != Registry().end() && found->second) facade->internalProvider_ = found->second(facade, name);
    break;
  }
  // Reached for a name outside the order list, a name without a registry entry, or a factory that
  // is empty or returns null.
  if (!facade->internalProvider_) {
    error = WEError::errorWithCode(WEErrorNotInitialized, "WEProvider not created");
  } else {
    facade->authType_ = facade->internalProvider_->getAuthType();
    auto has = [&](const char* key) { return !facade->appDictionaryValueForKey(key).empty(); };
    // The range test relies on the OAuth and login kinds being numbered in sequence. A provider
    // without sign-in skips these checks and gets no keychainName_.
    if (facade->authType_ >= WEAuthTypeOAuth1 && facade->authType_ <= WEAuthTypeLogin) {
      // Later checks overwrite this error, so with both the app name and the OAuth2 client ID
      // missing, the caller sees "missing WEKeyOAuth2 values".
      if (!has(WEKeyAppName)) error = WEError::errorWithCode(WEErrorMissingParameter, "missing WEKeyAppName");
      if (facade->authType_ == WEAuthTypeOAuth1 && (!has(WEKeyOAuth1ConsumerKey) || !has(WEKeyOAuth1ConsumerSecret))) {
        error = WEError::errorWithCode(WEErrorMissingParameter, "missing WEKeyOAuth1ConsumerKey");
      }
      if (facade->authType_ == WEAuthTypeOAuth2 && (!has(WEKeyOAuth2ClientID) || !has(WEKeyOAuth2ClientSecret))) {
        error = WEError::errorWithCode(WEErrorMissingParameter, "missing WEKeyOAuth2 values");
      }
      if (facade->authType_ == WEAuthTypeLogin && (!has(WEKeyCustomPartner) || !has(WEKeyCustomSharedKey))) {
        error = WEError::errorWithCode(WEErrorMissingParameter, "missing Login values");
      }
      // App name "A" and provider name "B" give "A: B". Changing this format would cut users off
      // from credentials stored under the old name.
      if (!error) facade->keychainName_ = facade->appDictionaryValueForKey(WEKeyAppName) + ": " + facade->providerName();
    }
  }
  facade->isInitialized_ = error == nullptr;
  if (errorSlot) *errorSlot = error;
  facade->logWithLevel(2, std::string("WEProvider::initWithProviderName - finished (") + (facade->isInitialized_ ? "initialized" : "failed") + ")");
  return facade;
}

WEProviderType WEProvider::getType() const { return internalProvider_ ? internalProvider_->getProviderType() : WEProviderTypeNone; }

std::string WEProvider::providerName() const { return internalProvider_ ? internalProvider_->getProviderName() : std::string(); }

Net::HostPolicy WEProvider::hostPolicy() const {
  Net::HostPolicy policy;
  if (internalProvider_) {
    // Without an internal provider the policy is returned with no hosts added.
    for (const auto& host : internalProvider_->getAuthorizedHosts()) policy.addAllowedHostsOf(host);
  }
  return policy;
}

// --- Sign-in

void WEProvider::complete(WEErrorRef error) {
  // The delegate is held weakly: if it is gone, the result is dropped. A null error means success.
  // This method does not set hasCalledComplete_, so callers that need the guard set it themselves.
  if (auto delegate = authDelegate_.lock()) delegate->webEngineComplete(error);
}

void WEProvider::authenticateWithDelegate(const std::shared_ptr<WEAuthenticationDelegateProtocol>& delegate) {
  logWithLevel(2, "WEProvider::authenticateWithDelegate - start");
  authDelegate_ = delegate;
  // Clearing both flags lets a new attempt report its result after an earlier one was finished or
  // cancelled.
  hasCalledComplete_ = false;
  loginPending_ = false;
  if (!isInitialized_) {
    logWithLevel(0, "- Error, provider not initialized");
    complete(WEError::errorWithCode(WEErrorNotInitialized));
    return;
  }
  switch (authType_) {
    case WEAuthTypeNone:
      // No sign-in is needed here, but the flag must be set because fillCurrentUser returns early
      // without it.
      isAuthorized_ = true;
      fillCurrentUser();
      break;
    case WEAuthTypeOAuth1:
      authenticateOAuth1();
      break;
    case WEAuthTypeOAuth2:
      authenticateOAuth2();
      break;
    case WEAuthTypeLogin:
      authenticateLogin();
      break;
  }
}

void WEProvider::clearBrowserCookiesForURL(const std::string& url) {
  std::optional<Net::URL> parsed = Net::URL::Parse(url);
  // Nothing happens for an address that cannot be parsed. The clearer receives the host only, not
  // the path or query.
  if (parsed && CookieClearer()) CookieClearer()(parsed->host);
}

// Sets up the authorization object, then tries the tokens kept in the keychain, and opens a web
// sign-in only when those are absent or cannot authorize.
void WEProvider::authenticateOAuth2() {
  oauth2Auth_ = std::make_shared<Net::OAuth2Authentication>();
  oauth2Auth_->serviceProvider = providerName();
  oauth2Auth_->tokenURL = internalProvider_->getOAuth2TokenURL();
  oauth2Auth_->redirectURI = appDictionaryValueForKey(WEKeyOAuth2Redirect);
  oauth2Auth_->clientID = appDictionaryValueForKey(WEKeyOAuth2ClientID);
  oauth2Auth_->clientSecret = appDictionaryValueForKey(WEKeyOAuth2ClientSecret);
  oauth2Auth_->hosts = hostPolicy();
  // Token requests get a service of their own because fetcherService_ has this very object as its
  // authorizer. The certificate file is carried over so that both services use the same one.
  auto tokens = Net::FetcherService::Create();
  tokens->setCertificateAuthorityFile(fetcherService_->certificateAuthorityFile());
  oauth2Auth_->setTokenService(tokens);
  fetcherService_->setAuthorizer(oauth2Auth_);

  auto& center = Foundation::NotificationCenter::Default();
  // The facade owns the observers and the sign-in object, so a strong pointer in their callbacks
  // would form a cycle and keep it alive for good.
  std::weak_ptr<WEProvider> weak = weak_from_this();
  auto observer = [weak](const Foundation::Notification&) {
    if (auto self = weak.lock()) self->oauth2Notification();
  };
  // Both observers are in place before the stored tokens are loaded, so a token refreshed in a
  // restored session is saved as well. They listen to this authorization object alone, and
  // assigning them replaces those of an earlier attempt.
  refreshedObserver_ = Foundation::ScopedObserver(center, center.AddObserver(Net::kOAuth2AccessTokenRefreshed, oauth2Auth_.get(), observer));
  changedObserver_ = Foundation::ScopedObserver(center, center.AddObserver(Net::kOAuth2RefreshTokenChanged, oauth2Auth_.get(), observer));

  if (auto stored = WEKeychainHelper::passwordForService(keychainName_, kOAuthAccount)) {
    oauth2Auth_->setKeysForPersistenceResponseString(*stored);
    // A stored text may exist and still not be enough to authorize; the code then goes on to the
    // web sign-in.
    if (oauth2Auth_->canAuthorize()) {
      logWithLevel(2, "- OAuth2 authorized from data stored in keychain");
      fetcherService_->setAuthorizer(oauth2Auth_);
      isAuthorized_ = true;
      fillCurrentUser();
      return;
    }
  }
  // The scope is set only on this path, after the stored tokens have turned out to be of no use.
  oauth2Auth_->scope = appDictionaryValueForKey(WEKeyOAuth2Scope);
  std::string authorizationURL = internalProvider_->getOAuth2AuthorizationURL();
  oauth2SignIn_ = std::make_shared<Net::OAuth2SignIn>(
      oauth2Auth_, authorizationURL,
      [weak](const std::optional<Net::URLRequest>& request) {
        if (auto self = weak.lock()) self->signInDisplayRequest(request);
      },
      [weak](const std::shared_ptr<Net::OAuth2Authentication>&, WEErrorRef error) {
        if (auto self = weak.lock()) self->signInFinished(error, "oauth2SignIn");
      });
  clearBrowserCookiesForURL(authorizationURL);
  if (!oauth2SignIn_->startSigningIn()) {
    complete(WEError::errorWithCode(WEErrorSignInFailed, {}, authorizationURL));
    // With the flag set, a later signInFinished from this attempt returns without reporting again.
    hasCalledComplete_ = true;
  }
}

// Follows the same course as OAuth2, with stored keys first and a web sign-in second, but
// registers no observers: the keys are saved once, in signInFinished.
void WEProvider::authenticateOAuth1() {
  oauth1Auth_ = std::make_shared<Net::OAuth1Authentication>();
  oauth1Auth_->signatureMethod = "HMAC-SHA1";
  oauth1Auth_->consumerKey = appDictionaryValueForKey(WEKeyOAuth1ConsumerKey);
  oauth1Auth_->privateKey = appDictionaryValueForKey(WEKeyOAuth1ConsumerSecret);
  oauth1Auth_->callback = appDictionaryValueForKey(WEKeyOAuth1Redirect);
  oauth1Auth_->scope = appDictionaryValueForKey(WEKeyOAuth1Scope);
  oauth1Auth_->shouldIgnoreDisplayName = true;
  oauth1Auth_->hosts = hostPolicy();
  fetcherService_->setAuthorizer(oauth1Auth_);
  if (auto stored = WEKeychainHelper::passwordForService(keychainName_, kOAuthAccount)) {
    oauth1Auth_->setKeysForPersistenceResponseString(*stored);
    if (oauth1Auth_->canAuthorize()) {
      logWithLevel(2, "- OAuth1 authorized from data stored in keychain");
      fetcherService_->setAuthorizer(oauth1Auth_);
      isAuthorized_ = true;
      fillCurrentUser();
      return;
    }
  }
  std::weak_ptr<WEProvider> weak = weak_from_this();
  std::string requestTokenURL = internalProvider_->getOauth1TokenURL();
  std::string authorizeURL = internalProvider_->getOauth1AuthorizationURL();
  oauth1SignIn_ = std::make_shared<Net::OAuth1SignIn>(
      oauth1Auth_, requestTokenURL, authorizeURL, internalProvider_->getOAuth1AccessTokenURL(),
      [weak](const std::optional<Net::URLRequest>& request) {
        if (auto self = weak.lock()) self->signInDisplayRequest(request);
      },
      [weak](const std::shared_ptr<Net::OAuth1Authentication>&, WEErrorRef error) {
        if (auto self = weak.lock()) self->signInFinished(error, "oauth1SignIn");
      });
  // The sign-in runs over a service without an authorizer, since fetcherService_ already has
  // oauth1Auth_ attached; only the certificate file is shared.
  auto plain = Net::FetcherService::Create();
  plain->setCertificateAuthorityFile(fetcherService_->certificateAuthorityFile());
  oauth1SignIn_->setService(plain);
  clearBrowserCookiesForURL(authorizeURL);
  if (!oauth1SignIn_->startSigningIn()) {
    complete(WEError::errorWithCode(WEErrorSignInFailed, {}, requestTokenURL));
    hasCalledComplete_ = true;
  }
}

void WEProvider::signInDisplayRequest(const std::optional<Net::URLRequest>& request) {
  if (!request) return;  // the client closing its page
  // A device clock at or before kEarliestClock stops the sign-in: the page is not passed to the
  // delegate and WEErrorClockWrong is reported instead.
  if (Net::WallClockNow() > kEarliestClock) {
    if (auto delegate = authDelegate_.lock()) delegate->webEngineLoadRequest(*request);
    return;
  }
  if (hasCalledComplete_) return;
  // The flag goes up before the delegate is called, so further display requests or a finish
  // callback in the same attempt stay silent.
  hasCalledComplete_ = true;
  complete(WEError::errorWithCode(WEErrorClockWrong, {}, request->url));
}

// Both OAuth kinds end here, with one of four outcomes: cancelled, failed with an error,
// authorized, or finished without an error but still unable to authorize.
void WEProvider::signInFinished(WEErrorRef error, const char* label) {
  if (hasCalledComplete_) return;
  hasCalledComplete_ = true;
  // The domain is compared along with the code because equal numbers can occur in other domains. A
  // closed window reaches the delegate as WEErrorCancelled and is not logged as an error.
  if (error && error->domain == Net::kOAuthDomain && error->code == Net::kOAuthWindowClosed) {
    complete(WEError::errorWithCode(WEErrorCancelled));
    return;
  }
  if (error) {
    logError(error, std::string(label) + " error");
    complete(error);
    return;
  }
  if (authorisedNow()) {
    // This text is what the next authenticateWithDelegate reads back from the keychain, where it
    // lets the user skip the web page.
    std::string persistence = authType_ == WEAuthTypeOAuth2 ? oauth2Auth_->persistenceResponseString() : oauth1Auth_->persistenceResponseString();
    WEKeychainHelper::setPassword(persistence, keychainName_, Keychain::kAccessibleAfterFirstUnlockThisDeviceOnly, kOAuthAccount);
    isAuthorized_ = true;
    fillCurrentUser();
    return;
  }
  // Removing the stored item keeps the next attempt from starting with the same unusable data.
  WEKeychainHelper::removePasswordForService(keychainName_, kOAuthAccount);
  logWithLevel(1, std::string(label) + " authentication failed");
  complete(WEError::errorWithCode(WEErrorSignInFailed));
}

bool WEProvider::authorisedNow() const {
  if (authType_ == WEAuthTypeOAuth2) return oauth2Auth_ && oauth2Auth_->canAuthorize();
  if (authType_ == WEAuthTypeOAuth1) return oauth1Auth_ && oauth1Auth_->canAuthorize();
  // The other two kinds do not sign in through signInFinished, so for them the answer is simply
  // no.
  return false;
}

void WEProvider::oauth2Notification() {
  if (!oauth2Auth_) return;
  // Runs after a token refresh or change and overwrites the keychain copy, so the next start does
  // not load outdated tokens.
  WEKeychainHelper::setPassword(oauth2Auth_->persistenceResponseString(), keychainName_, Keychain::kAccessibleAfterFirstUnlockThisDeviceOnly,
                                kOAuthAccount);
}

bool WEProvider::handleRedirectRequest(const Net::URLRequest& request) {
  // After one redirect has been taken, further requests are not offered to the sign-in object.
  if (hasDoneFinalRedirect_) return true;
  bool taken = false;
  if (authType_ == WEAuthTypeOAuth2 && oauth2SignIn_) taken = oauth2SignIn_->requestRedirectedToRequest(request);
  if (authType_ == WEAuthTypeOAuth1 && oauth1SignIn_) taken = oauth1SignIn_->requestRedirectedToRequest(request);
  if (authType_ == WEAuthTypeOAuth1 || authType_ == WEAuthTypeOAuth2) {
    hasDoneFinalRedirect_ = taken;
    // False means that the sign-in object took the request as its own; true means that it did not.
    // Requests for the kinds without OAuth get true as well.
    return !taken;
  }
  return true;
}

void WEProvider::authenticateLogin() {
  keychainName_ = appDictionaryValueForKey(WEKeyAppName) + ": " + providerName();
  auto& defaults = Foundation::UserDefaults::Standard();
  // The login name lives in the user defaults under keychainName_, and the password in the
  // keychain with that login as its account. Both are needed to sign in without asking.
  std::string login = defaults.GetString(keychainName_);
  std::string optional = defaults.GetString(providerName() + "-optionalString");
  std::optional<std::string> password = login.empty() ? std::nullopt : WEKeychainHelper::passwordForService(keychainName_, login);
  if (login.empty() || !password) {
    // The attempt stays open here: the delegate shows its form and answers through
    // completeLoginWithUserLogin.
    if (auto delegate = authDelegate_.lock()) delegate->presentLoginWithProviderName(providerName());
    return;
  }
  std::weak_ptr<WEProvider> weak = weak_from_this();
  // An empty stored text is passed as no value, since the defaults lookup result is only tested
  // for being empty.
  internalProvider_->loginWithUserLogin(login, *password, optional.empty() ? std::nullopt : std::optional<std::string>(optional),
                                        [weak](WEErrorRef error) {
                                          auto self = weak.lock();
                                          if (!self) return;
                                          if (error) {
                                            self->logError(error, "login with userid stored userid failed, displaying UI");
                                            // A refused stored password does not end the attempt.
                                            // complete is not called; the user gets the form and
                                            // can type a new one.
                                            if (auto delegate = self->authDelegate_.lock()) delegate->presentLoginWithProviderName(self->providerName());
                                            return;
                                          }
                                          self->logWithLevel(2, "WEProvider::authenticateLogin - finished");
                                          self->isAuthorized_ = true;
                                          self->fillCurrentUser();
                                        });
}

void WEProvider::completeLoginWithUserLogin(const std::string& login, const std::string& password, const std::optional<std::string>& optional) {
  logWithLevel(2, "WEProvider::completeLoginWithUserIDandPassword - start");
  // Ignores a second submission while the first is unanswered, and any submission after the
  // attempt has been reported or cancelled.
  if (!isInitialized_ || hasCalledComplete_ || loginPending_) return;
  loginPending_ = true;
  std::weak_ptr<WEProvider> weak = weak_from_this();
  // Login, password and optional text are captured by value because the answer may arrive after
  // the caller's strings are gone.
  internalProvider_->loginWithUserLogin(login, password, optional, [weak, login, password, optional](WEErrorRef error) {
    auto self = weak.lock();
    if (!self) return;
    self->loginPending_ = false;
    if (self->hasCalledComplete_) return;  // cancelled meanwhile
    // This is set for failures too, so after a refused password another submission is ignored
    // until authenticateWithDelegate starts a new attempt.
    self->hasCalledComplete_ = true;
    if (error) {
      self->logError(error, "userid/password sign in error");
      self->complete(error);
      return;
    }
    self->logWithLevel(2, "WEProvider::completeLoginWithUserIDandPassword - finished");
    auto& defaults = Foundation::UserDefaults::Standard();
    // Credentials are written only once the provider has accepted them, so a mistyped login does
    // not replace a stored one.
    defaults.SetString(self->keychainName_, login);
    if (optional) {
      defaults.SetString(self->providerName() + "-optionalString", *optional);
    } else {
      // Otherwise authenticateLogin would combine the new login with the optional text of an
      // earlier one.
      defaults.Remove(self->providerName() + "-optionalString");
    }
    WEKeychainHelper::setPassword(password, self->keychainName_, Keychain::kAccessibleAfterFirstUnlockThisDeviceOnly, login);
    self->isAuthorized_ = true;
    self->fillCurrentUser();
  });
}

void WEProvider::cancelAuthentication() {
  logWithLevel(2, "WEProvider::cancelAuthentication");
  // OAuth cancellation goes through the sign-in object; when that answers with kOAuthWindowClosed,
  // signInFinished reports WEErrorCancelled.
  if (authType_ == WEAuthTypeOAuth2 && oauth2SignIn_) oauth2SignIn_->windowWasClosed();
  if (authType_ == WEAuthTypeOAuth1 && oauth1SignIn_) oauth1SignIn_->windowWasClosed();
  if (authType_ == WEAuthTypeLogin) {
    hasCalledComplete_ = true;  // a login answer arriving later is not reported
    // A login has no sign-in object, so the cancellation is posted from here. The block holds only
    // the delegate, weakly, and therefore still works when the facade is released before it runs.
    std::weak_ptr<WEAuthenticationDelegateProtocol> delegate = authDelegate_;
    Dispatch::MainQueue().Async([delegate] {
      if (auto target = delegate.lock()) target->webEngineComplete(WEError::errorWithCode(WEErrorCancelled));
    });
  }
}

void WEProvider::resetAuthentication() {
  logWithLevel(2, "WEProvider::resetAuthentication");
  if (!isInitialized_) return;
  if (authType_ == WEAuthTypeOAuth1 || authType_ == WEAuthTypeOAuth2) {
    // Either pointer may be null: each is created only when a sign-in of its kind starts. The
    // keychain item is removed in any case.
    if (oauth2Auth_) oauth2Auth_->reset();
    if (oauth1Auth_) oauth1Auth_->reset();
    WEKeychainHelper::removePasswordForService(keychainName_, kOAuthAccount);
  } else if (authType_ == WEAuthTypeLogin) {
    auto& defaults = Foundation::UserDefaults::Standard();
    // The login must be read before its entry is removed below, because it is the account name
    // under which the password is found.
    std::string login = defaults.GetString(keychainName_);
    // The password goes with the login: a shared device keeps no earlier user's password.
    if (!login.empty()) WEKeychainHelper::removePasswordForService(keychainName_, login);
    defaults.Remove(keychainName_);
  }
  // Detaching the authorizer keeps later fetches from using the credentials of the user who has
  // just signed out.
  fetcherService_->setAuthorizer(nullptr);
  isAuthorized_ = false;
  currentUser_.reset();
}

void WEProvider::fillCurrentUser() {
  logWithLevel(2, "WEProvider::fillCurrentUser - start");
  // Callers must set isAuthorized_ first; otherwise this returns without telling the delegate
  // anything.
  if (!isInitialized_ || !isAuthorized_) return;
  // A new object for each sign-in keeps details of an earlier user from showing through. The
  // provider fills it in place.
  currentUser_ = std::make_shared<WEUser>();
  std::weak_ptr<WEProvider> weak = weak_from_this();
  internalProvider_->fillUser(currentUser_, [weak](WEErrorRef error) {
    auto self = weak.lock();
    if (!self) return;
    self->logWithLevel(2, "WEProvider::fillCurrentUser - finished");
    // An error here means that the user's details could not be loaded; isAuthorized_ stays true.
    self->complete(error);
  });
}

// --- Pass-throughs

std::vector<std::string> WEProvider::getMetadataKeys() { return internalProvider_ ? internalProvider_->getMetadataKeys() : std::vector<std::string>(); }

std::optional<std::vector<std::string>> WEProvider::getMetadataValuesForKey(const std::string& key) {
  // Without an internal provider the metadata calls answer with an empty list, no value or an
  // empty text, so callers need no check of their own.
  return internalProvider_ ? internalProvider_->getMetadataValuesForKey(key) : std::nullopt;
}

WEMetadataValue WEProvider::getMetadataDefaultValueForKey(const std::string& key) {
  return internalProvider_ ? internalProvider_->getMetadataDefaultValueForKey(key) : WEMetadataValue(std::string());
}

std::optional<std::vector<std::string>> WEProvider::getMetadataDisplayNamesForKey(const std::string& key) {
  return internalProvider_ ? internalProvider_->getMetadataDisplayNamesForKey(key) : std::nullopt;
}

void WEProvider::loadFileObject(const std::shared_ptr<WEFileObject>& object, WEProviderProtocol::Completion completion) {
  if (internalProvider_) internalProvider_->loadFileObject(object, std::move(completion));
}

void WEProvider::loadThumbnail(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::shared_ptr<WEFileObject>& object,
                               WEProviderProtocol::Completion completion) {
  if (!internalProvider_) return;
  // Providers that lack thumbnails are answered here, before loadThumbnail returns, so the
  // completion must cope with being called at once.
  if (!internalProvider_->providesThumbnails()) {
    completion(WEError::errorWithCode(WEErrorNotSupported, providerName() + " cannot provide thumbnails"));
    return;
  }
  internalProvider_->loadThumbnail(thumbnail, object, std::move(completion));
}

void WEProvider::loadThumbnailForObjectId(const std::shared_ptr<WEFileThumbnail>& thumbnail, const std::string& objectId,
                                          WEProviderProtocol::Completion completion) {
  if (!internalProvider_) return;
  // The same test as in loadThumbnail, for callers that know only the object's id.
  if (!internalProvider_->providesThumbnails()) {
    completion(WEError::errorWithCode(WEErrorNotSupported, providerName() + " cannot provide thumbnails"));
    return;
  }
  internalProvider_->loadThumbnailForObjectId(thumbnail, objectId, std::move(completion));
}

void WEProvider::createFolder(const std::shared_ptr<WEFileObject>& folder, WEProviderProtocol::Completion completion) {
  if (!internalProvider_) return;
  logWithLevel(2, "WEProvider:createFolder " + folder->name);
  internalProvider_->createFolder(folder, std::move(completion));
}

std::shared_ptr<WEUpload> WEProvider::queueUploadWithFilePath(const std::string& path, const WEMetadata& metadata,
                                                              WEUpload::ProgressHandler progress,
                                                              WEUpload::CompletionHandler completion,
                                                              const std::string& fileName) {
  // Callers must expect a null upload when there is no internal provider; in that case the
  // handlers are not called.
  if (!internalProvider_) return nullptr;
  logWithLevel(2, "WEProvider::queueUploadWithFilePath " + path);
  // shared_from_this needs a facade owned by a shared pointer, as initWithProviderName creates it.
  auto upload = std::make_shared<WEUpload>(shared_from_this(), path, metadata, std::move(progress), std::move(completion));
  // The name has to be set before queueing, as the provider may start on the upload right away. An
  // empty name keeps the one the upload chose itself.
  if (!fileName.empty()) upload->fileName = fileName;
  internalProvider_->queueUpload(upload);
  return upload;
}

void WEProvider::cancelUpload(const std::shared_ptr<WEUpload>& upload) {
  if (!internalProvider_ || !upload) return;
  logWithLevel(2, "WEProvider:cancelUpload " + upload->filePath);
  internalProvider_->cancelUpload(upload);
}

std::shared_ptr<WEDownload> WEProvider::queueDownloadWithFileObject(const std::shared_ptr<WEFileObject>& object, const std::string& localFilePath,
                                                                    WEDownload::ProgressHandler progress, WEDownload::CompletionHandler completion) {
  // As with uploads, null means that nothing was queued.
  if (!internalProvider_) return nullptr;
  logWithLevel(2, "WEProvider:queueDownloadWithFileObject " + localFilePath);
  auto download = std::make_shared<WEDownload>(shared_from_this(), object, localFilePath, std::move(progress), std::move(completion));
  internalProvider_->queueDownload(download);
  return download;
}

void WEProvider::cancelDownload(const std::shared_ptr<WEDownload>& download) {
  if (!internalProvider_ || !download) return;
  logWithLevel(2, "WEProvider:cancelDownload " + download->localFilePath);
  internalProvider_->cancelDownload(download);
}

// --- Log

void WEProvider::setLogLevel(int level) {
  logLevel_ = level;
  // A facade built without initWithProviderName has no fetcher service, hence the test.
  if (fetcherService_) fetcherService_->setLoggingEnabled(level > 3);
}

void WEProvider::logWithLevel(int level, const std::string& text) const {
  // Lower numbers are more urgent: at logLevel_ 2, levels 0 to 2 are written while 3 and 4 are
  // dropped.
  if (logLevel_ < level) return;
  if (LogSink()) {
    LogSink()(level, text);
  } else {
    // The fixed "%s" keeps percent signs in the text from being read as format directives.
    syslog(level == 0 ? LOG_ERR : LOG_INFO, "%s", text.c_str());
  }
}

void WEProvider::logError(WEErrorRef error, const std::string& description) const {
  if (error) {
    logWithLevel(0, description + ": error=" + ErrorText(error));
  } else {
    // Without an error the description is mere detail and shows only from level 4.
    logWithLevel(4, description);
  }
}

void WEProvider::logFetchResult(const std::string& label, WEErrorRef error, const std::string& data) const {
  if (error) {
    // Failures are logged at level 0 together with the answer's body, so the body must pass
    // through RedactedBody first.
    logWithLevel(0, label + ": error=" + ErrorText(error) + ", data=" + RedactedBody(data));
  } else if (logLevel_ >= 3) {
    logWithLevel(3, label + ": data=" + RedactedBody(data));
  }
}

}  // namespace WebEngine
