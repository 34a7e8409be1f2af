// Web pages. There is no page engine in the app: a page asked for is opened in the desktop's web
// browser (through the desktop opener, which takes only http, https, mailto and file addresses)
// and the view itself shows a short note. The delegate hears the platform's callbacks, on the
// main run loop after the call that loaded: should-start (which may refuse), did-start, then
// did-finish once the browser was started, or did-fail when the address is refused or no browser
// could be started. The other calls have a fixed answer here: no history to go back or forward
// in (the browser keeps it), scripts evaluate to an empty text, and the app holds no cookies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Host/UI/UILabel.h"
#include "Host/UI/UIView.h"

namespace Foundation {
class UserDefaults;
}

namespace UI {

class UIWebView;

struct NSURLRequest {
  std::string URL;
  std::string HTTPMethod = "GET";
};

// The platform's codes for the failures a load reports.
inline constexpr int NSURLErrorUnsupportedURL = -1002;
inline constexpr int NSURLErrorCannotConnectToHost = -1004;
inline constexpr int NSURLErrorCancelled = -999;
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";

struct UIWebViewError {
  std::string domain = NSURLErrorDomain;
  int code = 0;
  std::string localizedDescription;
  std::string failingURL;
};

enum class UIWebViewNavigationType { LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4, Other = 5 };

// Held weakly.
class UIWebViewDelegate {
 public:
  virtual ~UIWebViewDelegate() = default;
  virtual bool shouldStartLoadWithRequest(UIWebView& webView, const NSURLRequest& request,
                                          UIWebViewNavigationType navigationType) {
    return true;
  }
  virtual void webViewDidStartLoad(UIWebView& webView) {}
  virtual void webViewDidFinishLoad(UIWebView& webView) {}
  virtual void didFailLoadWithError(UIWebView& webView, const UIWebViewError& error) {}
};

// The default key that holds the user agent the app's web requests give.
inline constexpr const char* UIWebViewUserAgentDefaultsKey = "UserAgent";

class UIWebView : public UIView {
 public:
  explicit UIWebView(const Rect& frame = Rect());
  ~UIWebView() override;

  std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
  // Setting none (or another) stops callbacks of a load under way from reaching the old one.
  void setDelegate(const std::shared_ptr<UIWebViewDelegate>& delegate);

  void loadRequest(const NSURLRequest& request);
  // The page's address is asked for again.
  void reload();
  // Callbacks of a load under way are not told.
  void stopLoading();
  bool isLoading() const { return loading_; }
  // The last request that was loaded (or is loading).
  const NSURLRequest& request() const { return request_; }

  bool canGoBack() const { return false; }
  bool canGoForward() const { return false; }
  void goBack() {}
  void goForward() {}
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
  // No page runs here: every script answers an empty text.
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script) { return {}; }

  // The note shown while a page is open in the browser.
  const std::shared_ptr<UILabel>& noteLabel() const { return note_; }
  void layoutSubviews() override;

  // The user agent: the "UserAgent" default when set or registered, else the app's own.
  static std::string userAgent(const Foundation::UserDefaults& defaults);
  static std::string userAgent();
  static constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (X11; Linux x86_64) Tarnwick";

 private:
  void start(const NSURLRequest& request, UIWebViewNavigationType type);

  std::weak_ptr<UIWebViewDelegate> delegate_;
  NSURLRequest request_;
  bool loading_ = false;
  uint64_t generation_ = 0;
  bool scalesPageToFit_ = false;
  std::shared_ptr<UILabel> note_;
};

// The shared cookie store of the app's web requests. The pages open in the browser, whose
// cookies are its own: the app keeps none, so there is nothing to list or delete.
class NSHTTPCookieStorage {
 public:
  static NSHTTPCookieStorage& sharedHTTPCookieStorage();
  // How many cookies of the host (and its sub-domains) were deleted: always 0 here.
  size_t deleteCookiesForHost(const std::string& host) { return 0; }
  size_t cookieCount() const { return 0; }
};

}  // namespace UI
