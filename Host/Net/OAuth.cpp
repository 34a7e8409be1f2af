// The OAuth 2.0 and 1.0a clients.
#include "Host/Net/OAuth.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>

#include "Host/Foundation/Digest.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Net/URL.h"

namespace Net {
namespace {

std::mutex gClockMutex;
// Empty means the system clock is used; gClockMutex guards it.
std::function<double()> gClock;

std::string Base64(const Foundation::Bytes& bytes) {
  // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
  // appends. A 20-byte digest gives 4 * 7 = 28 characters in a buffer of 29; the returned length
  // leaves out the NUL, and the resize cuts it off.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string Base64URL(const Foundation::Bytes& bytes) {
  std::string text = Base64(bytes);
  // Swaps the two characters that have a meaning of their own in addresses and forms, and drops
  // the padding: 32 bytes give 44 characters, 43 without the "=".
  std::replace(text.begin(), text.end(), '+', '-');
  std::replace(text.begin(), text.end(), '/', '_');
  text.erase(std::remove(text.begin(), text.end(), '='), text.end());
  return text;
}

std::string RandomText(size_t bytes) {
  Foundation::Bytes random(bytes);
  RAND_bytes(random.data(), static_cast<int>(random.size()));
  return Base64URL(random);
}

ErrorRef OAuthError(int64_t code, std::string description, std::string url = {}) {
  return MakeError(kOAuthDomain, code, std::move(description), std::move(url));
}

std::string QueryOf(const std::string& url) {
  size_t question = url.find('?');
  if (question == std::string::npos) return {};
  // A fragment is not part of the query: "cb?code=a#top" gives "code=a".
  size_t hash = url.find('#', question);
  return url.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
}

}  // namespace

double WallClockNow() {
  {
    std::lock_guard<std::mutex> lock(gClockMutex);
    // The test clock runs with the mutex held, so it must not call WallClockNow or
    // SetWallClockForTesting itself.
    if (gClock) return gClock();
  }
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void SetWallClockForTesting(std::function<double()> clock) {
  std::lock_guard<std::mutex> lock(gClockMutex);
  gClock = std::move(clock);
}

bool IsRedirectTo(const std::string& url, const std::string& redirect) {
  std::optional<URL> a = URL::Parse(url);
  std::optional<URL> b = URL::Parse(redirect);
  // Used when either address does not parse, as may happen with an app's own scheme. The redirect
  // must then match in full and be followed by the end or a "?": "app:/cb" accepts
  // "app:/cb?code=1" and rejects "app:/cbx?code=1".
  if (!a || !b) return !redirect.empty() && url.rfind(redirect, 0) == 0 && (url.size() == redirect.size() || url[redirect.size()] == '?');
  // The query is left out of the comparison, since that is where the answer's parameters arrive.
  return a->scheme == b->scheme && a->host == b->host && a->port == b->port && a->path == b->path;
}

// --- OAuth 2.0

std::shared_ptr<FetcherService> OAuth2Authentication::tokenService() {
  // Made on first use and kept for later token requests.
  if (!tokenService_) tokenService_ = FetcherService::Create();
  return tokenService_;
}

bool OAuth2Authentication::shouldRefresh() const {
  // Without a refresh token there is nothing to renew with, so even an expired access token is
  // used as it is.
  if (refreshToken.empty()) return false;
  if (accessToken.empty()) return true;
  // Renews a minute early, so the token does not run out while the request travels. With an expiry
  // of 1000, a clock at 940 still uses the token and one at 941 refreshes. A date of 0 means
  // unknown and does not trigger a refresh.
  return expirationDate > 0 && WallClockNow() > expirationDate - 60;
}

void OAuth2Authentication::authorizeRequest(URLRequest request, Done done) {
  // A request for a foreign host goes on unsigned and counts as success, so the token is not sent
  // there.
  if (!hosts.allows(request.url)) {
    done(std::move(request), nullptr);
    return;
  }
  if (shouldRefresh()) {
    waiting_.emplace_back(std::move(request), std::move(done));
    // The first entry starts the refresh and later ones just queue up. A waiting list that is not
    // empty therefore means a refresh is under way.
    if (waiting_.size() > 1) return;  // one refresh serves every waiting request
    std::weak_ptr<OAuth2Authentication> weak = weak_from_this();
    fetchTokens({{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}}, [weak](ErrorRef error) {
      auto self = weak.lock();
      if (!self) return;
      // The list is emptied before the callbacks run, because one of them may ask for another
      // signature and must find a fresh list.
      auto waiting = std::move(self->waiting_);
      self->waiting_.clear();
      for (auto& [waitingRequest, waitingDone] : waiting) {
        if (!error) waitingRequest.setValue("Authorization", "Bearer " + self->accessToken);
        // A failed refresh fails each waiting request with the same error, and none of them gets a
        // header.
        waitingDone(std::move(waitingRequest), error);
      }
    });
    return;
  }
  // Without an access token and a refresh token the request goes out as it came.
  if (!accessToken.empty()) request.setValue("Authorization", "Bearer " + accessToken);
  done(std::move(request), nullptr);
}

void OAuth2Authentication::stopAuthorization() {
  // Stopped first, so the completion of the refresh cannot run later against the emptied list.
  if (refreshFetcher_) refreshFetcher_->stopFetching();
  refreshFetcher_.reset();
  // Needed for the next refresh: with an old entry left, the next request would see a size above 1
  // and wait for a refresh that nobody started.
  waiting_.clear();
}

// Serves both grants, the code exchange of a sign-in and the refresh. The caller gives the grant's
// own fields and the client's identity is added here; `done` gets none once the new tokens are
// stored.
void OAuth2Authentication::fetchTokens(Parameters form, std::function<void(ErrorRef)> done) {
  form.emplace_back("client_id", clientID);
  // A client without a secret leaves the field out instead of sending it empty.
  if (!clientSecret.empty()) form.emplace_back("client_secret", clientSecret);
  URLRequest request(tokenURL, "POST");
  request.setValue("Content-Type", "application/x-www-form-urlencoded");
  request.setValue("Accept", "application/json");
  request.body = FormEncode(form);
  bool refreshing = ParameterValue(form, "grant_type") == std::optional<std::string>("refresh_token");
  // Kept from before the request, since the answer may replace the member and the comparison below
  // needs the old value.
  std::string oldRefresh = refreshToken;
  refreshFetcher_ = tokenService()->fetcherWithRequest(std::move(request));
  // A token request carries its credentials in the form, so it must not go through an authoriser,
  // which might ask for a refresh in turn.
  refreshFetcher_->setAuthorizer(nullptr);
  std::weak_ptr<OAuth2Authentication> weak = weak_from_this();
  refreshFetcher_->beginFetch([weak, done, refreshing, oldRefresh](const std::string& data, ErrorRef error) {
    auto self = weak.lock();
    if (!self) return;
    // The fetcher is calling this very completion and keeps itself alive until it returns, so
    // letting go here is fine.
    self->refreshFetcher_.reset();
    if (!error) error = self->setKeysForTokenAnswer(data);
    // A first sign-in through the code exchange posts nothing. For a refresh, the second notice
    // goes out just when the server handed out a different refresh token, which is when a stored
    // copy is out of date.
    if (!error && refreshing) {
      auto& center = Foundation::NotificationCenter::Default();
      center.Post(kOAuth2AccessTokenRefreshed, self.get());
      if (self->refreshToken != oldRefresh) center.Post(kOAuth2RefreshTokenChanged, self.get());
    }
    done(error);
  });
}

ErrorRef OAuth2Authentication::setKeysForTokenAnswer(const std::string& json) {
  // Parsed without exceptions: unreadable text yields a discarded value, which the next check
  // turns into a malformed-answer error before a member has changed.
  nlohmann::json answer = nlohmann::json::parse(json, nullptr, false);
  if (answer.is_discarded() || !answer.is_object() || !answer.contains("access_token") || !answer["access_token"].is_string() ||
      answer["access_token"].get<std::string>().empty()) {
    return MakeError(kNetDomain, kErrorMalformedAnswer, "The token answer holds no access token", tokenURL);
  }
  accessToken = answer["access_token"].get<std::string>();
  // A server may renew the access token alone; the refresh token in use then stays.
  if (answer.contains("refresh_token") && answer["refresh_token"].is_string()) refreshToken = answer["refresh_token"];
  tokenType = answer.value("token_type", "Bearer");
  // Reset first, so that an answer without a lifetime does not inherit the previous token's date.
  expirationDate = 0;
  if (answer.contains("expires_in")) {
    // The lifetime is accepted as a number or as text. At clock 1000, both 3600 and "3600" give an
    // expiry of 4600; a missing, zero or unreadable lifetime leaves 0, meaning unknown.
    double seconds = answer["expires_in"].is_number() ? answer["expires_in"].get<double>()
                     : answer["expires_in"].is_string() ? std::atof(answer["expires_in"].get<std::string>().c_str())
                                                       : 0;
    if (seconds > 0) expirationDate = WallClockNow() + seconds;
  }
  return nullptr;
}

void OAuth2Authentication::reset() {
  // Stopped before the tokens are cleared, or a refresh still under way could fill them again.
  stopAuthorization();
  accessToken.clear();
  refreshToken.clear();
  tokenType.clear();
  expirationDate = 0;
}

std::string OAuth2Authentication::persistenceResponseString() const {
  Parameters values{{"access_token", accessToken}, {"refresh_token", refreshToken}, {"token_type", tokenType},
                    {"expiration_date", std::to_string(static_cast<int64_t>(expirationDate))}, {"serviced_by", serviceProvider}};
  return FormEncode(values);
}

bool OAuth2Authentication::setKeysForPersistenceResponseString(const std::string& text) {
  Parameters values = FormDecode(text);
  // A field missing from the text clears its member, so nothing of an earlier account is left
  // over. A missing date becomes 0, meaning unknown.
  accessToken = ParameterValue(values, "access_token").value_or("");
  refreshToken = ParameterValue(values, "refresh_token").value_or("");
  tokenType = ParameterValue(values, "token_type").value_or("");
  expirationDate = std::atof(ParameterValue(values, "expiration_date").value_or("0").c_str());
  return canAuthorize();
}

OAuth2SignIn::OAuth2SignIn(std::shared_ptr<OAuth2Authentication> auth, std::string authorizationURL, DisplayRequest display,
                           Finished finished)
    : auth_(std::move(auth)), authorizationURL_(std::move(authorizationURL)), display_(std::move(display)), finished_(std::move(finished)) {}

bool OAuth2SignIn::startSigningIn() {
  // Both addresses are checked up front, so that a sign-in that could not be completed does not
  // open a page.
  if (started_ || !URL::Parse(authorizationURL_) || !URL::Parse(auth_->tokenURL)) return false;
  started_ = true;
  // Sent with the page request and expected back unchanged in the redirect, tying the answer to
  // this sign-in. 16 bytes become 22 characters.
  state_ = RandomText(16);
  verifier_ = RandomText(32);
  // The page request carries just the hash; the verifier itself follows with the code exchange,
  // where the server can check that both come from the same client.
  std::string challenge = Base64URL(Foundation::Digest(Foundation::DigestKind::SHA256, verifier_));
  Parameters query{{"response_type", "code"}, {"client_id", auth_->clientID}, {"redirect_uri", auth_->redirectURI}};
  if (!auth_->scope.empty()) query.emplace_back("scope", auth_->scope);
  query.emplace_back("state", state_);
  query.emplace_back("code_challenge", challenge);
  query.emplace_back("code_challenge_method", "S256");
  if (display_) display_(URLRequest(AppendQuery(authorizationURL_, query)));
  return true;
}

bool OAuth2SignIn::requestRedirectedToRequest(const URLRequest& request) {
  // False means the request is no answer to this sign-in and the page should load it as usual.
  // From here on the return is true, even when the sign-in fails.
  if (!started_ || hasFinished() || !IsRedirectTo(request.url, auth_->redirectURI)) return false;
  if (display_) display_(std::nullopt);  // the page is no longer needed
  Parameters query = FormDecode(QueryOf(request.url));
  // Compared before the error or the code is read, so an answer from elsewhere can neither deliver
  // a code nor pass off its error as the service's.
  if (ParameterValue(query, "state").value_or("") != state_) {
    finish(OAuthError(kErrorStateMismatch, "The sign-in answer does not belong to this sign-in"));
    return true;
  }
  if (auto error = ParameterValue(query, "error")) {
    finish(OAuthError(kOAuthServiceRefused, *error));
    return true;
  }
  std::string code = ParameterValue(query, "code").value_or("");
  if (code.empty()) {
    finish(MakeError(kNetDomain, kErrorMalformedAnswer, "The sign-in answer holds no code"));
    return true;
  }
  std::weak_ptr<OAuth2SignIn> weak = weak_from_this();
  // The redirect address is sent once more because the server compares it with the one given for
  // the page.
  auth_->fetchTokens({{"grant_type", "authorization_code"}, {"code", code}, {"redirect_uri", auth_->redirectURI},
                      {"code_verifier", verifier_}},
                     [weak](ErrorRef error) {
                       if (auto self = weak.lock()) self->finish(error);
                     });
  return true;
}

void OAuth2SignIn::windowWasClosed() {
  if (hasFinished()) return;
  // Ends a code exchange that may already be running, so its result cannot arrive after the
  // sign-in was reported as closed.
  auth_->stopAuthorization();
  finish(OAuthError(kOAuthWindowClosed, "The sign-in page was closed"));
}

void OAuth2SignIn::finish(ErrorRef error) {
  // Taken out before the call, so the callback runs at most once, even if it leads back into
  // finish.
  Finished finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished(auth_, error);
}

// --- OAuth 1.0a

std::string OAuth1Authentication::SignatureBase(const std::string& method, const std::string& url, const Parameters& parameters) {
  std::vector<std::pair<std::string, std::string>> encoded;
  // Encoding comes before sorting, because the order must be that of the encoded bytes the server
  // sorts as well. Pairs with equal names are ordered by value.
  for (const auto& [name, value] : parameters) encoded.emplace_back(PercentEncode(name), PercentEncode(value));
  std::sort(encoded.begin(), encoded.end());
  std::string joined;
  for (const auto& [name, value] : encoded) {
    if (!joined.empty()) joined += '&';
    joined += name + "=" + value;
  }
  std::optional<URL> parsed = URL::Parse(url);
  std::string base = parsed ? parsed->base() : url;
  // The joined parameters are encoded a second time as one unit: a=1 and b=2 become "a=1&b=2" and
  // then "a%3D1%26b%3D2". That leaves exactly two bare "&" between the three parts.
  return method + "&" + PercentEncode(base) + "&" + PercentEncode(joined);
}

std::string OAuth1Authentication::Signature(const std::string& base, const std::string& consumerSecret, const std::string& tokenSecret) {
  // The "&" stays even when there is no token secret yet, so the first step of a sign-in signs
  // with the consumer secret followed by "&".
  std::string key = PercentEncode(consumerSecret) + "&" + PercentEncode(tokenSecret);
  return Base64(Foundation::HMAC(Foundation::DigestKind::SHA1, key, base));
}

void OAuth1Authentication::sign(URLRequest& request, const Parameters& extra, bool always) const {
  // `always` is for the token steps of a sign-in, whose addresses need not be among the allowed
  // hosts.
  if (!always && !hosts.allows(request.url)) return;
  Parameters oauth{{"oauth_consumer_key", consumerKey},
                   {"oauth_nonce", nonce ? nonce() : RandomText(12)},
                   {"oauth_signature_method", signatureMethod},
                   {"oauth_timestamp", std::to_string(static_cast<int64_t>(WallClockNow()))},
                   {"oauth_version", "1.0"}};
  // Left out until a token exists, as for the request that asks for the first one.
  if (!token.empty()) oauth.emplace_back("oauth_token", token);
  for (const auto& parameter : extra) oauth.push_back(parameter);
  // Two lists are needed: the signature covers the query and form parameters too, while the header
  // carries just the OAuth ones.
  Parameters all = oauth;
  for (const auto& parameter : FormDecode(QueryOf(request.url))) all.push_back(parameter);
  // Form fields are signed, other bodies are not. A stream is passed over because reading it here
  // would use it up before sending.
  if (request.value("Content-Type").find("application/x-www-form-urlencoded") != std::string::npos && !request.bodyStream) {
    for (const auto& parameter : FormDecode(request.body)) all.push_back(parameter);
  }
  std::string signature = Signature(SignatureBase(request.method, request.url, all), privateKey, tokenSecret);
  // Added after the signature was computed, since it cannot cover itself.
  oauth.emplace_back("oauth_signature", signature);
  std::string header = "OAuth ";
  for (size_t i = 0; i < oauth.size(); ++i) {
    if (i) header += ", ";
    header += PercentEncode(oauth[i].first) + "=\"" + PercentEncode(oauth[i].second) + "\"";
  }
  request.setValue("Authorization", header);
}

void OAuth1Authentication::authorizeRequest(URLRequest request, Done done) {
  // Done at once, as a signature needs no server. For a foreign host sign returns without a change
  // and the request goes on unsigned.
  sign(request);
  done(std::move(request), nullptr);
}

void OAuth1Authentication::reset() {
  token.clear();
  tokenSecret.clear();
  verifier.clear();
}

std::string OAuth1Authentication::persistenceResponseString() const {
  return FormEncode({{"oauth_token", token}, {"oauth_token_secret", tokenSecret}});
}

bool OAuth1Authentication::setKeysForPersistenceResponseString(const std::string& text) {
  Parameters values = FormDecode(text);
  token = ParameterValue(values, "oauth_token").value_or("");
  tokenSecret = ParameterValue(values, "oauth_token_secret").value_or("");
  return canAuthorize();
}

OAuth1SignIn::OAuth1SignIn(std::shared_ptr<OAuth1Authentication> auth, std::string requestTokenURL, std::string authorizeTokenURL,
                           std::string accessTokenURL, DisplayRequest display, Finished finished)
    : auth_(std::move(auth)),
      requestTokenURL_(std::move(requestTokenURL)),
      authorizeTokenURL_(std::move(authorizeTokenURL)),
      accessTokenURL_(std::move(accessTokenURL)),
      display_(std::move(display)),
      finished_(std::move(finished)) {}

// Runs one signed token request, used for both the request token and the access token. `next` is
// called just when token and secret are both present; other outcomes end in finish.
void OAuth1SignIn::fetchTokenStep(const std::string& url, const Parameters& extra, const Parameters& form,
                                  std::function<void(const std::string& token, const std::string& secret)> next) {
  URLRequest request(url, "POST");
  request.setValue("Content-Type", "application/x-www-form-urlencoded");
  request.body = FormEncode(form);
  // Signed last, because the signature covers the form body and depends on the content type set
  // above.
  auth_->sign(request, extra, true);
  fetcher_ = service_->fetcherWithRequest(std::move(request));
  // The request already carries its signature, and a second signing would replace the header and
  // lose the extra parameters.
  fetcher_->setAuthorizer(nullptr);
  std::weak_ptr<OAuth1SignIn> weak = weak_from_this();
  fetcher_->beginFetch([weak, url, next](const std::string& data, ErrorRef error) {
    // The lock holds the sign-in while `next` runs, which is why the callbacks passed in may
    // capture a bare `this`.
    auto self = weak.lock();
    if (!self || self->hasFinished()) return;
    if (error) return self->finish(error);
    Parameters answer = FormDecode(data);
    std::string token = ParameterValue(answer, "oauth_token").value_or("");
    std::string secret = ParameterValue(answer, "oauth_token_secret").value_or("");
    if (token.empty() || secret.empty()) {
      self->auth_->reset();
      return self->finish(MakeError(kNetDomain, kErrorMalformedAnswer, "The token answer holds no token", url));
    }
    next(token, secret);
  });
}

bool OAuth1SignIn::startSigningIn() {
  if (started_ || !URL::Parse(requestTokenURL_) || !URL::Parse(authorizeTokenURL_) || !URL::Parse(accessTokenURL_)) return false;
  started_ = true;
  if (!service_) service_ = FetcherService::Create();
  // A token from an earlier sign-in would otherwise be sent with the first request and its secret
  // would enter the signing key.
  auth_->reset();
  Parameters form;
  if (!auth_->scope.empty()) form.emplace_back("scope", auth_->scope);
  fetchTokenStep(requestTokenURL_, {{"oauth_callback", auth_->callback}}, form, [this](const std::string& token, const std::string& secret) {
    requestToken_ = token;
    // The request token is held in auth_ for the time being, so that sign uses it and its secret
    // for the second step.
    auth_->token = token;
    auth_->tokenSecret = secret;
    if (display_) display_(URLRequest(AppendQuery(authorizeTokenURL_, {{"oauth_token", requestToken_}})));
  });
  return true;
}

bool OAuth1SignIn::requestRedirectedToRequest(const URLRequest& request) {
  // Until the first step has answered there is no request token to compare with, so a redirect
  // arriving that early is not taken.
  if (!started_ || hasFinished() || requestToken_.empty() || !IsRedirectTo(request.url, auth_->callback)) return false;
  if (display_) display_(std::nullopt);
  Parameters query = FormDecode(QueryOf(request.url));
  // The redirect has to name the token this sign-in asked for; it plays the part that `state` has
  // in OAuth 2.0.
  if (ParameterValue(query, "oauth_token").value_or("") != requestToken_) {
    finish(OAuthError(kErrorStateMismatch, "The sign-in answer does not belong to this sign-in"));
    return true;
  }
  std::string verifier = ParameterValue(query, "oauth_verifier").value_or("");
  // Passed as an extra OAuth parameter, the verifier ends up in both the header and the signature.
  fetchTokenStep(accessTokenURL_, {{"oauth_verifier", verifier}}, {}, [this](const std::string& token, const std::string& secret) {
    // The access token replaces the request token, and from now on sign uses it for ordinary
    // requests.
    auth_->token = token;
    auth_->tokenSecret = secret;
    finish(nullptr);
  });
  return true;
}

void OAuth1SignIn::windowWasClosed() {
  if (hasFinished()) return;
  if (fetcher_) fetcher_->stopFetching();
  // auth_ may hold the request token at this point; left there, it would be taken for the token of
  // a completed sign-in.
  auth_->reset();
  finish(OAuthError(kOAuthWindowClosed, "The sign-in page was closed"));
}

void OAuth1SignIn::finish(ErrorRef error) {
  // Lets go of the fetcher of the last step. When finish is called from its completion, the
  // fetcher lives on until that returns.
  fetcher_.reset();
  Finished finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished(auth_, error);
}

}  // namespace Net
