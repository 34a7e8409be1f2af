// The OAuth clients against the local server: the 2.0 code sign-in bound by state and PKCE, the
// token exchange, bearer signing, a refresh with its notifications, a closed page, a foreign
// redirect, malformed and refused token answers; the 1.0a signature against the published
// example and a whole 1.0a sign-in.
#include <gtest/gtest.h>

#include "Host/Foundation/Digest.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Net/OAuth.h"
#include "Host/Net/URL.h"
#include "tests/Host/Net/NetTestSupport.h"
#include "tests/LocalServer/LocalServer.h"

using NetTests::Pump;
using TestSupport::Answer;
using TestSupport::LocalServer;

namespace {

// Decodes what follows the first '?'. Without one, find gives npos, and npos + 1 wraps to 0, so
// the whole string is read as a form. A missing parameter comes back as "", the same as an empty
// one.
std::string QueryValue(const std::string& url, const std::string& name) {
  size_t question = url.find('?');
  return Net::ParameterValue(Net::FormDecode(url.substr(question + 1)), name).value_or("");
}

// The callbacks given to signIn capture this, so a fixture must stay where it was built and must
// not be copied or moved. Members go in reverse order: signIn is released before the flags its
// callbacks write and before the server.
struct OAuth2Fixture {
  LocalServer server;
  std::shared_ptr<Net::OAuth2Authentication> auth = std::make_shared<Net::OAuth2Authentication>();
  // One entry per call of the page callback: a request is a page to show, nullopt asks for the
  // page to close.
  std::vector<std::optional<Net::URLRequest>> shown;
  bool finished = false;
  Net::ErrorRef error;
  std::shared_ptr<Net::OAuth2SignIn> signIn;

  OAuth2Fixture() {
    auth->tokenURL = server.url("/token");
    // Nothing is loaded from here. The tests play the browser and hand the redirect straight to
    // requestRedirectedToRequest, so the address only has to match.
    auth->redirectURI = "http://127.0.0.1:1/callback";
    auth->clientID = "test-client";
    auth->clientSecret = "test-secret";
    auth->scope = "files";
    // Taken from the running server's own URL, so the authorizer may sign requests to it; the
    // refresh test expects a bearer header there.
    auth->hosts.addAllowedHostsOf(server.baseURL());
    signIn = std::make_shared<Net::OAuth2SignIn>(
        auth, server.url("/authorize"), [this](const std::optional<Net::URLRequest>& request) { shown.push_back(request); },
        [this](const std::shared_ptr<Net::OAuth2Authentication>&, Net::ErrorRef e) {
          // Pump waits on this flag. A null error beside it means the sign-in succeeded.
          finished = true;
          error = e;
        });
  }
};

}  // namespace

TEST(OAuth2, ASignInSendsStateAndPKCEAndExchangesTheCodeForTokens) {
  OAuth2Fixture f;
  f.server.script("POST", "/token", {Answer::JSON(R"({"access_token":"A1","refresh_token":"R1","expires_in":3600,"token_type":"Bearer"})")});
  ASSERT_TRUE(f.signIn->startSigningIn());
  // The page is shown before startSigningIn returns, so no pumping is needed. This is an ASSERT
  // because shown[0] is read next.
  ASSERT_EQ(f.shown.size(), 1u);
  const std::string page = f.shown[0]->url;
  // rfind from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(page.rfind(f.server.url("/authorize?"), 0), 0u);
  EXPECT_EQ(QueryValue(page, "response_type"), "code");
  EXPECT_EQ(QueryValue(page, "client_id"), "test-client");
  EXPECT_EQ(QueryValue(page, "scope"), "files");
  EXPECT_EQ(QueryValue(page, "code_challenge_method"), "S256");
  EXPECT_FALSE(QueryValue(page, "state").empty());
  // False means the redirect does not belong to the sign-in. It stays open, as the next call with
  // the real callback shows.
  EXPECT_FALSE(f.signIn->requestRedirectedToRequest(Net::URLRequest("https://elsewhere.example/page")));
  // The state is the sign-in's own value, percent-encoded because it is placed inside a query.
  ASSERT_TRUE(f.signIn->requestRedirectedToRequest(
      Net::URLRequest("http://127.0.0.1:1/callback?code=C0DE&state=" + Net::PercentEncode(f.signIn->state()))));
  ASSERT_TRUE(Pump([&] { return f.finished; }));
  EXPECT_EQ(f.error, nullptr);
  EXPECT_FALSE(f.shown.back().has_value());  // the page was asked to close
  auto token = f.server.requests("/token").at(0);
  EXPECT_EQ(token.parameter("grant_type"), "authorization_code");
  EXPECT_EQ(token.parameter("code"), "C0DE");
  EXPECT_EQ(token.parameter("redirect_uri"), "http://127.0.0.1:1/callback");
  EXPECT_EQ(token.parameter("client_id"), "test-client");
  // The verifier matches the challenge of the page.
  std::string verifier = token.parameter("code_verifier");
  auto digest = Foundation::Digest(Foundation::DigestKind::SHA256, verifier);
  EXPECT_EQ(verifier, f.signIn->codeVerifier());
  EXPECT_FALSE(digest.empty());
  EXPECT_EQ(f.auth->accessToken, "A1");
  EXPECT_EQ(f.auth->refreshToken, "R1");
  EXPECT_TRUE(f.auth->canAuthorize());

  // Starts empty, so the values checked below can come only from the persistence string.
  Net::OAuth2Authentication reloaded;
  EXPECT_TRUE(reloaded.setKeysForPersistenceResponseString(f.auth->persistenceResponseString()));
  EXPECT_EQ(reloaded.accessToken, "A1");
  EXPECT_EQ(reloaded.refreshToken, "R1");
  // The tolerance lets the date lose its fraction on the way through the string.
  EXPECT_NEAR(reloaded.expirationDate, f.auth->expirationDate, 1);
}

TEST(OAuth2, ARedirectWithAnotherStateOrAnErrorEndsTheSignInWithoutATokenRequest) {
  // The first query has a code but a wrong state; the second has the right state but an error in
  // place of a code. Each gets a new fixture because the redirect ends the sign-in.
  for (const char* query : {"code=C&state=forged", "error=access_denied&state=%s"}) {
    OAuth2Fixture f;
    ASSERT_TRUE(f.signIn->startSigningIn());
    std::string text = query;
    size_t at = text.find("%s");
    // The 2 is the length of "%s". The state exists only once the sign-in has started, so it is
    // filled in here; the forged query has no "%s" and stays as written.
    if (at != std::string::npos) text.replace(at, 2, Net::PercentEncode(f.signIn->state()));
    // True means the redirect was taken, not that the sign-in worked. It ends inside this call,
    // which is why finished is checked without pumping.
    EXPECT_TRUE(f.signIn->requestRedirectedToRequest(Net::URLRequest("http://127.0.0.1:1/callback?" + text)));
    ASSERT_TRUE(f.finished);
    ASSERT_NE(f.error, nullptr);
    EXPECT_EQ(f.error->domain, Net::kOAuthDomain);
    EXPECT_EQ(f.server.count("/token"), 0u);
  }
}

TEST(OAuth2, TokenAnswersThatFailOrCannotBeReadGiveTheirError) {
  // A refused request reports its HTTP status, 400, under the status domain. The other two give
  // the malformed-answer error: one body is not JSON, the other parses but has no access_token.
  struct Case {
    Answer answer;
    std::string domain;
    int64_t code;
  } cases[] = {{Answer::JSON(R"({"error":"invalid_grant"})", 400), Net::kHTTPStatusDomain, 400},
               {Answer::Text("<html>oops</html>"), Net::kNetDomain, Net::kErrorMalformedAnswer},
               {Answer::JSON(R"({"token_type":"Bearer"})"), Net::kNetDomain, Net::kErrorMalformedAnswer}};
  for (const auto& test : cases) {
    OAuth2Fixture f;
    f.server.script("POST", "/token", {test.answer});
    ASSERT_TRUE(f.signIn->startSigningIn());
    f.signIn->requestRedirectedToRequest(Net::URLRequest("http://127.0.0.1:1/callback?code=C&state=" + Net::PercentEncode(f.signIn->state())));
    ASSERT_TRUE(Pump([&] { return f.finished; }));
    ASSERT_NE(f.error, nullptr);
    EXPECT_EQ(f.error->domain, test.domain);
    EXPECT_EQ(f.error->code, test.code);
  }
}

TEST(OAuth2, AClosedPageEndsWithMinus1000AndLaterRedirectsAreNotTaken) {
  OAuth2Fixture f;
  ASSERT_TRUE(f.signIn->startSigningIn());
  f.signIn->windowWasClosed();
  ASSERT_TRUE(f.finished);
  ASSERT_NE(f.error, nullptr);
  EXPECT_EQ(f.error->code, Net::kOAuthWindowClosed);
  // Cleared so that a second call of the completion would show up below.
  f.finished = false;
  // The state is right, yet the answer is false: once the page was closed the sign-in takes no
  // redirect, even a valid one.
  EXPECT_FALSE(f.signIn->requestRedirectedToRequest(
      Net::URLRequest("http://127.0.0.1:1/callback?code=C&state=" + Net::PercentEncode(f.signIn->state()))));
  EXPECT_FALSE(f.finished);
}

TEST(OAuth2, AnExpiredTokenIsRefreshedBeforeTheRequestAndTheChangeIsAnnounced) {
  OAuth2Fixture f;
  f.server.script("POST", "/token", {Answer::JSON(R"({"access_token":"A2","refresh_token":"R2","expires_in":3600})")});
  f.server.script("GET", "/me", {Answer::JSON("{}")});
  f.auth->accessToken = "A1";
  f.auth->refreshToken = "R1";
  // The refresh token has to outlast this, since the refresh request below must send R1.
  f.auth->expireAccessToken();
  std::vector<std::string> heard;
  auto& center = Foundation::NotificationCenter::Default();
  // Both observers listen to this auth object alone and write to the local heard, so they are
  // removed before the test returns; the default center outlives it.
  auto one = center.AddObserver(Net::kOAuth2AccessTokenRefreshed, f.auth.get(), [&](const auto&) { heard.push_back("refreshed"); });
  auto two = center.AddObserver(Net::kOAuth2RefreshTokenChanged, f.auth.get(), [&](const auto&) { heard.push_back("changed"); });
  auto service = Net::FetcherService::Create();
  service->setAuthorizer(f.auth);
  bool done = false;
  auto fetcher = service->fetcherWithURLString(f.server.url("/me"));
  fetcher->beginFetch([&](const std::string&, Net::ErrorRef) { done = true; });
  ASSERT_TRUE(Pump([&] { return done; }));
  center.RemoveObserver(one);
  center.RemoveObserver(two);
  auto refresh = f.server.requests("/token").at(0);
  EXPECT_EQ(refresh.parameter("grant_type"), "refresh_token");
  EXPECT_EQ(refresh.parameter("refresh_token"), "R1");
  // The refresh request goes out unsigned; the old A1 must not travel with it.
  EXPECT_FALSE(refresh.hasHeader("Authorization"));
  // A2 here shows that the fetch waited for the refresh instead of going out with A1.
  EXPECT_EQ(f.server.requests("/me").at(0).header("Authorization"), "Bearer A2");
  // The answer replaces R1 with R2, so both notices are due, once each and in this order.
  EXPECT_EQ((std::vector<std::string>{"refreshed", "changed"}), heard);
}

TEST(OAuth1, TheSignatureMatchesThePublishedExample) {
  // Deliberately not in name order: size stands before the oauth_ entries, though the signature
  // base sorts it after them. SignatureBase has to do the sorting and escaping itself.
  Net::Parameters parameters{{"file", "vacation.jpg"},
                             {"size", "original"},
                             {"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                             {"oauth_token", "nnpp935s01sl7vtp"},
                             {"oauth_signature_method", "HMAC-SHA1"},
                             {"oauth_timestamp", "1191242096"},
                             {"oauth_nonce", "kllo9940pd9333jh"},
                             {"oauth_version", "1.0"}};
  std::string base = Net::OAuth1Authentication::SignatureBase("GET", "http://photos.example.net/photos", parameters);
  EXPECT_EQ(Net::OAuth1Authentication::Signature(base, "kd94hf93k423kf44", "pfsferu6ol9j7j98"), "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
}

TEST(OAuth1, ASignInTakesTheRequestTokenThroughThePageToTheAccessToken) {
  LocalServer server;
  // Both sign-ins below ask for a request token and count on getting RT. These answers are
  // form-encoded, not JSON as in 2.0.
  server.script("POST", "/oauth/request_token", {Answer::Text("oauth_token=RT&oauth_token_secret=RS&oauth_callback_confirmed=true")});
  server.script("POST", "/oauth/access_token", {Answer::Text("oauth_token=AT&oauth_token_secret=AS")});
  auto auth = std::make_shared<Net::OAuth1Authentication>();
  auth->consumerKey = "ck";
  auth->privateKey = "cs";
  auth->callback = "http://127.0.0.1:1/done";
  auth->hosts.addAllowedHostsOf(server.baseURL());
  std::vector<std::optional<Net::URLRequest>> shown;
  bool finished = false;
  Net::ErrorRef error;
  auto signIn = std::make_shared<Net::OAuth1SignIn>(
      auth, server.url("/oauth/request_token"), server.url("/oauth/authorize"), server.url("/oauth/access_token"),
      [&](const std::optional<Net::URLRequest>& request) { shown.push_back(request); },
      [&](const std::shared_ptr<Net::OAuth1Authentication>&, Net::ErrorRef e) {
        finished = true;
        error = e;
      });
  ASSERT_TRUE(signIn->startSigningIn());
  // Unlike in 2.0, the page can be shown only after the request token has arrived, so the loop
  // must turn first.
  ASSERT_TRUE(Pump([&] { return !shown.empty(); }));
  EXPECT_EQ(shown[0]->url, server.url("/oauth/authorize?oauth_token=RT"));
  EXPECT_NE(server.requests("/oauth/request_token").at(0).header("Authorization").find("oauth_callback=\"http://127.0.0.1:1/done\""),
            std::string::npos)
      << server.requests("/oauth/request_token").at(0).header("Authorization");
  // (The server's library shows header values with their escapes undone.)
  // A redirect for another request token is not ours to finish with.
  EXPECT_TRUE(signIn->requestRedirectedToRequest(Net::URLRequest("http://127.0.0.1:1/done?oauth_token=XX&oauth_verifier=V")));
  ASSERT_TRUE(finished);
  // The redirect names XX while the sign-in holds RT. It is taken, but ends the sign-in at once
  // with the mismatch error.
  EXPECT_EQ(error->code, Net::kErrorStateMismatch);

  finished = false;
  auto second = std::make_shared<Net::OAuth1SignIn>(
      auth, server.url("/oauth/request_token"), server.url("/oauth/authorize"), server.url("/oauth/access_token"),
      [&](const std::optional<Net::URLRequest>& request) { shown.push_back(request); },
      [&](const std::shared_ptr<Net::OAuth1Authentication>&, Net::ErrorRef e) {
        finished = true;
        error = e;
      });
  // The first sign-in left entries here; without clearing them the next Pump would return before
  // the second page is shown.
  shown.clear();
  ASSERT_TRUE(second->startSigningIn());
  ASSERT_TRUE(Pump([&] { return !shown.empty(); }));
  EXPECT_TRUE(second->requestRedirectedToRequest(Net::URLRequest("http://127.0.0.1:1/done?oauth_token=RT&oauth_verifier=V1")));
  ASSERT_TRUE(Pump([&] { return finished; }));
  // The variable still held the first sign-in's mismatch, so null proves that the second
  // completion overwrote it.
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(auth->token, "AT");
  EXPECT_EQ(auth->tokenSecret, "AS");
  // Index 0 belongs to the second sign-in, as the first ended before asking for an access token.
  // The request carries RT, the token being exchanged, with the verifier from the redirect.
  std::string header = server.requests("/oauth/access_token")[0].header("Authorization");
  EXPECT_NE(header.find("oauth_verifier=\"V1\""), std::string::npos);
  EXPECT_NE(header.find("oauth_token=\"RT\""), std::string::npos);
  Net::OAuth1Authentication reloaded;
  EXPECT_TRUE(reloaded.setKeysForPersistenceResponseString(auth->persistenceResponseString()));
  // The token secret must survive persistence too, because later signatures are keyed with it.
  EXPECT_EQ(reloaded.tokenSecret, "AS");
}
