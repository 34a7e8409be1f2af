// The project browser under test: a headless screen of a chosen profile, the app's scenes, the
// real timeline manager over the case's own Documents, a thumbnail service that holds its
// requests until the case answers them, and an editor double that records that it was opened.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Projects/Browser/ProjectViewController.h"
#include "App/Shell/EditorScreen.h"
#include "App/Shell/IPiconWaveformManager.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/RootViewController.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/UI/TestHarness.h"

namespace BrowserTest {

UI::ScreenProfile Phone(bool portrait = true);
UI::ScreenProfile Tablet(bool portrait = false);

// Holds every project thumbnail request until `answer`.
class HeldPicons : public Shell::IPiconWaveformManager {
 public:
  struct Request {
    std::shared_ptr<TimelineModel::ITimeline> timeline;
    Shell::PiconCompletion completion;
  };
  std::vector<Request> requests;
  // Answers the oldest request with a plain picture of that colour.
  void answer(double red = 0.8);
  int32_t requestPiconForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&, TimelineModel::Time,
                               bool*, Shell::PiconCompletion) override {
    return 0;
  }
  int32_t requestPiconForClip(const std::shared_ptr<TimelineModel::IClip>&, bool*, Shell::PiconCompletion) override {
    return 0;
  }
  int32_t requestPiconsForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&, std::vector<AV::Time>,
                                Shell::PiconStripCompletion) override {
    return 0;
  }
  int32_t requestWaveformForMedia(const std::string&, const std::shared_ptr<LibraryModel::IAsset>&,
                                  Shell::WaveformCompletion) override {
    return 0;
  }
  int32_t requestPiconForTimeline(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                  Shell::PiconCompletion completion) override;
  void cancelRequest(int32_t) override {}
  void purgeCache() override {}
};

class OpenedEditor : public Shell::EditorScreen {
 public:
  void loadView() override;
};

// The analytics events and the shell's operations (the portal edition when `portal` is set).
class RecordingOperations : public Shell::ShellOperations {
 public:
  bool portal = false;
  std::vector<std::string> pages;
  int deviceChecks = 0;
  std::vector<std::string>* log = nullptr;
  void checkAndUpdateFromDeviceShowingProgress(bool, bool) override;
  bool performOpenIn(const std::string& url) override { return Shell::KivGlobals::sharedGlobals().performOpenIn(url); }
  void reportMemoryUsage() override {}
  void trackWithPage(const std::string& page) override { pages.push_back(page); }
  bool isBrannoway() const override { return portal; }
};

class BrowserFixture : public ::testing::Test {
 public:
  explicit BrowserFixture(const UI::ScreenProfile& profile = Tablet());
  ~BrowserFixture() override;
  Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }
  std::shared_ptr<TimelineModel::ITimelineManager> manager() { return TimelineModel::GetTimelineManager(); }
  // Projects of those names (empty ones), made before the page shows.
  void makeProjects(const std::vector<std::string>& names);
  // The root view controller and the browser in it, laid out.
  void showBrowser();
  std::shared_ptr<Projects::ProjectViewController> page();
  std::shared_ptr<UI::UITableView> table() { return page()->tableView(); }
  // The cell of a row, scrolled into view first.
  std::shared_ptr<Projects::ProjectCell> cell(int row);
  UI::Point rowCenter(int row);
  // Taps as the user does: one finger once (and lets the double-tap window pass), twice, with
  // two fingers, or held.
  void tapRow(int row);
  void doubleTapRow(int row);
  void twoFingerTapRow(int row);
  void longPressRow(int row);
  bool editorOpened() const { return editorMade_ > 0; }
  // The naming overlay on screen, if any.
  std::shared_ptr<UI::UIViewController> naming() const;
  // The controller of that type among the root's children (overlays, the chooser's page).
  template <typename T>
  std::shared_ptr<T> shown() const {
    for (const auto& child : Shell::KivGlobals::sharedGlobals().rootViewController()->childViewControllers())
      if (auto found = std::dynamic_pointer_cast<T>(child)) return found;
    return nullptr;
  }
  // The alerts up, by title (and their messages, when asked); all taken down.
  std::vector<std::string> takeAlerts(std::vector<std::string>* messages = nullptr);
  std::vector<std::string> names();

  std::vector<std::string> log;
  std::unique_ptr<UI::TestHarness> harness;
  std::shared_ptr<Shell::KivAppDelegate> delegate;
  std::shared_ptr<HeldPicons> picons = std::make_shared<HeldPicons>();
  RecordingOperations* operations = nullptr;

 private:
  int editorMade_ = 0;
};

}  // namespace BrowserTest
