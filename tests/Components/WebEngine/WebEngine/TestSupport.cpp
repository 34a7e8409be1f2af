// The fake provider's requests and the resets between the cases of the web-engine tests.
#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEProviderFile.h"
#include "Components/WebEngine/WebEngine/WEProviderOtherApp.h"
#include "Host/Net/OAuth.h"
#include "tests/Components/WebEngine/WebEngine/WebEngineTestSupport.h"

namespace WebEngineTests {

// Each way out calls `completion` once: with the fetch error, with "Bad JSON data", or with null
// after the user is filled. The parent is held weakly, so it is locked again when the answer comes
// and logging is skipped if it has gone.
void FakeProvider::fillUser(const std::shared_ptr<WebEngine::WEUser>& user, Completion completion) {
  auto parent = parent_.lock();
  fetcher_ = parent->fetcherService()->fetcherWithURLString(base_ + "/me");
  std::string url = base_ + "/me";
  fetcher_->beginFetch([this, user, completion, url](const std::string& data, Net::ErrorRef error) {
    if (auto facade = parent_.lock()) facade->logFetchResult("Fake fillUser", error, data);
    if (error) return completion(WebEngine::WEError::errorWithFetchError(error, {}, url));
    // Parsing without exceptions marks bad text as discarded. The object check is needed too,
    // because `value` throws on anything but an object, for example on a valid "[]".
    nlohmann::json json = nlohmann::json::parse(data, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return completion(WebEngine::WEError::errorWithCode(WebEngine::WEErrorInvalidParameter, "Bad JSON data", url));
    user->userLogin = json.value("login", "");
    user->userName = json.value("name", "");
    user->userId = json.value("id", "");
    completion(nullptr);
  });
}

void FakeProvider::loginWithUserLogin(const std::string& login, const std::string& password, const std::optional<std::string>& optional,
                                      Completion completion) {
  auto parent = parent_.lock();
  Net::URLRequest request(base_ + "/login", "POST");
  request.setValue("Content-Type", "application/x-www-form-urlencoded");
  // A missing `optional` still sends the "portal" field, with an empty value.
  request.body = Net::FormEncode({{"username", login}, {"password", password}, {"portal", optional.value_or("")}});
  std::string url = request.url;
  fetcher_ = parent->fetcherService()->fetcherWithRequest(request);
  // Captures copies and not `this`, so the callback does not depend on the provider's members.
  fetcher_->beginFetch([completion, url](const std::string&, Net::ErrorRef error) {
    completion(error ? WebEngine::WEError::errorWithFetchError(error, "Wrong user name or password", url) : nullptr);
  });
}

namespace {
// Constructed during static initialisation, which registers the function before the tests run. It
// clears process-wide state that one case could otherwise hand to the next, and keeps the keychain
// in a file under a temporary folder.
TestSupport::ResetBeforeEachTest reset([] {
  WebEngine::WEProvider::resetRegistryForTesting();
  WebEngine::WEProvider::SetLogSink([](int, const std::string&) {});
  WebEngine::WEProviderOtherApp::SetPresenter(nullptr);
  WebEngine::WEProviderFile::SetRootFolderForTesting(nullptr);
  Net::SetWallClockForTesting(nullptr);
  Keychain::UseFileStoreForTesting(TestSupport::MakeTempFolder("keychain") + "/Keychain.json");
});
}  // namespace

}  // namespace WebEngineTests
