// The help web overlay: its scene, the page's load and the buttons.
#include "App/Projects/HelpViewController.h"

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/ShellViews.h"
#include "Host/Foundation/Deployment.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/Transform.h"
#include "Platform/Log/PI_Log.h"

namespace Projects {
namespace {

// Shows one web page in an overlay and keeps its title and arrow buttons in step with the web
// view's history. The static entry points find an address, make the controller from the storyboard
// and give it the address before presenting it. The view callbacks then build the views, wire the
// buttons and start the load, and the web view reports back through the delegate methods. The
// views are held by weak pointers, so each use locks the pointer and skips a view that is gone.
constexpr double kHeaderHeight = 56;

std::shared_ptr<Shell::UIKivPopButton> ArrowButton(bool forward) {
  auto button = std::make_shared<Shell::UIKivPopButton>(Shell::KivImage::imageNamed("back-arrow"));
  // The one chevron, mirrored for forward.
  if (forward) button->setTransform(UI::TransformMakeScale(-1, 1));
  return button;
}

}  // namespace

void HelpViewController::presentURL(const std::string& url) {
  auto* storyboard = Shell::KivGlobals::sharedGlobals().commonStoryboard();
  // The cast gives null for a missing storyboard, a scene that was not made and a scene of another
  // class alike, so one check covers all three.
  auto controller = std::dynamic_pointer_cast<HelpViewController>(
      storyboard ? storyboard->instantiateViewControllerWithIdentifier("help-overlay") : nullptr);
  if (!controller) return;  // logged by the storyboard
  // This has to come before the presentation, because viewWillAppear reads helpURL_ to start the
  // load.
  controller->setHelpURL(url);
  Shell::KivStyle::presentOverlayViewController(controller, true);
}

void HelpViewController::presentConfigured(const char* key) {
  const std::string address = Foundation::DeploymentConfiguration::Standard().Value("app", key);
  if (address.empty()) {
    PI_Log(AREA_UIAPP, LOG_WARNING, "no address \"%@\" in the deployment configuration", key);
    return;
  }
  presentURL(address);
}

void HelpViewController::presentForums() { presentConfigured(kForumsKey); }

void HelpViewController::presentTutorials() { presentConfigured(kTutorialsKey); }

HelpViewController::HelpViewController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "HelpViewController::initWithNibName"); }

HelpViewController::~HelpViewController() {
  // If something else still holds the web view, it can outlive this controller, so the link back
  // is cut here too for overlays that did not leave through donePressed.
  if (auto web = webView()) web->setDelegate(nullptr);
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "HelpViewController::dealloc");
}

void HelpViewController::loadView() {
  auto view = std::make_shared<Shell::UIKivPopBackground>(UI::UIScreen::mainScreen().bounds());
  view->layer().setCornerRadius(0);
  view->setAccessibilityIdentifier("help-overlay");
  auto header = std::make_shared<Shell::UIKivPopHeader>();
  header->layer().setCornerRadius(0);
  auto title = std::make_shared<Shell::UIKivPopTitle>();
  title->setAccessibilityIdentifier("help-title");
  auto previous = ArrowButton(false);
  previous->setAccessibilityIdentifier("help-previous");
  auto next = ArrowButton(true);
  next->setAccessibilityIdentifier("help-next");
  auto done = std::make_shared<Shell::UIKivPopButton>();
  done->setAccessibilityIdentifier("help-done");
  auto web = std::make_shared<UI::UIWebView>();
  web->setScalesPageToFit(true);
  auto activity = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::White);
  activity->setAccessibilityIdentifier("help-activity");
  view->addSubview(web);
  view->addSubview(header);
  for (const std::shared_ptr<UI::UIView>& child :
       std::initializer_list<std::shared_ptr<UI::UIView>>{title, previous, next, done, activity})
    header->addSubview(child);
  // The members are weak, so a view survives this function because it hangs in the tree under the
  // root view that setView takes. One left out of the tree would be gone on return, and its
  // accessor would give null.
  header_ = header;
  webView_ = web;
  webTitle_ = title;
  prevButton_ = previous;
  nextButton_ = next;
  doneButton_ = done;
  activityIndicator_ = activity;
  setView(view);
}

void HelpViewController::viewDidLoad() {
  // The cast to this class is what lets the member functions below serve as button targets.
  auto self = std::static_pointer_cast<HelpViewController>(sharedController());
  if (auto web = webView()) web->setDelegate(self);
  if (auto title = webTitle()) title->setText("...");
  if (auto button = prevButton()) {
    button->addTarget(self, &HelpViewController::previousPressed, UI::UIControlEventTouchUpInside);
    // There is no history yet, so both arrows start disabled until updateButtons asks the web
    // view.
    button->setEnabled(false);
  }
  if (auto button = nextButton()) {
    button->addTarget(self, &HelpViewController::nextPressed, UI::UIControlEventTouchUpInside);
    button->setEnabled(false);
  }
  if (auto button = doneButton()) {
    button->setTitle(Foundation::LocalizedString("DONE"), UI::UIControlStateNormal);
    button->addTarget(self, &HelpViewController::donePressed, UI::UIControlEventTouchUpInside);
  }
  if (auto activity = activityIndicator()) activity->startAnimating();
}

void HelpViewController::viewWillAppear(bool animated) {
  // This runs at each appearance, so an overlay shown again goes back to helpURL_ and not to the
  // page last reached.
  if (auto web = webView()) web->loadRequest(UI::NSURLRequest{helpURL_});
}

void HelpViewController::viewWillLayoutSubviews() {
  const UI::Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  if (auto header = header_.lock()) header->setFrame(UI::Rect(0, 0, width, kHeaderHeight));
  if (auto web = webView())
    web->setFrame(UI::Rect(0, kHeaderHeight, width, std::max(0.0, bounds.size.height - kHeaderHeight)));
  if (auto v = prevButton()) v->setFrame(UI::Rect(8, 8, 40, 40));
  if (auto v = nextButton()) v->setFrame(UI::Rect(52, 8, 40, 40));
  if (auto v = doneButton()) v->setFrame(UI::Rect(width - 8 - 90, 10, 90, 36));
  if (auto v = activityIndicator()) v->setFrame(UI::Rect(width - 8 - 90 - 36, 18, 20, 20));
  // The title fills what the arrows, spinner and Done leave. At a width of 320 it runs from 100 to
  // 184, the spinner starts at 186 and Done at 222. Below 236 the width would turn negative, so it
  // is held at zero.
  if (auto v = webTitle()) v->setFrame(UI::Rect(100, 10, std::max(0.0, width - 200 - 36), 36));
}

void HelpViewController::updateButtons(UI::UIWebView& web) {
  if (auto button = prevButton()) button->setEnabled(web.canGoBack());
  if (auto button = nextButton()) button->setEnabled(web.canGoForward());
}

void HelpViewController::webViewDidFinishLoad(UI::UIWebView& web) {
  // The spinner is started once, in viewDidLoad, so later page loads have nothing to stop.
  if (firstLoad_) {
    firstLoad_ = false;
    if (auto activity = activityIndicator()) activity->stopAnimating();
  }
  // The page runs in the browser, so it usually gives no title here: its address stands in.
  std::string title = web.stringByEvaluatingJavaScriptFromString("document.title");
  if (title.empty()) title = web.request().URL;
  if (auto label = webTitle()) label->setText(title);
  updateButtons(web);
}

void HelpViewController::didFailLoadWithError(UI::UIWebView& web, const UI::UIWebViewError& error) {
  updateButtons(web);
}

void HelpViewController::previousPressed() {
  if (auto web = webView()) web->goBack();
}

void HelpViewController::nextPressed() {
  if (auto web = webView()) web->goForward();
}

void HelpViewController::reload() {
  if (auto web = webView()) web->reload();
}

void HelpViewController::donePressed() {
  if (auto web = webView()) {
    web->stopLoading();
    // With the delegate cleared before the fade starts, a late load callback cannot change the
    // title or the arrows of an overlay that is already leaving.
    web->setDelegate(nullptr);
  }
  Shell::KivStyle::dismissOverlayViewController(sharedController(), true);
}

}  // namespace Projects
