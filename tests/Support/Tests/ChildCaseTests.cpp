// The support the other test programs lean on: a child case's failures must reach the parent.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "tests/Support/ChildCase.h"

namespace {

// Each case runs twice: the parent starts itself again through RunCaseAsChild with a role, and the
// child takes the branch for that role. The parent captures its standard output around the call
// and checks both the exit status and what was passed on from the child.
TEST(ChildCase, AFailedCheckInTheChildIsReadInTheParentsOutputWithItsFileAndLine) {
  // The failing check must stay exactly two lines below this one, since the parent looks for that
  // position in the output.
  const int failingLine = __LINE__ + 2;
  if (TestSupport::ChildRole() == "fails") {
    EXPECT_EQ(2, 1 + 2) << "the sum the child was asked to check";
    return;
  }
  // Only the parent may get here; a child with another role would start children in turn.
  ASSERT_TRUE(TestSupport::ChildRole().empty());
  testing::internal::CaptureStdout();
  const int status = TestSupport::RunCaseAsChild("fails");
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(0, TestSupport::ExitCodeOf(status)) << "the child's check should have failed";
  EXPECT_NE(std::string::npos, output.find("ChildCaseTests.cpp:" + std::to_string(failingLine) + ": Failure")) << output;
  EXPECT_NE(std::string::npos, output.find("the sum the child was asked to check")) << output;
  EXPECT_NE(std::string::npos, output.find("[child \"fails\"]")) << output;
  EXPECT_EQ(std::string::npos, output.find("[ RUN      ]")) << "banners are left out:\n" << output;
}

TEST(ChildCase, WhatAKilledChildSaidBeforeItsKillIsPassedOn) {
  if (TestSupport::ChildRole() == "killed") {
    ADD_FAILURE() << "said before the kill";
    // SIGKILL cannot be caught, so no exit handler or stream flush runs in the child after the
    // failure is reported.
    kill(getpid(), SIGKILL);
  }
  testing::internal::CaptureStdout();
  const int status = TestSupport::RunCaseAsChild("killed");
  const std::string output = testing::internal::GetCapturedStdout();
  // The raw wait status is tested here, as a process ended by a signal has no exit code.
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_NE(std::string::npos, output.find("said before the kill")) << output;
}

TEST(ChildCase, AChildThatPassesAddsNothingToTheParentsOutput) {
  // Leaves at once with the result as exit code, so the child never reaches the parent's steps
  // below.
  if (TestSupport::ChildRole() == "passes") _exit(::testing::Test::HasFailure() ? 1 : 0);
  testing::internal::CaptureStdout();
  const int status = TestSupport::RunCaseAsChild("passes");
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, TestSupport::ExitCodeOf(status));
  EXPECT_EQ("", output);
}

}  // namespace
