// The shell under test: a headless screen of a chosen profile, a fresh globals object, the
// stand-in scenes, and a launched delegate when a test asks for one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "Host/UI/TestHarness.h"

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

// A render model whose player records.
class FakePlayer : public Shell::IRenderPlayer {
 public:
  std::vector<std::string>* log = nullptr;
  bool suspended = false;
  int freed = 0;
  void SetSuspended(bool s) override { suspended = s; }
  void FreeExtraMemory() override;
};

class FakeRenderModel : public Shell::IRenderModelManager {
 public:
  std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
  bool handOutPlayer = true;
  void Initialize() override {}
  std::shared_ptr<Shell::IRenderPlayer> GetPlayer() override { return handOutPlayer ? player : nullptr; }
  void Shutdown() override {}
};

// Takes down every alert shown over the window.
void DismissAlerts(UI::UIWindow& window);

// Puts the process back to no globals, no scenes, no popover, access decided.
void ResetShell();

class ShellFixture : public ::testing::Test {
 protected:
  explicit ShellFixture(const UI::ScreenProfile& profile = UI::ScreenProfile());
  ~ShellFixture() override;
  Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }
  // Launches the app with the fakes, and makes it active.
  void launch();
  std::vector<std::string> log;
  std::unique_ptr<UI::TestHarness> harness;
  std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
  FakeOperations* operations = nullptr;  // owned by the globals object
  std::shared_ptr<FakeRenderModel> renderModel = std::make_shared<FakeRenderModel>();
  std::shared_ptr<Shell::KivAppDelegate> delegate;
};

UI::ScreenProfile Phone(bool portrait = true, double longSide = 568);
UI::ScreenProfile Tablet(bool portrait = false);

}  // namespace ShellTest
