// Test entry point: every test process gets a fresh, private home for the app's folders and runs
// headless (no display, no sound card), unless the caller chose otherwise.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/Support/TestHome.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  setenv("LC_ALL", "C.UTF-8", 0);
  ::testing::InitGoogleTest(&argc, argv);
  TestSupport::TestHome home;
  return RUN_ALL_TESTS();
}
