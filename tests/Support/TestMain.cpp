// Test entry point: every test case gets a fresh, private home for the app's folders and the
// registered resets of process-wide state, and runs headless (no display, no sound card), unless
// the caller chose otherwise. So a program passes run whole as well as one case per process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "tests/Support/TestHome.h"

namespace {

// One home per case: made before the fixture is built, removed after it is destroyed.
class HomePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    home_ = std::make_unique<TestSupport::TestHome>();
    TestSupport::RunResets();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { home_.reset(); }

 private:
  std::unique_ptr<TestSupport::TestHome> home_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  setenv("LC_ALL", "C.UTF-8", 0);
  ::testing::InitGoogleTest(&argc, argv);
  // The program's own home, for suite and environment set-up outside any case.
  TestSupport::TestHome home;
  ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest);
  return RUN_ALL_TESTS();
}
