// The OAuth clients. OAuth 2.0: an authorisation-code sign-in bound to its request by `state`
// and PKCE (S256), tokens from the token address, bearer signing with a refresh before expiry
// and two notifications when the refresh changes what should be stored. OAuth 1.0a: HMAC-SHA1
// signed requests, the request-token, authorise and access-token steps, the callback bound to
// the request token. Both sign only what their host policy allows, and both keep their tokens
// in our own persistence string (a form-encoded text). A sign-in page closed by the user ends
// the sign-in with kOAuthWindowClosed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Host/Net/Fetcher.h"
#include "Host/Net/URL.h"

namespace Net {

inline constexpr const char* kOAuthDomain = "OAuth";
inline constexpr int64_t kOAuthWindowClosed = -1000;
inline constexpr int64_t kOAuthServiceRefused = -1001;  // the redirect carried "error"

// Posted on the default notification centre with the authentication as object.
inline constexpr const char* kOAuth2AccessTokenRefreshed = "OAuth2AccessTokenRefreshed";
inline constexpr const char* kOAuth2RefreshTokenChanged = "OAuth2RefreshTokenChanged";

// Seconds since 1970 on the device clock; tests can set it.
double WallClockNow();
void SetWallClockForTesting(std::function<double()> clock);

// What a sign-in asks the app to show: a page request, or none to close the page.
using DisplayRequest = std::function<void(const std::optional<URLRequest>& request)>;

class OAuth2Authentication : public Authorizer, public std::enable_shared_from_this<OAuth2Authentication> {
 public:
  std::string serviceProvider, tokenURL, redirectURI, clientID, clientSecret, scope;
  std::string accessToken, refreshToken, tokenType;
  double expirationDate = 0;  // seconds since 1970; 0 when the service gave no expiry
  HostPolicy hosts;

  // Token requests go through this service (its CA file and time-out), never signed.
  void setTokenService(std::shared_ptr<FetcherService> service) { tokenService_ = std::move(service); }

  void authorizeRequest(URLRequest request, Done done) override;
  bool canAuthorize() const override { return !accessToken.empty() || !refreshToken.empty(); }
  void stopAuthorization() override;
  bool shouldRefresh() const;
  // Forces a refresh before the next signed request.
  void expireAccessToken() { expirationDate = 1; }
  void reset();

  std::string persistenceResponseString() const;
  // False when the text holds no token.
  bool setKeysForPersistenceResponseString(const std::string& text);
  // Reads a token answer (JSON); a clear error when it holds no access token.
  ErrorRef setKeysForTokenAnswer(const std::string& json);

  // The token request itself (code exchange or refresh): its answer goes into the tokens.
  void fetchTokens(Parameters form, std::function<void(ErrorRef)> done);

 private:
  std::shared_ptr<FetcherService> tokenService();
  std::shared_ptr<FetcherService> tokenService_;
  std::shared_ptr<Fetcher> refreshFetcher_;
  std::vector<std::pair<URLRequest, Done>> waiting_;
};

class OAuth2SignIn : public std::enable_shared_from_this<OAuth2SignIn> {
 public:
  using Finished = std::function<void(const std::shared_ptr<OAuth2Authentication>& auth, ErrorRef error)>;
  OAuth2SignIn(std::shared_ptr<OAuth2Authentication> auth, std::string authorizationURL, DisplayRequest display, Finished finished);

  // Asks for the page; false when the authorisation address is unusable.
  bool startSigningIn();
  // The page's next request: true when it is our redirect and this sign-in took it over.
  bool requestRedirectedToRequest(const URLRequest& request);
  // The user closed the page (or the app cancelled): ends with kOAuthWindowClosed.
  void windowWasClosed();
  const std::string& authorizationURL() const { return authorizationURL_; }
  const std::string& state() const { return state_; }
  const std::string& codeVerifier() const { return verifier_; }
  bool hasFinished() const { return finished_ == nullptr; }

 private:
  void finish(ErrorRef error);
  std::shared_ptr<OAuth2Authentication> auth_;
  std::string authorizationURL_;
  DisplayRequest display_;
  Finished finished_;
  std::string state_, verifier_;
  bool started_ = false;
};

class OAuth1Authentication : public Authorizer {
 public:
  std::string signatureMethod = "HMAC-SHA1";
  std::string consumerKey, privateKey;  // the consumer secret
  std::string token, tokenSecret, callback, scope, verifier;
  bool shouldIgnoreDisplayName = false;
  HostPolicy hosts;

  void authorizeRequest(URLRequest request, Done done) override;
  bool canAuthorize() const override { return !token.empty() && !tokenSecret.empty(); }
  // Signs the request when the host policy allows it (or `always`); `extra` oauth parameters
  // (oauth_callback, oauth_verifier) go into the signature and the header.
  void sign(URLRequest& request, const Parameters& extra = {}, bool always = false) const;
  void reset();

  std::string persistenceResponseString() const;
  bool setKeysForPersistenceResponseString(const std::string& text);

  // For tests and verifiers: the signature base string and the HMAC-SHA1 signature.
  static std::string SignatureBase(const std::string& method, const std::string& url, const Parameters& parameters);
  static std::string Signature(const std::string& base, const std::string& consumerSecret, const std::string& tokenSecret);

  // Nonce and timestamp of the next signature (tests fix them).
  std::function<std::string()> nonce;
};

class OAuth1SignIn : public std::enable_shared_from_this<OAuth1SignIn> {
 public:
  using Finished = std::function<void(const std::shared_ptr<OAuth1Authentication>& auth, ErrorRef error)>;
  OAuth1SignIn(std::shared_ptr<OAuth1Authentication> auth, std::string requestTokenURL, std::string authorizeTokenURL,
               std::string accessTokenURL, DisplayRequest display, Finished finished);
  void setService(std::shared_ptr<FetcherService> service) { service_ = std::move(service); }

  bool startSigningIn();
  bool requestRedirectedToRequest(const URLRequest& request);
  void windowWasClosed();
  const std::string& requestTokenURL() const { return requestTokenURL_; }
  const std::string& authorizeTokenURL() const { return authorizeTokenURL_; }
  bool hasFinished() const { return finished_ == nullptr; }

 private:
  void finish(ErrorRef error);
  // One signed token request; `next` gets the answer's token and secret (on this sign-in, alive).
  void fetchTokenStep(const std::string& url, const Parameters& extra, const Parameters& form,
                      std::function<void(const std::string& token, const std::string& secret)> next);
  std::shared_ptr<OAuth1Authentication> auth_;
  std::string requestTokenURL_, authorizeTokenURL_, accessTokenURL_;
  DisplayRequest display_;
  Finished finished_;
  std::shared_ptr<FetcherService> service_;
  std::shared_ptr<Fetcher> fetcher_;
  std::string requestToken_;
  bool started_ = false;
};

// True when `url` is the redirect address `redirect` (scheme, host, port and path alike).
bool IsRedirectTo(const std::string& url, const std::string& redirect);

}  // namespace Net
