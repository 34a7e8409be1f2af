// The help web overlay (scene "help-overlay" of "CommonUI"): one web page full size over the
// current screen with back, forward and done, for the settings' forums and tutorials rows and the
// popup help's links. The page itself opens in the desktop's web browser; the overlay shows "..."
// and a spinner until the first load has ended, then the page's title, or its address when the
// page gives none. Done stops a load under way before the overlay fades out.
#pragma once

#include <memory>
#include <string>

#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIViewController.h"
#include "Host/UI/UIWebView.h"

namespace Projects {

class HelpViewController : public UI::UIViewController, public UI::UIWebViewDelegate {
 public:
  // Deployment settings ("app" section) of the help pages; empty by default.
  static constexpr const char* kForumsKey = "forumsURL";
  static constexpr const char* kTutorialsKey = "tutorialsURL";

  // Makes the scene and shows it as an overlay (animated) for `url`; nothing when the scene
  // cannot be made.
  static void presentURL(const std::string& url);
  // The forum's front page and the tutorials page; an address that is not configured opens
  // nothing and is logged.
  static void presentForums();
  static void presentTutorials();

  HelpViewController();
  ~HelpViewController() override;

  const std::string& helpURL() const { return helpURL_; }
  void setHelpURL(const std::string& url) { helpURL_ = url; }
  bool firstLoad() const { return firstLoad_; }

  void previousPressed();
  void nextPressed();
  void donePressed();
  void reload();

  // --- The scene.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  std::shared_ptr<UI::UIWebView> webView() const { return webView_.lock(); }
  std::shared_ptr<Shell::UIKivPopTitle> webTitle() const { return webTitle_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> prevButton() const { return prevButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> nextButton() const { return nextButton_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> doneButton() const { return doneButton_.lock(); }
  std::shared_ptr<UI::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_.lock(); }

  // --- Web view.
  void webViewDidFinishLoad(UI::UIWebView& webView) override;
  void didFailLoadWithError(UI::UIWebView& webView, const UI::UIWebViewError& error) override;

 private:
  static void presentConfigured(const char* key);
  void updateButtons(UI::UIWebView& webView);

  std::string helpURL_;
  bool firstLoad_ = true;
  std::weak_ptr<UI::UIView> header_;
  std::weak_ptr<UI::UIWebView> webView_;
  std::weak_ptr<Shell::UIKivPopTitle> webTitle_;
  std::weak_ptr<Shell::UIKivPopButton> prevButton_;
  std::weak_ptr<Shell::UIKivPopButton> nextButton_;
  std::weak_ptr<Shell::UIKivPopButton> doneButton_;
  std::weak_ptr<UI::UIActivityIndicatorView> activityIndicator_;
};

}  // namespace Projects
