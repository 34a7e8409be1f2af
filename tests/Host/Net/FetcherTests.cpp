// The fetcher service against the local server: answers, status and transport errors, stopping,
// time-outs, the ETag cache, streamed and chunked bodies, downloads into a file, resumable
// uploads, the authoriser's host rules, refused headers, the hidden trace and TLS.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Net/Fetcher.h"
#include "Host/Net/ResumableUpload.h"
#include "Host/Net/Trace.h"
#include "tests/Host/Net/NetTestSupport.h"
#include "tests/LocalServer/LocalServer.h"
#include "tests/Support/TestHome.h"

using NetTests::Pump;
using TestSupport::Answer;
using TestSupport::LocalServer;

namespace {

// What a completion reported. The calls are counted as well as flagged, so a test can tell none
// from one or several.
struct Outcome {
  bool done = false;
  int calls = 0;
  std::string data;
  Net::ErrorRef error;
  bool onMainThread = false;
};

// The returned completion writes through a reference, so the outcome must stay where it is until
// the fetch has completed or been stopped.
Net::Fetcher::Completion Record(Outcome& outcome) {
  return [&outcome](const std::string& data, Net::ErrorRef error) {
    outcome.done = true;
    ++outcome.calls;
    outcome.data = data;
    outcome.error = error;
    outcome.onMainThread = Dispatch::IsMainThread();
  };
}

// Starts a fetch and pumps the main run loop until the completion has run, because completions are
// delivered there. The local fetcher stays alive for the whole wait.
Outcome Fetch(const std::shared_ptr<Net::FetcherService>& service, Net::URLRequest request) {
  Outcome outcome;
  auto fetcher = service->fetcherWithRequest(std::move(request));
  fetcher->beginFetch(Record(outcome));
  EXPECT_TRUE(Pump([&] { return outcome.done; }));
  return outcome;
}

// A body read in small steps, as an upload stream would be.
class CountingStream : public Net::InputStream {
 public:
  explicit CountingStream(std::string data) : data_(std::move(data)) {}
  // Opening rewinds to the start, so the same stream can be sent again from its first byte.
  void open() override { offset_ = 0; }
  int64_t read(uint8_t* buffer, size_t capacity) override {
    // At most 1000 bytes go out per call, whatever the buffer holds, so a 100000 byte body takes
    // at least 100 reads. At the end the count is 0, which tells the reader that the body is
    // finished.
    size_t count = std::min<size_t>({capacity, 1000, data_.size() - offset_});
    std::copy(data_.begin() + offset_, data_.begin() + offset_ + count, buffer);
    offset_ += count;
    return static_cast<int64_t>(count);
  }
  void close() override {}

 private:
  std::string data_;
  size_t offset_ = 0;
};

// Signs with a fixed bearer token where the host rules allow it.
class BearerAuthorizer : public Net::Authorizer {
 public:
  Net::HostPolicy policy;
  // The request is handed on either way, with a null error: a host outside the policy gets an
  // unsigned request, not a failure.
  void authorizeRequest(Net::URLRequest request, Done done) override {
    if (policy.allows(request.url)) request.setValue("Authorization", "Bearer SECRET-TOKEN");
    done(std::move(request), nullptr);
  }
  bool canAuthorize() const override { return true; }
};

}  // namespace

TEST(Fetcher, AnswerBodyStatusAndHeadersArriveOnTheMainThread) {
  LocalServer server;
  Answer answer = Answer::Text("hello");
  answer.headers.emplace_back("X-Answer", "yes");
  server.script("GET", "/hello", {answer});
  auto service = Net::FetcherService::Create();
  Outcome outcome;
  // The answer was scripted for the path alone; the query does not affect the match and is
  // recorded separately, as the last check shows.
  auto fetcher = service->fetcherWithURLString(server.url("/hello?x=1"));
  ASSERT_TRUE(fetcher->beginFetch(Record(outcome)));
  ASSERT_TRUE(Pump([&] { return outcome.done; }));
  EXPECT_EQ(outcome.data, "hello");
  EXPECT_EQ(outcome.error, nullptr);
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_EQ(fetcher->statusCode(), 200);
  // The server sent this name with capitals, so the lookup must ignore case.
  EXPECT_EQ(fetcher->response().value("x-answer"), "yes");
  EXPECT_EQ(fetcher->response().expectedContentLength, 5u);
  ASSERT_EQ(server.requests("/hello").size(), 1u);
  EXPECT_EQ(server.requests("/hello")[0].query, "x=1");
}

TEST(Fetcher, AnswersOf300AndAboveFailWithTheStatusAndKeepTheBody) {
  LocalServer server;
  struct Case {
    int status;
    std::string body;
  } cases[] = {{304, ""}, {400, "{\"error\":\"bad\"}"}, {401, "no"}, {404, "missing"}, {500, ""}, {507, "full"}};
  auto service = Net::FetcherService::Create();
  for (const auto& test : cases) {
    server.script("GET", "/status", {Answer::Text(test.body, test.status)});
    Outcome outcome = Fetch(service, Net::URLRequest(server.url("/status")));
    ASSERT_NE(outcome.error, nullptr) << test.status;
    EXPECT_EQ(outcome.error->domain, Net::kHTTPStatusDomain);
    EXPECT_EQ(outcome.error->code, test.status);
    // The body travels in the error, so a caller can still read a server's explanation of a
    // failure such as the JSON sent with the 400.
    EXPECT_EQ(outcome.error->data, test.body);
    EXPECT_EQ(outcome.error->value(Net::kFailingURLKey), server.url("/status"));
  }
}

TEST(Fetcher, AClosedPortFailsWithANegativeTransportCode) {
  int port;
  {
    // The server lives in this inner scope just long enough to obtain a port number. Its end
    // closes the port, so the request below meets nothing listening.
    LocalServer server;
    port = server.port();
  }
  auto service = Net::FetcherService::Create();
  Outcome outcome = Fetch(service, Net::URLRequest("http://127.0.0.1:" + std::to_string(port) + "/"));
  ASSERT_NE(outcome.error, nullptr);
  EXPECT_EQ(outcome.error->domain, Net::kTransportDomain);
  // Transport codes are negative, which keeps them apart from the positive HTTP statuses used as
  // codes in the other error domain.
  EXPECT_EQ(outcome.error->code, -7);
  EXPECT_FALSE(outcome.error->localizedDescription().empty());
}

TEST(Fetcher, AStoppedFetchNeverCompletes) {
  LocalServer server;
  Answer held;
  held.pieces = {"part one", "part two"};
  // The gate holds back the body pieces until the test releases them, so the fetch is certain to
  // be unfinished when it is stopped.
  held.gate = std::make_shared<TestSupport::PieceGate>();
  server.script("GET", "/slow", {held});
  auto service = Net::FetcherService::Create();
  Outcome outcome;
  auto fetcher = service->fetcherWithURLString(server.url("/slow"));
  fetcher->beginFetch(Record(outcome));
  // Waiting until the server has seen the request makes this a stop in mid-transfer rather than
  // one before anything was sent.
  ASSERT_TRUE(server.waitForRequests("/slow", 1));
  fetcher->stopFetching();
  EXPECT_FALSE(fetcher->isFetching());
  // Both pieces are let go after the stop, so that data arriving late gets its chance to cause an
  // unwanted completion.
  held.gate->release(2);
  ASSERT_TRUE(Net::WaitForTransfers(10));
  // The order matters: first the transfers end, then the main loop runs whatever they queued.
  // Without both, a count of zero could just mean that the completion had not run yet.
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(outcome.calls, 0);
}

TEST(Fetcher, AnAnswerThatStallsPastTheTimeOutFails) {
  LocalServer server;
  Answer held;
  held.pieces = {"never"};
  held.gate = std::make_shared<TestSupport::PieceGate>();
  server.script("GET", "/stall", {held});
  auto service = Net::FetcherService::Create();
  Net::URLRequest request(server.url("/stall"));
  request.timeout = 0.3;
  Outcome outcome = Fetch(service, request);
  // The piece is held until the fetch has failed, so the time-out alone can end it. Releasing it
  // now lets the server finish its answer before it is destroyed.
  held.gate->release();
  ASSERT_NE(outcome.error, nullptr);
  EXPECT_EQ(outcome.error->code, -28);
}

TEST(Fetcher, AnETaggedAnswerIsRevalidatedAndA304GivesTheKeptBody) {
  LocalServer server;
  Answer first = Answer::JSON("{\"v\":1}");
  first.headers.emplace_back("ETag", "\"abc\"");
  Answer notModified;
  notModified.status = 304;
  notModified.headers = {{"ETag", "\"abc\""}};
  server.script("GET", "/item", {first, notModified});
  auto service = Net::FetcherService::Create();
  service->setShouldRememberETags(true);
  service->setShouldCacheETaggedData(true);
  Outcome one = Fetch(service, Net::URLRequest(server.url("/item")));
  Outcome two = Fetch(service, Net::URLRequest(server.url("/item")));
  auto requests = server.requests("/item");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].hasHeader("If-None-Match"));
  // The second request offers the tag from the first answer, which lets the server reply 304
  // without a body.
  EXPECT_EQ(requests[1].header("If-None-Match"), "\"abc\"");
  EXPECT_EQ(one.data, "{\"v\":1}");
  // A 304 is normally an error, as the status test shows. Here the kept body replaces the empty
  // one, and the caller sees an ordinary success.
  EXPECT_EQ(two.error, nullptr);
  EXPECT_EQ(two.data, "{\"v\":1}");
}

TEST(Fetcher, StreamedBodiesGoWithTheirLengthOrChunkedAndReportBytesSent) {
  LocalServer server;
  server.script("POST", "/up", {Answer::Text("ok")});
  std::string data(100000, 'a');
  // The repeating alphabet makes a lost, repeated or swapped block visible. Byte 1000, for
  // example, is 'm' since 1000 % 26 is 12, so 1000 byte blocks do not all start alike.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  auto service = Net::FetcherService::Create();
  for (bool withLength : {true, false}) {
    Net::URLRequest request(server.url("/up"), "POST");
    request.bodyStream = std::make_shared<CountingStream>(data);
    // Without a length the body has to go out chunked, since the total cannot be announced in
    // advance.
    if (withLength) request.bodyLength = data.size();
    uint64_t sent = 0;
    auto fetcher = service->fetcherWithRequest(request);
    // The second argument is the running total. Each report overwrites the last, so after the
    // fetch it should equal the body's full size.
    fetcher->setSentDataHandler([&](uint64_t, uint64_t total, uint64_t) { sent = total; });
    Outcome outcome;
    fetcher->beginFetch(Record(outcome));
    ASSERT_TRUE(Pump([&] { return outcome.done; }));
    EXPECT_EQ(outcome.error, nullptr);
    auto recorded = server.requests("/up").back();
    // Comparing inside EXPECT_TRUE keeps a failure from printing two 100000 character strings; the
    // size is shown instead.
    EXPECT_TRUE(recorded.body == data) << recorded.body.size();
    EXPECT_EQ(recorded.chunked, !withLength);
    EXPECT_EQ(sent, data.size());
  }
}

TEST(Fetcher, ADownloadGoesIntoTheFileAndItsLengthIsReadOnTheProgressTimer) {
  LocalServer server;
  Answer slow;
  slow.pieces = {std::string(1000, 'x'), std::string(3000, 'y')};
  slow.gate = std::make_shared<TestSupport::PieceGate>();
  server.script("GET", "/file", {slow});
  std::string path = TestSupport::MakeTempFolder("download") + "/out.bin";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  Dispatch::VirtualClock clock;
  auto service = Net::FetcherService::Create();
  auto fetcher = service->fetcherWithURLString(server.url("/file"));
  fetcher->setDownloadFileDescriptor(fd);
  // Progress posts wake the loop, which waits on virtual time otherwise.
  uint64_t received = 0;
  fetcher->setReceivedDataHandler([&](uint64_t bytes) { received = bytes; });
  std::vector<float> ticks;
  auto timer = Dispatch::RunLoop::Main().ScheduleTimer(0.25, true, [&](Dispatch::Timer&) {
    auto expected = fetcher->expectedContentLength();
    // The expected length is optional, and the fraction counts as 0 while it is not known.
    ticks.push_back(expected ? float(fetcher->downloadedLength()) / float(*expected) : 0.f);
  });
  Outcome outcome;
  fetcher->beginFetch(Record(outcome));
  slow.gate->release();
  // The first piece must have arrived before virtual time moves on, otherwise the timer could read
  // a shorter length.
  ASSERT_TRUE(Pump([&] { return received == 1000; }));
  EXPECT_EQ(fetcher->downloadedLength(), 1000u);
  // Advancing by exactly one interval fires the timer once. With 1000 of the 4000 bytes received,
  // the tick records 0.25.
  Dispatch::RunLoop::Main().RunFor(0.25);
  slow.gate->release();
  ASSERT_TRUE(Pump([&] { return outcome.done; }));
  // The timer repeats and its callback refers to locals of this test, so it must be stopped before
  // they go out of scope.
  timer->Invalidate();
  ::close(fd);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_FLOAT_EQ(ticks[0], 0.25f);
  EXPECT_EQ(outcome.error, nullptr);
  // The bytes went to the descriptor, so the completion gets no data.
  EXPECT_TRUE(outcome.data.empty());
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(written == std::string(1000, 'x') + std::string(3000, 'y')) << written.size();
}

TEST(Fetcher, AResumableUploadSendsAgainFromAShortRange) {
  LocalServer server;
  std::string data(1000, 0);
  // The pattern repeats every 251 bytes, which does not line up with the 400 byte chunks, so a
  // chunk written at the wrong offset changes the result.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  std::string received;
  int calls = 0;
  server.route("PUT", "/session", [&](const TestSupport::RecordedRequest& request) {
    ++calls;
    std::string range = request.header("Content-Range");  // "bytes a-b/total"
    // Skips the six characters of "bytes "; stoul then stops at the dash, so "bytes 400-799/1000"
    // gives 400.
    size_t start = std::stoul(range.substr(6));
    // Cutting back to the start of the range makes a chunk that is sent again replace the old
    // bytes instead of adding to them.
    received.resize(start);
    received += request.body;
    // The second answer claims fewer bytes than were sent, so part of that chunk goes again.
    if (calls == 2) received.resize(received.size() - 100);
    if (received.size() < data.size()) {
      Answer more;
      more.status = 308;
      // The end of a range is inclusive, hence the minus one. After the first chunk this says
      // 0-399; after the second, 800 - 100 = 700 bytes are kept and it says 0-699, so the client
      // must go on from 700.
      more.headers = {{"Range", "bytes=0-" + std::to_string(received.size() - 1)}};
      return more;
    }
    return Answer::JSON("{\"id\":\"42\"}", 200);
  });
  std::string path = TestSupport::MakeTempFolder("upload") + "/in.bin";
  std::ofstream(path, std::ios::binary) << data;
  int fd = ::open(path.c_str(), O_RDONLY);
  auto service = Net::FetcherService::Create();
  auto upload = Net::ResumableUploadFetcher::Create(server.url("/session"), fd, "video/mp4", 400, service);
  uint64_t sent = 0;
  upload->setSentDataHandler([&](uint64_t, uint64_t total, uint64_t) { sent = total; });
  Outcome outcome;
  upload->beginFetch(Record(outcome));
  ASSERT_TRUE(Pump([&] { return outcome.done; }));
  ::close(fd);
  EXPECT_EQ(outcome.error, nullptr);
  EXPECT_EQ(outcome.data, "{\"id\":\"42\"}");
  EXPECT_EQ(received, data);
  auto requests = server.requests("/session");
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].header("Content-Range"), "bytes 0-399/1000");
  EXPECT_EQ(requests[1].header("Content-Range"), "bytes 400-799/1000");
  EXPECT_EQ(requests[2].header("Content-Range"), "bytes 700-999/1000");
  EXPECT_EQ(requests[0].header("Content-Type"), "video/mp4");
  // The bytes sent twice count twice: 400 + 400 + 300 = 1100, although the file has 1000.
  EXPECT_EQ(sent, 1100u);
}

TEST(Fetcher, TheAuthoriserSignsOnlyItsHostsAndARedirectElsewhereDropsTheCredentials) {
  // Two servers on the same machine differ in their port, so the policy has to tell hosts apart by
  // port as well as by name.
  LocalServer api, other;
  api.script("GET", "/me", {Answer::Text("me")});
  api.script("GET", "/away", {Answer::Redirect(other.url("/landing"))});
  api.script("GET", "/near", {Answer::Redirect("/me")});
  other.script("GET", "/landing", {Answer::Text("landed")});
  other.script("GET", "/direct", {Answer::Text("direct")});
  auto authorizer = std::make_shared<BearerAuthorizer>();
  authorizer->policy.addAllowedHostsOf(api.baseURL());
  authorizer->policy.addAllowedHostsOf("http://example.invalid/");  // plain http elsewhere: never
  auto service = Net::FetcherService::Create();
  service->setAuthorizer(authorizer);

  EXPECT_EQ(Fetch(service, Net::URLRequest(api.url("/me"))).data, "me");
  EXPECT_EQ(api.requests("/me").back().header("Authorization"), "Bearer SECRET-TOKEN");
  EXPECT_EQ(Fetch(service, Net::URLRequest(other.url("/direct"))).data, "direct");
  EXPECT_FALSE(other.requests("/direct").back().hasHeader("Authorization"));
  EXPECT_EQ(Fetch(service, Net::URLRequest(api.url("/away"))).data, "landed");
  // The first request was signed for an allowed host; following the redirect to the other server
  // must leave that header behind.
  EXPECT_FALSE(other.requests("/landing").back().hasHeader("Authorization"));
  EXPECT_EQ(Fetch(service, Net::URLRequest(api.url("/near"))).data, "me");
  // A redirect that stays on the allowed host keeps the credentials. The last recorded request is
  // the one made after the redirect.
  EXPECT_EQ(api.requests("/me").back().header("Authorization"), "Bearer SECRET-TOKEN");

  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {{"https://api.example.com/x", false}, {"http://127.0.0.1:1/x", false}, {"ftp://127.0.0.1/", false}};
  for (const auto& test : cases) EXPECT_EQ(authorizer->policy.allows(test.url), test.allowed) << test.url;
  Net::HostPolicy https;
  https.addAllowedHostsOf("https://api.example.com/2.0");
  // The path of the added URL plays no part, so another path on that host is allowed, while plain
  // http and a sibling host are not.
  EXPECT_TRUE(https.allows("https://api.example.com/other"));
  EXPECT_FALSE(https.allows("http://api.example.com/other"));
  EXPECT_FALSE(https.allows("https://evil.example.com/"));
}

TEST(Fetcher, HeaderValuesWithLineBreaksAreRefused) {
  LocalServer server;
  server.script("GET", "/x", {Answer::Text("x")});
  auto service = Net::FetcherService::Create();
  // Covers the full line break and both halves on their own, since either character could be taken
  // as the end of a header.
  for (const char* value : {"a\r\nInjected: yes", "a\nb", "a\rb"}) {
    Net::URLRequest request(server.url("/x"));
    request.setValue("X-Name", value);
    Outcome outcome;
    auto fetcher = service->fetcherWithRequest(request);
    // Refusal is reported twice over: beginFetch returns false, and the completion still runs with
    // the error, so a caller relying on the completion alone is not left waiting.
    EXPECT_FALSE(fetcher->beginFetch(Record(outcome)));
    ASSERT_TRUE(Pump([&] { return outcome.done; }));
    ASSERT_NE(outcome.error, nullptr);
    EXPECT_EQ(outcome.error->code, Net::kErrorRefusedRequest);
  }
  // The values are rejected before anything is sent, so the server has seen no request at all.
  EXPECT_EQ(server.count("/x"), 0u);
}

TEST(Fetcher, TheTraceHidesCredentials) {
  LocalServer server;
  Answer answer = Answer::Text("x");
  answer.headers.emplace_back("Set-Cookie", "session=abc");
  server.script("GET", "/t", {answer});
  std::vector<std::string> lines;
  std::mutex mutex;
  Net::SetTraceSink([&](const std::string& line) {
    // The lock lets trace lines come from a thread other than the test's own.
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(line);
  });
  auto service = Net::FetcherService::Create();
  service->setLoggingEnabled(true);
  Net::URLRequest request(server.url("/t?access_token=TOKEN1&name=film&oauth_signature=SIG1"));
  request.setValue("Authorization", "Bearer TOKEN2");
  Fetch(service, request);
  // The sink holds references to the locals above, so it is removed before the lines are read and
  // before those locals go away.
  Net::SetTraceSink(nullptr);
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  // These two checks prove that the request and the answer were traced, so the search for secrets
  // below cannot pass on an empty trace.
  EXPECT_NE(all.find("name=film"), std::string::npos) << all;
  EXPECT_NE(all.find("< 200"), std::string::npos) << all;
  // One secret for each place they travel in: a query token, the Authorization header, a query
  // signature and the cookie set by the answer.
  for (const char* secret : {"TOKEN1", "TOKEN2", "SIG1", "abc"}) EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

TEST(Fetcher, TLSWithACertificateAuthorityMadeNow) {
  auto certificates = TestSupport::MakeTestCertificates(TestSupport::MakeTempFolder("tls"));
  LocalServer server(&certificates.server);
  server.script("GET", "/secure", {Answer::Text("secret page")});
  auto trusting = Net::FetcherService::Create();
  // The test authority is unknown to the system, so this service has to be given its certificate
  // before the server is accepted.
  trusting->setCertificateAuthorityFile(certificates.caFile);
  Outcome good = Fetch(trusting, Net::URLRequest(server.url("/secure")));
  EXPECT_EQ(good.error, nullptr);
  EXPECT_EQ(good.data, "secret page");
  // The same server and page through a service without that authority: the connection must fail at
  // the transport level, before any status exists.
  Outcome refused = Fetch(Net::FetcherService::Create(), Net::URLRequest(server.url("/secure")));
  ASSERT_NE(refused.error, nullptr);
  EXPECT_EQ(refused.error->domain, Net::kTransportDomain);
  EXPECT_LT(refused.error->code, 0);
}
