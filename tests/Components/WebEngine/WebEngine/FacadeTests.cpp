// The facade: the registry and the creation errors, sign-ins of every authentication type on
// the local server with a fake web view, keychain reuse, cancellation, the clock check, token
// errors, refreshes written back, the stored login and its reset, logging without secrets.
#include <gtest/gtest.h>

#include "Components/WebEngine/WebEngine/WEKeychainHelper.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Net/OAuth.h"
#include "tests/Components/WebEngine/WebEngine/WebEngineTestSupport.h"

using namespace WebEngine;
using namespace WebEngineTests;
using TestSupport::Answer;
using TestSupport::LocalServer;

TEST(WEProviderRegistry, NamesCreateTheirProviderByExactNameOnly) {
  RegisterFake("Youtube", WEProviderTypeUploadOnly, WEAuthTypeOAuth2, "http://127.0.0.1:1");
  RegisterFake("Brannoway", WEProviderTypePortal, WEAuthTypeLogin, "http://127.0.0.1:1");
  RegisterFake("Tovelund", WEProviderTypePortal, WEAuthTypeLogin, "http://127.0.0.1:1");
  WEAppDictionary full = OAuth2Dictionary();
  full[WEKeyCustomPartner] = std::string("partner");
  full[WEKeyCustomSharedKey] = std::string("throwaway-key");
  struct Case {
    std::string name;
    bool created;
    WEProviderType type;
    WEAuthType auth;
  } cases[] = {{"file", true, WEProviderTypeStorage, WEAuthTypeNone},
               {"Other App", true, WEProviderTypeUploadOnly, WEAuthTypeNone},
               {"Youtube", true, WEProviderTypeUploadOnly, WEAuthTypeOAuth2},
               {"Brannoway", true, WEProviderTypePortal, WEAuthTypeLogin},
               {"Tovelund", true, WEProviderTypePortal, WEAuthTypeLogin},
               {"youtube", false, WEProviderTypeNone, WEAuthTypeNone},
               {"File", false, WEProviderTypeNone, WEAuthTypeNone},
               {"AirDrop", false, WEProviderTypeNone, WEAuthTypeNone},
               {"", false, WEProviderTypeNone, WEAuthTypeNone}};
  for (const auto& test : cases) {
    WEErrorRef error;
    auto facade = WEProvider::initWithProviderName(test.name, full, &error);
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->isInitialized(), test.created) << test.name;
    EXPECT_EQ(facade->getType(), test.type) << test.name;
    EXPECT_EQ(facade->authType(), test.auth) << test.name;
    if (test.created) {
      EXPECT_EQ(error, nullptr) << test.name;
      EXPECT_EQ(facade->providerName(), test.name);
    } else {
      ASSERT_NE(error, nullptr) << test.name;
      EXPECT_EQ(error->code, 3);
      EXPECT_EQ(error->localizedDescription(), "WEProvider not created");
      EXPECT_EQ(facade->currentUser(), nullptr);
      EXPECT_TRUE(facade->getMetadataKeys().empty());
      auto delegate = std::make_shared<FakeWebView>();
      facade->authenticateWithDelegate(delegate);
      ASSERT_EQ(delegate->completions.size(), 1u);
      EXPECT_EQ(delegate->completions[0]->code, 3);
    }
  }
}

TEST(WEProviderRegistry, MissingKeysGiveError2WithTheTypesText) {
  RegisterFake("Youtube", WEProviderTypeUploadOnly, WEAuthTypeOAuth2, "http://127.0.0.1:1");
  RegisterFake("Vimeo", WEProviderTypeUploadOnly, WEAuthTypeOAuth1, "http://127.0.0.1:1");
  RegisterFake("Brannoway", WEProviderTypePortal, WEAuthTypeLogin, "http://127.0.0.1:1");
  auto without = [](std::initializer_list<const char*> drop) {
    WEAppDictionary all = {{WEKeyAppName, std::string("Tarnwick")}, {WEKeyOAuth2ClientID, std::string("c")},
                           {WEKeyOAuth2ClientSecret, std::string("s")}, {WEKeyOAuth1ConsumerKey, std::string("k")},
                           {WEKeyOAuth1ConsumerSecret, std::string("s")}, {WEKeyCustomPartner, std::string("p")},
                           {WEKeyCustomSharedKey, std::string("k")}};
    for (const char* key : drop) all.erase(key);
    return all;
  };
  struct Case {
    std::string name;
    WEAppDictionary dictionary;
    std::string reason;
  } cases[] = {{"Youtube", without({WEKeyOAuth2ClientSecret}), "missing WEKeyOAuth2 values"},
               {"Youtube", without({WEKeyAppName}), "missing WEKeyAppName"},
               {"Youtube", without({WEKeyAppName, WEKeyOAuth2ClientID}), "missing WEKeyOAuth2 values"},
               {"Vimeo", without({WEKeyOAuth1ConsumerKey}), "missing WEKeyOAuth1ConsumerKey"},
               {"Vimeo", without({WEKeyOAuth1ConsumerSecret}), "missing WEKeyOAuth1ConsumerKey"},
               {"Brannoway", without({WEKeyCustomSharedKey}), "missing Login values"},
               {"Brannoway", without({WEKeyAppName}), "missing WEKeyAppName"},
               {"file", {}, ""},
               {"Other App", {}, ""}};
  for (const auto& test : cases) {
    WEErrorRef error;
    auto facade = WEProvider::initWithProviderName(test.name, test.dictionary, &error);
    EXPECT_EQ(facade->isInitialized(), test.reason.empty()) << test.name << " " << test.reason;
    if (test.reason.empty()) {
      EXPECT_EQ(error, nullptr);
      continue;
    }
    ASSERT_NE(error, nullptr) << test.reason;
    EXPECT_EQ(error->code, 2);
    EXPECT_EQ(error->localizedDescription(), test.reason);
  }
  // Without an error slot the facade is still left uninitialised.
  EXPECT_FALSE(WEProvider::initWithProviderName("Youtube", without({WEKeyOAuth2ClientID}))->isInitialized());
}

TEST(WEProvider, ProvidersWithoutSignInCompleteBeforeAuthenticateReturns) {
  for (const char* name : {"file", "Other App"}) {
    auto facade = WEProvider::initWithProviderName(name, {});
    auto delegate = std::make_shared<FakeWebView>();
    facade->authenticateWithDelegate(delegate);
    ASSERT_EQ(delegate->completions.size(), 1u) << name;
    EXPECT_EQ(delegate->completions[0], nullptr);
    EXPECT_TRUE(facade->isAuthenticated());
    ASSERT_NE(facade->currentUser(), nullptr);
    EXPECT_EQ(facade->currentUser()->maxUploadSize, 0u);
    EXPECT_EQ(facade->getMetadataKeys(), std::vector<std::string>{"mdfilename"});
    EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdfilename")), "");
    EXPECT_FALSE(facade->getMetadataValuesForKey("mdtitle").has_value());
    WEErrorRef thumbnailError;
    facade->loadThumbnail(std::make_shared<WEFileThumbnail>(), std::make_shared<WEFileObject>(), [&](WEErrorRef e) { thumbnailError = e; });
    ASSERT_NE(thumbnailError, nullptr);
    EXPECT_EQ(thumbnailError->code, 4);
    EXPECT_EQ(thumbnailError->localizedDescription(), std::string(name) + " cannot provide thumbnails");
  }
}

namespace {

// An OAuth 2.0 service on the local server and a facade for it.
struct OAuth2Service {
  LocalServer server;
  std::shared_ptr<FakeWebView> view = std::make_shared<FakeWebView>();

  OAuth2Service() {
    RegisterFake("Box", WEProviderTypeStorage, WEAuthTypeOAuth2, server.baseURL());
    server.script("POST", "/oauth2/token", {Answer::JSON(R"({"access_token":"ACCESS-1","refresh_token":"REFRESH-1","expires_in":3600})")});
    server.script("GET", "/me", {Answer::JSON(R"({"login":"anna@example.org","name":"Anna","id":"u-17"})")});
    view->agree = [](const Net::URLRequest& page) -> std::optional<std::string> {
      return "http://127.0.0.1:9/signed-in?code=THE-CODE&state=" + Net::PercentEncode(QueryValue(page.url, "state"));
    };
  }
  std::shared_ptr<WEProvider> facade() {
    auto made = WEProvider::initWithProviderName("Box", OAuth2Dictionary());
    view->facade = made;
    return made;
  }
};

}  // namespace

TEST(WEProviderOAuth2, ASignInThroughThePageFillsTheUserAndKeepsTheTokensForTheNextFacade) {
  OAuth2Service service;
  auto facade = service.facade();
  facade->authenticateWithDelegate(service.view);
  ASSERT_TRUE(Pump([&] { return service.view->completed(); }));
  EXPECT_EQ(service.view->completions[0], nullptr);
  ASSERT_EQ(service.view->pages.size(), 1u);
  EXPECT_EQ(service.view->redirectAnswers, std::vector<bool>{false});
  EXPECT_EQ(QueryValue(service.view->pages[0].url, "client_id"), "throwaway-client");
  EXPECT_EQ(QueryValue(service.view->pages[0].url, "redirect_uri"), "http://127.0.0.1:9/signed-in");
  EXPECT_TRUE(facade->isAuthenticated());
  EXPECT_EQ(facade->currentUser()->userLogin, "anna@example.org");
  EXPECT_EQ(facade->currentUser()->userId, "u-17");
  EXPECT_EQ(service.server.requests("/me").at(0).header("Authorization"), "Bearer ACCESS-1");
  EXPECT_TRUE(facade->handleRedirectRequest(Net::URLRequest("https://example.org/any")));  // after the final redirect
  ASSERT_TRUE(WEKeychainHelper::passwordForService("Tarnwick: Box", "OAuth").has_value());

  // The next facade signs in from the keychain without a page.
  auto view = std::make_shared<FakeWebView>();
  auto again = WEProvider::initWithProviderName("Box", OAuth2Dictionary());
  again->authenticateWithDelegate(view);
  ASSERT_TRUE(Pump([&] { return view->completed(); }));
  EXPECT_EQ(view->completions[0], nullptr);
  EXPECT_TRUE(view->pages.empty());
  EXPECT_EQ(service.server.count("/oauth2/token"), 1u);
  EXPECT_EQ(service.server.requests("/me").back().header("Authorization"), "Bearer ACCESS-1");

  again->resetAuthentication();
  EXPECT_FALSE(again->isAuthenticated());
  EXPECT_EQ(again->currentUser(), nullptr);
  EXPECT_FALSE(WEKeychainHelper::passwordForService("Tarnwick: Box", "OAuth").has_value());
}

TEST(WEProviderOAuth2, AClosedPageGives8AndTheClientsLaterAnswerIsIgnored) {
  OAuth2Service service;
  service.view->agree = nullptr;
  auto facade = service.facade();
  facade->authenticateWithDelegate(service.view);
  ASSERT_EQ(service.view->pages.size(), 1u);
  std::string state = QueryValue(service.view->pages[0].url, "state");
  facade->cancelAuthentication();
  ASSERT_EQ(service.view->completions.size(), 1u);
  EXPECT_EQ(service.view->completions[0]->code, 8);
  EXPECT_EQ(service.view->completions[0]->domain, "WebEngine");
  facade->handleRedirectRequest(Net::URLRequest("http://127.0.0.1:9/signed-in?code=C&state=" + Net::PercentEncode(state)));
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(service.view->completions.size(), 1u);
  EXPECT_EQ(service.server.count("/oauth2/token"), 0u);
  EXPECT_FALSE(facade->isAuthenticated());
}

TEST(WEProviderOAuth2, AClockIn2010ShowsNoPageAndGives7WithThePagesAddress) {
  OAuth2Service service;
  Net::SetWallClockForTesting([] { return 1262304000.0; });  // 2010-01-01
  auto facade = service.facade();
  facade->authenticateWithDelegate(service.view);
  EXPECT_TRUE(service.view->pages.empty());
  ASSERT_EQ(service.view->completions.size(), 1u);
  EXPECT_EQ(service.view->completions[0]->code, 7);
  EXPECT_EQ(service.view->completions[0]->value(Net::kFailingURLKey).rfind(service.server.url("/oauth2/authorize?"), 0), 0u);
}

TEST(WEProviderOAuth2, TokenErrorsPassThroughUnchangedAndMalformedAnswersAreClear) {
  struct Case {
    Answer answer;
    std::string domain;
    int64_t code;
  } cases[] = {{Answer::JSON(R"({"error":"invalid_grant"})", 400), Net::kHTTPStatusDomain, 400},
               {Answer::Text("not json at all"), Net::kNetDomain, Net::kErrorMalformedAnswer}};
  for (const auto& test : cases) {
    OAuth2Service service;
    service.server.script("POST", "/oauth2/token", {test.answer});
    auto facade = service.facade();
    facade->authenticateWithDelegate(service.view);
    ASSERT_TRUE(Pump([&] { return service.view->completed(); }));
    ASSERT_NE(service.view->completions[0], nullptr);
    EXPECT_EQ(service.view->completions[0]->domain, test.domain);
    EXPECT_EQ(service.view->completions[0]->code, test.code);
    EXPECT_FALSE(facade->isAuthenticated());
    EXPECT_FALSE(WEKeychainHelper::passwordForService("Tarnwick: Box", "OAuth").has_value());
  }
}

TEST(WEProviderOAuth2, ARefreshDuringLaterRequestsRewritesTheStoredItem) {
  OAuth2Service service;
  auto facade = service.facade();
  facade->authenticateWithDelegate(service.view);
  ASSERT_TRUE(Pump([&] { return service.view->completed(); }));
  std::string before = *WEKeychainHelper::passwordForService("Tarnwick: Box", "OAuth");
  service.server.script("POST", "/oauth2/token", {Answer::JSON(R"({"access_token":"ACCESS-2","refresh_token":"REFRESH-2","expires_in":3600})")});
  facade->oauth2Authentication()->expireAccessToken();
  service.view->completions.clear();
  facade->fillCurrentUser();
  ASSERT_TRUE(Pump([&] { return service.view->completed(); }));
  EXPECT_EQ(service.server.requests("/oauth2/token").back().parameter("grant_type"), "refresh_token");
  EXPECT_EQ(service.server.requests("/oauth2/token").back().parameter("refresh_token"), "REFRESH-1");
  EXPECT_EQ(service.server.requests("/me").back().header("Authorization"), "Bearer ACCESS-2");
  std::string after = *WEKeychainHelper::passwordForService("Tarnwick: Box", "OAuth");
  EXPECT_NE(after, before);
  Net::OAuth2Authentication stored;
  stored.setKeysForPersistenceResponseString(after);
  EXPECT_EQ(stored.accessToken, "ACCESS-2");
  EXPECT_EQ(stored.refreshToken, "REFRESH-2");
}

TEST(WEProviderOAuth2, TheLogHidesTokensAndTheTraceGoesOnOnlyAbove3) {
  OAuth2Service service;
  service.server.script("GET", "/me", {Answer::JSON(R"({"login":"anna","access_token":"LEAKED-TOKEN"})", 500)});
  std::vector<std::string> lines;
  WEProvider::SetLogSink([&](int, const std::string& line) { lines.push_back(line); });
  auto facade = WEProvider::initWithProviderName("Box", OAuth2Dictionary());
  service.view->facade = facade;
  facade->setLogLevel(3);
  EXPECT_FALSE(facade->fetcherService()->loggingEnabled());
  facade->setLogLevel(4);
  EXPECT_TRUE(facade->fetcherService()->loggingEnabled());
  facade->setLogLevel(3);
  facade->authenticateWithDelegate(service.view);
  ASSERT_TRUE(Pump([&] { return service.view->completed(); }));
  ASSERT_NE(service.view->completions[0], nullptr);
  EXPECT_EQ(service.view->completions[0]->code, 500);
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  EXPECT_NE(all.find("Fake fillUser: error="), std::string::npos) << all;
  for (const char* secret : {"LEAKED-TOKEN", "throwaway-secret", "ACCESS-1"}) EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

TEST(WEProviderOAuth1, ASignInThroughThePageAndThenFromTheKeychain) {
  LocalServer server;
  RegisterFake("Vimeo", WEProviderTypeUploadOnly, WEAuthTypeOAuth1, server.baseURL());
  server.script("POST", "/oauth1/request_token", {Answer::Text("oauth_token=RT&oauth_token_secret=RS")});
  server.script("POST", "/oauth1/access_token", {Answer::Text("oauth_token=AT&oauth_token_secret=AS")});
  server.script("GET", "/me", {Answer::JSON(R"({"login":"vim","name":"V"})")});
  WEAppDictionary dictionary = {{WEKeyAppName, std::string("Tarnwick")}, {WEKeyOAuth1ConsumerKey, std::string("ck")},
                                {WEKeyOAuth1ConsumerSecret, std::string("cs")}, {WEKeyOAuth1Redirect, std::string("http://127.0.0.1:9/done")}};
  auto view = std::make_shared<FakeWebView>();
  view->agree = [](const Net::URLRequest& page) -> std::optional<std::string> {
    return "http://127.0.0.1:9/done?oauth_token=" + QueryValue(page.url, "oauth_token") + "&oauth_verifier=V";
  };
  auto facade = WEProvider::initWithProviderName("Vimeo", dictionary);
  view->facade = facade;
  facade->authenticateWithDelegate(view);
  ASSERT_TRUE(Pump([&] { return view->completed(); }));
  EXPECT_EQ(view->completions[0], nullptr);
  EXPECT_EQ(facade->currentUser()->userLogin, "vim");
  std::string header = server.requests("/me").at(0).header("Authorization");
  EXPECT_EQ(header.rfind("OAuth ", 0), 0u);
  EXPECT_NE(header.find("oauth_token=\"AT\""), std::string::npos);

  auto second = std::make_shared<FakeWebView>();
  auto again = WEProvider::initWithProviderName("Vimeo", dictionary);
  again->authenticateWithDelegate(second);
  ASSERT_TRUE(Pump([&] { return second->completed(); }));
  EXPECT_TRUE(second->pages.empty());
  EXPECT_EQ(server.count("/oauth1/request_token"), 1u);
}

namespace {

struct LoginService {
  LocalServer server;
  std::shared_ptr<FakeWebView> view = std::make_shared<FakeWebView>();
  WEAppDictionary dictionary = {{WEKeyAppName, std::string("Tarnwick")}, {WEKeyCustomPartner, std::string("p")},
                                {WEKeyCustomSharedKey, std::string("throwaway")}};
  LoginService() {
    RegisterFake("Brannoway", WEProviderTypePortal, WEAuthTypeLogin, server.baseURL());
    server.route("POST", "/login", [](const TestSupport::RecordedRequest& request) {
      return request.parameter("password") == "right" ? Answer::JSON("{}") : Answer::JSON(R"({"errors":["bad"]})", 401);
    });
    server.script("GET", "/me", {Answer::JSON(R"({"login":"anna","name":"Anna","id":"UID-5"})")});
  }
};

}  // namespace

TEST(WEProviderLogin, AWrongPasswordGivesTheProvidersErrorAndASecondAnswerWaitsForANewSignIn) {
  LoginService service;
  auto facade = WEProvider::initWithProviderName("Brannoway", service.dictionary);
  facade->authenticateWithDelegate(service.view);
  EXPECT_EQ(service.view->loginForms, std::vector<std::string>{"Brannoway"});
  facade->completeLoginWithUserLogin("anna", "wrong", std::nullopt);
  ASSERT_TRUE(Pump([&] { return service.view->completed(); }));
  ASSERT_NE(service.view->completions[0], nullptr);
  EXPECT_EQ(service.view->completions[0]->code, 401);
  facade->completeLoginWithUserLogin("anna", "right", std::nullopt);
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(service.server.count("/login"), 1u);
  facade->authenticateWithDelegate(service.view);
  facade->completeLoginWithUserLogin("anna", "right", std::string("Tovelund"));
  ASSERT_TRUE(Pump([&] { return service.view->completions.size() == 2; }));
  EXPECT_EQ(service.view->completions[1], nullptr);
  EXPECT_EQ(facade->currentUser()->userId, "UID-5");
  EXPECT_EQ(Foundation::UserDefaults::Standard().GetString("Tarnwick: Brannoway"), "anna");
  EXPECT_EQ(Foundation::UserDefaults::Standard().GetString("Brannoway-optionalString"), "Tovelund");
  EXPECT_EQ(WEKeychainHelper::passwordForService("Tarnwick: Brannoway", "anna"), "right");
}

TEST(WEProviderLogin, TheStoredLoginSignsInWithoutTheFormAndResetForgetsLoginAndPassword) {
  LoginService service;
  Foundation::UserDefaults::Standard().SetString("Tarnwick: Brannoway", "anna");
  Foundation::UserDefaults::Standard().SetString("Brannoway-optionalString", "Tovelund");
  WEKeychainHelper::setPassword("right", "Tarnwick: Brannoway", std::nullopt, "anna");
  auto facade = WEProvider::initWithProviderName("Brannoway", service.dictionary);
  facade->authenticateWithDelegate(service.view);
  ASSERT_TRUE(Pump([&] { return service.view->completed(); }));
  EXPECT_EQ(service.view->completions[0], nullptr);
  EXPECT_TRUE(service.view->loginForms.empty());
  auto login = service.server.requests("/login").at(0);
  EXPECT_EQ(login.parameter("username"), "anna");
  EXPECT_EQ(login.parameter("portal"), "Tovelund");

  facade->resetAuthentication();
  EXPECT_FALSE(facade->isAuthenticated());
  EXPECT_EQ(Foundation::UserDefaults::Standard().GetString("Tarnwick: Brannoway"), "");
  EXPECT_FALSE(WEKeychainHelper::passwordForService("Tarnwick: Brannoway", "anna").has_value());
  facade->authenticateWithDelegate(service.view);
  EXPECT_EQ(service.view->loginForms, std::vector<std::string>{"Brannoway"});

  // A stored password that no longer works shows the form.
  Foundation::UserDefaults::Standard().SetString("Tarnwick: Brannoway", "anna");
  WEKeychainHelper::setPassword("stale", "Tarnwick: Brannoway", std::nullopt, "anna");
  facade->authenticateWithDelegate(service.view);
  ASSERT_TRUE(Pump([&] { return service.view->loginForms.size() == 2; }));
}

TEST(WEProviderLogin, CancellingTheFormGives8OnTheMainQueue) {
  LoginService service;
  auto facade = WEProvider::initWithProviderName("Brannoway", service.dictionary);
  facade->authenticateWithDelegate(service.view);
  facade->cancelAuthentication();
  EXPECT_TRUE(service.view->completions.empty());
  Dispatch::RunLoop::Main().RunUntilIdle();
  ASSERT_EQ(service.view->completions.size(), 1u);
  EXPECT_EQ(service.view->completions[0]->code, 8);
}
