// The first-time progress screen: the scene, the polls and the end of the build.
#include "App/Shell/FirstTimeProgressController.h"

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIApplication.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {
namespace {

// Drives the overlay through one library build. Appearing starts the enumeration and a delayed
// poll that renews itself; each poll either copies the library's progress into the labels and the
// bar or, once the enumeration has ended, fills the bar and dismisses the overlay. Disappearing
// puts the shared state back (idle timer, popup help, rebuild flag) and sends the completion
// notice. Three flags keep a second chain of polls, a second dismissal and a second notice from
// happening.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

}  // namespace

FirstTimeProgressController::FirstTimeProgressController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "FirstTimeProgressController::initWithNibName");
}

FirstTimeProgressController::~FirstTimeProgressController() {
  Dispatch::RunLoop::Main().CancelPerforms(this);
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "FirstTimeProgressController::dealloc");
}

void FirstTimeProgressController::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setBackgroundColor(UI::Color::Black(0.6));
  view->setAccessibilityIdentifier("firsttime-progress-overlay");
  auto panel = std::make_shared<UIKivPopBackground>();
  view->addSubview(panel);
  auto title = std::make_shared<UIKivPopTitle>();
  auto description = std::make_shared<UIKivPopLabel>();
  description->setNumberOfLines(0);
  description->setTextAlignment(UI::NSTextAlignment::Center);
  auto text = std::make_shared<UIKivPopLabel>();
  text->setTextAlignment(UI::NSTextAlignment::Center);
  auto progress = std::make_shared<UIKivPopProgressView>();
  auto category = std::make_shared<UIKivPopLabel>();
  category->setTextAlignment(UI::NSTextAlignment::Center);
  // Turning while the screen is up, as the scene is configured.
  auto activity = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::White);
  activity->startAnimating();
  for (const std::shared_ptr<UI::UIView>& child : std::initializer_list<std::shared_ptr<UI::UIView>>{
           title, description, text, progress, category, activity})
    panel->addSubview(child);
  // The view tree owns the widgets and the controller refers to them weakly, so every accessor can
  // return null and its callers test for that.
  panel_ = panel;
  progressTitle_ = title;
  progressDescription_ = description;
  progressText_ = text;
  progressProgress_ = progress;
  progressCategory_ = category;
  progressActivity_ = activity;
  setView(view);
}

void FirstTimeProgressController::viewWillLayoutSubviews() {
  auto panel = panel_.lock();
  if (!panel) return;
  const UI::Rect bounds = view()->bounds();
  // At most 420 wide, with 16 left free on each side of a narrow screen: a view 320 wide gives a
  // panel of 288 and an inner width of 256.
  const double width = std::min(420.0, bounds.size.width - 32);
  const double height = 240;
  panel->setFrame(UI::Rect((bounds.size.width - width) / 2, (bounds.size.height - height) / 2, width, height));
  const double inner = width - 32;
  if (auto v = progressTitle()) v->setFrame(UI::Rect(16, 16, inner, 26));
  if (auto v = progressDescription()) v->setFrame(UI::Rect(16, 50, inner, 60));
  if (auto v = progressText()) v->setFrame(UI::Rect(16, 120, inner, 20));
  if (auto v = progressProgress()) v->setFrame(UI::Rect(16, 150, inner, 4));
  if (auto v = progressCategory()) v->setFrame(UI::Rect(16, 166, inner, 20));
  if (auto v = progressActivity()) v->setFrame(UI::Rect((width - 20) / 2, 198, 20, 20));
}

void FirstTimeProgressController::viewDidLoad() {
  // Category and total are read and written back unchanged, so only the key and the count start
  // afresh.
  const PI_LibraryProgress now = PI_Library_GetProgress();
  PI_Library_SetProgress("PROGRESS_WAIT", now.category, 0, now.total);
  if (auto v = progressTitle()) v->setText(L("PROGRESS_TITLE"));
  if (auto v = progressDescription()) v->setText(L("PROGRESS_DESC"));
  if (auto v = progressText()) v->setText(L("PROGRESS_WAIT"));
}

void FirstTimeProgressController::viewWillAppear(bool animated) {
  // The observer belongs to the controller, so a strong reference in its callback would form a
  // cycle and neither would be released.
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  resignObserver_ = Foundation::NotificationCenter::Default().AddScopedObserver(
      UI::UIApplicationWillResignActiveNotification, nullptr, [weak](const Foundation::Notification&) {
        if (auto self = std::dynamic_pointer_cast<FirstTimeProgressController>(weak.lock())) self->willResignActive();
      });
  // viewDidDisappear clears this same condition; the two calls have to stay paired or popup help
  // remains hidden.
  if (auto help = KivGlobals::sharedGlobals().helpManager())
    help->setCondition(PopupHelpService::kConditionHideAll);
}

void FirstTimeProgressController::viewDidAppear(bool animated) {
  UI::UIApplication::shared().setIdleTimerDisabled(true);
  PI_Log(AREA_UIAPP, LOG_WARNING, "IdleTimerDisabled - firstTimeProgress - viewDidAppear");
  // Appearing again while polls are pending must not begin another enumeration or a second chain
  // of polls.
  if (polling_) return;
  polling_ = true;
  // The enumeration is begun before the first poll is scheduled, because a poll takes an idle
  // library for a finished build.
  KivGlobals::sharedGlobals().library().BeginEnumeration();
  schedulePoll();
}

void FirstTimeProgressController::schedulePoll() {
  // The poll keeps the screen alive until the polling stops.
  auto self = std::static_pointer_cast<FirstTimeProgressController>(sharedController());
  // The call fires once and checkProgress schedules the next, so a slow poll delays its successor
  // and polls don't pile up.
  Dispatch::RunLoop::Main().PerformAfterDelay(kPollSeconds, [self] { self->checkProgress(); }, this);
}

void FirstTimeProgressController::checkProgress() {
  // Taken off the screen by other means (the shell going away): nothing left to poll for.
  if (!parentViewController()) {
    // With the flag cleared a later appearance can start again; as nothing is scheduled here, the
    // reference held by the last poll is dropped.
    polling_ = false;
    return;
  }
  if (!KivGlobals::sharedGlobals().library().IsEnumerating()) {
    polling_ = false;
    // The build is done: the bar shows it full while the screen fades out.
    if (auto v = progressProgress()) v->setProgress(1.0f, false);
    // Listeners aren't told yet: the completion notice goes out from viewDidDisappear, when the
    // overlay has left the screen.
    exitFirstTimeProgressController();
    return;
  }
  // One consistent copy of the enumeration's values, whole texts only.
  const PI_LibraryProgress progress = PI_Library_GetProgress();
  // The library reports localisation keys, not finished texts, so key and category both pass
  // through the lookup.
  if (auto v = progressText()) v->setText(L(progress.key));
  if (auto v = progressCategory()) v->setText(L(progress.category));
  // A total of zero shows an empty bar and avoids dividing by zero; 30 of 120 gives 0.25.
  if (auto v = progressProgress())
    v->setProgress(progress.total != 0 ? float(double(progress.count) / double(progress.total)) : 0.0, false);
  schedulePoll();
}

void FirstTimeProgressController::exitFirstTimeProgressController() {
  if (exited_) return;
  exited_ = true;
  // This screen itself, whatever overlay came up above it meanwhile.
  KivStyle::dismissOverlayViewController(sharedController(), true);
}

void FirstTimeProgressController::willResignActive() {
  // Only what this screen has presented is closed, at once and without animation; the overlay and
  // its polls go on.
  if (presentedViewController()) dismissViewController(false);
}

void FirstTimeProgressController::viewDidDisappear(bool animated) {
  resignObserver_.reset();
  UI::UIApplication::shared().setIdleTimerDisabled(false);
  PI_Log(AREA_UIAPP, LOG_WARNING, "IdleTimerEnabled - firstTimeProgress - viewDidDisappear");
  auto& globals = KivGlobals::sharedGlobals();
  globals.reportMemoryUsage();
  // While this flag is set, entering the background during an enumeration empties the library;
  // from here on such a stop keeps the contents.
  globals.hasStartedRebuild = false;
  globals.checkAndWarnBadMedia();
  if (auto help = globals.helpManager()) help->clearCondition(PopupHelpService::kConditionHideAll);
  // Sent last and once per controller, so listeners find the idle timer, popup help and the
  // rebuild flag already restored.
  if (!announced_) {
    announced_ = true;
    Foundation::NotificationCenter::Default().Post(kLibraryBuildCompleteNotification);
  }
}

}  // namespace Shell
