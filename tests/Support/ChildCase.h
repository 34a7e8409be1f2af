// A case that needs a process of its own (one to kill at a chosen step, or one with a file system
// of its own) runs again as a fresh process of this test program: the same case alone, in the
// same home, with a role named in its environment. Never a fork: the test program runs threads,
// and a lock one of them held at the fork would stay held in the child for good.
//
//   if (TestSupport::ChildRole() == "writer") { ...write, then kill(getpid(), SIGKILL); }
//   const int status = TestSupport::RunCaseAsChild("writer");
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace TestSupport {

// The role this process was started with, "" when it is no child. The child runs the case from
// its start (its fixture too), then does its part where the case asks for the role, and ends
// there: with _exit, a kill, or an exit status the parent reads. FullDisk.h takes the roles
// "full-disk" and "read-only-folder" for its own children.
const std::string& ChildRole();

// Starts the current case again in a fresh process of this program with `role` and the variables
// of `environment` ("NAME=value"); its errors go to ours, and what it writes on its standard output
// (a failed check's file, line and message) reaches ours when it is waited for. Answers its process
// id, or -1.
pid_t StartCaseAsChild(const std::string& role, const std::vector<std::string>& environment = {});
// The wait status of a child started so, or -1.
int WaitForChild(pid_t child);
// Both at once: the child's wait status, or -1.
int RunCaseAsChild(const std::string& role, const std::vector<std::string>& environment = {});
// The exit code of a child that ended by itself; -1 for one killed or never started.
int ExitCodeOf(int status);

// In a child run as root: gives the case's home to an unprivileged user and becomes that user,
// so that a folder without its write permission cannot be written (root writes anywhere). Run as
// any other user: nothing. False when it could not.
bool BecomeUnprivilegedUser();

// For the test main: the home a child shares with its parent ("" in the parent), and the child's
// set-up that must come before any thread starts (a full disk's mount).
std::string SharedHomeOfChild();
void PrepareChildProcess();

}  // namespace TestSupport
