// The export process page: its scene, the stages of a process, the poll, cancel, the end of a
// process and the application life cycle while it runs.
#include "App/Export/ExportProcessViewController.h"

#include <cerrno>
#include <filesystem>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Export/Archive/ArchiveFiles.h"
#include "App/Export/ExportMetadataViewController.h"
#include "App/Export/ExportSizeChecks.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Dispatch/Timer.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Media/PI_Media.h"
#include "Platform/Paths/PI_Paths.h"

namespace Export {
namespace {

namespace fs = std::filesystem;

// Drives an export or import from the page's appearance to the delegate's answer. viewWillAppear
// picks the first stage, and a repeating timer shows progress and moves on when rendering is done.
// Engines and the provider report through callbacks that hold the page weakly. processStage_ says
// what is running and what pressedCancel must stop, finished_ marks that the result is settled,
// and ended_ that the page is leaving. A movie passes through render, session, writing and
// publishing; an archive may need the render stage before it is written. Normal ends meet in
// finishProcess, while going to the background closes the page by itself.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// Holds the replaceable entry for building the movie session. The object is created at first use
// and not destroyed, so it can be used whatever the order of static construction and destruction.
// An empty function means that the built-in path is taken.
ExportProcessViewController::ExportEntry& EntryHook() {
  static auto* entry = new ExportProcessViewController::ExportEntry();
  return *entry;
}

// The same arrangement for the renderer; render() asks this source first if one is set.
ExportProcessViewController::RenderSource& RenderHook() {
  static auto* source = new ExportProcessViewController::RenderSource();
  return *source;
}

std::string JoinPath(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

}  // namespace

// Both hooks apply to every page and are read at the moment of use, so a change also reaches a
// process already running. Setting an empty function brings the built-in behaviour back.
void ExportProcessViewController::SetExportEntry(ExportEntry entry) { EntryHook() = std::move(entry); }
void ExportProcessViewController::SetRenderSource(RenderSource source) { RenderHook() = std::move(source); }

// Only scenes of infinite duration need a movie of their own. One without a rendered movie must be
// rendered; one that has it is rendered again if the movie is too small for the export.
bool ExportProcessViewController::clipNeedsRender(const TimelineModel::IClip& clip, int32_t width, int32_t height) {
  if (!clip.IsREZScene() || !clip.HasInfiniteDuration()) return false;
  if (!clip.HasRenderedURL()) return true;
  auto media = clip.GetMedia(0);
  // A movie that cannot be read counts as 0 x 0.
  const PI_VideoSize size = media ? PI_Media_GetVideoNaturalSize(media->GetRenderedURL()) : PI_VideoSize{};
  // One side being too small is enough: a movie of 1280 x 720 is rendered again for 1920 x 1080
  // but kept for 960 x 540. An unreadable movie, at 0 x 0, is rendered again for any positive
  // size.
  return size.width < width || size.height < height;
}

std::string ExportProcessViewController::outputFileName(const std::string& name, const std::string& fallback) {
  return Archive::SafeFileName(name, fallback);
}

// Chooses the text by process type and provider. A project saved to "file" with 2 missing media
// gets EXPORT_SUCCESSMISSING with the 2; with none missing it gets the plain success text. The
// "file" cases return early and so do not mention a kept file. Process types other than the two
// shares give an empty string.
std::string ExportProcessViewController::completionMessage(int processType, const std::string& provider, int missing,
                                                           const std::string& keptFile) {
  const bool file = provider == "file";
  std::string message;
  if (processType == ExportProcessShareProject) {
    if (file) return missing ? Foundation::FormatLocalised(L("EXPORT_SUCCESSMISSING"), missing) : L("EXPORT_SUCCESSMESSAGE");
    message = missing ? Foundation::FormatLocalised(L("UPLOADCOMPLETE_WARN_PROJECT_TO"), L(provider), missing)
                      : Foundation::FormatLocalised(L("UPLOADCOMPLETE_PROJECT_TO"), L(provider));
  } else if (processType == ExportProcessShareMovie) {
    if (file) return L("CAMERAROLLCOMPLETE");
    message = Foundation::FormatLocalised(L("UPLOADCOMPLETE_TO"), L(provider));
  } else {
    return {};
  }
  // The kept file is told in two parts: "/docs/Trip.mov" is shown as "Trip.mov" and "/docs".
  if (!keptFile.empty()) {
    const fs::path kept(keptFile);
    message += " " + Foundation::FormatLocalised(L("SHARE_FILE_KEPT"), kept.filename().string(),
                                                 kept.parent_path().string());
  }
  return message;
}

// Three places must agree on this answer: placeOutput picks the final or the partial path by it,
// startWriteArchive picks the folder, and deleteOutputFile decides whether to remove the file. It
// depends on providerName_ and processType_ alone, so these must not change once an output is
// placed.
bool ExportProcessViewController::outputFileStays() const {
  // What another program was handed it may read later; a file share is the user's own file.
  return providerName_ == "Other App" || (processType_ == ExportProcessShareProject && providerName_ == "file");
}

ExportProcessViewController::ExportProcessViewController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ExportProcessViewController::init");
}

ExportProcessViewController::~ExportProcessViewController() {
  // viewWillDisappear normally stops the timer; this covers a page that is destroyed without
  // having disappeared.
  if (exportTimer_) exportTimer_->Invalidate();
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ExportProcessViewController::dealloc");
}

std::shared_ptr<ExportProcessViewController> ExportProcessViewController::self() {
  return std::static_pointer_cast<ExportProcessViewController>(sharedController());
}

// May be null, so each caller tests the result.
std::shared_ptr<RenderModel::IRender> ExportProcessViewController::render() const {
  if (RenderHook()) return RenderHook()();
  return Shell::KivGlobals::sharedGlobals().getRMRender();
}

std::shared_ptr<TimelineModel::ITimeline> ExportProcessViewController::timeline() const {
  return Shell::KivGlobals::sharedGlobals().timeline();
}

// Runs a step later on the main queue and drops it if the page is gone by then. The page can also
// be cancelled or finished while the step waits, which is why steps test ended_, and some the
// stage too, before they act.
void ExportProcessViewController::queue(std::function<void(ExportProcessViewController&)> step) {
  std::weak_ptr<ExportProcessViewController> weak = self();
  Dispatch::MainQueue().Async([weak, step = std::move(step)] {
    if (auto page = weak.lock()) step(*page);
  });
}

// --- The scene.

void ExportProcessViewController::loadView() {
  // The page keeps weak references to views such as prevButton_, so the view tree is what keeps
  // them alive. That is why users of those members test them before use.
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setBackgroundColor(UI::Color::Black(0.5));
  view->setAccessibilityIdentifier("export-process-page");

  auto login = std::make_shared<Shell::UIKivPopBackground>();
  login->setAccessibilityIdentifier("export-login");
  view->addSubview(login);
  auto loginLabel = std::make_shared<Shell::UIKivPopLabel>();
  loginLabel->setTextAlignment(UI::NSTextAlignment::Center);
  auto web = std::make_shared<UI::UIWebView>();
  auto cancel = std::make_shared<Shell::UIKivPopButton>();
  cancel->setAccessibilityIdentifier("export-login-cancel");
  auto prev = std::make_shared<Shell::UIKivPopButton>();
  auto next = std::make_shared<Shell::UIKivPopButton>();
  auto activity = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::White);
  // The element type is spelled out because the children have different classes, and a bare braced
  // list of them would have no common type to deduce.
  for (const std::shared_ptr<UI::UIView>& child :
       std::initializer_list<std::shared_ptr<UI::UIView>>{loginLabel, web, cancel, prev, next, activity})
    login->addSubview(child);
  loginView_ = login;
  loginLabel_ = loginLabel;
  webView_ = web;
  cancelButton_ = cancel;
  prevButton_ = prev;
  nextButton_ = next;
  activityIndicator_ = activity;

  auto progress = std::make_shared<Shell::UIKivPopBackground>();
  progress->setAccessibilityIdentifier("export-progress");
  view->addSubview(progress);
  auto main = std::make_shared<Shell::UIKivPopLabel>();
  auto detail = std::make_shared<Shell::UIKivPopLabel>();
  auto item = std::make_shared<Shell::UIKivPopLabel>();
  for (const auto& label : {main, detail, item}) label->setTextAlignment(UI::NSTextAlignment::Center);
  auto bar = std::make_shared<Shell::UIKivPopProgressView>();
  auto progressCancel = std::make_shared<Shell::UIKivPopButton>();
  progressCancel->setAccessibilityIdentifier("export-progress-cancel");
  auto progressActivity = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::White);
  for (const std::shared_ptr<UI::UIView>& child :
       std::initializer_list<std::shared_ptr<UI::UIView>>{main, detail, item, bar, progressCancel, progressActivity})
    progress->addSubview(child);
  progressView_ = progress;
  progressMainLabel_ = main;
  progressDetailLabel_ = detail;
  progressItemLabel_ = item;
  progressBar_ = bar;
  progressCancelButton_ = progressCancel;
  progressCancelActivityIndicator_ = progressActivity;

  auto user = std::make_shared<Shell::UIKivPopBackground>();
  user->setAccessibilityIdentifier("export-user-login");
  user->setHidden(true);
  // Added after the other two panels, so it lies over them. It starts hidden and is shown when the
  // provider asks for a user name.
  view->addSubview(user);
  auto image = std::make_shared<UI::UIImageView>();
  image->setContentMode(UI::ContentMode::ScaleAspectFit);
  auto userSwitch = std::make_shared<Shell::UIKivPopButton>();
  userSwitch->setAccessibilityIdentifier("export-user-switch");
  auto userLogin = std::make_shared<Shell::UIKivPopButton>();
  userLogin->setAccessibilityIdentifier("export-user-login-button");
  auto userID = std::make_shared<Shell::UIKivPopTextField>();
  userID->setAccessibilityIdentifier("export-user-id");
  auto password = std::make_shared<Shell::UIKivPopTextField>();
  password->setAccessibilityIdentifier("export-user-password");
  for (const std::shared_ptr<UI::UIView>& child :
       std::initializer_list<std::shared_ptr<UI::UIView>>{image, userID, password, userSwitch, userLogin})
    user->addSubview(child);
  userLoginView_ = user;
  userLoginImageView_ = image;
  userLoginSwitchButton_ = userSwitch;
  userLoginLoginButton_ = userLogin;
  userLoginUserID_ = userID;
  userLoginPassword_ = password;
  setView(view);
}

void ExportProcessViewController::viewDidLoad() {
  auto me = self();
  if (auto v = loginView()) v->setHidden(true);
  if (auto v = progressView()) v->setHidden(true);
  // Both cancel buttons, on the progress panel and on the login panel, lead to pressedCancel,
  // which sorts out by stage what has to be stopped.
  if (auto v = progressCancelButton()) {
    v->setTitle(L("CANCEL"), UI::UIControlStateNormal);
    v->addTarget(me, &ExportProcessViewController::pressedCancel, UI::UIControlEventTouchUpInside);
  }
  if (auto v = cancelButton()) {
    v->setTitle(L("CANCEL"), UI::UIControlStateNormal);
    v->addTarget(me, &ExportProcessViewController::pressedCancel, UI::UIControlEventTouchUpInside);
  }
  // Back and forward start disabled; webViewDidFinishLoad enables them once the web view has a
  // history.
  if (auto v = prevButton_.lock()) {
    v->setTitle("<", UI::UIControlStateNormal);
    v->setEnabled(false);
    v->addTarget(me, &ExportProcessViewController::pressedPrev, UI::UIControlEventTouchUpInside);
  }
  if (auto v = nextButton_.lock()) {
    v->setTitle(">", UI::UIControlStateNormal);
    v->setEnabled(false);
    v->addTarget(me, &ExportProcessViewController::pressedNext, UI::UIControlEventTouchUpInside);
  }
  if (auto v = userLoginSwitchButton())
    v->addTarget(me, &ExportProcessViewController::pressedUserLoginSwitch, UI::UIControlEventTouchUpInside);
  if (auto v = userLoginLoginButton())
    v->addTarget(me, &ExportProcessViewController::pressedUserLogin, UI::UIControlEventTouchUpInside);
  if (auto v = progressCancelActivityIndicator()) v->setHidesWhenStopped(true);
  if (auto v = activityIndicator()) v->setHidesWhenStopped(true);
  processStage_ = ExportStageIdle;
  auto& globals = Shell::KivGlobals::sharedGlobals();
  // The time base and file type are set before the form has been seen, because viewWillAppear
  // already asks movieOutputPath for a name whose extension comes from these settings.
  outputSettings_.timeStep = globals.timeStep();
  outputSettings_.timeScale = globals.timeScale();
  outputSettings_.compressionSettings.fileType = 1;
}

void ExportProcessViewController::viewWillLayoutSubviews() {
  const UI::Rect bounds = view()->bounds();
  const bool small = Shell::KivGlobals::sharedGlobals().isSmallScreen;
  // Leaves at least 8 points on each side and stops at 520 on larger screens: 1024 wide gives 520,
  // and 400 wide gives 384. The content then keeps a margin of 16 inside the panel.
  const double width = std::min(small ? bounds.size.width - 16 : 520.0, bounds.size.width - 16);
  const double inner = width - 32;
  if (auto panel = progressView()) {
    const double height = 196;
    panel->setFrame(UI::Rect((bounds.size.width - width) / 2, (bounds.size.height - height) / 2, width, height));
    if (auto v = progressMainLabel()) v->setFrame(UI::Rect(16, 16, inner, 26));
    if (auto v = progressDetailLabel()) v->setFrame(UI::Rect(16, 48, inner, 22));
    if (auto v = progressItemLabel()) v->setFrame(UI::Rect(16, 74, inner, 22));
    if (auto v = progressBar()) v->setFrame(UI::Rect(16, 108, inner, 8));
    if (auto v = progressCancelButton()) v->setFrame(UI::Rect((width - 140) / 2, 134, 140, 40));
    // The spinner has the same centre as the cancel button, at a height of 154, because
    // pressedCancel hides the button and starts the spinner in its place.
    if (auto v = progressCancelActivityIndicator()) v->setFrame(UI::Rect((width - 20) / 2, 144, 20, 20));
  }
  if (auto panel = loginView()) {
    const double height = std::min(bounds.size.height - 16, small ? bounds.size.height - 16 : 600.0);
    panel->setFrame(UI::Rect((bounds.size.width - width) / 2, (bounds.size.height - height) / 2, width, height));
    if (auto v = loginLabel()) v->setFrame(UI::Rect(16, 12, inner, 26));
    if (auto v = activityIndicator()) v->setFrame(UI::Rect(width - 36, 15, 20, 20));
    // The web view takes what the label above and the buttons below leave. In a panel 600 high it
    // is 490 high and ends at 536, and the buttons begin at 548.
    if (auto v = webView()) v->setFrame(UI::Rect(16, 46, inner, height - 46 - 64));
    if (auto v = prevButton_.lock()) v->setFrame(UI::Rect(16, height - 52, 44, 40));
    if (auto v = nextButton_.lock()) v->setFrame(UI::Rect(68, height - 52, 44, 40));
    if (auto v = cancelButton()) v->setFrame(UI::Rect(width - 16 - 140, height - 52, 140, 40));
  }
  if (auto panel = userLoginView()) {
    const double height = 300;
    panel->setFrame(UI::Rect((bounds.size.width - width) / 2, (bounds.size.height - height) / 2, width, height));
    if (auto v = userLoginImageView()) v->setFrame(UI::Rect(16, 16, inner, 64));
    if (auto v = userLoginUserID()) v->setFrame(UI::Rect(16, 96, inner, 36));
    if (auto v = userLoginPassword()) v->setFrame(UI::Rect(16, 144, inner, 36));
    // Two equal buttons with 16 between them: a panel 520 wide has an inner width of 488 and
    // buttons of 236, at 16 and 268, so the second ends at 504.
    const double button = (inner - 16) / 2;
    if (auto v = userLoginSwitchButton()) v->setFrame(UI::Rect(16, 200, button, 40));
    if (auto v = userLoginLoginButton()) v->setFrame(UI::Rect(32 + button, 200, button, 40));
  }
}

void ExportProcessViewController::viewWillAppear(bool animated) {
  std::weak_ptr<ExportProcessViewController> weak = self();
  auto& center = Foundation::NotificationCenter::Default();
  // Registers a member function for a notification. The observers are held in observers_ until
  // viewDidDisappear clears them, and each holds the page weakly, so the page and its observers do
  // not keep one another alive.
  auto on = [&](const char* name, void (ExportProcessViewController::*handler)()) {
    observers_.push_back(center.AddScopedObserver(name, nullptr, [weak, handler](const Foundation::Notification&) {
      if (auto page = weak.lock()) (page.get()->*handler)();
    }));
  };
  on(UI::UIApplicationWillResignActiveNotification, &ExportProcessViewController::willResignActive);
  on(UI::UIApplicationDidBecomeActiveNotification, &ExportProcessViewController::didBecomeActive);
  on(UI::UIApplicationDidEnterBackgroundNotification, &ExportProcessViewController::didEnterBackground);

  // Keeps the device from going idle while a process runs. finishProcess turns this back as soon
  // as the result is settled, and viewWillDisappear does so together with isExporting.
  UI::UIApplication::shared().setIdleTimerDisabled(true);
  PI_Log(AREA_UIAPP, LOG_WARNING, "IdleTimerDisabled - ExportProcessController - viewWillAppear");
  Shell::KivGlobals::sharedGlobals().isExporting = true;

  // A pure render needs neither provider nor form and starts with the clips at once.
  if (processType_ == ExportProcessRender) {
    if (auto v = progressMainLabel()) v->setText(L("RENDERTITLE"));
    startRenderClips();
  } else {
    std::string title;
    switch (processType_) {
      case ExportProcessShareMovie: title = L("SHARING_MOVIE"); break;
      case ExportProcessShareProject: title = L("SHARING_PROJECT"); break;
      case ExportProcessImportProject: title = L("IMPORTING_PROJECT"); break;
      case ExportProcessImportMedia: title = L("IMPORTING_MEDIA"); break;
      case ExportProcessLogin: title = Foundation::FormatLocalised(L("LOGIN_TO"), optionalString_); break;
      default: break;
    }
    if (auto v = progressMainLabel()) v->setText(title);
    // A provisional path, built from the initial settings. metaPressedDone places the output again
    // once the form's settings are known.
    if (processType_ == ExportProcessShareMovie) placeOutput(movieOutputPath());
    if (providerName_ == "AirDrop" && processType_ == ExportProcessImportProject) {
      // A received archive: no sign-in, no form, no download.
      downloadFilePath_ = PI_Paths_PathForFileURL(importURL_);
      startImportArchive();
    } else {
      startLogin();
    }
  }
  // This poll is not just for display: the render stage has no completion callback here, so
  // handleTimer is what notices its end and starts the next stage.
  exportTimer_ = Dispatch::RunLoop::Main().ScheduleTimer(kPollInterval, true, [weak](Dispatch::Timer&) {
    if (auto page = weak.lock()) page->handleTimer();
  });
}

void ExportProcessViewController::viewWillDisappear(bool animated) {
  UI::UIApplication::shared().setIdleTimerDisabled(false);
  Shell::KivGlobals::sharedGlobals().isExporting = false;
  PI_Log(AREA_UIAPP, LOG_WARNING, "IdleTimerEnabled - ExportProcessController - viewWillDisappear");
  if (exportTimer_) exportTimer_->Invalidate();
  exportTimer_.reset();
}

void ExportProcessViewController::viewDidDisappear(bool animated) {
  observers_.clear();
  stopRedirectListener();
}

// The name is fixed and the extension follows the output settings, so the path has to be asked for
// again after the settings change.
std::string ExportProcessViewController::movieOutputPath() const {
  return JoinPath(PI_Paths_GetDocumentsPath(),
                  "render." + RenderModel::PIAssetExportSession::ExtensionForSettings(outputSettings_));
}

void ExportProcessViewController::placeOutput(const std::string& finalPath) {
  // A movie for Photos or a service, or an archive only uploaded, is only on its way: it never
  // stands under its own name, so a kill never leaves it past the next start.
  outputFileName_ = fs::path(finalPath).filename().string();
  // outputFileName_ keeps the proper name even when the file is written under a partial path.
  // startPublish passes both to the provider, the path to read from and the name beside it.
  outputFilePath_ = outputFileStays() ? finalPath : PI_Paths_PartialPathFor(finalPath);
}

// A null answer means the export may go on. Each folder the movie needs is tried for writing
// first, and only a read-only one refuses here. After that the estimated size is compared with the
// free room.
ExportErrorRef ExportProcessViewController::movieRefusal() const {
  for (const std::string& folder :
       MovieExportFolders(providerName_, PI_Paths_GetDocumentsPath(), Photos::PhotoLibrary::Shared().Root())) {
    // A full disk is told by the room below, with the space needed.
    const int cause = PI_Paths_FolderWriteError(folder);
    if (PI_Paths_WriteCauseOf(cause) == PI_WriteCause::ReadOnly) return ExportErrorForFolder(cause, folder);
  }
  auto project = timeline();
  // Without a project the estimate is 0 bytes.
  const int64_t estimate =
      project ? MovieSizeEstimate(outputSettings_, TimelineModel::Time::ToSeconds(project->GetDuration())) : 0;
  const DeviceRoom room = MovieExportRoom(providerName_);
  if (EstimateFits(estimate, 0, room)) return nullptr;
  // If the free space is not known, the error gives it as 0.
  return ExportErrorForRoom(room.need(estimate), room.freeSpace.value_or(0), room.folder);
}

// --- Panels.

void ExportProcessViewController::showProgressPanel() {
  if (auto v = loginView()) v->setHidden(true);
  if (auto v = userLoginView()) v->setHidden(true);
  if (auto v = progressView()) {
    v->setHidden(false);
    // finishProcess fades this panel to an alpha of 0, so showing it must restore the alpha as
    // well as clear the hidden flag.
    v->setAlpha(1);
  }
}

void ExportProcessViewController::setDetail(const std::string& text) {
  if (auto v = progressDetailLabel()) v->setText(text);
}

void ExportProcessViewController::setItem(const std::string& text) {
  if (auto v = progressItemLabel()) v->setText(text);
}

void ExportProcessViewController::setBar(double fraction, bool shown) {
  if (auto v = progressBar()) {
    v->setHidden(!shown);
    v->setProgress(fraction);
  }
}

// --- The poll.

void ExportProcessViewController::handleTimer() {
  // Called at every kPollInterval until the page disappears. It acts in two stages, writing a
  // movie and rendering clips, and passes over the others.
  if (ended_) return;
  if (processStage_ == ExportStageWriteMovie && exportSession_) {
    setBar(exportSession_->progress());
    const AV::Time written = exportSession_->progressTime();
    const auto mode = TimelineModel::Timecode(Shell::KivGlobals::sharedGlobals().timeCode());
    const std::string now =
        TimelineModel::Time::ToTimecodeString(TimelineModel::Time(written.value, int32_t(written.timescale)), mode, true);
    // Shows the written time against the total. The total was formatted once in sessionReady with
    // the same timecode mode setting, so the two read alike.
    setItem(Foundation::Format("%s / %@", now, exportDurationString_));
    return;
  }
  if (processStage_ != ExportStageRender) return;
  auto renderer = render();
  // While a clip is being worked on the panel shows its progress and the number of jobs. With no
  // current clip the renderer may still be between two clips, so the poll waits until IsRendering
  // is false as well.
  if (renderer && renderer->GetCurrentClip()) {
    setBar(renderer->GetProgress());
    setItem(Foundation::FormatLocalised(L("REMAINING"), int(renderer->GetJobCount())));
    return;
  }
  if (renderer && renderer->IsRendering()) return;
  // Rendering is over, or there was nothing to render, or there is no renderer at all. Whichever
  // call follows changes processStage_ straight away, so the next tick cannot start the same stage
  // twice.
  if (renderer) renderer->Shutdown();
  if (processType_ == ExportProcessRender) {
    finishProcess(nullptr);
  } else if (processType_ == ExportProcessShareProject) {
    startProcessArchive();
  } else {
    startWriteMovie();
  }
}

// --- Cancel.

void ExportProcessViewController::pressedCancel() {
  // The general pattern is to set the stage to ExportStageCancelled first and only then stop the
  // engine or provider. Its completion may come at once, and it must already find the cancel when
  // it decides how the process ends.
  if (ended_) return;
  if (processStage_ == ExportStageMetadata) {
    processStage_ = ExportStageCancelled;
    finishProcess(nullptr);
    return;
  }
  if (processStage_ == ExportStageLogin) {
    processStage_ = ExportStageCancelled;
    if (webProvider_) {
      // The process does not end here: the provider answers in webEngineComplete, which sees the
      // cancelled stage. Without a provider nobody would answer, so the other branch finishes
      // directly.
      webProvider_->cancelAuthentication();
    } else {
      finishProcess(nullptr);
    }
    return;
  }
  // The button gives way to the spinner, which shows that the cancel was taken while the running
  // work winds down.
  if (auto v = progressCancelButton()) v->setHidden(true);
  if (auto v = progressCancelActivityIndicator()) v->startAnimating();
  switch (processStage_) {
    case ExportStageRender:
      processStage_ = ExportStageCancelled;
      if (auto renderer = render()) {
        renderer->CancelAll();
        renderer->Shutdown();
      }
      // The renderer gives the page no completion, so the process ends here. The error raises no
      // alert, because finishProcess looks at the cancelled stage first.
      finishProcess(MakeExportError(kExportErrorDomain, 1));
      break;
    case ExportStagePrepareMovie:
      // No session to cancel yet: it is dropped when it arrives.
      processStage_ = ExportStageCancelled;
      break;
    case ExportStageWriteMovie:
      processStage_ = ExportStageCancelled;
      // The session's completion still arrives, and finishWriteMovie ends the process from there.
      if (exportSession_) exportSession_->CancelExport();
      break;
    case ExportStageWriteArchive:
      processStage_ = ExportStageCancelled;
      if (archiveEngine_) archiveEngine_->cancelProcess();
      break;
    case ExportStageDownload:
      processStage_ = ExportStageCancelled;
      // Without a handle either the download has not started or it has just completed. In neither
      // case will a callback end the process, so it is finished here.
      if (webProvider_ && webDownload_) {
        webProvider_->cancelDownload(webDownload_);
      } else {
        finishProcess(nullptr);
      }
      break;
    case ExportStageImportArchive:
      // The engine takes back what it made so far; its completion ends the process.
      processStage_ = ExportStageCancelled;
      if (archiveEngine_) archiveEngine_->cancelProcess();
      break;
    case ExportStagePublish:
      processStage_ = ExportStageCancelled;
      if (webProvider_ && webUpload_) webProvider_->cancelUpload(webUpload_);
      break;
    default: break;
  }
}

// --- Render and movie writing.

void ExportProcessViewController::startRenderClips() {
  // Used by a pure render, by a movie share and by archive formats that need rendered scenes. It
  // only queues the jobs; handleTimer waits for them and picks the next stage by process type.
  auto& globals = Shell::KivGlobals::sharedGlobals();
  globals.trackWithPage("Export", "renderClipsStart");
  processStage_ = ExportStageRender;
  showProgressPanel();
  setDetail(L("RENDERING"));
  setItem("");
  setBar(0);
  if (auto v = progressCancelButton()) {
    v->setHidden(false);
    v->setEnabled(true);
  }
  auto renderer = render();
  // Jobs left from earlier are dropped before new ones are added, so the poll does not wait for
  // work that is not part of this export.
  if (renderer) renderer->CancelAll();
  auto project = timeline();
  // Only the primary video track: scene clips of the overlay tracks are drawn live.
  auto track = project ? project->GetTrackOfType(TimelineModel::TrackType(0), 0) : nullptr;
  const int32_t width = outputSettings_.resolutionSettings.pixelWidth;
  const int32_t height = outputSettings_.resolutionSettings.pixelHeight;
  // Without a track or a renderer no job is added. The stage is ExportStageRender all the same,
  // and the next poll moves on.
  if (track && renderer) {
    for (int32_t i = 0; i < track->GetClipCount(); ++i) {
      auto clip = track->GetClip(i);
      if (clip && clipNeedsRender(*clip, width, height))
        renderer->RenderClip(clip, project, nullptr, nullptr, width, height, 1.0);
    }
  }
  processStage_ = ExportStageRender;
}

void ExportProcessViewController::startWriteMovie() {
  // A stage of its own for the time before a session exists. The poll does nothing in it, and a
  // cancel just marks the stage, which sessionReady then finds.
  processStage_ = ExportStagePrepareMovie;
  showProgressPanel();
  setDetail(L("EXPORTING"));
  auto project = timeline();
  const int32_t scale = Shell::KivGlobals::sharedGlobals().timeScale();
  const TimelineModel::Time start(0, scale);
  // Without a project the length is zero in the same time scale as the start.
  const TimelineModel::Time length = project ? project->GetDuration() : TimelineModel::Time(0, scale);
  std::weak_ptr<ExportProcessViewController> weak = self();
  auto completion = [weak](std::shared_ptr<RenderModel::PIAssetExportSession> session) {
    // Always on the main queue, also when the entry answers at once.
    Dispatch::MainQueue().Async([weak, session] {
      if (auto page = weak.lock()) page->sessionReady(session);
    });
  };
  // A set hook receives the same arguments and the same completion as the built-in function, so
  // what follows in sessionReady does not depend on which one was used.
  if (EntryHook()) {
    EntryHook()(project, start, length, outputSettings_, completion);
  } else {
    PI_CreateIOSCompositionForExport(project, start, length, outputSettings_, completion);
  }
}

void ExportProcessViewController::sessionReady(const std::shared_ptr<RenderModel::PIAssetExportSession>& session) {
  if (ended_) return;
  // Tested before the missing session, so a cancelled preparation that gave no session ends as a
  // cancel and not as a failure.
  if (processStage_ == ExportStageCancelled) {
    PI_Log(AREA_UIEXPORT, LOG_DETAIL, "startExportSession - cancelled before the session arrived");
    finishProcess(nullptr);
    return;
  }
  if (!session) {
    finishProcess(MakeExportError(kExportErrorDomain, 2, "The movie could not be prepared for writing"));
    return;
  }
  exportSession_ = session;
  // The output address, the stage and the total duration must all be in place before
  // ExportAsynchronously. The poll reads the stage and the duration text while the session writes.
  session->setOutputURL(PI_Paths_FileURLForPath(outputFilePath_));
  PI_Log(AREA_UIEXPORT, LOG_DETAIL, "startExportEssion %s", outputFilePath_.c_str());
  Shell::KivGlobals::sharedGlobals().trackWithPage("Export", "exportStart");
  processStage_ = ExportStageWriteMovie;
  PI_Log(AREA_UIEXPORT, LOG_DETAIL, "Starting async export");
  const AV::Time duration = session->maxDuration();
  exportDurationString_ = TimelineModel::Time::ToTimecodeString(
      TimelineModel::Time(duration.value, int32_t(duration.timescale)),
      TimelineModel::Timecode(Shell::KivGlobals::sharedGlobals().timeCode()), true);
  std::weak_ptr<ExportProcessViewController> weak = self();
  // The completion holds the session, not the page: a page that went away drops it.
  session->ExportAsynchronously([weak] {
    Dispatch::MainQueue().Async([weak] {
      PI_Log(AREA_UIEXPORT, LOG_DETAIL, "Reached completion block");
      if (auto page = weak.lock()) page->finishWriteMovie();
    });
  });
}

// Runs on the main queue after the session's completion. Without exportSession_ it does nothing,
// so a completion that comes after finishProcess has dropped the session has no effect.
void ExportProcessViewController::finishWriteMovie() {
  if (ended_ || !exportSession_) return;
  // Status and error are read before the session is released, since they are not available through
  // the page afterwards.
  const int64_t status = exportSession_->status();
  const AV::Error error = exportSession_->error();
  PI_Log(AREA_UIEXPORT, LOG_DETAIL, "finishWriteMovie");
  exportSession_.reset();
  if (processStage_ == ExportStageCancelled) {
    PI_Log(AREA_UIEXPORT, LOG_DETAIL, " - cancelled, finishing process");
    finishProcess(nullptr);
    return;
  }
  // Status 3 goes on to publishing, while 4 and 5 end the process with the session's error.
  if (status == 3) {
    startPublish();
  } else if (status == 4 || status == 5) {
    // A name is told as the user chose it.
    const fs::path output(outputFilePath_);
    // outputFilePath_ may carry a partial name that the user has never seen, so the name from the
    // form is preferred for the message. The file's own name is used when the form gave none.
    const std::string chosen = metadata_.stringForKey(WebEngine::WEMetadataFileName);
    finishProcess(ExportErrorFromMovie(error, output.parent_path().string(),
                                       chosen.empty() ? output.filename().string() : chosen));
  }
}

// --- Archive and publishing.

void ExportProcessViewController::startWriteArchive() {
  // The engine is created here with its callbacks, but it begins to work only in processArchive.
  // Between the two there may be a render stage for formats that need rendered scenes.
  const std::string format = metadata_.stringForKey(ExportMetaArchiveFormat);
  // An archive that stays goes to Documents, one that is only uploaded to the caches folder. An
  // older archive of that name is replaced only by the whole new one.
  const std::string folder = outputFileStays() ? PI_Paths_GetDocumentsPath() : PI_Paths_GetCachesPath();
  const std::string fallback = "Project" + Archive::ArchiveEngine::getExtensionForFormat(format);
  placeOutput(JoinPath(folder, outputFileName(metadata_.stringForKey(WebEngine::WEMetadataFileName), fallback)));
  std::weak_ptr<ExportProcessViewController> weak = self();
  archiveEngine_ = Archive::ArchiveEngine::exportArchiveWithFormat(
      format, timeline(), outputFilePath_,
      [weak](int32_t stage, const std::string& item, float progress) {
        if (auto page = weak.lock()) page->archiveProgress(stage, item, progress);
      },
      [weak](const Archive::ArchiveResult& result) {
        if (auto page = weak.lock()) page->archiveComplete(result ? ExportErrorFromArchive(*result) : nullptr);
      });
  // No engine means that the format was not accepted, and the process ends before anything is
  // rendered.
  if (!archiveEngine_) {
    finishProcess(MakeExportError(Archive::kArchiveErrorDomain, Archive::AEError::kWrongFormat,
                                  "The project archive could not be made in this format"));
    return;
  }
  if (archiveEngine_->doesFormatRequireRenderedREZ()) {
    // handleTimer comes back to startProcessArchive when the clips are done, because the process
    // type is still a project share.
    startRenderClips();
  } else {
    startProcessArchive();
  }
}

void ExportProcessViewController::startProcessArchive() {
  // Changing the stage first takes the process out of the render stage, so the poll does not call
  // this a second time, and lets pressedCancel reach the engine.
  processStage_ = ExportStageWriteArchive;
  showProgressPanel();
  setDetail(L("EXPORT_WRITEPROJECT"));
  setItem("");
  setBar(0);
  if (archiveEngine_) {
    archiveEngine_->processArchive();
  } else {
    finishProcess(MakeExportError(Archive::kArchiveErrorDomain, Archive::AEError::kCannotWrite));
  }
}

void ExportProcessViewController::archiveProgress(int32_t stage, const std::string& item, float progress) {
  if (ended_) return;
  // A stage other than these two leaves the detail text as it is; the item and the bar are updated
  // for all of them.
  if (stage == Archive::asCollecting) setDetail(L("EXPORT_COLLECTINGMEDIA"));
  if (stage == Archive::asWriting) setDetail(L("EXPORT_WRITEPROJECT"));
  setItem(item);
  setBar(progress);
}

void ExportProcessViewController::archiveComplete(const ExportErrorRef& error) {
  if (ended_) return;
  setBar(1);
  setItem("");
  // A cancelled archive goes to finishProcess even when it completed without an error. The
  // cancelled stage decides there, so an error passed with it is not shown.
  if (error || processStage_ == ExportStageCancelled) {
    finishProcess(error);
  } else {
    finishArchive();
  }
}

void ExportProcessViewController::finishArchive() { startPublish(); }

void ExportProcessViewController::startPublish() {
  queue([](ExportProcessViewController& page) {
    if (page.ended_) return;
    page.processStage_ = ExportStagePublish;
    page.setItem("");
    const bool movie = page.processType_ == ExportProcessShareMovie;
    auto cancel = page.progressCancelButton();
    // Handing over to another app or saving to "file" shows no bar and offers no cancel; a service
    // upload has both.
    if (page.providerName_ == "Other App" || page.providerName_ == "file") {
      if (page.providerName_ == "Other App") {
        page.setDetail(L(movie ? "SHARING_MOVIE" : "SHARING_PROJECT"));
      } else {
        page.setDetail(L(movie ? "EXPORTCOPYING" : "PROGRESS_CLEANUP"));
      }
      page.setBar(0, false);
      if (cancel) cancel->setHidden(true);
    } else {
      page.setDetail(Foundation::FormatLocalised(L("UPLOADING_TO"), L(page.providerName_)));
      page.setBar(0, true);
      if (cancel) cancel->setHidden(false);
    }
  });
  queue([](ExportProcessViewController& page) {
    if (page.ended_ || page.processStage_ != ExportStagePublish) return;
    // A project saved to "file" was written straight to its final place, so there is nothing left
    // to hand to a provider.
    if (page.processType_ == ExportProcessShareProject && page.providerName_ == "file") {
      page.finishPublish(nullptr);
      return;
    }
    if (!page.webProvider_) {
      page.finishPublish(MakeExportError(WebEngine::WEErrorDomain, WebEngine::WEErrorNotInitialized));
      return;
    }
    std::weak_ptr<ExportProcessViewController> weak = page.self();
    page.webUpload_ = page.webProvider_->queueUploadWithFilePath(
        page.outputFilePath_, page.metadata_.values(),
        [weak](float fraction) {
          if (auto me = weak.lock(); me && !me->ended_) me->setBar(fraction);
        },
        [weak](const std::optional<WebEngine::WEResult>&, WebEngine::WEErrorRef error) {
          if (auto me = weak.lock()) me->uploadComplete(error);
        },
        page.outputFileName_);
  });
}

void ExportProcessViewController::uploadComplete(const WebEngine::WEErrorRef& error) {
  // A report that comes after the page has ended is ignored. Otherwise the camera roll is looked
  // at again for "file" before the outcome is judged, so that happens after a failure or a cancel
  // too.
  if (ended_) return;
  auto& globals = Shell::KivGlobals::sharedGlobals();
  if (providerName_ == "file") globals.checkAndUpdateFromCameraRollOnly(true);
  // A cancel stands, whatever the provider reports after it.
  if (processStage_ == ExportStageCancelled) {
    finishPublish(nullptr);
    return;
  }
  // A cancel reported by the provider itself is turned into the cancelled stage, so finishProcess
  // closes the page without an alert.
  if (error && error->code == WebEngine::WEErrorCancelled) processStage_ = ExportStageCancelled;
  finishPublish(ExportErrorFromNet(error));
}

void ExportProcessViewController::finishPublish(const ExportErrorRef& error) {
  webUpload_.reset();
  finishProcess(error);
}

// --- The end of a process.

void ExportProcessViewController::finishProcess(const ExportErrorRef& error) {
  // The first end wins. Later completions, for example from an engine that was stopped, find
  // finished_ set and change nothing.
  if (finished_) return;
  finished_ = true;
  stopRedirectListener();
  // The stage has to be saved before it becomes done or failed, because the test for a cancel
  // below reads errorStage_.
  errorStage_ = processStage_;
  processError_ = error;
  processStage_ = error ? ExportStageFailed : ExportStageDone;
  exportSession_.reset();
  Foundation::UserDefaults::Standard().Remove(kUserAgentKey);
  UI::UIApplication::shared().setIdleTimerDisabled(false);
  // The export's frame rate lives only in its output settings (the form never changes the
  // project's own mode), so there is no mode to put back here.
  const bool cancelled = errorStage_ == ExportStageCancelled;
  const bool share = processType_ == ExportProcessShareMovie || processType_ == ExportProcessShareProject;
  // The process is over: a copy made only for the provider goes now, not once the user has read
  // the end (a file that stays is never removed here).
  deleteOutputFile();
  // A cancel closes the page at once, and the delegate hears only that it was cancelled, even if
  // an error was passed in.
  if (cancelled) {
    PI_Log(AREA_UIEXPORT, LOG_DETAIL, "finishProcess - cancelled, dismissing overlay");
    removeAndTell(true, [](ExportProcessViewController& page) {
      if (auto delegate = page.delegate()) delegate->exportImportCancelled();
    });
    return;
  }
  // A login, a render or an import that succeeded needs no message. The page closes and the
  // delegate receives importedItems_, which may be unset.
  if (!error && !share) {
    removeAndTell(true, [](ExportProcessViewController& page) {
      if (auto delegate = page.delegate()) delegate->exportImportCompleteWithError(nullptr, page.importedItems_);
    });
    return;
  }
  // What remains are failures of any process and completed shares. The progress panel fades out
  // first, and then startAlert shows the result; without a panel the alert comes directly.
  std::weak_ptr<ExportProcessViewController> weak = self();
  queue([weak](ExportProcessViewController& page) {
    auto panel = page.progressView();
    if (!panel) {
      page.startAlert();
      return;
    }
    UI::UIView::animateWithDuration(
        0.25, [panel] { panel->setAlpha(0); },
        [weak, panel](bool) {
          panel->setHidden(true);
          if (auto me = weak.lock()) me->startAlert();
        });
  });
}

// ended_ is set before the dismissal is queued, so steps and callbacks that arrive in the meantime
// stop at their own test. The strong reference keeps the page alive until the delegate has been
// told. The provider is released only after that.
void ExportProcessViewController::removeAndTell(bool animated, std::function<void(ExportProcessViewController&)> tell) {
  ended_ = true;
  auto me = self();
  Dispatch::MainQueue().Async([me, animated, tell = std::move(tell)] {
    Shell::KivStyle::dismissOverlayViewController(me, animated, [me, tell] {
      PI_Log(AREA_UIEXPORT, LOG_DETAIL, "dismiss complete, calling delegate");
      tell(*me);
      me->webProvider_.reset();
    });
  });
}

// Can be called more than once: finishProcess and completeAfterAlert both do so, and a file
// already removed is no error. Without a path, or for an output that stays, it does nothing.
void ExportProcessViewController::deleteOutputFile() const {
  if (outputFilePath_.empty() || outputFileStays()) return;
  std::error_code ignored;
  fs::remove(outputFilePath_, ignored);
}

// Both alert callbacks and the error screen arrive here, and one tap may reach it twice. The first
// call sets ended_ through removeAndTell, so the second returns.
void ExportProcessViewController::completeAfterAlert() {
  if (ended_) return;
  deleteOutputFile();
  removeAndTell(true, [](ExportProcessViewController& page) {
    if (auto delegate = page.delegate()) delegate->exportImportCompleteWithError(page.processError_, std::nullopt);
    // The archive engine is kept until now because startAlert reads its count of missing media.
    page.archiveEngine_.reset();
  });
}

void ExportProcessViewController::startAlert() {
  if (ended_) return;
  auto& globals = Shell::KivGlobals::sharedGlobals();
  const std::string ok = L("OK");
  const bool share = processType_ == ExportProcessShareMovie || processType_ == ExportProcessShareProject;
  if (processError_) {
    if (share && processError_->localizedRecoverySuggestion().empty() && processError_->code != 101) {
      // The suggestion is added to a copy, because the error object is shared and others may still
      // hold it. It is added only for shares whose error brings no suggestion of its own and whose
      // code is not 101.
      auto amended = std::make_shared<ExportError>(*processError_);
      amended->userInfo[Net::kLocalizedRecoverySuggestionKey] = L("SHARE_RECOVER");
      processError_ = amended;
    }
    globals.trackWithPage("Export", "exportFailed");
    PI_Log(AREA_UIEXPORT, LOG_ERROR, "Error in export %s", processError_->text().c_str());
    ErrorViewController::presentError(processError_, self());
    return;
  }
  const std::string provider = webProvider_ ? webProvider_->providerName() : providerName_;
  const int missing = archiveEngine_ ? int(archiveEngine_->missingMediaCount()) : 0;
  // Only "Other App" passes the output path, so the message names where the kept file lies; other
  // providers pass an empty string and get no such line.
  const std::string message =
      completionMessage(processType_, provider, missing, providerName_ == "Other App" ? outputFilePath_ : std::string());
  globals.trackWithPage("Export", "exportComplete");
  PI_Log(AREA_UIEXPORT, LOG_DETAIL, "Export complete");
  auto alert = std::make_shared<UI::UIAlertView>(L("SHARE_COMPLETE"), message, self(), std::string(),
                                                 std::vector<std::string>{ok});
  completionAlert_ = alert;
  alert->show();
}

// Index 0 is the alert's one button, OK.
void ExportProcessViewController::clickedButtonAtIndex(UI::UIAlertView& alert, int index) {
  if (index == 0) completeAfterAlert();
}

// An alert closed from code is told only here; the answer counts once either way.
void ExportProcessViewController::didDismissWithButtonIndex(UI::UIAlertView& alert, int index) {
  if (index == 0) completeAfterAlert();
}

void ExportProcessViewController::completedError() { completeAfterAlert(); }

// --- Application life cycle.

void ExportProcessViewController::willResignActive() {
  PI_Log(AREA_UIAPP, LOG_WARNING, "Resign Active - pausing renderer");
  // Pauses the renderer alone; movie writing, archives and transfers are not touched here.
  // didBecomeActive resumes it.
  if (auto renderer = render()) renderer->Pause();
}

void ExportProcessViewController::didBecomeActive() {
  PI_Log(AREA_UIAPP, LOG_WARNING, "Become Active - resume renderer");
  if (auto renderer = render()) renderer->Resume();
}

void ExportProcessViewController::didEnterBackground() {
  // Once a process is done or failed its message may still be on the screen, so the page stays for
  // the user to read when the application returns.
  if (processStage_ == ExportStageDone || processStage_ == ExportStageFailed || ended_) return;
  // The process is over for everyone: what still runs is stopped and its end is ignored.
  finished_ = true;
  // Both flags are set before anything is stopped. The cancels below can trigger completions, and
  // these must find the page ended instead of moving on to another stage or showing an alert.
  // downloadComplete still uses the chance to remove a partial file.
  ended_ = true;
  stopRedirectListener();
  if (auto renderer = render()) renderer->Shutdown();
  if (exportSession_) exportSession_->CancelExport();
  if (archiveEngine_) archiveEngine_->cancelProcess();
  if (webProvider_ && webUpload_) webProvider_->cancelUpload(webUpload_);
  if (webProvider_ && webDownload_) webProvider_->cancelDownload(webDownload_);
  // Authentication is cancelled only in the login stage, the one in which a sign-in is under way.
  if (webProvider_ && processStage_ == ExportStageLogin) webProvider_->cancelAuthentication();
  if (processType_ == ExportProcessShareMovie) deleteOutputFile();
  auto me = self();
  // Dismissed without animation and without a trip through the main queue, unlike removeAndTell.
  // The block holds the page strongly, so the delegate can still be told that the process was
  // cancelled before the provider is released.
  Shell::KivStyle::dismissOverlayViewController(me, false, [me] {
    PI_Log(AREA_UIEXPORT, LOG_DETAIL, "dismiss complete, calling delegate");
    if (auto delegate = me->delegate()) delegate->exportImportCancelled();
    me->webProvider_.reset();
    UI::UIApplication::shared().setIdleTimerDisabled(false);
    PI_Log(AREA_UIAPP, LOG_WARNING, "IdleTimerEnabled - ExportProcessController - didEnterBackground");
  });
}

}  // namespace Export
