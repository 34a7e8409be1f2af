// Test entry point: every test process gets a fresh, private home for the app's folders.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/Support/TestHome.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TestSupport::TestHome home;
  return RUN_ALL_TESTS();
}
