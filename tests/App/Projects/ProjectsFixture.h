// The project screens under test: a headless screen of a chosen profile, a fresh globals object
// with the app's scenes and hooks as the app registers them, and the window's content (root view
// controller, popup help, project page) when a test asks for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/TestHarness.h"

namespace ProjectsTest {

UI::ScreenProfile Phone(bool portrait = true);
UI::ScreenProfile Tablet(bool portrait = false);

// An editor that records what the settings ask of it.
class FakeEditor : public Shell::EditorScreen {
 public:
  std::vector<std::string>* log = nullptr;
  void updateAlbumData() override { record("album"); }
  void switchToTimelinePlayer() override { record("timeline player"); }

 private:
  void record(const std::string& call) {
    if (log) log->push_back(call);
  }
};

// Records the update types of the timeline posts as they are delivered.
class UpdateRecorder : public Shell::KivObserverProtocol {
 public:
  std::vector<int> types;
  void observeUpdateTimeline(const void*) override { types.push_back(Shell::KivGlobals::sharedGlobals().updateType()); }
};

class ProjectsFixture : public ::testing::Test {
 protected:
  explicit ProjectsFixture(const UI::ScreenProfile& profile = Tablet());
  ~ProjectsFixture() override;
  Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }
  // The root view controller with the popup help, and the project page in it.
  void showProjectPage();
  // Opens a project of the timecode mode in a fake editor, which then is on screen.
  std::shared_ptr<FakeEditor> openEditor(int timecodeMode = 3);
  const std::shared_ptr<UI::UIView>& rootView();

  std::vector<std::string> log;
  std::unique_ptr<UI::TestHarness> harness;
  std::shared_ptr<Shell::KivAppDelegate> delegate;
};

// Takes down every alert shown over the window.
void DismissAlerts();

}  // namespace ProjectsTest
