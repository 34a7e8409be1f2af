// Fakes of the web-engine tests: a delegate that plays the app's web view, fake providers of
// each authentication type served by the local server, and the resets between cases.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Keychain/Keychain.h"
#include "Host/Net/URL.h"
#include "tests/LocalServer/LocalServer.h"
#include "tests/Support/TestHome.h"

namespace WebEngineTests {

// Runs the main run loop so that work posted to it goes on while the test waits. The tests assert
// the result, so a condition that stays false ends the case before it reads answers that did not
// come.
inline bool Pump(const std::function<bool()>& done, double seconds = 10) { return Dispatch::RunLoop::Main().RunUntil(done, seconds); }

// The app's sign-in page: records what the facade asks and, when told, answers a shown page
// with the service's redirect (the user agreed).
class FakeWebView : public WebEngine::WEAuthenticationDelegateProtocol {
 public:
  // Filled before `agree` is asked, so a page left open is recorded too; an empty list shows that
  // no sign-in page was requested.
  std::vector<Net::URLRequest> pages;
  // One entry for each completion, null meaning success. A single stored error could not tell
  // success from no call yet, nor show a second call.
  std::vector<WebEngine::WEErrorRef> completions;
  std::vector<std::string> loginForms;
  bool completed() const { return !completions.empty(); }
  // Builds the redirect the service would send for `page`; none leaves the page open.
  std::function<std::optional<std::string>(const Net::URLRequest& page)> agree;
  // Weak, so the view does not keep the provider alive. Set it before signing in with `agree`:
  // while it is empty, a redirect is dropped and `redirectAnswers` gets no entry.
  std::weak_ptr<WebEngine::WEProvider> facade;
  std::vector<bool> redirectAnswers;

  void webEngineLoadRequest(const Net::URLRequest& request) override {
    pages.push_back(request);
    if (!agree) return;
    if (auto redirect = agree(request)) {
      // Posted instead of handled here, so this callback returns to the facade before
      // handleRedirectRequest is entered. The task holds a plain `this`, so the view must live
      // until the task has run; the target is the task's own copy.
      Dispatch::RunLoop::Main().Post([this, target = *redirect] {
        if (auto provider = facade.lock()) redirectAnswers.push_back(provider->handleRedirectRequest(Net::URLRequest(target)));
      });
    }
  }
  void webEngineComplete(WebEngine::WEErrorRef error) override { completions.push_back(error); }
  void presentLoginWithProviderName(const std::string& name) override { loginForms.push_back(name); }
};

inline std::string QueryValue(const std::string& url, const std::string& name) {
  size_t question = url.find('?');
  if (question == std::string::npos) return {};
  return Net::ParameterValue(Net::FormDecode(url.substr(question + 1)), name).value_or("");
}

// A provider of any authentication type whose service is the local server: "/oauth2/token",
// "/oauth2/authorize", "/oauth1/*", "/login" and "/me" (JSON {"login","name","id"}).
class FakeProvider : public WebEngine::WEProviderProtocol {
 public:
  // `base` must not end in a slash, because the addresses below append paths that begin with one.
  FakeProvider(const std::shared_ptr<WebEngine::WEProvider>& parent, std::string name, WebEngine::WEProviderType type,
               WebEngine::WEAuthType auth, std::string base)
      : parent_(parent), name_(std::move(name)), type_(type), auth_(auth), base_(std::move(base)) {}

  std::string getProviderName() override { return name_; }
  WebEngine::WEProviderType getProviderType() override { return type_; }
  WebEngine::WEAuthType getAuthType() override { return auth_; }
  std::vector<std::string> getAuthorizedHosts() override { return {base_}; }
  std::string getOAuth2TokenURL() override { return base_ + "/oauth2/token"; }
  std::string getOAuth2AuthorizationURL() override { return base_ + "/oauth2/authorize"; }
  std::string getOauth1TokenURL() override { return base_ + "/oauth1/request_token"; }
  std::string getOauth1AuthorizationURL() override { return base_ + "/oauth1/authorize"; }
  std::string getOAuth1AccessTokenURL() override { return base_ + "/oauth1/access_token"; }
  std::vector<std::string> getMetadataKeys() override { return {WebEngine::WEMetadataTitle}; }
  // No list at all, which differs from a list that is present but empty.
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string&) override { return std::nullopt; }
  WebEngine::WEMetadataValue getMetadataDefaultValueForKey(const std::string&) override { return std::string(); }
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string&) override { return std::nullopt; }

  void fillUser(const std::shared_ptr<WebEngine::WEUser>& user, Completion completion) override;
  void loginWithUserLogin(const std::string& login, const std::string& password, const std::optional<std::string>& optional,
                          Completion completion) override;
  // The facade must still be alive, since its fetcher service starts the fetch. An object id of
  // "42" is fetched from base_ + "/content/42".
  void queueDownload(const std::shared_ptr<WebEngine::WEDownload>& download) override {
    auto parent = parent_.lock();
    download->beginFetch(parent->fetcherService(), Net::URLRequest(base_ + "/content/" + download->fileObject->objectId));
  }
  // The provider keeps no list of queued downloads, so the download cancels itself.
  void cancelDownload(const std::shared_ptr<WebEngine::WEDownload>& download) override { download->cancel(); }

 private:
  // Weak, because a strong pointer from the provider back to its facade could keep both alive.
  std::weak_ptr<WebEngine::WEProvider> parent_;
  std::string name_;
  WebEngine::WEProviderType type_;
  WebEngine::WEAuthType auth_;
  std::string base_;
  std::shared_ptr<Net::Fetcher> fetcher_;
};

// Registers the fake under `name` for the case.
inline void RegisterFake(const std::string& name, WebEngine::WEProviderType type, WebEngine::WEAuthType auth, const std::string& base) {
  // Captures by copy, since the factory is called after this function has returned and its
  // reference parameters may be gone. Each call makes a new fake.
  WebEngine::WEProvider::registerProvider(name, [=](const std::shared_ptr<WebEngine::WEProvider>& parent, const std::string& given) {
    return std::make_unique<FakeProvider>(parent, given, type, auth, base);
  });
}

// The redirect address need not answer: a test's `agree` builds a URL from it and the fake view
// passes that straight to the facade.
inline WebEngine::WEAppDictionary OAuth2Dictionary() {
  return {{WebEngine::WEKeyAppName, std::string("Tarnwick")},
          {WebEngine::WEKeyOAuth2ClientID, std::string("throwaway-client")},
          {WebEngine::WEKeyOAuth2ClientSecret, std::string("throwaway-secret")},
          {WebEngine::WEKeyOAuth2Scope, std::string("files")},
          {WebEngine::WEKeyOAuth2Redirect, std::string("http://127.0.0.1:9/signed-in")}};
}

}  // namespace WebEngineTests
