// The second video service on local listeners (its API host and an upload host), where the test
// server checks the OAuth 1.0a signature of every request with code of its own: the sign-in, the
// account and quota, and the upload chain (ticket, PUT, complete, title, description, tags,
// privacy) with its escaping, its stop at the first failure and its cancel.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Components/WebEngine/WebEngine/WEProviderVimeo.h"
#include "tests/Components/WebEngine/WebEngine/SharingTestSupport.h"

using namespace WebEngine;
using namespace WebEngineTests;
using namespace SharingTests;
using TestSupport::Answer;
using TestSupport::LocalServer;
using TestSupport::RecordedRequest;

namespace {

constexpr const char* kConsumerSecret = "throwaway-consumer-secret";

// Plays both hosts of the service. The route handlers and the test body share `methods` and
// `calls`, so both are used under `mutex` once requests can arrive, while the counters are atomic.
// The handlers capture `this`, so the object has to stay where it was built.
struct VideoService {
  LocalServer api;
  LocalServer upload;
  std::mutex mutex;
  std::map<std::string, Answer> methods;  // REST answers by method
  std::vector<std::string> calls;         // methods in the order asked
  std::atomic<int> badSignatures{0};
  std::atomic<int> signedRequests{0};
  // Token to token secret: RT is handed out by the request-token route, AT by the access-token
  // route, and ST is the stored one that signedIn() uses.
  const std::map<std::string, std::string> secrets = {{"RT", "RS"}, {"AT", "AS"}, {"ST", "SS"}};

  // Runs `then` only when the signature matches, so whatever the handlers record comes from
  // correctly signed requests. `origin` is passed in because the signature covers the full address
  // and each listener has its own.
  Answer checked(const RecordedRequest& request, const std::string& origin, const std::function<Answer()>& then) {
    if (!VerifyOAuth1(request, origin, kConsumerSecret, secrets)) {
      ++badSignatures;
      return Answer::JSON(R"({"stat":"fail","err":{"expl":"bad signature"}})", 401);
    }
    ++signedRequests;
    return then();
  }

  VideoService() {
    methods["vimeo.people.getInfo"] = Answer::JSON(R"({"person":{"display_name":"Per Hansen","username":"perh"}})");
    // "max" and "used" are strings and "free" is a number, so the provider has to read both forms.
    methods["vimeo.videos.upload.getQuota"] = Answer::JSON(R"({"user":{"upload_space":{"max":"5000000000","free":4000000000,"used":"1000000000"}}})");
    // The upload address already carries a query, which must survive into the signed PUT.
    methods["vimeo.videos.upload.getTicket"] =
        Answer::JSON(R"({"ticket":{"id":"T-1","endpoint_secure":")" + upload.url("/stream") + R"(?ticket_id=T-1"}})");
    methods["vimeo.videos.upload.complete"] = Answer::JSON(R"({"ticket":{"video_id":"V-9"}})");
    for (const char* step : {"vimeo.videos.setTitle", "vimeo.videos.setDescription", "vimeo.videos.addTags", "vimeo.videos.setPrivacy"}) {
      methods[step] = Answer::JSON(R"({"stat":"ok"})");
    }
    api.route("POST", "/oauth/request_token", [this](const RecordedRequest& request) {
      return checked(request, api.baseURL(), [] { return Answer::Text("oauth_token=RT&oauth_token_secret=RS"); });
    });
    api.route("POST", "/oauth/access_token", [this](const RecordedRequest& request) {
      return checked(request, api.baseURL(), [] { return Answer::Text("oauth_token=AT&oauth_token_secret=AS"); });
    });
    // All REST calls share this one path and differ only in the "method" parameter, which selects
    // the answer from the table. An unlisted method gets a 404 and is still recorded.
    api.route("GET", "/api/rest/v2", [this](const RecordedRequest& request) {
      return checked(request, api.baseURL(), [&] {
        std::lock_guard<std::mutex> lock(mutex);
        std::string method = request.parameter("method");
        calls.push_back(method);
        auto found = methods.find(method);
        return found == methods.end() ? Answer::JSON(R"({"stat":"fail","err":{"expl":"unknown method"}})", 404) : found->second;
      });
    });
    upload.route("PUT", "/stream", [this](const RecordedRequest& request) {
      return checked(request, upload.baseURL(), [&] {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back("PUT");
        // The transfer's answer sits in the same table under "PUT", so a test can replace it
        // through answer() like any REST step. Without an entry the reply is empty.
        auto found = methods.find("PUT");
        return found == methods.end() ? Answer::Text("") : found->second;
      });
    });
  }
  // Can be called between requests: handlers copy the answer under the same lock, so the new one
  // counts from the next request on.
  void answer(const std::string& method, Answer reply) {
    std::lock_guard<std::mutex> lock(mutex);
    methods[method] = std::move(reply);
  }
  std::vector<std::string> asked() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  WEAppDictionary dictionary() const {
    return {{WEKeyAppName, std::string("Tarnwick")},         {WEKeyOAuth1ConsumerKey, std::string("throwaway-consumer")},
            {WEKeyOAuth1ConsumerSecret, std::string(kConsumerSecret)}, {WEKeyOAuth1Redirect, std::string("http://127.0.0.1:9/done")},
            {WEKeyOAuth1Scope, std::string("write")},        {"hostAPI", api.baseURL()},
            {"hostUpload", upload.baseURL()}};
  }
  // Stored tokens let the sign-in finish without a page or a token exchange; requests are then
  // signed with ST. The account's two calls are still made, so `calls` starts with getInfo and
  // getQuota in every test that uses this.
  std::shared_ptr<WEProvider> signedIn() {
    StoreOAuth1Tokens("Vimeo", "ST", "SS");
    auto facade = WEProvider::initWithProviderName("Vimeo", dictionary());
    auto delegate = std::make_shared<FakeWebView>();
    facade->authenticateWithDelegate(delegate);
    EXPECT_TRUE(Pump([&] { return delegate->completed(); }));
    EXPECT_EQ(delegate->completions.at(0), nullptr);
    return facade;
  }
};

// The values are chosen to break if escaping is wrong: the title holds characters that separate or
// end a query, the description a line break and letters outside ASCII, and the tags are a list
// that must become one parameter.
WEMetadata Metadata() {
  return {{WEMetadataTitle, std::string("A&B=C+D#E")},
          {WEMetadataDescription, std::string("To linjer\nmed æøå")},
          {WEMetadataTags, std::vector<std::string>{"fjord", "båt"}},
          {WEMetadataPrivacy, std::string("nobody")},
          {WEMetadataContentType, std::string("video/mp4")}};
}

// The order the upload must keep, written as the service records it, with the file transfer as
// "PUT".
const std::vector<std::string> kChain = {"vimeo.videos.upload.getTicket", "PUT", "vimeo.videos.upload.complete", "vimeo.videos.setTitle",
                                         "vimeo.videos.setDescription", "vimeo.videos.addTags", "vimeo.videos.setPrivacy"};

}  // namespace

TEST(WEProviderVimeo, SignsInThroughThePageAndFillsNamesAndQuotaWithEveryRequestSigned) {
  VideoService service;
  auto view = std::make_shared<FakeWebView>();
  view->agree = [](const Net::URLRequest& page) -> std::optional<std::string> {
    // The page hands back the request token it was opened with, plus a verifier, which the
    // provider exchanges for the access token.
    return "http://127.0.0.1:9/done?oauth_token=" + QueryValue(page.url, "oauth_token") + "&oauth_verifier=V";
  };
  auto facade = WEProvider::initWithProviderName("Vimeo", service.dictionary());
  ASSERT_TRUE(facade->isInitialized());
  view->facade = facade;
  facade->authenticateWithDelegate(view);
  ASSERT_TRUE(Pump([&] { return view->completed(); }));
  ASSERT_EQ(view->completions[0], nullptr);
  EXPECT_EQ(view->pages.at(0).url.rfind(service.api.url("/oauth/authorize?"), 0), 0u);
  EXPECT_EQ(service.badSignatures, 0);
  // Two token exchanges plus the two account calls; the token routes count here but do not appear
  // in asked().
  EXPECT_EQ(service.signedRequests, 4);
  EXPECT_EQ(service.asked(), (std::vector<std::string>{"vimeo.people.getInfo", "vimeo.videos.upload.getQuota"}));
  auto info = service.api.requests("/api/rest/v2").at(0);
  EXPECT_EQ(info.query, "format=json&method=vimeo.people.getInfo&user_id=0");
  // After the exchange the account call must carry the access token, no longer the request token.
  EXPECT_NE(info.header("Authorization").find("oauth_token=\"AT\""), std::string::npos);
  // The server's check refuses what was not signed so.
  RecordedRequest altered = info;
  altered.query += "&user_id=1";
  EXPECT_FALSE(VerifyOAuth1(altered, service.api.baseURL(), kConsumerSecret, service.secrets));
  EXPECT_FALSE(VerifyOAuth1(info, service.api.baseURL(), "another secret", service.secrets));
  // The unchanged request passes, so the two refusals above come from the altered query and the
  // wrong secret, not from a check that refuses everything.
  EXPECT_TRUE(VerifyOAuth1(info, service.api.baseURL(), kConsumerSecret, service.secrets));

  auto user = facade->currentUser();
  // The display name goes to `userLogin` and the account name to `userName`, the reverse of what
  // the field names suggest.
  EXPECT_EQ(user->userLogin, "Per Hansen");
  EXPECT_EQ(user->userName, "perh");
  // Five billion does not fit in 32 bits, so this also fails if a size is narrowed on the way.
  EXPECT_EQ(user->maxUploadSize, 5000000000u);
  EXPECT_EQ(user->spaceUsed, 1000000000u);
  EXPECT_EQ(user->spaceAllowed, 5000000000u);  // used plus free: what is left stays "free"
  EXPECT_EQ(user->spaceAllowed - user->spaceUsed, 4000000000u);

  EXPECT_EQ(facade->getMetadataKeys(), (std::vector<std::string>{"mdtitle", "mddesc", "mdprivacy", "mdtags"}));
  EXPECT_EQ(facade->getMetadataValuesForKey("mdprivacy"), (std::vector<std::string>{"anybody", "contacts", "nobody"}));
  EXPECT_EQ(facade->getMetadataDisplayNamesForKey("mdprivacy"), (std::vector<std::string>{"Anyone", "Only people I follow", "Only me"}));
  EXPECT_EQ(std::get<std::string>(facade->getMetadataDefaultValueForKey("mdprivacy")), "anybody");
}

TEST(WEProviderVimeo, AQuotaWithoutUploadSpaceLeavesTheSizesAndAFailedAccountCallEndsTheFill) {
  VideoService service;
  // Has to be set before signedIn(), since the quota is asked for during the sign-in.
  service.answer("vimeo.videos.upload.getQuota", Answer::JSON(R"({"user":{"id":"1"}})"));
  auto facade = service.signedIn();
  EXPECT_EQ(facade->currentUser()->userName, "perh");
  // Missing upload space is no error: the sign-in succeeds, the names are filled and the sizes
  // stay at zero.
  EXPECT_EQ(facade->currentUser()->maxUploadSize, 0u);
  EXPECT_EQ(facade->currentUser()->spaceAllowed, 0u);

  service.answer("vimeo.people.getInfo", Answer::JSON(R"({"stat":"fail","err":{"expl":"Invalid token"}})", 401));
  auto delegate = std::make_shared<FakeWebView>();
  // A second sign-in on the same facade asks for the account again and now meets the 401. The
  // error takes its code from the HTTP status and its text from "expl".
  facade->authenticateWithDelegate(delegate);
  ASSERT_TRUE(Pump([&] { return delegate->completed(); }));
  ASSERT_NE(delegate->completions[0], nullptr);
  EXPECT_EQ(delegate->completions[0]->code, 401);
  EXPECT_EQ(delegate->completions[0]->localizedDescription(), "Invalid token");
  EXPECT_EQ(service.badSignatures, 0);
}

TEST(WEProviderVimeo, TheUploadChainRunsInOrderWithValuesArrivingWholeAndTheFileStreamed) {
  VideoService service;
  auto facade = service.signedIn();
  std::string content(600000, 'v');
  std::string movie = WriteFile(TestSupport::MakeTempFolder("vimeo") + "/Min film.mp4", content);
  UploadRecord record;
  record.start(facade, movie, Metadata());
  ASSERT_TRUE(Pump([&] { return record.calls > 0; }));
  Settle();
  // Checked again after Settle() so that a second completion arriving late would be counted.
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.error, nullptr);
  // The upload completes without a result value; the video's id is read from the upload object
  // instead.
  EXPECT_FALSE(record.hadResult);
  EXPECT_EQ(service.badSignatures, 0);
  // The sign-in's two calls come first in the record, and the chain has to follow with nothing in
  // between or after.
  std::vector<std::string> expected = {"vimeo.people.getInfo", "vimeo.videos.upload.getQuota"};
  expected.insert(expected.end(), kChain.begin(), kChain.end());
  EXPECT_EQ(service.asked(), expected);
  EXPECT_EQ(record.upload->ticketID, "T-1");
  EXPECT_EQ(record.upload->uploadResultID, "V-9");

  auto put = service.upload.requests("/stream").at(0);
  EXPECT_EQ(put.query, "ticket_id=T-1");
  EXPECT_EQ(put.header("Content-Type"), "video/mp4");
  EXPECT_EQ(put.header("Content-Length"), "600000");
  EXPECT_EQ(put.body, content);
  ASSERT_FALSE(record.progress.empty());
  EXPECT_FLOAT_EQ(record.progress.back(), 1.0f);

  auto rest = service.api.requests("/api/rest/v2");
  // Returns the first request for a method. If there was none it returns an empty record, so the
  // expectation that follows fails on its value instead of reading past the list.
  auto call = [&](const std::string& method) {
    for (const auto& request : rest) {
      if (request.parameter("method") == method) return request;
    }
    return RecordedRequest();
  };
  EXPECT_EQ(call("vimeo.videos.upload.getTicket").parameter("upload_method"), "streaming");
  EXPECT_EQ(call("vimeo.videos.upload.complete").parameter("ticket_id"), "T-1");
  EXPECT_EQ(call("vimeo.videos.upload.complete").parameter("filename"), "Min film.mp4");
  // The raw query shows the escaping itself: & as %26, = as %3D, + as %2B and # as %23. Left bare,
  // the & would have cut the title down to "A".
  EXPECT_EQ(call("vimeo.videos.setTitle").query, "format=json&method=vimeo.videos.setTitle&video_id=V-9&title=A%26B%3DC%2BD%23E");
  EXPECT_EQ(call("vimeo.videos.setTitle").parameter("title"), "A&B=C+D#E");
  EXPECT_EQ(call("vimeo.videos.setDescription").parameter("description"), "To linjer\nmed æøå");
  // The list is joined with a comma into one value.
  EXPECT_EQ(call("vimeo.videos.addTags").parameter("tags"), "fjord,båt");
  EXPECT_EQ(call("vimeo.videos.setPrivacy").parameter("privacy"), "nobody");
  EXPECT_EQ(call("vimeo.videos.setPrivacy").parameter("video_id"), "V-9");
}

TEST(WEProviderVimeo, AFailingStepStopsTheChainWithItsError) {
  // Covers the ways a step can fail. An HTTP error status becomes the code, with the text from
  // "expl" if the body has one and a general text for the empty PUT answer. The "Ticket gone" row
  // sets no error status, so "stat":"fail" alone has to stop the chain, with WEErrorGeneral.
  struct Case {
    std::string failing;
    Answer answer;
    int64_t code;
    std::string description;
    size_t stepsMade;  // of the chain, the failing one included
  } cases[] = {
      {"vimeo.videos.upload.getTicket", Answer::JSON(R"({"stat":"fail","err":{"expl":"Quota used up"}})", 403), 403, "Quota used up", 1},
      {"PUT", Answer::Text("", 500), 500, "An error occurred on the Server", 2},
      {"vimeo.videos.upload.complete", Answer::JSON(R"({"stat":"fail","err":{"expl":"Ticket gone"}})"), WEErrorGeneral, "Ticket gone", 3},
      {"vimeo.videos.setDescription", Answer::JSON(R"({"err":{"expl":"nope"}})", 500), 500, "nope", 5},
      {"vimeo.videos.setPrivacy", Answer::JSON(R"({"err":{"expl":"private videos need a paid account"}})", 400), 400,
       "private videos need a paid account", 7},
  };
  for (const auto& test : cases) {
    VideoService service;
    auto facade = service.signedIn();
    // Set after the sign-in, so the account calls are answered normally and only the chain meets
    // the failure.
    service.answer(test.failing, test.answer);
    std::string movie = WriteFile(TestSupport::MakeTempFolder("vimeo") + "/clip.mp4", "movie bytes");
    UploadRecord record;
    record.start(facade, movie, Metadata());
    ASSERT_TRUE(Pump([&] { return record.calls > 0; })) << test.failing;
    Settle();
    EXPECT_EQ(record.calls, 1) << test.failing;
    ASSERT_NE(record.error, nullptr) << test.failing;
    EXPECT_EQ(record.error->code, test.code) << test.failing;
    EXPECT_EQ(record.error->localizedDescription(), test.description) << test.failing;
    std::vector<std::string> asked = service.asked();
    asked.erase(asked.begin(), asked.begin() + 2);  // the account's two calls
    // What was asked must be exactly the first `stepsMade` entries of the chain. For
    // setDescription that is five: ticket, PUT, complete, title and the failing description; tags
    // and privacy are never asked for.
    EXPECT_EQ(asked, std::vector<std::string>(kChain.begin(), kChain.begin() + static_cast<long>(test.stepsMade))) << test.failing;
  }
}

TEST(WEProviderVimeo, ATicketNamingAnUnconfiguredHostIsRefusedBeforeAnythingSignedGoesThere) {
  VideoService service;
  // A working listener that is not in the app dictionary. It would answer the PUT, so the zero
  // count at the end means that the provider did not send it.
  LocalServer elsewhere;
  elsewhere.script("PUT", "/stream", {Answer::Text("")});
  service.answer("vimeo.videos.upload.getTicket",
                 Answer::JSON(R"({"ticket":{"id":"T-2","endpoint_secure":")" + elsewhere.url("/stream") + R"("}})"));
  auto facade = service.signedIn();
  std::string movie = WriteFile(TestSupport::MakeTempFolder("vimeo") + "/clip.mp4", "movie bytes");
  UploadRecord record;
  record.start(facade, movie, Metadata());
  ASSERT_TRUE(Pump([&] { return record.calls > 0; }));
  Settle();
  EXPECT_EQ(record.calls, 1);
  ASSERT_NE(record.error, nullptr);
  EXPECT_EQ(record.error->localizedDescription(), "The ticket's upload address is not on one of the service's hosts");
  // The error carries the refused address under the failing-URL key.
  EXPECT_EQ(record.error->value(Net::kFailingURLKey), elsewhere.url("/stream"));
  EXPECT_EQ(elsewhere.count("/stream"), 0u);
}

TEST(WEProviderVimeo, ACancelDuringTheTransferEndsOnceAndSendsNoComplete) {
  VideoService service;
  Answer held = Answer::Text("");
  // The gated piece keeps the PUT's answer from finishing, so the transfer is still open when the
  // cancel comes.
  held.pieces = {"ok"};
  held.gate = std::make_shared<TestSupport::PieceGate>();
  service.answer("PUT", held);
  auto facade = service.signedIn();
  std::string movie = WriteFile(TestSupport::MakeTempFolder("vimeo") + "/clip.mp4", std::string(300000, 'c'));
  UploadRecord record;
  record.start(facade, movie, Metadata());
  // Waits until the upload host has seen the request, so the cancel cannot fall in the ticket
  // step.
  ASSERT_TRUE(PollUntil([&] { return service.upload.count("/stream") == 1; }));
  facade->cancelUpload(record.upload);
  // The completion comes from within cancelUpload, before the loop turns again, and a cancelled
  // upload reports no error.
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.error, nullptr);
  // Only now may the server finish its answer; a late success must neither complete a second time
  // nor move the chain on.
  held.gate->release(2);
  Settle();
  EXPECT_EQ(record.calls, 1);
  std::vector<std::string> asked = service.asked();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "vimeo.videos.upload.complete"), 0);
  EXPECT_EQ(asked.back(), "PUT");
}
