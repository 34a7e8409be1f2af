// The current case started again as a child process of this test program.
#include "tests/Support/ChildCase.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>

#include "tests/Support/FullDisk.h"

extern char** environ;

namespace TestSupport {
namespace {

constexpr const char* kRoleVariable = "TARNWICK_TEST_CHILD_ROLE";
constexpr const char* kHomeVariable = "TARNWICK_TEST_CHILD_HOME";

// An unset variable and an empty one read the same.
std::string Variable(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// Variables the parent runs with that would change what the child runs or where it reports.
bool PassedOn(std::string_view entry) {
  // Each name ends in "=", so only the exact variable is dropped. An inherited shard setting could
  // leave the child's single case unrun, and an old role entry would compete with the new one
  // under the same name.
  for (std::string_view name : {"GTEST_SHARD_INDEX=", "GTEST_TOTAL_SHARDS=", "GTEST_OUTPUT=", "TARNWICK_TEST_CHILD_ROLE=",
                                "TARNWICK_TEST_CHILD_HOME=", "TARNWICK_TEST_FULL_DISK=", "TARNWICK_TEST_READ_ONLY="})
    if (entry.starts_with(name)) return false;
  return true;
}

// What each running child writes on its standard output, kept in memory until it is waited for.
struct ChildOutput {
  std::string role;
  int file = -1;
};
// Guards outputs, since cases may start and wait for children from several threads.
std::mutex outputsLock;
std::map<pid_t, ChildOutput> outputs;

// Passes on what the child said, less the test framework's own banners, so that a check failing
// in the child is read in the parent's output with its file and line.
void RelayOutput(const ChildOutput& output) {
  std::string text;
  char buffer[4096];
  // The child wrote through a duplicate of this descriptor, which shares its file position.
  // Reading with pread from an offset of its own starts at 0 without moving that position.
  for (off_t at = 0;;) {
    const ssize_t got = pread(output.file, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  close(output.file);
  std::istringstream lines(text);
  std::string relayed;
  for (std::string line; std::getline(lines, line);) {
    // Any line starting with "[" is dropped, a case's own lines included.
    if (line.empty() || line.starts_with("[") || line.starts_with("Note: Google Test filter")) continue;
    relayed += "[child \"" + output.role + "\"] " + line + "\n";
  }
  if (relayed.empty()) return;
  fputs(relayed.c_str(), stdout);
  fflush(stdout);
}

}  // namespace

const std::string& ChildRole() {
  // Read once and kept, so the role cannot change while the process runs.
  static const std::string role = Variable(kRoleVariable);
  return role;
}

std::string SharedHomeOfChild() { return ChildRole().empty() ? std::string() : Variable(kHomeVariable); }

pid_t StartCaseAsChild(const std::string& role, const std::vector<std::string>& environment) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running case there is no name to filter by. An empty role would make the child take
  // itself for the parent and start children in turn.
  if (!test || role.empty()) return -1;
  std::error_code error;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return -1;
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::vector<std::string> variables = {std::string(kRoleVariable) + "=" + role,
                                        std::string(kHomeVariable) + "=" + Variable("TARNWICK_HOME")};
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (char** entry = environ; *entry; ++entry)
    if (PassedOn(*entry)) envp.push_back(*entry);
  // envp points into these strings, so variables must not grow or change from here until the
  // spawn.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  char* argv[] = {self.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Closed on exec under its own number, while the copy made as descriptor 1 stays open in the
  // child. If no memory file can be had, the child still runs and its output is dropped.
  const int output = memfd_create("child-output", MFD_CLOEXEC);
  if (output >= 0)
    posix_spawn_file_actions_adddup2(&actions, output, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  // posix_spawn returns its error number instead of setting errno, and child is valid only when
  // that is 0.
  const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    if (output >= 0) close(output);
    return -1;
  }
  if (output >= 0) {
    // Entered before the id is returned, so the caller's later WaitForChild finds it.
    std::lock_guard<std::mutex> hold(outputsLock);
    outputs[child] = ChildOutput{role, output};
  }
  return child;
}

int WaitForChild(pid_t child) {
  if (child <= 0) return -1;
  int status = 0;
  int waited = -1;
  for (;;) {
    // A signal may interrupt the wait, which then starts again. Any other error leaves waited at
    // -1.
    if (waitpid(child, &status, 0) == child) {
      waited = status;
      break;
    }
    if (errno != EINTR) break;
  }
  std::unique_lock<std::mutex> hold(outputsLock);
  auto found = outputs.find(child);
  if (found == outputs.end()) return waited;
  ChildOutput output = found->second;
  // Taken out even when the wait failed: the system may give the same process id to a later child.
  outputs.erase(found);
  // Reading and printing happen without the lock, so other threads can go on starting children.
  hold.unlock();
  RelayOutput(output);
  return waited;
}

int RunCaseAsChild(const std::string& role, const std::vector<std::string>& environment) {
  return WaitForChild(StartCaseAsChild(role, environment));
}

// -1 is tested first because it is no wait status. A child ending with _exit(3) gives 3; one
// killed by SIGKILL gives -1.
int ExitCodeOf(int status) { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

bool BecomeUnprivilegedUser() {
  if (geteuid() != 0) return true;
  // The change cannot be undone, so the parent refuses it; otherwise all its later cases would
  // lose root too.
  if (ChildRole().empty()) return false;
  constexpr uid_t kNobody = 65534;
  const std::string home = Variable("TARNWICK_HOME");
  // lchown changes a symbolic link itself and never the file it points to, which may lie outside
  // the home.
  if (home.empty() || lchown(home.c_str(), kNobody, kNobody) != 0) return false;
  std::error_code error;
  // An error while stepping also ends the loop, so it is checked once more below.
  for (std::filesystem::recursive_directory_iterator it(home, error), end; !error && it != end; it.increment(error))
    if (lchown(it->path().c_str(), kNobody, kNobody) != 0) return false;
  // The order matters: once setuid has given root up, the groups can no longer be changed.
  return !error && setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

void PrepareChildProcess() {
  // The parent must keep its own view of the file system, so nothing is prepared there.
  if (ChildRole().empty()) return;
  PrepareFullDiskChild();
}

}  // namespace TestSupport
