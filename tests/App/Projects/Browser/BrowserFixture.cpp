// The project browser's test fixture.
#include "BrowserFixture.h"

#include "App/Projects/NamingController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "App/Wiring/Wiring.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/NoLibrary.h"
#include "tests/App/Support/ShellReset.h"
#include "tests/Support/TestHome.h"

namespace BrowserTest {
namespace {

// Stored-path roots follow each case's own home.
const TestSupport::ResetBeforeEachTest resetPaths(PI_Paths_ResetForTesting);

}  // namespace

UI::ScreenProfile Phone(bool portrait) {
  UI::ScreenProfile profile = UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Phone, portrait);
  profile.size = portrait ? UI::Size{320, 568} : UI::Size{568, 320};
  return profile;
}

UI::ScreenProfile Tablet(bool portrait) {
  return UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, portrait);
}

void HeldPicons::answer(double red) {
  if (requests.empty()) return;
  Request request = requests.front();
  requests.erase(requests.begin());
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{32, 18}, 1);
  context.SetFillColor(Graphics::Color{red, 0.2, 0.1, 1});
  context.FillRect(Graphics::Rect(0, 0, 32, 18));
  request.completion(1, context.MakeImage());
}

int32_t HeldPicons::requestPiconForTimeline(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                            Shell::PiconCompletion completion) {
  requests.push_back({timeline, std::move(completion)});
  return int32_t(requests.size());
}

void OpenedEditor::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().applicationFrame());
  view->setAccessibilityIdentifier("editor");
  setView(view);
}

void RecordingOperations::checkAndUpdateFromDeviceShowingProgress(bool, bool) {
  ++deviceChecks;
  if (log) log->push_back("device update");
}

BrowserFixture::BrowserFixture(const UI::ScreenProfile& profile) {
  AppTest::ResetShell();
  harness = std::make_unique<UI::TestHarness>(profile);
  Wiring::RegisterScenes();
  Shell::SetPiconWaveformManagerFactory([service = picons] { return service; });
  Shell::SetEditorFactory([this] {
    ++editorMade_;
    return std::make_shared<OpenedEditor>();
  });
  auto ops = std::make_unique<RecordingOperations>();
  ops->log = &log;
  operations = ops.get();
  globals().setOperationsForTesting(std::move(ops));
  manager()->Refresh();
  // Bubbles would cover the rows; the cases that want them turn them on.
  Foundation::UserDefaults::Standard().SetBool("showPopupHelp", false);
}

BrowserFixture::~BrowserFixture() {
  harness->runUntilIdle();
  AppTest::DismissAlerts();
  harness.reset();
  AppTest::ResetShell();
  delegate.reset();
}

void BrowserFixture::makeProjects(const std::vector<std::string>& names) {
  for (const auto& name : names) EXPECT_TRUE(manager()->CreateTimeline(name, TimelineModel::Timecode(3))) << name;
}

void BrowserFixture::showBrowser() {
  delegate = std::make_shared<Shell::KivAppDelegate>(std::make_shared<AppTest::NoLibrary>());
  delegate->setWindow(harness->window());
  globals().createControllers(*delegate);
  globals().switchToProjects();
  harness->runUntilIdle();
  harness->advance(0.5);
}

std::shared_ptr<Projects::ProjectViewController> BrowserFixture::page() {
  return std::dynamic_pointer_cast<Projects::ProjectViewController>(globals().projectManager());
}

std::shared_ptr<Projects::ProjectCell> BrowserFixture::cell(int row) {
  auto t = table();
  t->scrollToRowAtIndexPath(UI::NSIndexPath::forRow(row, 0), UI::UITableViewScrollPosition::None, false);
  harness->runUntilIdle();
  return std::dynamic_pointer_cast<Projects::ProjectCell>(t->cellForRowAtIndexPath(UI::NSIndexPath::forRow(row, 0)));
}

UI::Point BrowserFixture::rowCenter(int row) {
  auto c = cell(row);
  return c ? harness->centerOf(*c) : UI::Point{};
}

void BrowserFixture::tapRow(int row) {
  harness->tap(rowCenter(row));
  harness->advance(0.6);
}

void BrowserFixture::doubleTapRow(int row) {
  const UI::Point at = rowCenter(row);
  harness->tap(at);
  harness->advance(0.1);
  harness->tap(at);
  harness->advance(0.6);
}

void BrowserFixture::twoFingerTapRow(int row) {
  const UI::Point at = rowCenter(row);
  const UI::Point second{at.x + 20, at.y};
  harness->touches({{1, UI::UITouchPhase::Began, at}, {2, UI::UITouchPhase::Began, second}});
  harness->advance(0.05);
  harness->touches({{1, UI::UITouchPhase::Ended, at}, {2, UI::UITouchPhase::Ended, second}});
  harness->advance(0.6);
}

void BrowserFixture::longPressRow(int row) {
  const UI::Point at = rowCenter(row);
  harness->touchDown(at);
  harness->advance(0.8);
  harness->touchUp(at);
  harness->advance(0.6);
}

std::shared_ptr<UI::UIViewController> BrowserFixture::naming() const { return shown<Projects::NamingController>(); }

std::vector<std::string> BrowserFixture::takeAlerts(std::vector<std::string>* messages) {
  harness->runUntilIdle();
  std::vector<std::string> titles;
  for (const auto& window : UI::UIApplication::shared().windows()) {
    if (!window) continue;
    for (const auto& view : window->subviews())
      if (auto alert = std::dynamic_pointer_cast<UI::UIAlertView>(view)) {
        titles.push_back(alert->title());
        if (messages) messages->push_back(alert->message());
      }
  }
  AppTest::DismissAlerts();
  return titles;
}

std::vector<std::string> BrowserFixture::names() {
  std::vector<std::string> list;
  for (int i = 0; i < manager()->GetTimelineCount(); ++i) list.push_back(manager()->GetTimelineName(i));
  return list;
}

}  // namespace BrowserTest
