// The social network on three local listeners (web, Graph and video hosts): the sign-in page and
// token exchange, the account with its fixed limits, and the upload as one chunked multipart POST
// whose parts come in order with the movie last as "video.mov", with its long time-out kept.
#include <gtest/gtest.h>

#include "Components/WebEngine/WebEngine/WEProviderFacebook.h"
#include "tests/Components/WebEngine/WebEngine/SharingTestSupport.h"

using namespace WebEngine;
using namespace WebEngineTests;
using namespace SharingTests;
using TestSupport::Answer;
using TestSupport::LocalServer;

namespace {

// The listeners are members, so they run as long as the object does. A test keeps its
// SocialService in scope for its whole length because the facade goes on sending requests to these
// addresses.
struct SocialService {
  LocalServer web;
  LocalServer graph;
  LocalServer video;

  SocialService() {
    graph.script("POST", "/oauth/access_token", {Answer::JSON(R"({"access_token":"FB-ACCESS","expires_in":3600})")});
    graph.script("GET", "/me", {Answer::JSON(R"({"username":"kari.n","name":"Kari Nordmann","id":"100"})")});
    video.script("POST", "/me/videos", {Answer::JSON(R"({"id":"555"})")});
  }
  // Starts from the shared OAuth2 values and overwrites the three host keys with the listeners'
  // own addresses, which is what turns the provider's requests to this object.
  WEAppDictionary dictionary() const {
    WEAppDictionary values = OAuth2Dictionary();
    values["hostWeb"] = web.baseURL();
    values["hostGraph"] = graph.baseURL();
    values["hostVideo"] = video.baseURL();
    return values;
  }
  // Stores the tokens before the facade exists, so the sign-in can use them instead of the page.
  // The stored token is "FB-STORED" and an exchange would give "FB-ACCESS", so the Authorization
  // header of a later request tells which way was taken. The checks are EXPECT because an ASSERT
  // returns without a value and can't stand in a function that returns one; at(0) then throws if
  // no completion came.
  std::shared_ptr<WEProvider> signedIn() {
    StoreOAuth2Tokens("Facebook", "FB-STORED");
    auto facade = WEProvider::initWithProviderName("Facebook", dictionary());
    auto delegate = std::make_shared<FakeWebView>();
    facade->authenticateWithDelegate(delegate);
    EXPECT_TRUE(Pump([&] { return delegate->completed(); }));
    EXPECT_EQ(delegate->completions.at(0), nullptr);
    return facade;
  }
};

// The description holds a non-ASCII letter and an ampersand on purpose: the upload test compares
// the part's body with the same text, so any percent or entity encoding on the way would show.
WEMetadata Metadata(const std::string& privacy) {
  return {{WEMetadataTitle, std::string("Hytta")},
          {WEMetadataDescription, std::string("Påske & sol")},
          {WEMetadataPrivacy, privacy},
          {WEMetadataContentType, std::string("video/quicktime")}};
}

}  // namespace

TEST(WEProviderFacebook, SignsInThroughThePageAndFillsTheAccountWithTheFixedLimits) {
  SocialService service;
  auto view = std::make_shared<FakeWebView>();
  // Plays the user's consent by giving the address the page would go to next. The state is read
  // from the page's own query and sent back unchanged, percent-encoded again because it goes into
  // a query once more.
  view->agree = [](const Net::URLRequest& page) -> std::optional<std::string> {
    return "http://127.0.0.1:9/signed-in?code=C&state=" + Net::PercentEncode(QueryValue(page.url, "state"));
  };
  auto facade = WEProvider::initWithProviderName("Facebook", service.dictionary());
  view->facade = facade;
  facade->authenticateWithDelegate(view);
  ASSERT_TRUE(Pump([&] { return view->completed(); }));
  ASSERT_EQ(view->completions[0], nullptr);
  // rfind with start 0 can match at the first character alone, so a result of 0 means "begins
  // with".
  EXPECT_EQ(view->pages.at(0).url.rfind(service.web.url("/dialog/oauth?"), 0), 0u);
  EXPECT_EQ(service.graph.count("/oauth/access_token"), 1u);
  EXPECT_EQ(service.graph.requests("/me").at(0).header("Authorization"), "Bearer FB-ACCESS");
  auto user = facade->currentUser();
  EXPECT_EQ(user->userLogin, "kari.n");
  EXPECT_EQ(user->userName, "Kari Nordmann");
  // The limits can't come from the service, whose scripted "/me" answer has just a user name, a
  // name and an id. They are constants of the provider: 1000000000 bytes and 1200 seconds, which
  // is 20 minutes.
  EXPECT_EQ(user->maxUploadSize, 1000000000u);
  EXPECT_EQ(user->maxDurationSeconds, 1200.0f);
  EXPECT_EQ(user->spaceAllowed, 0u);

  EXPECT_EQ(facade->getMetadataKeys(), (std::vector<std::string>{"mdtitle", "mddesc", "mdprivacy"}));
  EXPECT_EQ(facade->getMetadataValuesForKey("mdprivacy"), (std::vector<std::string>{"EVERYONE", "FRIENDS_OF_FRIENDS", "ALL_FRIENDS", "SELF"}));
  // Display names pair with the values above by index, for example "SELF" with "Self Only", so
  // both lists must keep the same order and length. The default below is a value, "ALL_FRIENDS",
  // and not its display name.
  EXPECT_EQ(facade->getMetadataDisplayNamesForKey("mdprivacy"),
            (std::vector<std::string>{"Everyone", "Friends-of-Frends", "Friends", "Self Only"}));
  EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdprivacy")), "ALL_FRIENDS");
  // A free-text key gives no list at all, which differs from an empty list.
  EXPECT_FALSE(facade->getMetadataValuesForKey("mdtitle").has_value());

  // An account without a user name still gets its limits.
  service.graph.script("GET", "/me", {Answer::JSON(R"({"name":"Anon"})")});
  auto delegate = std::make_shared<FakeWebView>();
  facade->authenticateWithDelegate(delegate);
  ASSERT_TRUE(Pump([&] { return delegate->completed(); }));
  EXPECT_EQ(facade->currentUser()->userLogin, "");
  EXPECT_EQ(facade->currentUser()->maxUploadSize, 1000000000u);
}

TEST(WEProviderFacebook, TheUploadIsOneChunkedFormWithTheMovieLastAsVideoMovAndItsTimeOutStays) {
  SocialService service;
  auto facade = service.signedIn();
  std::string content(700000, '\0');
  // Since 7 is odd, the pattern runs through all 256 byte values before it repeats. The movie
  // therefore holds zeros, carriage returns and line feeds, which a text-minded form writer or a C
  // string would damage.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  // The file is called export.mp4 while the form must say video.mov, so the checks below prove
  // that the part's name doesn't follow the file.
  std::string movie = WriteFile(TestSupport::MakeTempFolder("social") + "/export.mp4", content);
  UploadRecord record;
  record.start(facade, movie, Metadata("SELF"));
  ASSERT_TRUE(Pump([&] { return record.calls > 0; }));
  // Waiting goes on after the first completion so that a second one would be counted before calls
  // is compared with 1.
  Settle();
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.error, nullptr);
  // Success here means neither an error nor a result: the id "555" in the service's answer isn't
  // handed to the caller.
  EXPECT_FALSE(record.hadResult);

  auto post = service.video.requests("/me/videos").at(0);
  EXPECT_TRUE(post.chunked);
  EXPECT_FALSE(post.hasHeader("Content-Length"));
  EXPECT_EQ(post.header("Authorization"), "Bearer FB-STORED");
  std::string type = post.header("Content-Type");
  EXPECT_EQ(type.rfind("multipart/form-data, boundary=", 0), 0u) << type;
  EXPECT_NE(type.find("_END_OF_MIME_PART_"), std::string::npos);
  EXPECT_EQ(PartNames(post), (std::vector<std::string>{"title", "description", "privacy", "contentType", "video.mov"}));
  ASSERT_EQ(post.parts.size(), 5u);
  EXPECT_EQ(post.parts[0].header("Content-Disposition"), "form-data; name=title");
  EXPECT_EQ(post.parts[0].body, "Hytta");
  EXPECT_EQ(post.parts[1].body, "Påske & sol");
  // The privacy value is wrapped in this exact text, single quotes and inner spaces included,
  // while the other fields go out as they were given.
  EXPECT_EQ(post.parts[2].body, "{ 'value': 'SELF' }");
  EXPECT_EQ(post.parts[3].body, "video/quicktime");
  EXPECT_EQ(post.parts[4].header("Content-Disposition"), "form-data; name=video.mov; filename=video.mov");
  EXPECT_EQ(post.parts[4].filename, "video.mov");
  EXPECT_EQ(post.parts[4].headers.size(), 1u);  // no Content-Type of its own
  EXPECT_EQ(post.parts[4].body, content);
  ASSERT_FALSE(record.progress.empty());
  EXPECT_FLOAT_EQ(record.progress.back(), 1.0f);

  // The long time-out now holds for the facade's later requests too.
  EXPECT_EQ(facade->fetcherService()->timeout(), 200000.0);
  auto delegate = std::make_shared<FakeWebView>();
  // Signing in again on the same facade must not put the time-out back, hence the second check
  // after it.
  facade->authenticateWithDelegate(delegate);
  ASSERT_TRUE(Pump([&] { return delegate->completed(); }));
  EXPECT_EQ(facade->fetcherService()->timeout(), 200000.0);
}

TEST(WEProviderFacebook, AFailedUploadCarriesTheServicesTextAndACancelEndsOnceWithoutError) {
  SocialService service;
  auto facade = service.signedIn();
  std::string movie = WriteFile(TestSupport::MakeTempFolder("social") + "/clip.mov", std::string(1000, 'x'));
  // The error takes its code from the HTTP status, 400, and its text from error.message in the
  // body.
  service.video.script("POST", "/me/videos", {Answer::JSON(R"({"error":{"message":"Video too long"}})", 400)});
  UploadRecord failed;
  failed.start(facade, movie, Metadata("EVERYONE"));
  ASSERT_TRUE(Pump([&] { return failed.calls > 0; }));
  ASSERT_NE(failed.error, nullptr);
  EXPECT_EQ(failed.error->code, 400);
  EXPECT_EQ(failed.error->localizedDescription(), "Video too long");

  Answer held = Answer::JSON("{}");
  held.pieces = {"{}"};
  // The gate holds back the answer's body, so the cancel falls between the arrival of the request
  // and the end of its answer.
  held.gate = std::make_shared<TestSupport::PieceGate>();
  service.video.script("POST", "/me/videos", {held});
  UploadRecord cancelled;
  cancelled.start(facade, movie, Metadata("EVERYONE"));
  // The listener's count runs on through the test: the failed upload was request 1, so 2 means
  // that the second one has arrived.
  ASSERT_TRUE(PollUntil([&] { return service.video.count("/me/videos") == 2; }));
  facade->cancelUpload(cancelled.upload);
  held.gate->release(2);
  Settle();
  EXPECT_EQ(cancelled.calls, 1);
  // A cancel ends this provider's upload with a null error and no result. The drive provider's
  // cancel reports code 8 instead, so a caller can't treat the two alike.
  EXPECT_EQ(cancelled.error, nullptr);
  EXPECT_FALSE(cancelled.hadResult);
}
