// Test entry point: every test case gets a fresh, private home for the app's folders (with the
// settings and deployment configuration read from it), a main run loop without the timers and
// delayed performs of earlier cases and the registered resets of process-wide state, and runs
// headless (no display, no sound card), unless the caller chose otherwise. So a program passes run
// whole, one case per process and in any order.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Deployment.h"
#include "Host/Foundation/UserDefaults.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/TestHome.h"

namespace {

std::map<std::string, std::string> Environment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

// Puts back what a case changed: variables it set, changed or removed.
void RestoreEnvironment(const std::map<std::string, std::string>& saved) {
  for (const auto& [name, value] : Environment()) {
    if (!saved.count(name)) unsetenv(name.c_str());
  }
  for (const auto& [name, value] : saved) {
    const char* now = getenv(name.c_str());
    if (!now || value != now) setenv(name.c_str(), value.c_str(), 1);
  }
}

// One home per case: made before the fixture is built, removed after it is destroyed. The
// environment and the C locale a case changes are put back after it, also when it failed early.
class HomePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    environment_ = Environment();
    locale_ = setlocale(LC_ALL, nullptr);
    // A child case works in its parent's home.
    const std::string shared = TestSupport::SharedHomeOfChild();
    home_ = shared.empty() ? std::make_unique<TestSupport::TestHome>() : std::make_unique<TestSupport::TestHome>(shared);
    Dispatch::RunLoop::Main().ResetTimersForTesting();
    Foundation::UserDefaults::ResetStandardForTesting();
    Foundation::DeploymentConfiguration::ResetStandardForTesting();
    TestSupport::RunResets();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    home_.reset();
    setlocale(LC_ALL, locale_.c_str());
    RestoreEnvironment(environment_);
  }

 private:
  std::unique_ptr<TestSupport::TestHome> home_;
  std::map<std::string, std::string> environment_;
  std::string locale_;
};

}  // namespace

int main(int argc, char** argv) {
  TestSupport::PrepareChildProcess();
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  setenv("LC_ALL", "C.UTF-8", 0);
  ::testing::InitGoogleTest(&argc, argv);
  // The program's own home, for suite and environment set-up outside any case; a child case, which
  // may end by a kill, makes none of its own to leave behind.
  const std::string shared = TestSupport::SharedHomeOfChild();
  auto home = shared.empty() ? std::make_unique<TestSupport::TestHome>() : std::make_unique<TestSupport::TestHome>(shared);
  ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest);
  return RUN_ALL_TESTS();
}
