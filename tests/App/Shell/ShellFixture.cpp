// The shell's test fixture and fakes.
#include "ShellFixture.h"

#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/ShellScenes.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UIWindow.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Host/UI/CompositorShutDown.h"
#include "tests/Support/TestHome.h"

namespace ShellTest {
namespace {

// Stored-path roots follow each case's own home.
const TestSupport::ResetBeforeEachTest resetPaths(PI_Paths_ResetForTesting);

}  // namespace

// Answers true whatever is asked and leaves enumerating as it was, so a test that wants a running
// enumeration sets that flag itself.
bool FakeLibrary::OpenLibrary(bool deleteFirst) {
  calls.push_back(deleteFirst ? "open(delete)" : "open");
  return true;
}

void FakeLibrary::StopEnumeration() {
  calls.push_back("stop");
  enumerating = false;
}

void FakeOperations::checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild) {
  ++checks;
  // The flag is copied before the next line clears it, so each entry belongs to the check counted
  // just above.
  startedByDelegate.push_back(PI_Library_AccessGranted);
  PI_Library_AccessGranted = false;  // so each check shows whether the delegate set it
  // Plain "check" stands for one pair of arguments, progress shown and no forced rebuild; the
  // other three pairs log "check(other)".
  if (log) log->push_back(showProgress && !forceRebuild ? "check" : "check(other)");
}

bool FakeOperations::performOpenIn(const std::string& url) {
  openedIn.push_back(url);
  return openInAnswer;
}

void FakeOperations::reportMemoryUsage() {
  if (log) log->push_back("memory");
}

void FakeOperations::trackWithPage(const std::string& page) {
  if (log) log->push_back("track " + page);
}

UI::ScreenProfile Phone(bool portrait, double longSide) {
  UI::ScreenProfile profile = UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Phone, portrait);
  // The short side is fixed at 320, so Phone(false, 480) is 480 by 320 and Phone() is 320 by 568.
  profile.size = portrait ? UI::Size{320, longSide} : UI::Size{longSide, 320};
  return profile;
}

UI::ScreenProfile Tablet(bool portrait) {
  return UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, portrait);
}

void EditorDouble::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().applicationFrame());
  view->setAccessibilityIdentifier("editor");
  view->setBackgroundColor(Shell::KivStyle::getKivColor(5));
  auto back = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  back->setFrame(UI::Rect(12, 8, 96, 40));
  back->setAccessibilityIdentifier("back-to-projects");
  back->setBackgroundColor(Shell::KivStyle::getKivColor(1));
  // The action goes through the shared globals and captures nothing; a strong reference to the
  // editor here would form a cycle through its own view and keep it alive after the flip.
  back->addAction([](UI::UIControl&) { Shell::KivGlobals::sharedGlobals().switchToProjects(); },
                  UI::UIControlEventTouchUpInside);
  view->addSubview(back);
  setView(view);
}

ShellFixture::ShellFixture(const UI::ScreenProfile& profile) {
  ResetShell();
  harness = std::make_unique<UI::TestHarness>(profile);
  Shell::RegisterShellScenes();
  for (const char* storyboard : {"ProjectUI_iPhone", "ProjectUI_iPad"})
    Shell::SceneRegistry::registerScene(storyboard, "project-page", [] { return std::make_shared<ProjectPageDouble>(); });
  Shell::SetEditorFactory([] { return std::make_shared<EditorDouble>(); });
  Shell::SetPopupHelpFactory([] { return std::make_unique<FakePopupHelp>(); });
  // The factory captures the service, not the fixture, and hands out this one object, so the
  // purges counted there are the ones a test reads.
  Shell::SetPiconWaveformManagerFactory([service = piconService] { return service; });
  auto ops = std::make_unique<FakeOperations>();
  ops->log = &log;
  // Taken before the move below empties ops; the pointer is good only while the globals object
  // keeps the operations.
  operations = ops.get();
  // The player shares the log with the operations, so a test can compare the order of their calls.
  renderModel->player->log = &log;
  globals().setOperationsForTesting(std::move(ops));
  globals().setRenderModelForTesting(renderModel);
}

void DismissAlerts(UI::UIWindow& window) {
  AppTest::DismissAlerts();
  AppTest::DismissAlertsIn(window);
}

std::vector<std::string> ShownAlerts(UI::UIWindow& window) {
  std::vector<std::string> messages;
  for (const auto& view : window.subviews())
    if (auto alert = std::dynamic_pointer_cast<UI::UIAlertView>(view); alert && alert->isVisible())
      messages.push_back(alert->message());
  return messages;
}

ShellFixture::~ShellFixture() {
  // Work still queued runs first, while the window, delegate and fakes it may touch exist.
  harness->runUntilIdle();
  // Alerts keep themselves alive while shown; a test that answers in code leaves them up.
  DismissAlerts(*harness->window());
  if (delegate) UI::UIApplication::shared().setDelegate(nullptr);
  delegate.reset();
  // The shell is reset before the harness goes, so its teardown still has a screen.
  ResetShell();
  harness.reset();
}

void ShellFixture::launch() {
  delegate = std::make_shared<Shell::KivAppDelegate>(library);
  delegate->setWindow(harness->window());
  UI::UIApplication::shared().setDelegate(delegate);
  // The window and the application's delegate are set before this call, and the drain after it
  // lets a test start from a settled launch.
  delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});
  harness->runUntilIdle();
}

}  // namespace ShellTest
