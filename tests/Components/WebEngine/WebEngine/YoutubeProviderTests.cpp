// The video-sharing service on two local listeners (its OAuth and API hosts): the sign-in page
// and token exchange, the account and its region's categories, the resumable upload with its
// chunk size, progress and cancel by DELETE, and every opening answer but 200 ending as an error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Components/WebEngine/WebEngine/WEProviderYoutube.h"
#include "tests/Components/WebEngine/WebEngine/SharingTestSupport.h"

using namespace WebEngine;
using namespace WebEngineTests;
using namespace SharingTests;
using TestSupport::Answer;
using TestSupport::LocalServer;

namespace {

// Id 18 is not assignable and sits between two that are, so a correct filter leaves 1 and 22 in
// their order, with 1 first as the default.
const char* kCategories = R"({"items":[
  {"id":"1","snippet":{"title":"Film","assignable":true}},
  {"id":"18","snippet":{"title":"Shorts","assignable":false}},
  {"id":"22","snippet":{"title":"People","assignable":true}}]})";

// Two listeners, so a request sent to the wrong host is missing from the one that is checked. The
// token from the exchange is YT-ACCESS and the stored one is YT-STORED, so an Authorization header
// shows which way the facade signed in.
struct SharingService {
  LocalServer oauth;
  LocalServer api;
  std::shared_ptr<FakeWebView> view = std::make_shared<FakeWebView>();

  // Scripts what a successful sign-in and fill need. A test can script the same method and path
  // again to change an answer, but must do so before the request is made.
  SharingService() {
    oauth.script("POST", "/o/oauth2/token", {Answer::JSON(R"({"access_token":"YT-ACCESS","refresh_token":"YT-REFRESH","expires_in":3600})")});
    api.script("GET", "/oauth2/v1/userinfo", {Answer::JSON(R"({"email":"ola@example.org"})")});
    api.script("GET", "/youtube/v3/videoCategories", {Answer::JSON(kCategories)});
  }
  // The host addresses belong to this object's listeners, so a facade built from the dictionary is
  // of use only while the service lives.
  WEAppDictionary dictionary() const {
    WEAppDictionary values = OAuth2Dictionary();
    values["hostOAuth"] = oauth.baseURL();
    values["hostAPI"] = api.baseURL();
    return values;
  }
  // A facade signed in from stored tokens, its user filled.
  std::shared_ptr<WEProvider> signedIn() {
    // The token is stored before the facade signs in, so no page has to be answered. The checks
    // below are EXPECT because ASSERT can't be used in a function that returns a value; at(0) then
    // throws if no completion came.
    StoreOAuth2Tokens("Youtube", "YT-STORED");
    auto facade = WEProvider::initWithProviderName("Youtube", dictionary());
    auto delegate = std::make_shared<FakeWebView>();
    facade->authenticateWithDelegate(delegate);
    EXPECT_TRUE(Pump([&] { return delegate->completed(); }));
    EXPECT_EQ(delegate->completions.at(0), nullptr);
    return facade;
  }
};

WEMetadata Metadata() {
  return {{WEMetadataTitle, std::string("Sommer")}, {WEMetadataDescription, std::string("Ved sjøen")}, {WEMetadataTags, std::string("a, b")},
          {WEMetadataCategory, std::string("22")},   {WEMetadataPrivacy, std::string("unlisted")},       {WEMetadataContentType, std::string("video/mp4")}};
}

}  // namespace

TEST(WEProviderYoutube, SignsInThroughThePageAndFillsTheAccountAndTheRegionsAssignableCategories) {
  SharingService service;
  // Sends back the state found in the page's own URL, as the service would. QueryValue has decoded
  // it, so it is encoded again for the redirect.
  service.view->agree = [](const Net::URLRequest& page) -> std::optional<std::string> {
    return "http://127.0.0.1:9/signed-in?code=C&state=" + Net::PercentEncode(QueryValue(page.url, "state"));
  };
  auto facade = WEProvider::initWithProviderName("Youtube", service.dictionary());
  ASSERT_TRUE(facade->isInitialized());
  EXPECT_EQ(facade->getType(), WEProviderTypeUploadOnly);
  // Must come before authenticateWithDelegate, or the posted redirect finds no facade and the wait
  // below runs out.
  service.view->facade = facade;
  // Region and language are set before sign-in because the fill that follows uses them in the
  // category query: CN is sent as hk, and the language goes unchanged.
  facade->setRegion("CN");
  facade->setLanguage("zh-CN");
  facade->authenticateWithDelegate(service.view);
  ASSERT_TRUE(Pump([&] { return service.view->completed(); }));
  ASSERT_EQ(service.view->completions[0], nullptr);
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // query open.
  EXPECT_EQ(service.view->pages.at(0).url.rfind(service.oauth.url("/o/oauth2/auth?"), 0), 0u);
  EXPECT_EQ(service.oauth.count("/o/oauth2/token"), 1u);

  auto user = facade->currentUser();
  EXPECT_EQ(user->userLogin, "ola@example.org");
  EXPECT_EQ(user->maxDurationSeconds, 900.0f);
  EXPECT_EQ(user->maxUploadSize, 0u);
  auto info = service.api.requests("/oauth2/v1/userinfo").at(0);
  EXPECT_EQ(info.query, "alt=json&access");
  EXPECT_EQ(info.header("Authorization"), "Bearer YT-ACCESS");
  auto categories = service.api.requests("/youtube/v3/videoCategories").at(0);
  EXPECT_EQ(categories.query, "part=snippet&regionCode=hk&hl=zh-CN");
  EXPECT_EQ(categories.header("Authorization"), "Bearer YT-ACCESS");

  EXPECT_EQ(facade->getMetadataKeys(), (std::vector<std::string>{"mdtitle", "mddesc", "mdtags", "mdcat", "mdprivacy"}));
  // Values and display names are parallel lists: "22" at index 1 belongs to "People" at index 1.
  // The entry that is not assignable must drop out of both.
  EXPECT_EQ(facade->getMetadataValuesForKey("mdcat"), (std::vector<std::string>{"1", "22"}));
  EXPECT_EQ(facade->getMetadataDisplayNamesForKey("mdcat"), (std::vector<std::string>{"Film", "People"}));
  EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdcat")), "1");
  EXPECT_EQ(facade->getMetadataValuesForKey("mdprivacy"), (std::vector<std::string>{"private", "public", "unlisted"}));
  EXPECT_EQ(facade->getMetadataDisplayNamesForKey("mdprivacy"), (std::vector<std::string>{"Private", "Public", "Unlisted"}));
  EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdprivacy")), "private");
  // A key without choices gives no list, and its default is empty text.
  EXPECT_FALSE(facade->getMetadataValuesForKey("mdchannel").has_value());
  EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdchannel")), "");
}

TEST(WEProviderYoutube, RegionsAreSentLowerCaseAndAnAccountWithoutEmailOrCategoriesStillFills) {
  // CN is the one region replaced by another, hk. The others are only put in lower case, and an
  // empty region stays empty.
  struct Case {
    std::string region, sent;
  } cases[] = {{"CN", "hk"}, {"DE", "de"}, {"HK", "hk"}, {"", ""}};
  for (const auto& test : cases) EXPECT_EQ(WEProviderYoutube::categoryRegion(test.region), test.sent) << test.region;

  SharingService service;
  // Replaces the constructor's answers before signedIn runs, because the fill reads them during
  // sign-in.
  service.api.script("GET", "/oauth2/v1/userinfo", {Answer::JSON(R"({"name":"no mail"})")});
  service.api.script("GET", "/youtube/v3/videoCategories", {Answer::JSON(R"({"items":[{"id":"5","snippet":{"title":"X","assignable":false}}]})")});
  auto facade = service.signedIn();
  EXPECT_EQ(facade->currentUser()->userLogin, "");
  EXPECT_EQ(facade->currentUser()->maxDurationSeconds, 900.0f);
  // The comparison fails for a missing optional, so this also proves that the key still has a
  // list, although an empty one. With no first category, the default is empty text.
  EXPECT_EQ(facade->getMetadataValuesForKey("mdcat"), std::vector<std::string>{});
  EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdcat")), "");

  // A failed category request ends the fill with the service's status and reason.
  service.api.script("GET", "/youtube/v3/videoCategories", {Answer::JSON(R"({"error":{"message":"quota exceeded"}})", 403)});
  // Signing in again on the same facade runs the fill again, now against the 403. A new delegate
  // keeps this result apart from the first sign-in, which succeeded.
  auto delegate = std::make_shared<FakeWebView>();
  facade->authenticateWithDelegate(delegate);
  ASSERT_TRUE(Pump([&] { return delegate->completed(); }));
  ASSERT_NE(delegate->completions[0], nullptr);
  EXPECT_EQ(delegate->completions[0]->domain, "WebEngine");
  // The HTTP status becomes the error code, and the message inside the JSON body becomes its
  // description.
  EXPECT_EQ(delegate->completions[0]->code, 403);
  EXPECT_EQ(delegate->completions[0]->localizedDescription(), "quota exceeded");
}

TEST(WEProviderYoutube, ChunksAreOneTwoHundredthOfTheFileButNeverBelow256KiB) {
  // 52428800 / 200 is exactly 262144, the point where the floor and the share meet. 10000000 / 200
  // would be 50000 and is raised to the floor, as is the empty file; 100000000 / 200 gives 500000.
  struct Case {
    uint64_t size, chunk;
  } cases[] = {{0, 262144}, {10000000, 262144}, {52428800, 262144}, {100000000, 500000}, {1000000000, 5000000}};
  for (const auto& test : cases) EXPECT_EQ(WEProviderYoutube::chunkSizeForFileSize(test.size), test.chunk) << test.size;

  // Leading digits count and the rest is ignored, so "7x" gives 7. Text without leading digits,
  // and empty text, give 0 instead of failing.
  struct Json {
    std::string category;
    long long sent;
  } numbers[] = {{"22", 22}, {"abc", 0}, {"", 0}, {"7x", 7}};
  for (const auto& test : numbers) {
    WEMetadata metadata = Metadata();
    metadata[WEMetadataCategory] = test.category;
    auto json = nlohmann::json::parse(WEProviderYoutube::uploadMetadataJSON(metadata));
    // The type matters as well as the value: a quoted "22" would be a JSON string, which get<long
    // long> refuses by throwing.
    EXPECT_TRUE(json["snippet"]["categoryId"].is_number_integer()) << test.category;
    EXPECT_EQ(json["snippet"]["categoryId"].get<long long>(), test.sent) << test.category;
  }
}

TEST(WEProviderYoutube, ALargeFileGoesInHalfMegabyteChunksAndACancelDeletesTheSessionWithOneCompletion) {
  SharingService service;
  auto facade = service.signedIn();
  std::string folder = TestSupport::MakeTempFolder("youtube");
  // At this size a chunk is 100000000 / 200 = 500000 bytes, above the floor, so the first range
  // shows that the share is used.
  std::string movie = SparseFile(folder + "/big.mov", 100000000);
  // The lambda is called on the spot, as the Location header needs the address of this test's own
  // listener.
  service.api.script("POST", "/upload/youtube/v3/videos", {[&] {
                       Answer answer = Answer::JSON("{}");
                       answer.headers.emplace_back("Location", service.api.url("/session/77"));
                       return answer;
                     }()});
  // A 308 whose range confirms the first 500000 bytes, so the upload would go on to the next
  // chunk. The gate holds the body back, which keeps this transfer open until the test has
  // cancelled.
  Answer held = Answer::Text("");
  held.status = 308;
  held.headers = {{"Range", "bytes=0-499999"}};
  held.pieces = {" "};
  // Shared by pointer, so releasing the gate through this local answer also frees the copy given
  // to the server.
  held.gate = std::make_shared<TestSupport::PieceGate>();
  service.api.script("PUT", "/session/77", {held});
  service.api.script("DELETE", "/session/77", {Answer::Text("", 204)});

  UploadRecord record;
  record.start(facade, movie, Metadata());
  // The chunk is counted although its answer is still held, so from here on the upload is in the
  // middle of a transfer.
  ASSERT_TRUE(PollUntil([&] { return service.api.count("/session/77") == 1; }));
  auto open = service.api.requests("/upload/youtube/v3/videos").at(0);
  EXPECT_EQ(open.query, "uploadType=resumable&part=snippet,status,contentDetails");
  EXPECT_EQ(open.header("Content-Type"), "application/json");
  EXPECT_EQ(open.header("X-Upload-Content-Length"), "100000000");
  EXPECT_EQ(open.header("X-Upload-Content-Type"), "video/*");
  EXPECT_EQ(open.header("Authorization"), "Bearer YT-STORED");
  // Parsed before comparing, so the order of keys does not matter but types do: categoryId is a
  // number, while tags and embeddable are strings.
  auto json = nlohmann::json::parse(open.body);
  EXPECT_EQ(json, nlohmann::json::parse(R"({"snippet":{"title":"Sommer","description":"Ved sjøen","tags":"a, b","categoryId":22},
                                            "status":{"privacyStatus":"unlisted","license":"youtube","embeddable":"True"}})"));

  auto chunk = service.api.requests("/session/77").at(0);
  // Both ends of the range are included, so 0-499999 is 500000 bytes, and the total after the
  // slash is the whole file.
  EXPECT_EQ(chunk.header("Content-Range"), "bytes 0-499999/100000000");
  EXPECT_EQ(chunk.body.size(), 500000u);
  EXPECT_EQ(chunk.header("Content-Type"), "video/mp4");
  EXPECT_EQ(chunk.header("Authorization"), "Bearer YT-STORED");
  EXPECT_EQ(record.upload->uploadLocation, service.api.url("/session/77"));

  // The cancel must come before the gate opens; otherwise the 308 could be handled first and the
  // next chunk sent.
  facade->cancelUpload(record.upload);
  held.gate->release(4);
  ASSERT_TRUE(Pump([&] { return record.calls > 0; }));
  // The wait above stops at the first completion. Settling gives a second one time to arrive, so
  // that the count of 1 means something.
  Settle();
  EXPECT_EQ(record.calls, 1);
  // A cancel ends with neither an error nor a result, which is how the caller can tell it from a
  // failure and from a finished upload.
  EXPECT_EQ(record.error, nullptr);
  EXPECT_FALSE(record.hadResult);
  ASSERT_EQ(service.api.count("/session/77"), 2u);  // the chunk and the DELETE
  EXPECT_EQ(service.api.requests("/session/77").at(1).method, "DELETE");
  // The DELETE needs the account's token just as the chunk did.
  EXPECT_EQ(service.api.requests("/session/77").at(1).header("Authorization"), "Bearer YT-STORED");
}

TEST(WEProviderYoutube, AWholeUploadReportsProgressAndEndsOnce) {
  SharingService service;
  auto facade = service.signedIn();
  // 300000 / 200 is 1500, so the floor of 262144 applies and the file takes two chunks: 262144
  // bytes and the remaining 37856.
  std::string movie = WriteFile(TestSupport::MakeTempFolder("youtube") + "/clip.mov", std::string(300000, 'm'));
  Answer opened = Answer::JSON("{}");
  opened.headers.emplace_back("Location", service.api.url("/session/8"));
  service.api.script("POST", "/upload/youtube/v3/videos", {opened});
  Answer resume = Answer::Text("", 308);
  resume.headers = {{"Range", "bytes=0-262143"}};
  // The two answers are served in order: 308 asks for more after the first chunk, and the JSON
  // with the video's id ends the upload.
  service.api.script("PUT", "/session/8", {resume, Answer::JSON(R"({"id":"v1"})")});
  UploadRecord record;
  record.start(facade, movie, Metadata());
  ASSERT_TRUE(Pump([&] { return record.calls > 0; }));
  Settle();
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.error, nullptr);
  auto chunks = service.api.requests("/session/8");
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].header("Content-Range"), "bytes 0-262143/300000");
  EXPECT_EQ(chunks[1].header("Content-Range"), "bytes 262144-299999/300000");
  // The joined bodies must give back the whole file; the ranges above show where each part
  // belongs.
  EXPECT_EQ(chunks[0].body + chunks[1].body, std::string(300000, 'm'));
  ASSERT_FALSE(record.progress.empty());
  EXPECT_FLOAT_EQ(record.progress.back(), 1.0f);
  // Progress may repeat a value but must not fall, and its last report is 1.
  EXPECT_TRUE(std::is_sorted(record.progress.begin(), record.progress.end()));
}

TEST(WEProviderYoutube, EveryOpeningAnswerButA200WithAnAddressOnTheServiceEndsAsAnErrorWithoutATransfer) {
  // A real listener with an answer ready, so a transfer that followed the foreign address would
  // succeed and be counted.
  LocalServer elsewhere;
  elsewhere.script("PUT", "/steal", {Answer::Text("")});
  // The code is the HTTP status when that is not 200, and WEErrorGeneral when a 200 brings no
  // usable address. "created" has a good address and still fails, so the status alone decides
  // there. "failed" has no body to take a message from and gets a general text.
  struct Case {
    std::string name;
    int status;
    std::string location;  // "api" for one on the API host
    std::string body;
    int64_t code;
    std::string description;
  } cases[] = {{"created", 201, "api", "{}", 201, "The service answered with status 201"},
               {"no address", 200, "", "{}", WEErrorGeneral, "The service gave no upload address"},
               {"foreign host", 200, elsewhere.url("/steal"), "{}", WEErrorGeneral, "The upload address is not on one of the service's hosts"},
               {"refused", 403, "", R"({"error":{"message":"Upload limit"}})", 403, "Upload limit"},
               {"failed", 500, "", "", 500, "An error occurred on the Server"}};
  for (const auto& test : cases) {
    // New listeners for each case, so the request counts start at zero and no script carries over.
    SharingService service;
    auto facade = service.signedIn();
    std::string movie = WriteFile(TestSupport::MakeTempFolder("youtube") + "/clip.mov", "movie");
    Answer answer = Answer::JSON(test.body, test.status);
    // "api" is replaced only here, because the listener's address is not known when the table is
    // built.
    if (!test.location.empty()) answer.headers.emplace_back("Location", test.location == "api" ? service.api.url("/session/1") : test.location);
    service.api.script("POST", "/upload/youtube/v3/videos", {answer});
    UploadRecord record;
    record.start(facade, movie, Metadata());
    ASSERT_TRUE(Pump([&] { return record.calls > 0; })) << test.name;
    Settle();
    EXPECT_EQ(record.calls, 1) << test.name;
    ASSERT_NE(record.error, nullptr) << test.name;
    EXPECT_EQ(record.error->domain, "WebEngine") << test.name;
    EXPECT_EQ(record.error->code, test.code) << test.name;
    EXPECT_EQ(record.error->localizedDescription(), test.description) << test.name;
    // This matters most for "created", the one case whose address leads to this path.
    EXPECT_EQ(service.api.count("/session/1"), 0u) << test.name;
  }
  // Checked after the loop, since this listener is shared by all the cases.
  EXPECT_EQ(elsewhere.count("/steal"), 0u);
}

TEST(WEProviderYoutube, ACancelWhileTheSessionOpensEndsOnceAndStartsNoTransfer) {
  SharingService service;
  auto facade = service.signedIn();
  std::string movie = WriteFile(TestSupport::MakeTempFolder("youtube") + "/clip.mov", "movie");
  Answer opened = Answer::JSON("{}");
  opened.headers.emplace_back("Location", service.api.url("/session/3"));
  // The body waits at the gate, so the opening request has reached the server but its answer is
  // not complete.
  opened.pieces = {"{}"};
  opened.gate = std::make_shared<TestSupport::PieceGate>();
  service.api.script("POST", "/upload/youtube/v3/videos", {opened});
  UploadRecord record;
  record.start(facade, movie, Metadata());
  // Without this wait the cancel could come before the request was sent, which is a different
  // case.
  ASSERT_TRUE(PollUntil([&] { return service.api.count("/upload/youtube/v3/videos") == 1; }));
  facade->cancelUpload(record.upload);
  // Checked straight after the call with no pumping between, so the completion must come from
  // within cancelUpload.
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.error, nullptr);
  // Lets the late answer through with its session address. It must neither complete the upload
  // again nor start a chunk.
  opened.gate->release(2);
  Settle();
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(service.api.count("/session/3"), 0u);
}

// The shared dictionary names no hosts. The facade still initializes, and the error comes only
// when sign-in is tried.
TEST(WEProviderYoutube, AMissingHostIsAClearErrorAndNoSignInStarts) {
  WEAppDictionary dictionary = OAuth2Dictionary();
  auto facade = WEProvider::initWithProviderName("Youtube", dictionary);
  ASSERT_TRUE(facade->isInitialized());
  auto view = std::make_shared<FakeWebView>();
  facade->authenticateWithDelegate(view);
  ASSERT_TRUE(Pump([&] { return view->completed(); }));
  ASSERT_NE(view->completions[0], nullptr);
  EXPECT_EQ(view->completions[0]->code, 6);
  // The error must come before the view is asked to show anything.
  EXPECT_TRUE(view->pages.empty());
  // Not even a plain http host other than the loopback one is used.
  dictionary["hostAPI"] = std::string("http://api.example.test");
  // With a stored token no page is needed, so this attempt gets as far as the API host. The error
  // therefore names hostAPI, although hostOAuth is still missing too.
  StoreOAuth2Tokens("Youtube", "T");
  auto insecure = WEProvider::initWithProviderName("Youtube", dictionary);
  auto second = std::make_shared<FakeWebView>();
  insecure->authenticateWithDelegate(second);
  ASSERT_TRUE(Pump([&] { return second->completed(); }));
  ASSERT_NE(second->completions[0], nullptr);
  EXPECT_EQ(second->completions[0]->code, 2);
  EXPECT_EQ(second->completions[0]->localizedDescription(), "The service's address \"hostAPI\" is not configured");
}
