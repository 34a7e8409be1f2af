// The app as the export benchmarks start from it: headless, in a temporary home, its hooks and
// scenes registered, its controllers made in a test window, the library open and the project
// list read.
#pragma once

#include <memory>

#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/UI/TestHarness.h"
#include "bench/Support/Headless.h"
#include "tests/App/Support/ShellReset.h"
#include "tests/Support/TestHome.h"

namespace BenchSupport {

class LaunchedApp {
 public:
  LaunchedApp() {
    AppTest::ResetShell();
    Wiring::RegisterStartHooks();
    Wiring::RegisterScenes();
    harness_ = std::make_unique<UI::TestHarness>();
    delegate_->setWindow(harness_->window());
    Shell::KivGlobals::sharedGlobals().createControllers(*delegate_);
    harness_->runUntilIdle();
    LibraryModel::AssetLibrary::Shared()->OpenLibrary(true);
    TimelineModel::GetTimelineManager()->Refresh();
  }

  TestSupport::TestHome& home() { return home_; }
  UI::TestHarness& harness() { return *harness_; }

 private:
  // Before anything opens a display or a sound device.
  bool headless_ = (UseHeadlessDrivers(), true);
  TestSupport::TestHome home_;
  std::unique_ptr<UI::TestHarness> harness_;
  std::shared_ptr<Shell::KivAppDelegate> delegate_ = std::make_shared<Shell::KivAppDelegate>();
};

}  // namespace BenchSupport
