// Web pages in the desktop's browser: the web view's callbacks and refused addresses, its fixed
// answers, and the loopback listener that catches a sign-in's redirect from a client on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/LoopbackRedirectListener.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIWebView.h"

using UI::Rect;

namespace {

// Writes each delegate call as one line of text, so a test can compare the whole sequence,
// arguments included, in a single check.
class WebJournal : public UI::UIWebViewDelegate {
 public:
  std::vector<std::string> calls;
  std::string refuse;  // an address to refuse
  bool shouldStartLoadWithRequest(UI::UIWebView&, const UI::NSURLRequest& request,
                                  UI::UIWebViewNavigationType type) override {
    // The number at the end is the navigation type: the tests expect 5 after loadRequest and 3
    // after reload.
    calls.push_back("should " + request.URL + " " + std::to_string(int(type)));
    // Only an exact match of the whole address is refused.
    return request.URL != refuse;
  }
  void webViewDidStartLoad(UI::UIWebView&) override { calls.push_back("start"); }
  void webViewDidFinishLoad(UI::UIWebView&) override { calls.push_back("finish"); }
  void didFailLoadWithError(UI::UIWebView&, const UI::UIWebViewError& error) override {
    calls.push_back("fail " + std::to_string(error.code) + " " + error.failingURL);
  }
};

// A client on 127.0.0.1 that sends `request` whole; -1 when it cannot connect.
int Send(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The system completes the connection from the listener's queue, so a test can connect and send
  // on its own thread before the listener has had a turn.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  // A short send marks the test as failed but still returns the socket.
  EXPECT_EQ(::send(fd, request.data(), request.size(), 0), ssize_t(request.size()));
  // The caller now owns the descriptor; ReadAll closes it.
  return fd;
}

// Reads until the other end closes the connection, then closes this end. The call blocks, so the
// listener must have had its turns to answer and close before it is made.
std::string ReadAll(int fd) {
  std::string answer;
  char buffer[1024];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, size_t(n));
  ::close(fd);
  return answer;
}

}  // namespace

TEST(WebView, OpensPagesInTheBrowserAndRefusesOtherAddresses) {
  UI::TestHarness harness;
  std::vector<std::string> opened;
  bool browserStarts = true;
  // Stands in for the real browser: it notes each address and reports success or failure as
  // browserStarts says. It refers to locals, so it has to be replaced before the test returns.
  Foundation::SetDesktopOpener([&](const std::string& url) {
    opened.push_back(url);
    return browserStarts;
  });
  auto web = std::make_shared<UI::UIWebView>(Rect(0, 0, 400, 300));
  auto journal = std::make_shared<WebJournal>();
  web->setDelegate(journal);
  harness.show(web);
  // One load: the address, whether the browser starts, the delegate calls wanted, and whether the
  // opener is called at all. The last is true even when the browser then fails to start.
  struct Case {
    std::string url;
    bool browser;
    std::vector<std::string> calls;
    bool opens;
  };
  // An address of a refused kind, or one with a space in it, fails with -1002 and never reaches
  // the opener. A browser that does not start gives -1004 after the opener was called.
  const std::vector<Case> cases = {
      {"https://forum.example.org/", true, {"should https://forum.example.org/ 5", "start", "finish"}, true},
      {"mailto:help@example.org", true, {"should mailto:help@example.org 5", "start", "finish"}, true},
      {"file:///tmp/help.html", true, {"should file:///tmp/help.html 5", "start", "finish"}, true},
      {"javascript:alert(1)", true, {"should javascript:alert(1) 5", "start", "fail -1002 javascript:alert(1)"}, false},
      {"ftp://example.org/x", true, {"should ftp://example.org/x 5", "start", "fail -1002 ftp://example.org/x"}, false},
      {"https://example.org/a b", true, {"should https://example.org/a b 5", "start", "fail -1002 https://example.org/a b"}, false},
      {"http://example.org/", false, {"should http://example.org/ 5", "start", "fail -1004 http://example.org/"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    journal->calls.clear();
    opened.clear();
    browserStarts = c.browser;
    // The load only begins here; the delegate hears of it during the harness's next turns.
    web->loadRequest({c.url});
    EXPECT_TRUE(web->isLoading());
    EXPECT_TRUE(journal->calls.empty());  // nothing inside loadRequest
    harness.runUntilIdle();
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(journal->calls, c.calls);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
  }
  browserStarts = true;

  // The delegate may refuse; a stopped load tells nothing more; reload asks again.
  journal->calls.clear();
  // A refusal ends the load after the question: neither start, finish nor fail follows.
  journal->refuse = "https://example.org/redirect?code=1";
  web->loadRequest({journal->refuse});
  harness.runUntilIdle();
  EXPECT_EQ(journal->calls, (std::vector<std::string>{"should https://example.org/redirect?code=1 5"}));
  journal->calls.clear();
  web->loadRequest({"https://example.org/slow"});
  // Stopped before the harness turns, the load does not even ask the delegate.
  web->stopLoading();
  harness.runUntilIdle();
  EXPECT_TRUE(journal->calls.empty());
  // A load that runs to its end gives reload a request to repeat.
  web->loadRequest({"https://example.org/page"});
  harness.runUntilIdle();
  journal->calls.clear();
  web->reload();
  harness.runUntilIdle();
  EXPECT_EQ(journal->calls, (std::vector<std::string>{"should https://example.org/page 3", "start", "finish"}));
  EXPECT_EQ(web->request().URL, "https://example.org/page");
  EXPECT_FALSE(web->noteLabel()->isHidden());

  // The fixed answers.
  EXPECT_FALSE(web->canGoBack());
  EXPECT_FALSE(web->canGoForward());
  web->goBack();
  web->goForward();
  web->setScalesPageToFit(true);
  EXPECT_TRUE(web->scalesPageToFit());
  // No script is run, so even the page title comes back empty.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "");
  EXPECT_EQ(UI::NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteCookiesForHost("example.org"), 0u);
  // The process id keeps test programs that run at the same time from sharing one store.
  const auto store = std::filesystem::temp_directory_path() / ("tarnwick-web-defaults-" + std::to_string(::getpid()));
  {
    Foundation::UserDefaults defaults(store.string());
    EXPECT_EQ(UI::UIWebView::userAgent(defaults), UI::UIWebView::kDefaultUserAgent);
    // A registered default is enough to replace the built-in user agent; no value has to be set.
    defaults.RegisterDefaults({{"UserAgent", std::string("Mozilla/5.0 (iPhone)")}});
    EXPECT_EQ(UI::UIWebView::userAgent(defaults), "Mozilla/5.0 (iPhone)");
  }
  // Comes after the block so that the defaults object is gone before its store is deleted.
  // Removing a file that was never written is no error.
  std::filesystem::remove(store);
  // Lets go of the lambda before the locals it refers to are destroyed.
  Foundation::SetDesktopOpener({});
}

TEST(LoopbackRedirectListener, HandsOnTheRedirectOfAClientOn127001) {
  UI::TestHarness harness;
  std::vector<std::string> targets;
  auto listener = UI::LoopbackRedirectListener::Start([&](const std::string& target) { targets.push_back(target); });
  // Everything below uses the listener, so the test must end here if it did not start.
  ASSERT_NE(listener, nullptr);
  ASSERT_GT(listener->port(), 0);
  EXPECT_EQ(listener->redirectURI("/callback"), "http://127.0.0.1:" + std::to_string(listener->port()) + "/callback");
  // Turns the harness until that many redirects have arrived in total, at most 50 times, so a lost
  // redirect fails a check instead of hanging the test.
  auto serve = [&](size_t wanted) {
    for (int turn = 0; turn < 50 && targets.size() < wanted; ++turn) harness.runUntilIdle();
  };
  const int good = Send(listener->port(), "GET /callback?code=abc&state=x%20y HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  ASSERT_GE(good, 0);
  serve(1);
  // The target is handed on as sent, query included and with %20 still encoded.
  ASSERT_EQ(targets, (std::vector<std::string>{"/callback?code=abc&state=x%20y"}));
  const std::string answer = ReadAll(good);
  // rfind from position 0 can match only at the start, so this checks the status line.
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("You may close this window."), std::string::npos);

  // A request in two pieces, then requests that are not a redirect.
  const int split = Send(listener->port(), "GET /cb?oauth_token=t&oauth_verifier=v HT");
  // A turn between the pieces makes the listener meet an unfinished request line and wait for the
  // rest.
  harness.runUntilIdle();
  // The remaining ten bytes: six that finish the version and four for the blank line.
  EXPECT_EQ(::send(split, "TP/1.1\r\n\r\n", 10, 0), 10);
  serve(2);
  EXPECT_EQ(targets.back(), "/cb?oauth_token=t&oauth_verifier=v");
  // Called only to wait for the end and close the socket; the answer is not looked at.
  ReadAll(split);
  // A wrong method, a target that does not begin with a slash, a line that is no request, and over
  // 9000 bytes with no blank line. The last must be refused without waiting for an end that never
  // comes.
  for (const std::string& bad : std::vector<std::string>{"POST /cb HTTP/1.1\r\n\r\n", "GET http://evil/ HTTP/1.1\r\n\r\n", "nonsense\r\n\r\n",
                                "GET /" + std::string(9000, 'a')}) {
    const int fd = Send(listener->port(), bad);
    // No redirect is expected, so there is no count to wait for and a fixed number of turns is
    // given.
    for (int turn = 0; turn < 5; ++turn) harness.runUntilIdle();
    EXPECT_EQ(ReadAll(fd).rfind("HTTP/1.1 400", 0), 0u);
  }
  EXPECT_EQ(targets.size(), 2u);

  // Stopped, it takes nothing more.
  const int port = listener->port();
  // The port was copied first, since it is still needed for the late client, whose connection must
  // now fail.
  listener->stop();
  EXPECT_EQ(Send(port, "GET /late HTTP/1.1\r\n\r\n"), -1);
  harness.runUntilIdle();
  EXPECT_EQ(targets.size(), 2u);
}
