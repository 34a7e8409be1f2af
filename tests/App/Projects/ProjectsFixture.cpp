// The project screens' test fixture.
#include "ProjectsFixture.h"

#include "App/Shell/BundleInfo.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "tests/App/Support/NoLibrary.h"
#include "tests/App/Support/ShellReset.h"

namespace ProjectsTest {

// Only the size differs from the harness's phone profile: 320 by 568 points upright, 568 by 320 on
// its side.
UI::ScreenProfile Phone(bool portrait) {
  UI::ScreenProfile profile = UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Phone, portrait);
  profile.size = portrait ? UI::Size{320, 568} : UI::Size{568, 320};
  return profile;
}

UI::ScreenProfile Tablet(bool portrait) { return UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, portrait); }

void DismissAlerts() { AppTest::DismissAlerts(); }

ProjectsFixture::ProjectsFixture(const UI::ScreenProfile& profile) {
  // Shell state left by an earlier test is cleared before the new harness and globals are set up.
  Shell::ResetShellForTesting();
  harness = std::make_unique<UI::TestHarness>(profile);
  Wiring::RegisterScenes();
  globals();
  // The project list follows the case's own home.
  TimelineModel::GetTimelineManager()->Refresh();
}

ProjectsFixture::~ProjectsFixture() {
  // Pending work and alerts are finished while the window still exists.
  harness->runUntilIdle();
  DismissAlerts();
  // The window goes first: its last layout pass still asks the globals object.
  harness.reset();
  Shell::ResetShellForTesting();
  // Released last, since the controllers were created with a reference to it.
  delegate.reset();
}

void ProjectsFixture::showProjectPage() {
  delegate = std::make_shared<Shell::KivAppDelegate>(std::make_shared<AppTest::NoLibrary>());
  delegate->setWindow(harness->window());
  globals().createControllers(*delegate);
  globals().switchToProjects();
  harness->runUntilIdle();
}

std::shared_ptr<FakeEditor> ProjectsFixture::openEditor(int timecodeMode) {
  // Callable with or without a prior showProjectPage(): the page is built only when there is no
  // root view controller yet.
  if (!globals().rootViewController()) showProjectPage();
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Holiday", TimelineModel::Timecode(timecodeMode));
  globals().setTimeline(timeline);
  auto editor = std::make_shared<FakeEditor>();
  editor->log = &log;
  // Set before the switch to the editor; the lambda shares ownership and hands out this same
  // editor on each call, so the caller can inspect the one on screen.
  Shell::SetEditorFactory([editor] { return editor; });
  globals().switchToEditor();
  harness->advance(1);
  return editor;
}

// Needs showProjectPage() or openEditor() first, as the root view controller is null until then.
const std::shared_ptr<UI::UIView>& ProjectsFixture::rootView() { return globals().rootViewController()->view(); }

}  // namespace ProjectsTest
