// The export page's first two stages: signing in to the provider (its page in the desktop's
// browser with the redirect caught on a loopback listener, or the user-name form) and the
// metadata form.
#include <filesystem>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Export/ExportImages.h"
#include "App/Export/ExportMetadataViewController.h"
#include "App/Export/ExportProcessViewController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/ShellViews.h"
#include "App/Shell/WebProviderTable.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Export {
namespace {

namespace fs = std::filesystem;

// Takes the user through sign-in and the form. startLogin builds the provider, starts the redirect
// listener where one is needed and begins authentication with the page as delegate. The provider
// then calls back to load a web page, to ask for a user name and password, or to report the end in
// webEngineComplete. Success leads to startMetadata, whose form answers in metaPressedDone, and
// from there the render, archive or import stage is queued. webProvider_ lives across these steps,
// processStage_ decides how late answers are treated, and optionalString_ names the portal shown
// in the user-name form.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// Whether the provider signs in through a page that redirects at its end.
bool HasRedirect(const WebEngine::WEAppDictionary& dictionary) {
  // An empty redirect counts as none, so a provider with neither key filled runs without a
  // listener.
  for (const char* key : {WebEngine::WEKeyOAuth2Redirect, WebEngine::WEKeyOAuth1Redirect})
    if (!WebEngine::WEAppDictionaryString(dictionary, key).empty()) return true;
  return false;
}

// The table's loopback redirects (and any other redirect of a sign-in) become the listener's
// own address; what follows the table's address ("&" for some services) stays.
void UseListenerRedirect(WebEngine::WEAppDictionary& dictionary, const std::string& listenerBase) {
  // If the table's value is the loopback address followed by "&", the result is the listener's
  // address followed by "&". A redirect that does not begin with the loopback address is replaced
  // whole, with nothing kept.
  for (const char* key : {WebEngine::WEKeyOAuth2Redirect, WebEngine::WEKeyOAuth1Redirect}) {
    auto found = dictionary.find(key);
    if (found == dictionary.end()) continue;
    // The pointer form of any_cast gives null for a value of another type where the reference form
    // would throw. Such an entry is left alone.
    const auto* value = std::any_cast<std::string>(&found->second);
    if (!value || value->empty()) continue;
    const std::string loopback = Shell::kLoopbackCallback;
    // rfind with position 0 tries only the start of the string, so this is a test for a prefix.
    // The suffix is a copy, which matters because the assignment below destroys the string that
    // value points to.
    const std::string suffix = value->rfind(loopback, 0) == 0 ? value->substr(loopback.size()) : std::string();
    found->second = listenerBase + suffix;
  }
}

}  // namespace

void ExportProcessViewController::SetAppDictionarySource(AppDictionarySource source) {
  Shell::SetAppDictionarySource(std::move(source));
}

WebEngine::WEAppDictionary ExportProcessViewController::appDictionaryForProvider(const std::string& providerName,
                                                                                const UI::Rect& popupRect,
                                                                                const std::shared_ptr<UI::UIView>& popupView) {
  return Shell::AppDictionaryForProvider(providerName, popupRect, popupView);
}

// An earlier listener is stopped first, so the page has at most one. The callback holds the page
// weakly. Start may leave the pointer empty, and startLogin tests it before use.
void ExportProcessViewController::startRedirectListener() {
  stopRedirectListener();
  std::weak_ptr<ExportProcessViewController> weak = self();
  redirectListener_ = UI::LoopbackRedirectListener::Start([weak](const std::string& target) {
    if (auto page = weak.lock()) page->handleRedirectTarget(target);
  });
}

// May be called repeatedly and with no listener running. The end of a sign-in, the end of the
// process, the background and the page's disappearance all come through here.
void ExportProcessViewController::stopRedirectListener() {
  if (redirectListener_) redirectListener_->stop();
  redirectListener_.reset();
}

// The listener reports just the path and query, for example "/oauth2callback" with its parameters,
// so the full URL is put together again with the listener's port. Anything that arrives outside
// the login stage, or after the listener has gone, is ignored.
void ExportProcessViewController::handleRedirectTarget(const std::string& target) {
  if (ended_ || !webProvider_ || !redirectListener_ || processStage_ != ExportStageLogin) return;
  Net::URLRequest request("http://127.0.0.1:" + std::to_string(redirectListener_->port()) + target);
  webProvider_->handleRedirectRequest(request);
}

// Entered when the page appears, after a sign-out from the form and after a 401. The stage is set
// first because handleRedirectTarget and pressedCancel depend on it.
void ExportProcessViewController::startLogin() {
  if (ended_) return;
  processStage_ = ExportStageLogin;
  // These two providers have no sign-in page to show, so the panel stays hidden while they
  // authenticate.
  if (auto v = loginView()) v->setHidden(providerName_ == "file" || providerName_ == "Other App");
  if (auto v = progressView()) v->setHidden(true);
  if (auto v = userLoginView()) v->setHidden(true);
  if (auto v = loginLabel()) v->setText(Foundation::FormatLocalised(L("CONNECTING_TO"), L(providerName_)));
  // The provider is built once per page; a second pass through here uses the one already held.
  if (!webProvider_) {
    auto dictionary = appDictionaryForProvider(providerName_, popupRect_, popupView());
    if (HasRedirect(dictionary)) {
      // The listener has to run before the provider is built, since its port is part of the
      // redirect address in the dictionary. If it does not start, the table's own redirect stays.
      startRedirectListener();
      if (redirectListener_) UseListenerRedirect(dictionary, redirectListener_->redirectURI("/oauth2callback"));
    }
    WebEngine::WEErrorRef error;
    auto provider = WebEngine::WEProvider::initWithProviderName(providerName_, dictionary, &error);
    // A provider that exists but is not initialised fails as well. If no error came with the
    // failure, WEErrorNotInitialized stands in, so finishProcess gets an error and does not take
    // this for success.
    if (error || !provider || !provider->isInitialized()) {
      finishProcess(ExportErrorFromNet(error ? error : WebEngine::WEError::errorWithCode(WebEngine::WEErrorNotInitialized)));
      return;
    }
    webProvider_ = provider;
  }
  // The provider's log level follows the threshold of its log area: warning gives 1, info 3,
  // detail 4, and any other threshold 0.
  int level = 0;
  switch (PI_Log_GetThreshold(AREA_WEBENGINE)) {
    case LOG_WARNING: level = 1; break;
    case LOG_INFO: level = 3; break;
    case LOG_DETAIL: level = 4; break;
    default: break;
  }
  webProvider_->setLogLevel(level);
  webProvider_->authenticateWithDelegate(self());
}

void ExportProcessViewController::webEngineLoadRequest(const Net::URLRequest& request) {
  if (auto web = webView()) {
    // The delegate is set before the load so that shouldStartLoadWithRequest sees the first
    // request too, and with it a redirect that comes straight away.
    web->setDelegate(self());
    web->loadRequest(UI::NSURLRequest{request.url, request.method});
  }
}

bool ExportProcessViewController::shouldStartLoadWithRequest(UI::UIWebView&, const UI::NSURLRequest& request,
                                                            UI::UIWebViewNavigationType) {
  if (!webProvider_) return true;
  // The provider consumes its own redirect: it answers whether the page loads.
  return webProvider_->handleRedirectRequest(Net::URLRequest(request.URL, request.HTTPMethod));
}

void ExportProcessViewController::webViewDidStartLoad(UI::UIWebView&) {
  if (auto v = activityIndicator(); v && !v->isAnimating()) v->startAnimating();
}

void ExportProcessViewController::webViewDidFinishLoad(UI::UIWebView& web) {
  if (auto v = activityIndicator(); v && v->isAnimating()) v->stopAnimating();
  web.setHidden(false);
  // Back and forward follow the web view's history, so they are brought up to date after each
  // finished page.
  if (auto v = prevButton_.lock()) v->setEnabled(web.canGoBack());
  if (auto v = nextButton_.lock()) v->setEnabled(web.canGoForward());
}

void ExportProcessViewController::pressedPrev() {
  if (auto web = webView()) web->goBack();
}

void ExportProcessViewController::pressedNext() {
  if (auto web = webView()) web->goForward();
}

// The provider's single report on the sign-in. Success goes on to the form, or ends the process if
// signing in was all that was asked. A cancel ends it quietly, a 401 begins the sign-in again, and
// other errors end it with an alert.
void ExportProcessViewController::webEngineComplete(WebEngine::WEErrorRef error) {
  if (ended_) return;
  // A sign-in that ends after the user's cancel (one from stored tokens) ends as cancelled.
  if (processStage_ == ExportStageCancelled) {
    finishProcess(nullptr);
    return;
  }
  if (!error) {
    stopRedirectListener();
    // The block keeps its own reference to the provider, because the page may drop webProvider_
    // before the block runs.
    auto provider = webProvider_;
    if (delegate()) {
      std::weak_ptr<ExportImportDelegate> weak = delegate_;
      Dispatch::MainQueue().Async([weak, provider] {
        if (auto delegate = weak.lock()) delegate->exportImportLogin(provider);
      });
    }
    if (processType_ == ExportProcessLogin) {
      // After the delegate has heard of the sign-in.
      queue([](ExportProcessViewController& page) { page.finishProcess(nullptr); });
    } else {
      queue([](ExportProcessViewController& page) { page.startMetadata(); });
    }
    return;
  }
  if (error->code == WebEngine::WEErrorCancelled) {
    // The stage, not the error, makes finishProcess treat this as a cancel: the page closes
    // without an alert although an error is passed along.
    processStage_ = ExportStageCancelled;
    finishProcess(ExportErrorFromNet(error));
    return;
  }
  // The provider's authentication is reset and the delegate told of the logout before the error is
  // sorted, so this happens for a 401 that starts again as well as for an error that ends the
  // process.
  if (webProvider_) webProvider_->resetAuthentication();
  if (delegate()) {
    std::weak_ptr<ExportImportDelegate> weak = delegate_;
    auto provider = webProvider_;
    Dispatch::MainQueue().Async([weak, provider] {
      if (auto delegate = weak.lock()) delegate->exportImportLogout(provider);
    });
  }
  if (error->code == 401) {
    queue([](ExportProcessViewController& page) { page.startLogin(); });
  } else {
    finishProcess(ExportErrorFromNet(error));
  }
}

// Called when the provider wants a user name and password instead of a web page. The name given
// becomes optionalString_, which the texts, the image and the login call use from then on.
void ExportProcessViewController::presentLoginWithProviderName(const std::string& providerName) {
  if (auto v = activityIndicator(); v && v->isAnimating()) v->stopAnimating();
  optionalString_ = providerName;
  if (auto v = userLoginSwitchButton()) v->setHidden(!showLoginSwitch_);
  setUIFromOptionalString();
  if (auto v = userLoginLoginButton()) v->setTitle(L("Login"), UI::UIControlStateNormal);
  if (auto v = userLoginUserID()) {
    v->setPlaceholder(L("UserID"));
    v->setDelegate(self());
  }
  if (auto v = userLoginPassword()) {
    v->setPlaceholder(L("Password"));
    v->setSecureTextEntry(true);
    v->setDelegate(self());
  }
  if (auto v = userLoginView()) v->setHidden(false);
  // Focus is asked for in a later main queue step, after the form has been shown, and through a
  // weak reference because the field may be gone by then.
  std::weak_ptr<Shell::UIKivPopTextField> field = userLoginUserID_;
  Dispatch::MainQueue().Async([field] {
    if (auto v = field.lock()) v->becomeFirstResponder();
  });
}

void ExportProcessViewController::setUIFromOptionalString() {
  if (auto v = loginLabel()) v->setText(Foundation::FormatLocalised(L("LOGIN_TO"), optionalString_));
  // The main label shows the portal's name only in a pure login process. In the others it keeps
  // the title that viewWillAppear gave it.
  if (auto v = progressMainLabel(); v && processType_ == ExportProcessLogin)
    v->setText(Foundation::FormatLocalised(L("LOGIN_TO"), optionalString_));
  if (showLoginSwitch_) {
    if (auto v = userLoginSwitchButton()) {
      // The button offers the portal that is not selected: with "Brannoway" selected it reads
      // "Tovelund", and with any other name it reads "Brannoway".
      const std::string other = optionalString_ == "Brannoway" ? "Tovelund" : "Brannoway";
      v->setTitle(Foundation::FormatLocalised(L("SWITCH_TO"), L(other)), UI::UIControlStateNormal);
    }
  }
  if (auto v = userLoginImageView()) v->setImage(ExportImageNamed("login-" + optionalString_));
}

void ExportProcessViewController::pressedUserLoginSwitch() {
  if (!showLoginSwitch_) return;
  optionalString_ = optionalString_ == "Brannoway" ? "Tovelund" : "Brannoway";
  // The choice is saved under kLoginProviderNameKey at the moment of switching, whether or not a
  // login follows.
  Foundation::UserDefaults::Standard().SetString(kLoginProviderNameKey, optionalString_);
  setUIFromOptionalString();
}

// An empty field gets the focus and nothing is sent. Both texts are copied before the fields are
// cleared, so the password does not stay in the hidden form if it comes up again.
void ExportProcessViewController::pressedUserLogin() {
  auto user = userLoginUserID();
  auto password = userLoginPassword();
  if (!user || !password) return;
  if (user->text().empty()) {
    user->becomeFirstResponder();
    return;
  }
  if (password->text().empty()) {
    password->becomeFirstResponder();
    return;
  }
  user->resignFirstResponder();
  password->resignFirstResponder();
  if (auto v = userLoginView()) v->setHidden(true);
  const std::string login = user->text();
  const std::string secret = password->text();
  user->setText("");
  password->setText("");
  if (webProvider_) webProvider_->completeLoginWithUserLogin(login, secret, optionalString_);
}

// Return in a filled user field moves on to the password, and in a filled password field it logs
// in. An empty field does nothing. The fields are told apart by address, and the answer is false
// in every case.
bool ExportProcessViewController::textFieldShouldReturn(UI::UITextField& field) {
  auto user = userLoginUserID();
  auto password = userLoginPassword();
  if (user && &field == user.get() && !field.text().empty()) {
    if (password) password->becomeFirstResponder();
  } else if (password && &field == password.get() && !field.text().empty()) {
    pressedUserLogin();
  }
  return false;
}

// The page's panels are all hidden because the form is a controller of its own. In this stage
// nothing runs in the background, so pressedCancel can end the process at once.
void ExportProcessViewController::startMetadata() {
  if (ended_) return;
  processStage_ = ExportStageMetadata;
  if (auto v = progressView()) v->setHidden(true);
  if (auto v = loginView()) v->setHidden(true);
  if (auto v = userLoginView()) v->setHidden(true);
  ExportMetadataViewController::presentWithDelegate(self(), webProvider_, processType_, timeline());
}

void ExportProcessViewController::metaPressedDone(ExportMetadataViewController& form) {
  if (ended_) return;
  // The answers are copied into the page, since the later stages read metadata_ and
  // outputSettings_ without the form.
  metadata_ = form.metaDictionary();
  outputSettings_ = form.outputSettings();
  // The path from viewWillAppear was built with the initial settings. The form may have chosen
  // another file type and so another extension, hence the output is placed again. "Other App" gets
  // the user's file name; the rest use the fixed "render" name.
  if (processType_ == ExportProcessShareMovie) {
    if (providerName_ == "Other App") {
      const std::string fallback = "render." + RenderModel::PIAssetExportSession::ExtensionForSettings(outputSettings_);
      placeOutput((fs::path(PI_Paths_GetDocumentsPath()) /
                   outputFileName(metadata_.stringForKey(WebEngine::WEMetadataFileName), fallback))
                      .string());
    } else {
      placeOutput(movieOutputPath());
    }
    // Asked before the first clip is rendered, so the user learns of a folder that cannot be
    // written or of too little room before a long render and not after it.
    if (ExportErrorRef refusal = movieRefusal()) {
      finishProcess(refusal);
      return;
    }
  }
  // The next stage is queued, so it starts after this callback from the form has returned.
  switch (processType_) {
    case ExportProcessShareMovie: queue([](ExportProcessViewController& page) { page.startRenderClips(); }); break;
    case ExportProcessShareProject: queue([](ExportProcessViewController& page) { page.startWriteArchive(); }); break;
    case ExportProcessImportProject:
    case ExportProcessImportMedia: queue([](ExportProcessViewController& page) { page.startImport(); }); break;
    default: queue([](ExportProcessViewController& page) { page.pressedCancel(); }); break;
  }
}

void ExportProcessViewController::metaPressedCancel() {
  queue([](ExportProcessViewController& page) { page.pressedCancel(); });
}

void ExportProcessViewController::metaPressedSignOut() {
  queue([](ExportProcessViewController& page) { page.startLogin(); });
}

}  // namespace Export
