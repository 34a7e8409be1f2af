// The shell under test: a headless screen of a chosen profile, a fresh globals object, the
// stand-in scenes, and a launched delegate when a test asks for one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/ProjectArchiveImport.h"
#include "Host/UI/UIViewController.h"
#include "Host/UI/TestHarness.h"
#include "tests/App/Support/FakeRenderModel.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/App/Support/ShellReset.h"

namespace ShellTest {

// A media library that records what the delegate asks.
class FakeLibrary : public Shell::DelegateLibrary {
 public:
  std::vector<std::string> calls;
  bool enumerating = false;
  bool OpenLibrary(bool deleteFirst) override;
  void CloseLibrary() override { calls.push_back("close"); }
  void ClearLibrary() override { calls.push_back("clear"); }
  bool IsEnumerating() override { return enumerating; }
  void StopEnumeration() override;
};

// The settings and check operations, recorded with the started-by-delegate byte of each check.
class FakeOperations : public Shell::ShellOperations {
 public:
  std::vector<std::string>* log = nullptr;
  int checks = 0;
  std::vector<bool> startedByDelegate;
  bool portal = false;
  bool openInAnswer = true;
  std::vector<std::string> openedIn;
  void checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild) override;
  bool performOpenIn(const std::string& url) override;
  void reportMemoryUsage() override;
  void trackWithPage(const std::string& page) override;
  bool isBrannoway() const override { return portal; }
};

// The popup help as the shell sees it: the switch and the mask, recorded.
class FakePopupHelp : public Shell::PopupHelpService {
 public:
  void setRootView(const std::shared_ptr<UI::UIView>& view) override { rootView_ = view; }
  std::shared_ptr<UI::UIView> rootView() const override { return rootView_.lock(); }
  void setHelpVisible(bool visible) override { visible_ = visible; }
  bool helpVisible() const override { return visible_; }
  void setCondition(uint64_t mask) override { conditions_ |= mask; }
  void clearCondition(uint64_t mask) override { conditions_ &= ~mask; }
  uint64_t conditions() const override { return conditions_; }
  void updateHelpViews() override {}
  void updateHelpViewPositions() override { ++positionUpdates; }
  int positionUpdates = 0;

 private:
  std::weak_ptr<UI::UIView> rootView_;
  bool visible_ = false;
  uint64_t conditions_ = 0;
};

// The thumbnail and waveform service: counts purges, answers nothing.
class FakePiconService : public Shell::IPiconWaveformManager {
 public:
  int purges = 0;
  int32_t requestPiconForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&, TimelineModel::Time,
                               bool*, Shell::PiconCompletion) override { return 0; }
  int32_t requestPiconForClip(const std::shared_ptr<TimelineModel::IClip>&, bool*, Shell::PiconCompletion) override {
    return 0;
  }
  int32_t requestPiconsForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&, std::vector<AV::Time>,
                                Shell::PiconStripCompletion) override { return 0; }
  int32_t requestWaveformForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&,
                                  Shell::WaveformCompletion) override { return 0; }
  int32_t requestPiconForTimeline(const std::shared_ptr<TimelineModel::ITimeline>&, Shell::PiconCompletion) override {
    return 0;
  }
  void cancelRequest(int32_t) override {}
  void purgeCache() override { ++purges; }
};

// The editor screen as the shell sees it: the calls counted, and a back button
// ("back-to-projects") that switches to the project page.
class EditorDouble : public Shell::EditorScreen {
 public:
  void loadView() override;
  void verifyProject() override { ++verifyCount; }
  void prepareToDisappear() override { ++prepareToDisappearCount; }
  void prepareToRemove() override { ++prepareToRemoveCount; }
  void switchToTimelinePlayer() override { ++timelinePlayerCount; }
  int verifyCount = 0;
  int prepareToDisappearCount = 0;
  int prepareToRemoveCount = 0;
  int timelinePlayerCount = 0;
};

// The project page as the shell sees it ("project-page" of both project storyboards): a plain
// page listing the projects ("project-<index>", each opens its project), with "new-project",
// which makes a project and opens it, and "project-settings"; it records the archives handed to it and takes over the
// waiting one when it appears.
class ProjectPageDouble : public UI::UIViewController, public Shell::ProjectArchiveImport {
 public:
  void importProjectFromURL(const std::string& url) override { importedURLs.push_back(url); }
  void loadView() override;
  void viewWillLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void reloadProjects();
  void createProject();
  void openProject(int index);
  std::vector<std::string> importedURLs;
};

// Takes down every alert shown over the window.
void DismissAlerts(UI::UIWindow& window);
// The messages of the alerts on screen, oldest first.
std::vector<std::string> ShownAlerts(UI::UIWindow& window);

using AppTest::ResetShell;

class ShellFixture : public ::testing::Test {
 protected:
  explicit ShellFixture(const UI::ScreenProfile& profile = UI::ScreenProfile());
  ~ShellFixture() override;
  Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }
  // Launches the app with the fakes, and makes it active.
  void launch();
  // Until the files handed in have been copied (they are copied off the main thread).
  bool waitForOpenIns() {
    return AppTest::PumpUntil(*harness, [this] { return globals().openInCopies().empty(); });
  }
  std::vector<std::string> log;
  std::unique_ptr<UI::TestHarness> harness;
  std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
  FakeOperations* operations = nullptr;  // owned by the globals object
  std::shared_ptr<AppTest::FakeRenderModel> renderModel = std::make_shared<AppTest::FakeRenderModel>();
  std::shared_ptr<FakePiconService> piconService = std::make_shared<FakePiconService>();
  std::shared_ptr<Shell::KivAppDelegate> delegate;
};

UI::ScreenProfile Phone(bool portrait = true, double longSide = 568);
UI::ScreenProfile Tablet(bool portrait = false);

}  // namespace ShellTest
