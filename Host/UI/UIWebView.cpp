// The web view over the desktop's browser.
#include "Host/UI/UIWebView.h"

#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UILog.h"

namespace UI {

UIWebView::UIWebView(const Rect& frame) : UIView(frame) {
  setBackgroundColor(Color::White());
  note_ = std::make_shared<UILabel>();
  note_->setTextAlignment(NSTextAlignment::Center);
  note_->setNumberOfLines(0);
  note_->setTextColor(Color{0.4, 0.4, 0.4, 1});
  note_->setHidden(true);
}

UIWebView::~UIWebView() = default;

void UIWebView::setDelegate(const std::shared_ptr<UIWebViewDelegate>& delegate) {
  delegate_ = delegate;
  // The new number makes a queued load stale, so neither the old nor the new delegate hears of it.
  ++generation_;
  loading_ = false;
}

void UIWebView::layoutSubviews() {
  // Added at layout, since no shared pointer to this view exists yet in the constructor.
  if (!note_->superview()) addSubview(note_);
  note_->setFrame(bounds().Inset(20, 20));
}

void UIWebView::loadRequest(const NSURLRequest& request) { start(request, UIWebViewNavigationType::Other); }

void UIWebView::reload() {
  // request_ is filled only once should-start has agreed, so before a first accepted load this
  // does nothing.
  if (!request_.URL.empty()) start(request_, UIWebViewNavigationType::Reload);
}

void UIWebView::stopLoading() {
  ++generation_;
  loading_ = false;
}

void UIWebView::start(const NSURLRequest& request, UIWebViewNavigationType type) {
  // Only the newest load counts: two calls in one turn on a new view take numbers 1 and 2, and the
  // block of 1 finds 2 and returns.
  const uint64_t generation = ++generation_;
  loading_ = true;
  // Weak, so a queued load does not keep the view alive.
  std::weak_ptr<UIView> weak = sharedView();
  // The platform answers a load on a later turn of the run loop, never inside loadRequest.
  Dispatch::MainQueue().Async([weak, generation, request, type] {
    auto view = std::static_pointer_cast<UIWebView>(weak.lock());
    if (!view || view->generation_ != generation) return;
    // Asked again after should-start and did-start, because the delegate may stop the load, begin
    // another or replace itself inside them.
    auto current = [&] { return view->generation_ == generation; };
    auto d = view->delegate();
    if (d && !d->shouldStartLoadWithRequest(*view, request, type)) {
      // If the refusing delegate has begun another load, loading_ belongs to that one and stays
      // true.
      if (current()) view->loading_ = false;
      return;
    }
    if (!current()) return;
    view->request_ = request;
    if (d) d->webViewDidStartLoad(*view);
    if (!current()) return;
    UIWebViewError error;
    error.failingURL = request.URL;
    bool opened = false;
    if (!Foundation::IsOpenableURL(request.URL)) {
      error.code = NSURLErrorUnsupportedURL;
      error.localizedDescription = "unsupported URL";
      LogUIProblem("UIWebView: refused to open " + request.URL);
    } else if (!Foundation::OpenURL(request.URL)) {
      error.code = NSURLErrorCannotConnectToHost;
      error.localizedDescription = "no web browser could be started";
    } else {
      opened = true;
    }
    // Cleared before the last callback, so isLoading() is false inside it and a load begun there
    // keeps its own true.
    view->loading_ = false;
    if (opened) {
      view->note_->setText("The page is open in your web browser.");
      view->note_->setHidden(false);
      view->setNeedsLayout();
      if (d) d->webViewDidFinishLoad(*view);
    } else if (d) {
      d->didFailLoadWithError(*view, error);
    }
  });
}

std::string UIWebView::userAgent(const Foundation::UserDefaults& defaults) {
  const std::string agent = defaults.GetString(UIWebViewUserAgentDefaultsKey);
  // An empty result counts as no setting.
  return agent.empty() ? kDefaultUserAgent : agent;
}

std::string UIWebView::userAgent() { return userAgent(Foundation::UserDefaults::Standard()); }

NSHTTPCookieStorage& NSHTTPCookieStorage::sharedHTTPCookieStorage() {
  static NSHTTPCookieStorage storage;
  return storage;
}

}  // namespace UI
